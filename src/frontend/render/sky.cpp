#include "frontend/render/sky.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace frontend {

namespace {

sc::Color mix(sc::Color a, sc::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

sc::Color scaled(sc::Color c, float s) { return {c.r * s, c.g * s, c.b * s, 1}; }

}  // namespace

bool isNightSky(const sc::AssetRef& skybox) {
    std::string lower = skybox.path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("night") != std::string::npos;
}

SkyLook skyFor(const sc::RenderSettings& settings) {
    SkyLook s;
    s.night = isNightSky(settings.skybox);
    if (s.night) {
        s.zenith = {0.02f, 0.03f, 0.09f, 1};
        s.horizon = {0.10f, 0.12f, 0.22f, 1};
        s.sun = {0.24f, 0.28f, 0.40f, 1};
        s.toSun = sc::Vec3{-0.3f, 0.8f, 0.4f}.normalized();
    } else {
        s.zenith = {0.28f, 0.50f, 0.85f, 1};
        s.horizon = {0.78f, 0.86f, 0.95f, 1};
        s.sun = {1.0f, 0.96f, 0.88f, 1};
        s.toSun = sc::Vec3{0.4f, 0.85f, -0.35f}.normalized();
    }
    s.ambient = settings.ambientLight;
    s.ambient.a = 1;
    // The sky's share of the ambient light is bluish, the ground's share the
    // warm colour of sand bouncing the light back.
    sc::Color skyTint = s.night ? sc::Color{0.75f, 0.85f, 1.1f, 1} : sc::Color{0.78f, 0.86f, 1.0f, 1};
    sc::Color groundTint = s.night ? sc::Color{0.35f, 0.35f, 0.4f, 1} : sc::Color{0.55f, 0.45f, 0.32f, 1};
    s.skyAmbient = {s.ambient.r * skyTint.r * 0.6f, s.ambient.g * skyTint.g * 0.6f, s.ambient.b * skyTint.b * 0.6f, 1};
    s.groundAmbient = {s.ambient.r * groundTint.r * 0.6f, s.ambient.g * groundTint.g * 0.6f, s.ambient.b * groundTint.b * 0.6f, 1};
    s.clouds = s.night ? 0.3f : 0.5f;
    s.stars = s.night ? 1.0f : 0.0f;
    s.sunDisc = s.night ? 0.0f : 1.0f;
    s.shadow = s.night ? 0.22f : 0.45f;
    if (settings.rain) {
        sc::Color grey = s.night ? sc::Color{0.10f, 0.10f, 0.12f, 1} : sc::Color{0.55f, 0.57f, 0.60f, 1};
        s.zenith = mix(s.zenith, grey, 0.7f);
        s.horizon = mix(s.horizon, grey, 0.6f);
        s.sun = scaled(s.sun, 0.6f);
        s.veil = {0.24f, 0.27f, 0.33f, 0.18f};
        s.clouds = 0.85f;
        s.stars = 0;
        s.sunDisc = 0;
        s.shadow *= 0.4f;
    }
    return s;
}

}  // namespace frontend
