// The engine sound on something that is no vehicle: said once, and quiet. Where
// its pitch and volume head for, going forward and reversing alike.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/sound/engine_sound.h"
#include "support/game_fixture.h"

namespace {

class EngineSoundTest : public testing_support::GameFixture {};

TEST_F(EngineSoundTest, OnAnObjectThatIsNoVehicleItIsSaidOnceAndStaysSilent) {
    loadSceneText(R"({ "name": "S", "objects": [
      { "name": "Crate", "components": [ { "type": "EngineSound" } ] } ] })");
    // Thirty frames give a message raised on each frame room to repeat, so the count of 1 below
    // would come out higher.
    runFrames(30);
    auto* sound = find("Crate")->getComponent<EngineSound>();
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->enabled());
    int said = 0, kit = 0;
    // One pass makes both counts: the sound's own line must match in full, while the other is
    // sought as a part, whatever text stands around it.
    for (auto& l : sc::Log::since(0)) {
        said += l.text == "/Crate has an EngineSound but is no vehicle; it stays silent";
        kit += l.text.find("carries no VehicleController") != std::string::npos;
    }
    EXPECT_EQ(said, 1);
    EXPECT_EQ(kit, 0) << "the vehicle kit is never asked about it";
}

TEST_F(EngineSoundTest, PitchAndVolumeFollowTheSpeedEitherWayAndTopOut) {
    loadSceneText(R"({ "name": "S", "objects": [
      { "name": "Crate", "components": [ { "type": "EngineSound" } ] } ] })");
    const auto* sound = find("Crate")->getComponent<EngineSound>();
    ASSERT_NE(sound, nullptr);
    const float top = sound->topSpeed;
    for (float throttle : {0.0f, 0.5f, 1.0f}) {
        float lastPitch = 0, lastVolume = 0;
        for (float kmh : {0.0f, 0.25f * top, 0.5f * top, top}) {
            const float pitch = sound->targetPitch(kmh, throttle), volume = sound->targetVolume(kmh, throttle);
            EXPECT_FLOAT_EQ(sound->targetPitch(-kmh, throttle), pitch) << "reversing at " << kmh;
            EXPECT_FLOAT_EQ(sound->targetVolume(-kmh, throttle), volume) << "reversing at " << kmh;
            if (kmh > 0) {
                EXPECT_GT(pitch, lastPitch) << kmh << " km/h, throttle " << throttle;
                EXPECT_GT(volume, lastVolume) << kmh << " km/h, throttle " << throttle;
            }
            lastPitch = pitch;
            lastVolume = volume;
        }
        EXPECT_FLOAT_EQ(sound->targetPitch(2 * top, throttle), lastPitch) << "the pitch tops out";
        EXPECT_FLOAT_EQ(sound->targetPitch(-2 * top, throttle), lastPitch);
    }
    EXPECT_FLOAT_EQ(sound->targetPitch(0, 0), sound->idlePitch);
    EXPECT_FLOAT_EQ(sound->targetVolume(0, 0), sound->idleVolume);
    EXPECT_GT(sound->targetPitch(0, 1), sound->targetPitch(0, 0)) << "revving";
    EXPECT_FLOAT_EQ(sound->targetPitch(0, 3), sound->targetPitch(0, 1)) << "the throttle counts up to full";
    EXPECT_FLOAT_EQ(sound->targetPitch(0, -1), sound->targetPitch(0, 0));
}

}  // namespace
