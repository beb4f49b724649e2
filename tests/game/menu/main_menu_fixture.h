// The main menu tests' fixture: the real menu scene loaded and started, and its
// handlers and fields reached by name as the scene's buttons reach them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/reflection.h"
#include "game/menu/main_menu.h"
#include "support/game_fixture.h"

namespace menu_test {

using testing_support::GameFixture;

class MainMenuTest : public GameFixture {
protected:
    // Loads the real menu scene (build index 1) and runs its start-up.
    MainMenu& openMenu() {
        if (engine().buildList().empty()) {
            EXPECT_TRUE(engine().loadBuildList());
        }
        engine().loadScene(1);
        runFrames(2);
        MainMenu* m = MainMenu::ins.get();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    void call(MainMenu& m, const std::string& handler, sc::Value arg = {}) {
        const sc::HandlerInfo* h = sc::TypeRegistry::handler(m.type(), handler);
        ASSERT_NE(h, nullptr) << "no handler " << handler;
        h->call(m, arg);
    }
    int field(MainMenu& m, const std::string& name) {
        const sc::FieldInfo* f = sc::TypeRegistry::field(m.type(), name);
        EXPECT_NE(f, nullptr);
        return std::get<int>(f->get(&m, 0));
    }
    std::size_t clicks() { return engine().audio().played().size(); }
    static bool visible(const sc::Handle<sc::Object>& o) { return o && o->activeInHierarchy(); }
    static bool activeSelf(const sc::Handle<sc::Object>& o) { return o && o->activeSelf(); }
    static bool interactable(const sc::Handle<sc::Button>& b) { return b && b->enabled() && b->interactable; }
};

}  // namespace menu_test
