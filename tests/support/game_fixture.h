#pragma once
// A game session on a fresh temporary data folder, for unit tests that need the
// engine: scenes can be loaded from the real content or from JSON text, and
// frames run with a fixed slot.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/engine.h"
#include "engine/io/preference_store.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_file.h"
#include "game/game.h"

namespace testing_support {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the current scene with one parsed from `json`; fails the test on a parse error.
    void loadSceneText(const std::string& json);
    // Launches the real content (build index 0).
    void launch();
    void runFrames(int n, double slot = 1.0 / 60);
    void runSeconds(double seconds, double slot = 1.0 / 60);
    sc::Object* find(const std::string& name);

    sc::Engine& engine() { return session->engine(); }
    sc::PreferenceStore& prefs() { return session->prefs(); }
    std::filesystem::path dataDir;
    std::unique_ptr<game::GameSession> session;
};

}  // namespace testing_support
