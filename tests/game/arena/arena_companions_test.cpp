#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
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
    bool loggedError() {
        for (auto& l : sc::Log::since(0))
            if (l.level == sc::LogLevel::Error) return true;
        return false;
    }
};

TEST_F(ArenaCompanionsTest, CarActiveShowsOnlyTheChosenVehicleBeforeAnyStart) {
    struct Case {
        int vehicle;
        int shown;
        bool error;
    };
    const Case cases[] = {{0, 0, false}, {3, 3, false}, {4, 4, false}, {5, 0, true}, {-1, 0, true}};
    const char* names[] = {"A", "B", "C", "D", "E"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vehicle);
        prefs().setInt("Vehicle", c.vehicle);
        sc::Log::clear();
        // The scene shows the first two; CarActive works when the scene is created.
        loadSceneText(R"({"name":"t","objects":[{"name":"Cars","components":[{"type":"CarActive","fields":{
            "Car":["/Cars/A","/Cars/B","/Cars/C","/Cars/D","/Cars/E"]}}],"children":[
            {"name":"A"},{"name":"B"},{"name":"C","active":false},{"name":"D","active":false},{"name":"E","active":false}]}]})");
        for (int k = 0; k < 5; ++k) EXPECT_EQ(find(names[k])->activeSelf(), k == c.shown) << names[k];
        EXPECT_EQ(loggedError(), c.error);
    }
}

TEST_F(ArenaCompanionsTest, FailObjectFiresForCargoAndDropingBodiesOnly) {
    struct Case {
        const char* tag;
        bool fires;
    };
    const Case cases[] = {{"Cargo", true}, {"droping", true}, {"Player", false}, {"", false}, {"cargo", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        sc::Log::clear();
        loadSceneText(std::string(R"({"name":"t","objects":[
            {"name":"Controller","components":[{"type":"ArenaGamePlay","fields":{"SetLevelTime":[60]}}]},
            {"name":"Barrel","position":[0,0.5,0],"components":[{"type":"BoxCollider"},{"type":"ArenaLevelFail"}]},
            {"name":"Crate","tag":")") + c.tag + R"(","position":[0,2,0],"components":[{"type":"RigidBody"},{"type":"BoxCollider"}]}]})");
        runSeconds(1);
        auto* barrel = find("Barrel")->getComponent<ArenaLevelFail>();
        EXPECT_EQ(logged("Crate"), c.fires);
        EXPECT_EQ(barrel->flag, !c.fires);
        EXPECT_EQ(ArenaGamePlay::StopCo, c.fires) << "the fail sequence began";
    }
}

}  // namespace
