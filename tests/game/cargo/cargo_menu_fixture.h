// The cargo menu tests' fixture: the real menu scene ("ui") loaded and started.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/object.h"
#include "game/cargo/ui_script.h"
#include "support/game_fixture.h"

namespace cargo_test_support {

using testing_support::GameFixture;

class CargoMenuTest : public GameFixture {
protected:
    // Loads the real cargo menu ("ui") and runs its start-up.
    uiscript& openMenu() {
        if (engine().buildList().empty()) {
            EXPECT_TRUE(engine().loadBuildList());
        }
        engine().loadScene(std::string("ui"));
        runFrames(2);
        auto* m = engine().world().findComponent<uiscript>(false);
        EXPECT_NE(m, nullptr);
        return *m;
    }
    static bool shown(const sc::Handle<sc::Object>& o) { return o && o->activeSelf(); }
};

}  // namespace cargo_test_support
