/*
 * Gives each test its own session over a temporary folder and steps the engine by explicit ticks,
 * so game time advances only when a test asks for it.
 */
#include "support/game_fixture.h"

#include "engine/core/log.h"
#include "engine/io/data_dir.h"

namespace testing_support {

void GameFixture::SetUp() {
    dataDir = sc::makeTempDataDir();
    session = std::make_unique<game::GameSession>(game::SessionConfig{SANDCREST_CONTENT_DIR, dataDir});
    // Cleared last, so a test does not see messages logged while the session was being built.
    sc::Log::clear();
}

// The session goes before the folder it was given; a failed delete is ignored through the error
// code.
void GameFixture::TearDown() {
    session.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

void GameFixture::loadSceneText(const std::string& json) {
    sc::SceneError err;
    auto desc = sc::parseScene(json, "test-scene", err);
    ASSERT_TRUE(desc) << err.message();
    engine().world().unloadScene();
    engine().instantiate(*desc);
}

void GameFixture::launch() { ASSERT_TRUE(session->launch()); }

void GameFixture::runFrames(int n, double slot) {
    for (int i = 0; i < n; ++i) engine().tick(slot);
}

void GameFixture::runSeconds(double seconds, double slot) {
    // Rounded, since the quotient can fall just short of a whole number.
    long n = std::lround(seconds / slot);
    for (long i = 0; i < n; ++i) engine().tick(slot);
}

sc::Object* GameFixture::find(const std::string& name) { return engine().world().findAny(name); }

}  // namespace testing_support
