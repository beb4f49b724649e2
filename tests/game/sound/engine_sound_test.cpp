// The engine sound on something that is no vehicle: said once, and quiet.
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

}  // namespace
