#pragma once
// The scene-wide look as the renderer uses it, from the engine's RenderSettings:
// a sky gradient (a skybox asset whose name contains "night", in any case, is a
// night sky; anything else, or none, a day sky), the ambient light, one
// directional light (sun by day, a dim moon by night) and the fog colour that
// distant geometry fades to. Rain greys the sky, dims the light and lays a thin
// veil over the whole view.
#include "engine/core/math.h"
#include "engine/render/render.h"

namespace frontend {

struct SkyLook {
    bool night = false;
    sc::Color zenith;   // top of the screen
    sc::Color horizon;  // towards the horizon, and the fog colour
    sc::Color ambient;  // from RenderSettings::ambientLight
    sc::Color sun;      // directional light colour
    sc::Vec3 toSun;     // unit vector from the ground towards the light
    sc::Color veil{0, 0, 0, 0};  // mixed over every pixel by its alpha; none when dry
};

bool isNightSky(const sc::AssetRef& skybox);
SkyLook skyFor(const sc::RenderSettings& settings);

}  // namespace frontend
