// The cargo menu's 3D background: the tractor on the dune, framed by the menu's
// camera, and the backdrop following the tractor the vehicle panel is about.
#include "game/cargo/tractor_backdrop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/render/render.h"
#include "game/cargo/cargo_menu_fixture.h"

namespace {

using cargo_test_support::CargoMenuTest;
using sc::Object;
using sc::Vec3;

constexpr float kPi = 3.14159265f;

// Every corner of every shape under `root`, in the world.
std::vector<Vec3> shapeCorners(const Object& root) {
    std::vector<Vec3> corners;
    std::function<void(const Object&)> walk = [&](const Object& o) {
        if (const auto* s = o.getComponent<sc::Shape>()) {
            for (int i = 0; i < 8; ++i) {
                Vec3 c{(i & 1 ? 0.5f : -0.5f) * s->size.x, (i & 2 ? 0.5f : -0.5f) * s->size.y,
                       (i & 4 ? 0.5f : -0.5f) * s->size.z};
                corners.push_back(o.position() + o.rotation().rotate(c));
            }
        }
        for (int k = 0; k < o.childCount(); ++k) walk(*o.child(k));
    };
    walk(root);
    return corners;
}

class TractorBackdropTest : public CargoMenuTest {
protected:
    // Opens the menu; fails the test when the menu has no backdrop.
    uiscript& openMenuWithBackdrop() {
        uiscript& m = openMenu();
        backdrop_ = engine().world().findComponent<TractorBackdrop>(false);
        return m;
    }
    TractorBackdrop& backdrop() { return *backdrop_; }
    // Which of the two looks stands on the dune: -1 none, 0 or 1.
    int lookStanding() {
        TractorBackdrop& b = backdrop();
        int standing = -1;
        for (int k = 0; k < 2; ++k) {
            if (shown(b.Looks[k])) {
                EXPECT_EQ(standing, -1) << "two looks at once";
                standing = k;
            }
        }
        return standing;
    }
    TractorBackdrop* backdrop_ = nullptr;
};

TEST_F(TractorBackdropTest, TheMenuOpensOnTheFirstTractorOnTheDunesCrestInTheCamerasView) {
    uiscript& m = openMenuWithBackdrop();
    ASSERT_NE(backdrop_, nullptr) << "the cargo menu has no background tractor";
    ASSERT_EQ(backdrop().Looks.size(), 2u);
    EXPECT_EQ(lookStanding(), 0);
    EXPECT_FALSE(shown(m.Tractor1));
    EXPECT_FALSE(shown(m.Tractor2));

    auto* dune = engine().world().findComponent<sc::Terrain>(false);
    ASSERT_NE(dune, nullptr) << "the cargo menu has no ground to stand the tractor on";
    auto* camera = engine().world().findComponent<sc::Camera>(false);
    ASSERT_NE(camera, nullptr);
    const Object& eye = camera->gameObject();
    const Object& look = *backdrop().Looks[0];

    // On the ground: the wheels stand on the dune, nothing of it sinks into the sand.
    float lowest = 1e9f;
    for (Vec3 c : shapeCorners(look)) {
        EXPECT_GE(c.y, dune->heightAt(c.x, c.z) - 0.05f) << "below the sand at " << c.x << ", " << c.z;
        lowest = std::min(lowest, c.y - dune->heightAt(c.x, c.z));
    }
    EXPECT_LT(lowest, 0.05f) << "floating above the dune";

    // In view, whole, in the narrowest window shape (4:3) as in 16:9; in the
    // middle of the view (the vehicle panel's arrows are at its sides) and big
    // enough to be what the screen is about.
    float tanHalf = std::tan(camera->fieldOfView * 0.5f * kPi / 180);
    for (float aspect : {16.0f / 9.0f, 4.0f / 3.0f}) {
        SCOPED_TRACE(aspect);
        float left = 1, right = -1;  // across the view, -1 to 1
        for (Vec3 c : shapeCorners(look)) {
            Vec3 v = eye.rotation().conjugate().rotate(c - eye.position());
            ASSERT_GT(v.z, camera->nearClip);
            EXPECT_LE(std::abs(v.y / v.z), tanHalf) << "cut at the top or bottom";
            float x = v.x / v.z / (tanHalf * aspect);
            EXPECT_LE(std::abs(x), 1.0f) << "cut at a side";
            left = std::min(left, x);
            right = std::max(right, x);
        }
        EXPECT_LT(std::abs(left + right) / 2, 0.15f) << "off the middle of the view";
        EXPECT_GT(right - left, 0.4f) << "too small in the view";  // a fifth of the view
    }
    // The sky is behind it: the camera looks across the dune, not down into it.
    EXPECT_GT(eye.forward().y, -0.5f);
}

TEST_F(TractorBackdropTest, TheBackgroundIsTheTractorTheVehiclePanelIsAbout) {
    // Each step, then which look stands (-1: none, the panel's own tractor is
    // there) and which of the panel's tractors is on show (-1: none).
    struct Step {
        const char* what;
        std::function<void(uiscript&)> act;
        int look, tractor;
    } steps[] = {
        {"the Tractors button before any level", [](uiscript& m) { m.OpenGarage(); }, 0, -1},
        {"back to the main panel", [](uiscript& m) { m.BackSeting(); }, 0, -1},
        {"a level picked", [](uiscript& m) { m.play(); m.select(3); }, -1, 0},
        {"the next tractor", [](uiscript& m) { m.NextCar(); }, -1, 1},
        {"back to the levels", [](uiscript& m) { m.BackVechile(); }, 1, -1},
        {"the Tractors button again", [](uiscript& m) { m.BackLevelP(); m.OpenGarage(); }, 1, -1},
        {"the first tractor again", [](uiscript& m) { m.BackCar(); }, -1, 0},
        {"back to the levels again", [](uiscript& m) { m.BackVechile(); }, 0, -1},
    };
    uiscript& m = openMenuWithBackdrop();
    ASSERT_NE(backdrop_, nullptr);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(m);
        runFrames(1);
        EXPECT_EQ(lookStanding(), s.look);
        EXPECT_EQ(shown(m.Tractor1) ? 0 : shown(m.Tractor2) ? 1 : -1, s.tractor);
    }
}

TEST_F(TractorBackdropTest, TheStandInKeepsTheTurnAndThePaintOfItsTractor) {
    uiscript& m = openMenuWithBackdrop();
    ASSERT_NE(backdrop_, nullptr);
    m.play();
    m.select(0);
    m.NextCar();
    runFrames(1);
    // The player turned the second tractor by dragging it, and painted both.
    m.Tractor2->setRotation(sc::Quat::angleAxis(80, Vec3::up()) * m.Tractor2->rotation());
    m.SetTexture(2);
    m.BackVechile();
    runFrames(1);
    ASSERT_EQ(lookStanding(), 1);
    const Object& look = *backdrop().Looks[1];
    EXPECT_NEAR(sc::Quat::angle(look.rotation(), m.Tractor2->rotation()), 0.0f, 0.01f);
    for (const char* part : {"Cab", "Hood"}) {
        SCOPED_TRACE(part);
        const auto* paint = look.findChild(part)->getComponent<sc::Shape>();
        EXPECT_EQ(paint->texture, m.T_M2[2]);
        EXPECT_EQ(m.Tractor1->findChild(part)->getComponent<sc::Shape>()->texture, m.T_M1[2]);
        EXPECT_EQ(backdrop().Looks[0]->findChild(part)->getComponent<sc::Shape>()->texture, m.T_M1[2]);
    }
}

TEST_F(CargoMenuTest, ABackdropWithListsOfDifferentLengthsSaysSoOnceAndUsesTheShorter) {
    launch();
    loadSceneText(R"({"name":"t","objects":[
        {"name":"T1","active":false},{"name":"T2","active":false},{"name":"L1"},
        {"name":"B","components":[{"type":"TractorBackdrop","fields":{"Tractors":["/T1","/T2"],"Looks":["/L1"]}}]}]})");
    sc::Log::clear();
    runFrames(3);
    int warnings = 0;
    for (const sc::LogLine& l : sc::Log::since(0)) {
        if (l.text.starts_with("TractorBackdrop")) warnings += l.level == sc::LogLevel::Warning ? 1 : 100;
    }
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(find("L1")->activeSelf());  // the first look still stands in for the first tractor
    find("T1")->setActive(true);
    runFrames(1);
    EXPECT_FALSE(find("L1")->activeSelf());
    find("T1")->setActive(false);
    find("T2")->setActive(true);
    runFrames(1);
    EXPECT_TRUE(find("L1")->activeSelf());  // T2 lies past the shorter list: not watched
}

}  // namespace
