// One soak session's random player: the saved keys are read under their saved
// names, the frame's facts are the live game's (the menu's prices, the ad tier
// flags), and a few short sessions played by it hold every invariant and win
// levels.
#include "cli/soak/session_player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "cli/sim/runner.h"
#include "cli/soak/flaky_promo_server.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "engine/io/http.h"
#include "engine/io/preference_store.h"
#include "engine/scene/reflection.h"
#include "engine/scene/world.h"
#include "game/game.h"
#include "game/menu/main_menu.h"

namespace {

namespace fs = std::filesystem;
using namespace cli::soak;

class SessionPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = sc::makeTempDataDir();
        sc::HttpClient::instance().setScriptedOnly(true);
    }
    void TearDown() override {
        sc::HttpClient::instance().setScriptedOnly(false);
        sc::HttpClient::instance().clearOverrides();
        sc::Log::clear();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    cli::RunnerOptions options() {
        cli::RunnerOptions o;
        o.contentDir = SANDCREST_CONTENT_DIR;
        o.dataDir = dir.string();
        o.seed = rng();
        o.quiet = true;
        o.fps = 30;
        return o;
    }
    // The player set up on the runner's session and told the game launched, as
    // the soak starts each session.
    static void startPlaying(cli::Runner& runner, SessionPlayer& player) {
        player.setUp();
        runner.runFrames(0);
        player.launched();
    }
    // Plays one session of `seconds` the way the soak does, every frame's facts checked.
    void playSession(double seconds, bool fresh) {
        cli::Runner runner(options());
        runner.session();
        promo.reset();
        invariants.startSession(readSavedKeys(), fresh);
        SessionPlayer player(runner, rng, promo, stats);
        startPlaying(runner, player);
        const sc::Engine& e = runner.session().engine();
        while (e.realtimeSinceStartup() < seconds) {
            const bool running = player.step();
            invariants.afterFrame(player.facts());
            if (!running) break;
        }
        player.tearDown();
        invariants.endSession();
        sc::Log::clear();
    }
    fs::path dir;
    std::mt19937_64 rng{21};
    FlakyPromoServer promo{rng};
    PlayStats stats;
    Invariants invariants;
};

TEST_F(SessionPlayerTest, SavedKeysAreReadUnderTheirNames) {
    cli::Runner runner(options());
    runner.session();
    sc::PreferenceStore& p = sc::PreferenceStore::current();
    p.setInt("TotalCoins", 1234);
    p.setInt("MissionCheck", 7);
    p.setInt("Level", 5);
    p.setInt("Vehicle", 3);
    p.setInt("Control", 2);
    p.setInt("DriveSide", 1);
    p.setInt("level_number", 9);
    p.setFloat("Sound", 0.25f);
    p.setInt("R2_Buy", 0);
    p.setInt("R3_Buy", 1);
    p.setInt("R4_Buy", 0);
    p.setInt("R5_Buy", 1);
    const SavedKeys k = readSavedKeys();
    EXPECT_EQ(k.coins, 1234);
    EXPECT_EQ(k.missionCheck, 7);
    EXPECT_EQ(k.level, 5);
    EXPECT_EQ(k.vehicle, 3);
    EXPECT_EQ(k.control, 2);
    EXPECT_EQ(k.driveSide, 1);
    EXPECT_EQ(k.levelNumber, 9);
    EXPECT_EQ(k.sound, 0.25f);
    EXPECT_EQ(k.owned, (std::array<int, 5>{1, 0, 1, 0, 1})) << "the first car is always owned";
}

// On the main menu: its prices, no arena, the keys of the store, one tier flag
// set per format, and the launch scene's promotion descriptor answered.
TEST_F(SessionPlayerTest, TheFactsAreTheLiveGames) {
    cli::Runner runner(options());
    runner.session();
    SessionPlayer player(runner, rng, promo, stats);
    startPlaying(runner, player);
    EXPECT_FALSE(promo.answers().empty()) << "the launch scene's handler reads its descriptor in its first frame";
    for (int i = 0; i < 600 && !MainMenu::ins.get(); ++i) runner.runFrames(1);
    const MainMenu* menu = MainMenu::ins.get();
    ASSERT_TRUE(menu);
    sc::PreferenceStore::current().setInt("TotalCoins", 4321);
    const FrameFacts f = player.facts();
    EXPECT_EQ(f.keys.coins, 4321);
    EXPECT_EQ(f.prices[0], std::nullopt) << "the first car has no price";
    EXPECT_EQ(f.prices[1], menu->Vehicle2_Price);
    EXPECT_EQ(f.prices[2], menu->Vehicle3_Price);
    EXPECT_EQ(f.prices[3], menu->Vehicle4_Price);
    EXPECT_EQ(f.prices[4], menu->Vehicle5_Price);
    EXPECT_NE(menu->Vehicle2_Price, menu->Vehicle5_Price);
    EXPECT_EQ(f.arena.id, 0u);
    EXPECT_TRUE(f.foreground);
    EXPECT_EQ(f.realTime, runner.session().engine().realtimeSinceStartup());
    ASSERT_EQ(f.tiers.size(), tierFlagNames().size());
    for (const TierFlagCount& t : f.tiers) EXPECT_EQ(t.set, 1) << t.format << ": " << t.flags;
    player.tearDown();
}

TEST_F(SessionPlayerTest, ShortSessionsHoldEveryInvariantAndWinLevels) {
    for (int s = 0; s < 10; ++s) playSession(150, s == 0);
    std::string faults;
    for (const std::string& v : invariants.violations()) faults += v + "\n";
    EXPECT_EQ(invariants.totals().violations, 0) << faults;
    EXPECT_GT(invariants.totals().checks, 10 * 150 * 30);
    EXPECT_GT(stats.levels + stats.cargoLevels, 0);
    EXPECT_GT(stats.actions.size(), 5u);
    EXPECT_GT(stats.adsShown, 0);
    EXPECT_GT(invariants.totals().wins, 0) << "the checks of a won level have to have run";
}

// A reload of the scene the game is in starts its promotion handlers again:
// an address they are given then is answered before their first frame too.
TEST_F(SessionPlayerTest, AReloadedScenesPromotionAddressesAreAnswered) {
    cli::Runner runner(options());
    runner.session();
    SessionPlayer player(runner, rng, promo, stats);
    startPlaying(runner, player);
    sc::Engine& e = runner.session().engine();
    for (int i = 0; i < 600 && !MainMenu::ins.get(); ++i) {
        runner.runFrames(1);
        player.launched();  // what the player looks at after each frame
    }
    ASSERT_TRUE(MainMenu::ins.get());
    auto descriptors = [&] {
        long n = 0;
        for (const auto& [kind, count] : promo.answers()) n += kind.rfind("descriptor", 0) == 0 ? count : 0;
        return n;
    };
    const long before = descriptors();
    const sc::TypeInfo* t = sc::TypeRegistry::instance().find("NativeAdsHandler");
    ASSERT_TRUE(t);
    const sc::FieldInfo* f = sc::TypeRegistry::field(*t, "configFileUrl");
    ASSERT_TRUE(f);
    e.world().addOverride({t, f, -1, sc::Value{std::string("https://sandcrest.example/promo/reloaded.json")}});
    const int scene = e.activeSceneIndex();
    e.loadScene(scene);
    runner.runFrames(1);
    ASSERT_EQ(e.activeSceneIndex(), scene);
    player.launched();
    EXPECT_EQ(descriptors(), before + 1) << "the reloaded scene's new address";
    player.tearDown();
}

}  // namespace
