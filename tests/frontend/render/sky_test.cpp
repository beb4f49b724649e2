// The sky chosen from the scene's settings.
#include <gtest/gtest.h>

#include "frontend/render/sky.h"

namespace {

float brightness(sc::Color c) { return c.r + c.g + c.b; }

TEST(Sky, NightSkyboxesByName) {
    struct Case {
        const char* asset;
        bool night;
    };
    const Case cases[] = {{"", false},          {"Skybox_Day", false},   {"skyboxes/NightSky.mat", true},
                          {"NIGHT", true},      {"desert_night_2", true}, {"nigh", false},
                          {"skies/Sunset", false}};
    for (const Case& c : cases) EXPECT_EQ(frontend::isNightSky(sc::AssetRef{c.asset}), c.night) << c.asset;
}

TEST(Sky, NightIsDarkRainIsGreyAmbientIsTheScenes) {
    sc::RenderSettings day;
    day.ambientLight = {0.2f, 0.3f, 0.4f, 0.5f};
    sc::RenderSettings night = day;
    night.skybox.path = "NightSky";
    frontend::SkyLook d = frontend::skyFor(day), n = frontend::skyFor(night);
    EXPECT_FALSE(d.night);
    EXPECT_TRUE(n.night);
    EXPECT_LT(brightness(n.zenith) * 3, brightness(d.zenith));
    EXPECT_LT(brightness(n.sun), brightness(d.sun));
    EXPECT_FLOAT_EQ(d.ambient.g, 0.3f);
    EXPECT_FLOAT_EQ(d.ambient.a, 1);
    EXPECT_NEAR(d.toSun.length(), 1, 1e-5f);
    EXPECT_GT(d.toSun.y, 0);

    sc::RenderSettings wet = day;
    wet.rain = true;
    frontend::SkyLook r = frontend::skyFor(wet);
    auto spread = [](sc::Color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); };
    EXPECT_LT(spread(r.zenith), spread(d.zenith)) << "greyer";
    EXPECT_LT(brightness(r.sun), brightness(d.sun)) << "dimmer";
    EXPECT_EQ(d.veil.a, 0) << "no veil when dry";
    EXPECT_GT(r.veil.a, 0);
    EXPECT_LT(r.veil.a, 0.5f) << "the scene still shows through";

    // Day: a sun and clouds, no stars; night: stars; rain: overcast, no sun or stars, fainter shadows.
    EXPECT_GT(d.sunDisc, 0);
    EXPECT_EQ(d.stars, 0);
    EXPECT_GT(n.stars, 0);
    EXPECT_EQ(n.sunDisc, 0);
    EXPECT_GT(r.clouds, d.clouds);
    EXPECT_EQ(r.sunDisc, 0);
    frontend::SkyLook wetNight = frontend::skyFor([&] {
        sc::RenderSettings s = night;
        s.rain = true;
        return s;
    }());
    EXPECT_EQ(wetNight.stars, 0);
    EXPECT_LT(r.shadow, d.shadow);
    // The ambient light comes bluer from the sky than from the ground, both from the scene's.
    EXPECT_GT(d.skyAmbient.b / d.skyAmbient.r, d.groundAmbient.b / d.groundAmbient.r);
    EXPECT_LT(d.skyAmbient.g, d.ambient.g);
}

}  // namespace
