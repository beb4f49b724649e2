#pragma once
// The game as the programs see it: every component type registered, the
// process-wide statics reset, and a session that owns the engine and the
// services a run needs (saved keys, the SDK stand-ins).
#include <filesystem>
#include <memory>

#include "engine/app/engine.h"
#include "engine/io/preference_store.h"

namespace game {

void registerGameTypes(sc::TypeRegistry& r);
// Puts every process-wide static back to its launch value (between tests and runs).
void resetGameStatics();

struct SessionConfig {
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;
};

class GameSession {
public:
    explicit GameSession(SessionConfig config);
    ~GameSession();
    // Loads the build list and build index 0. False when the content cannot be read.
    bool launch();
    sc::Engine& engine() { return *engine_; }
    sc::PreferenceStore& prefs() { return *prefs_; }

private:
    std::unique_ptr<sc::PreferenceStore> prefs_;
    std::unique_ptr<sc::Engine> engine_;
};

}  // namespace game
