// The cargo menu's small components: the sound switch, the spinner and the drag
// to turn.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "game/cargo/cargo_menu_fixture.h"
#include "game/cargo/menu_widgets.h"
#include "support/game_fixture.h"

namespace {

using cargo_test_support::CargoMenuTest;
using testing_support::GameFixture;

TEST_F(CargoMenuTest, ThePauseSwitchPausesTheListenerNotItsVolume) {
    openMenu();
    auto* s = engine().world().findComponent<sounding>(false);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->soundon && s->soundoff);
    engine().audio().setVolume(0.7f);
    s->switching();
    EXPECT_TRUE(s->soundct);
    EXPECT_TRUE(engine().audio().paused());
    EXPECT_TRUE(s->soundon->activeSelf());
    EXPECT_FALSE(s->soundoff->activeSelf());
    s->switching();
    EXPECT_FALSE(s->soundct);
    EXPECT_FALSE(engine().audio().paused());
    EXPECT_FALSE(s->soundon->activeSelf());
    EXPECT_TRUE(s->soundoff->activeSelf());
    EXPECT_FLOAT_EQ(engine().audio().volume(), 0.7f);
    EXPECT_FALSE(prefs().has("soundct"));
}

class CargoWidgetTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        launch();
        sc::Input::reset();
    }
    void TearDown() override {
        sc::Input::reset();
        GameFixture::TearDown();
    }
};

TEST_F(CargoWidgetTest, TheSpinnerTurnsFiveHundredDegreesASecondOfScaledTime) {
    loadSceneText(R"({"name":"t","objects":[{"name":"S","rotation":[0,90,0],"components":[{"type":"mov"}]}]})");
    sc::Object* s = find("S");
    runFrames(1);  // Start
    sc::Quat before = s->rotation();
    engine().setTimeScale(0.5f);
    runFrames(12);  // 0.2 s of real time, 0.1 s scaled: 50 degrees
    sc::Quat turn = before.conjugate() * s->rotation();
    EXPECT_NEAR(sc::Quat::angle(turn, sc::Quat::angleAxis(50, sc::Vec3::forward())), 0.0f, 0.3f);
    // About its own z axis: the forward direction stays where it was.
    EXPECT_NEAR(sc::Vec3::distance(s->forward(), before.rotate(sc::Vec3::forward())), 0.0f, 1e-4f);
}

TEST_F(CargoWidgetTest, DraggingTurnsAboutTheWorldVerticalThroughTheObject) {
    loadSceneText(R"({"name":"t","objects":[
        {"name":"Tractor","position":[3,1,2],"rotation":[20,10,0],"components":[
            {"type":"BoxCollider"},{"type":"MouseDragRotate","fields":{"rotSpeed":2}}]},
        {"name":"NoCollider","components":[{"type":"MouseDragRotate"}]}]})");
    sc::Object* t = find("Tractor");
    sc::Quat before = t->rotation();
    sc::Log::clear();
    sc::Input::setAxis("Mouse X", 3);
    EXPECT_TRUE(sc::Input::dragOver(*t));
    EXPECT_NEAR(sc::Quat::angle(t->rotation(), sc::Quat::angleAxis(-6, sc::Vec3::up()) * before), 0.0f, 0.01f);
    EXPECT_NEAR(sc::Vec3::distance(t->position(), {3, 1, 2}), 0.0f, 1e-5f);
    ASSERT_EQ(sc::Log::since(0).size(), 1u);
    EXPECT_EQ(sc::Log::since(0)[0].text, "in mouse");
    // No pointer movement: a report, no turn.
    sc::Input::setAxis("Mouse X", 0);
    sc::Quat now = t->rotation();
    EXPECT_TRUE(sc::Input::dragOver(*t));
    EXPECT_NEAR(sc::Quat::angle(t->rotation(), now), 0.0f, 0.01f);
    // Nothing to drag across: no report reaches the component.
    sc::Object* bare = find("NoCollider");
    sc::Input::setAxis("Mouse X", 5);
    EXPECT_FALSE(sc::Input::dragOver(*bare));
    EXPECT_NEAR(sc::Quat::angle(bare->rotation(), sc::Quat::identity()), 0.0f, 0.01f);
    // A hidden object cannot be dragged.
    t->setActive(false);
    EXPECT_FALSE(sc::Input::dragOver(*t));
}

}  // namespace
