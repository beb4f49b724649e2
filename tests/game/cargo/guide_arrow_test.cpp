// The cargo levels' guide arrow: over the vehicle, pointing along the route.
#include "game/cargo/guide_arrow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/game_fixture.h"

namespace {

class GuideArrowTest : public testing_support::GameFixture {
protected:
    // A vehicle, an arrow with a look, and two levels' routes of which only the second is on show.
    void SetUp() override {
        GameFixture::SetUp();
        loadSceneText(R"({"name":"t","objects":[
            {"name":"Car","position":[0,1,0]},
            {"name":"Guide","components":[{"type":"GuideArrow","fields":{"follow":"/Car","height":4,"reach":5}}],
             "children":[{"name":"Look"}]},
            {"name":"Level0","active":false,"children":[{"name":"Route","children":[{"name":"X","position":[-50,0,0]}]}]},
            {"name":"Level1","children":[{"name":"Route","children":[
                {"name":"A","position":[0,0,20]},{"name":"B","position":[20,0,20]},{"name":"C","position":[20,0,40]}]}]}]})");
        car = find("Car");
        guide = find("Guide");
        arrow = guide->getComponent<GuideArrow>();
    }
    float yaw() const {
        sc::Vec3 f = guide->rotation().rotate(sc::Vec3::forward());
        return std::atan2(f.x, f.z) / sc::kDeg2Rad;
    }
    sc::Object* car = nullptr;
    sc::Object* guide = nullptr;
    GuideArrow* arrow = nullptr;
};

TEST_F(GuideArrowTest, PointsAtEachWaypointInTurnFromOverTheVehicle) {
    runFrames(1);
    EXPECT_EQ(arrow->target.get(), find("A"));
    EXPECT_NEAR(yaw(), 0, 0.5f);
    EXPECT_NEAR(sc::Vec3::distance(guide->position(), car->position() + sc::Vec3{0, 4, 0}), 0, 1e-3f);
    EXPECT_TRUE(guide->child(0)->activeSelf());
    // Not yet within reach of A: still A, though B is nearer the arrow's side.
    car->setPosition({6, 1, 20});
    runFrames(1);
    EXPECT_EQ(arrow->target.get(), find("A"));
    EXPECT_NEAR(yaw(), -90, 0.5f);
    car->setPosition({1, 5, 17});  // within 5 m on the ground, whatever the height
    runFrames(1);
    EXPECT_EQ(arrow->target.get(), find("B"));
    EXPECT_NEAR(guide->position().y, 9, 1e-3f);
    // A waypoint not passed stays the target, even with the vehicle past it at the next.
    car->setPosition({20, 1, 40});
    runFrames(2);
    EXPECT_EQ(arrow->target.get(), find("B"));
    // Passed, then the last one stays the target.
    car->setPosition({20, 1, 21});
    runFrames(1);
    car->setPosition({20, 1, 40});
    runFrames(2);
    EXPECT_EQ(arrow->target.get(), find("C"));
    EXPECT_EQ(arrow->next, 2);
}

TEST_F(GuideArrowTest, HidesItsLookWithNoVehicleOrNoRouteOnShow) {
    runFrames(1);
    find("Level1")->setActive(false);
    runFrames(1);
    EXPECT_EQ(arrow->target.get(), nullptr);
    EXPECT_FALSE(guide->child(0)->activeSelf());
    // Another level's route comes on show: it is followed from its start.
    find("Level0")->setActive(true);
    runFrames(1);
    EXPECT_EQ(arrow->target.get(), find("X"));
    EXPECT_TRUE(guide->child(0)->activeSelf());
    car->destroy();
    runFrames(2);
    EXPECT_EQ(arrow->target.get(), nullptr);
    EXPECT_FALSE(guide->child(0)->activeSelf());
}

}  // namespace
