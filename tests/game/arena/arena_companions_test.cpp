#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/ui/widgets.h"
#include "game/arena/arena_companions.h"
#include "game/arena/arena_game_play.h"
#include "support/game_fixture.h"

namespace {

class ArenaCompanionsTest : public testing_support::GameFixture {
protected:
    bool logged(const std::string& line) {
        for (auto& l : sc::Log::since(0))
            if (l.text == line) return true;
        return false;
    }
    bool loggedError() { return loggedAt(sc::LogLevel::Error); }
    bool loggedWarning() { return loggedAt(sc::LogLevel::Warning); }
    bool loggedAt(sc::LogLevel level) {
        for (auto& l : sc::Log::since(0))
            if (l.level == level) return true;
        return false;
    }
};

TEST_F(ArenaCompanionsTest, CarActiveShowsOnlyTheChosenVehicleWhenBoughtBeforeAnyStart) {
    struct Case {
        int vehicle;
        int bought;  // the vehicle whose purchase key is set, or -1
        int shown;
        bool error;
        bool warning;  // a vehicle not bought is not driven; a damaged save reads as vehicle 0
    };
    const Case cases[] = {{0, -1, 0, false, false},        {3, 3, 3, false, false},         {4, 4, 4, false, false},
                          {3, -1, 0, false, true},         {4, 3, 0, false, true},          {1, -1, 0, false, true},
                          {5, -1, 0, false, true},         {-1, -1, 0, false, true},        {2147483647, 4, 0, false, true},
                          {-2147483647 - 1, 4, 0, false, true}};
    const char* names[] = {"A", "B", "C", "D", "E"};
    const char* keys[] = {"R2_Buy", "R3_Buy", "R4_Buy", "R5_Buy"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vehicle) + " with " + std::to_string(c.bought) + " bought");
        prefs().setInt("Vehicle", c.vehicle);
        for (int k = 1; k <= 4; ++k) prefs().setInt(keys[k - 1], k == c.bought ? 1 : 0);
        sc::Log::clear();
        // The scene shows the first two; CarActive works when the scene is created.
        loadSceneText(R"({"name":"t","objects":[{"name":"Cars","components":[{"type":"CarActive","fields":{
            "Car":["/Cars/A","/Cars/B","/Cars/C","/Cars/D","/Cars/E"]}}],"children":[
            {"name":"A"},{"name":"B"},{"name":"C","active":false},{"name":"D","active":false},{"name":"E","active":false}]}]})");
        for (int k = 0; k < 5; ++k) EXPECT_EQ(find(names[k])->activeSelf(), k == c.shown) << names[k];
        EXPECT_EQ(loggedError(), c.error);
        EXPECT_EQ(loggedWarning(), c.warning);
    }
}

TEST_F(ArenaCompanionsTest, FailObjectFiresForCargoAndDropingBodiesOnly) {
    struct Case {
        const char* tag;
        bool fires;
    };
    // The tag must match exactly, including case: "Cargo" fires and "cargo" does not.
    const Case cases[] = {{"Cargo", true}, {"droping", true}, {"Player", false}, {"", false}, {"cargo", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        sc::Log::clear();
        loadSceneText(std::string(R"({"name":"t","objects":[
            {"name":"Controller","components":[{"type":"ArenaGamePlay","fields":{"SetLevelTime":[60]}}]},
            {"name":"Barrel","position":[0,0.5,0],"components":[{"type":"BoxCollider"},{"type":"ArenaLevelFail"}]},
            {"name":"Crate","tag":")") + c.tag + R"(","position":[0,2,0],"components":[{"type":"RigidBody"},{"type":"BoxCollider"}]}]})");
        // The crate starts 1.5 units above the barrel's position and needs this time to fall onto
        // it; without contact no case could fire.
        runSeconds(1);
        auto* barrel = find("Barrel")->getComponent<ArenaLevelFail>();
        EXPECT_EQ(logged("Crate"), c.fires);
        // The flag works inverted: it stays true while nothing has fired and is false afterwards.
        EXPECT_EQ(barrel->flag, !c.fires);
        // StopCo belongs to the class, yet the cases after the two firing ones expect false, so a
        // newly loaded scene has to begin with it cleared.
        EXPECT_EQ(ArenaGamePlay::StopCo, c.fires) << "the fail sequence began";
    }
}

TEST_F(ArenaCompanionsTest, TheFailPanelNamesWhatWasHitAsAPlayerSaysIt) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {{"Barrel3", "You hit a barrel"}, {"Oil_Drum_2", "You hit an oil_drum"},
                          {"Anvil", "You hit an anvil"}, {"12", "You hit an obstacle"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadSceneText(std::string(R"({"name":"t","objects":[
            {"name":"Controller","components":[{"type":"ArenaGamePlay","fields":{"SetLevelTime":[60],"FailText":"/Why"}}]},
            {"name":"Why","components":[{"type":"Text"}]},
            {"name":")") + c.name + R"(","position":[0,0.5,0],"components":[{"type":"BoxCollider"},{"type":"ArenaLevelFail"}]},
            {"name":"Crate","tag":"Cargo","position":[0,2,0],"components":[{"type":"RigidBody"},{"type":"BoxCollider"}]}]})");
        runSeconds(6);
        EXPECT_EQ(find("Why")->getComponent<sc::Text>()->text, c.text);
    }
}

}  // namespace
