// The cargo scenes' plumbing: a level group switches on the trailer's loss
// trigger each time it is shown, and a cargo piece brought in lands on the
// trailer's seat at rest, wherever the level put the vehicle, then moves only
// by physics.
#include "game/cargo/scene_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "support/game_fixture.h"

namespace {

using testing_support::GameFixture;

class SceneHelpersTest : public GameFixture {
protected:
    bool warned(const std::string& part) {
        for (const auto& l : sc::Log::since(0))
            if (l.level == sc::LogLevel::Warning && l.text.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(SceneHelpersTest, ALevelGroupShowsItsLinkedObjectsEachTimeItIsShown) {
    loadSceneText(R"({"name":"t","objects":[
        {"name":"Level3","active":false,"components":[{"type":"LevelLink","fields":{"show":["/Trailer/Drop","/Gone"]}}]},
        {"name":"Gone"},
        {"name":"Trailer","children":[{"name":"Drop","active":false},{"name":"CargoDrop","active":false}]}]})");
    find("Gone")->destroy();
    runFrames(1);
    ASSERT_EQ(find("Gone"), nullptr);
    sc::Object* level = find("Level3");
    sc::Object* drop = find("Drop");
    EXPECT_FALSE(drop->activeSelf()) << "nothing is shown while the group is hidden";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        level->setActive(true);
        EXPECT_TRUE(drop->activeSelf());
        EXPECT_FALSE(find("CargoDrop")->activeSelf()) << "only what the link names";
        // The level ends: the trigger is put away, and the group hidden with it.
        drop->setActive(false);
        level->setActive(false);
        EXPECT_FALSE(drop->activeSelf()) << "hiding the group hides nothing of the link's";
    }
}

TEST_F(SceneHelpersTest, APieceBroughtInLandsOnTheSeatAtRestThenFallsFreely) {
    loadSceneText(R"({"name":"t","objects":[
        {"name":"Seat","position":[0,20,0]},
        {"name":"Piece","active":false,"position":[50,1,50],
         "components":[{"type":"RigidBody"},{"type":"BoxCollider"},{"type":"CargoSeat","fields":{"seat":"/Seat"}}]}]})");
    runFrames(1);
    sc::Object* seat = find("Seat");
    sc::Object* piece = find("Piece");
    auto* body = piece->getComponent<sc::RigidBody>();
    for (sc::Vec3 at : {sc::Vec3{-30, 12, 8}, sc::Vec3{100, 40, -60}}) {
        SCOPED_TRACE(at.x);
        // The level puts the vehicle, and its seat, somewhere of its own.
        seat->setPosition(at);
        seat->setRotation(sc::Quat::euler({0, at.x, 0}));
        piece->setActive(true);
        EXPECT_EQ(piece->position(), at);
        EXPECT_NEAR(sc::Vec3::dot(piece->rotation().rotate(sc::Vec3::forward()), seat->rotation().rotate(sc::Vec3::forward())), 1, 1e-5);
        EXPECT_EQ(body->velocity(), sc::Vec3{});
        EXPECT_EQ(body->angularVelocity(), sc::Vec3{});
        runSeconds(0.5);
        EXPECT_LT(piece->position().y, at.y - 0.5f) << "a free body: the seat does not hold it";
        body->setVelocity({3, -4, 5});
        body->setAngularVelocity({1, 0, 1});
        piece->setActive(false);  // taken away, brought in again at the next seat
    }
}

TEST_F(SceneHelpersTest, APieceWithNoSeatStaysWhereTheScenePutItAndSaysSo) {
    loadSceneText(R"({"name":"t","objects":[
        {"name":"Cargo","children":[{"name":"Piece","active":false,"position":[5,1,7],
         "components":[{"type":"CargoSeat"}]}]}]})");
    find("Piece")->setActive(true);
    EXPECT_EQ(find("Piece")->position(), (sc::Vec3{5, 1, 7}));
    EXPECT_TRUE(warned("CargoSeat on /Cargo/Piece has no seat"));
}

}  // namespace
