#pragma once
// The scene-wide look as the renderer uses it, from the engine's RenderSettings:
// a sky gradient (a skybox asset whose name contains "night", in any case, is a
// night sky; anything else, or none, a day sky) with a sun and clouds by day and
// stars by night, the ambient light split into what comes from the sky above
// and what the ground throws back from below, one directional light (sun by
// day, a dim moon by night) and the fog colour that distant geometry fades to.
// Rain greys the sky, thickens the clouds, hides the stars, dims the light and
// lays a thin veil over the whole view.
#include "engine/core/math.h"
#include "engine/render/render.h"

namespace frontend {

struct SkyLook {
    bool night = false;
    sc::Color zenith;   // top of the screen
    sc::Color horizon;  // towards the horizon, and the fog colour
    sc::Color ambient;  // from RenderSettings::ambientLight
    sc::Color skyAmbient;     // ambient on surfaces facing up
    sc::Color groundAmbient;  // ambient on surfaces facing down
    float clouds = 0;         // cover, 0 clear to 1 overcast
    float stars = 0;          // how bright the stars show
    float sunDisc = 0;        // how bright the sun's disc shows
    float shadow = 0;         // how dark shadows on the ground are (0: none)
    sc::Color sun;      // directional light colour
    sc::Vec3 toSun;     // unit vector from the ground towards the light
    sc::Color veil{0, 0, 0, 0};  // mixed over every pixel by its alpha; none when dry
};

bool isNightSky(const sc::AssetRef& skybox);
SkyLook skyFor(const sc::RenderSettings& settings);

}  // namespace frontend
