#include "platform/sim/sim_analytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "support/pipe_watchdog.h"

namespace {

class SimAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = sc::makeTempDataDir();
        engine = std::make_unique<sc::Engine>(sc::EngineConfig{dir, dir});
        sdk = std::make_unique<sc::SimAnalytics>(dir);
    }
    void TearDown() override {
        // Both objects go before the folder they were given is removed.
        engine.reset();
        sdk.reset();
        std::error_code ec;
        // With the error code a failed removal does not throw; the result is ignored, so clean-up
        // cannot fail a test.
        std::filesystem::remove_all(dir, ec);
    }
    std::vector<nlohmann::json> fileLines() {
        std::ifstream in(dir / sc::SimAnalytics::kFileName);
        std::vector<nlohmann::json> out;
        // Each line must be a complete JSON text, since parse throws on anything else. A missing
        // file gives an empty list.
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    std::filesystem::path dir;
    std::unique_ptr<sc::Engine> engine;
    std::unique_ptr<sc::SimAnalytics> sdk;
};

TEST_F(SimAnalyticsTest, DependencyCheckCompletesLaterOnAnotherThread) {
    sdk->setLatency(0.5);
    // Atomic because the callback runs on another thread. It writes ranOn and got before it raises
    // the count, so they can be read once the count is seen to be 1.
    std::atomic<int> calls{0};
    std::thread::id ranOn;
    sc::DependencyStatus got;
    sdk->CheckAndFixDependenciesAsync([&](const sc::DependencyStatus& s) {
        ranOn = std::this_thread::get_id();
        got = s;
        ++calls;
    });
    EXPECT_EQ(calls, 0) << "the check must return before its result";
    engine->tick(0.4);
    EXPECT_EQ(calls, 0) << "due only after the latency";
    // 0.4 s and 0.2 s make 0.6 s, past the latency of 0.5 s.
    engine->tick(0.2);
    ASSERT_EQ(calls, 1);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(got.available);
    EXPECT_EQ(got.name, "Available");
}

TEST_F(SimAnalyticsTest, ScriptedFailureCarriesItsName) {
    sdk->setDependencyOutcome("UnavailableMissing");
    // Starts out as available, so a false below can only have come from the callback.
    sc::DependencyStatus got{true, ""};
    sdk->CheckAndFixDependenciesAsync([&](const sc::DependencyStatus& s) { got = s; });
    engine->tick(1);
    EXPECT_FALSE(got.available);
    EXPECT_EQ(got.name, "UnavailableMissing");
}

TEST_F(SimAnalyticsTest, DefaultInstanceIsOneLastingApp) {
    const sc::AnalyticsApp* a = sdk->DefaultInstance();
    ASSERT_NE(a, nullptr);
    sc::SimAnalytics other(dir);
    EXPECT_EQ(a, other.DefaultInstance()) << "the default app outlives any one SDK object";
}

TEST_F(SimAnalyticsTest, EveryEventIsKeptAndAppendedAsOneJsonLine) {
    sdk->LogEvent(sc::AnalyticsSdk::EventAppOpen);
    sdk->LogEvent("LevelComplete", "Level 3", 1);
    // Written raw, the newline would split this event over two lines of the file.
    sdk->LogEvent("Quote \" and \\ and \n");
    auto kept = sdk->events();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[1].name, "LevelComplete");
    EXPECT_EQ(kept[1].parameter, "Level 3");
    EXPECT_EQ(kept[1].value, 1);
    EXPECT_FALSE(kept[0].parameter.has_value());

    auto lines = fileLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "app_open");
    EXPECT_TRUE(lines[0]["parameter"].is_null());
    EXPECT_TRUE(lines[0]["value"].is_null());
    EXPECT_EQ(lines[1]["parameter"], "Level 3");
    EXPECT_EQ(lines[1]["value"], 1);
    EXPECT_EQ(lines[2]["name"], "Quote \" and \\ and \n");
    EXPECT_NEAR(lines[0]["time"].get<double>(), engine->deviceClock(), 5.0);
    // Two of the three events are skipped, which leaves one. A start past the end gives an empty
    // list.
    EXPECT_EQ(sdk->eventsSince(2).size(), 1u);
    EXPECT_TRUE(sdk->eventsSince(7).empty());
}

TEST_F(SimAnalyticsTest, AppendsToTheFileOfAnEarlierRun) {
    sdk->LogEvent("first");
    // Ending this object and making another on the same folder plays the part of a restart.
    sdk.reset();
    sdk = std::make_unique<sc::SimAnalytics>(dir);
    sdk->LogEvent("second");
    auto lines = fileLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "first");
    EXPECT_EQ(lines[1]["name"], "second");
    EXPECT_EQ(sdk->eventCount(), 1u) << "the in-memory record is per session";
}

TEST_F(SimAnalyticsTest, AnUnwritableFolderKeepsEventsInMemory) {
    // None of these nested folders exists. The second event shows that recording goes on after the
    // first one.
    sc::SimAnalytics broken(dir / "no" / "such" / "folder");
    broken.LogEvent("kept");
    broken.LogEvent("kept too");
    EXPECT_EQ(broken.eventCount(), 2u);
}

// The queue is appended to only as a regular file: a symlink is not written
// through, a pipe does not block the event, a folder is no file. Each is one
// warning, and the events are still kept.
TEST_F(SimAnalyticsTest, AQueueThatIsNoRegularFileIsOneWarningAndEventsAreKept) {
    const std::filesystem::path file = dir / sc::SimAnalytics::kFileName;
    const std::filesystem::path target = dir / "elsewhere.txt";
    struct {
        const char* what;
        const char* why;
    } cases[] = {
        {"a symlink", "not a regular file (a symbolic link), which is never written through"},
        {"a pipe", "not a regular file (a pipe)"},
        {"a folder", "Is a directory"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(file);
        std::ofstream(target, std::ios::trunc) << "keep me";
        std::optional<testing_support::PipeWatchdog> pipe;
        const std::string what = c.what;
        if (what == "a symlink") std::filesystem::create_symlink(target, file);
        if (what == "a pipe") pipe.emplace(file);
        if (what == "a folder") std::filesystem::create_directory(file);
        sdk = std::make_unique<sc::SimAnalytics>(dir);
        const std::size_t from = sc::Log::size();
        sdk->LogEvent("first");
        sdk->LogEvent("second");
        EXPECT_FALSE(pipe && pipe->fired()) << "the event waited for a reader of the pipe";
        EXPECT_EQ(sdk->eventCount(), 2u) << what;
        std::vector<std::string> warnings;
        for (const sc::LogLine& l : sc::Log::since(from))
            if (l.level == sc::LogLevel::Warning) warnings.push_back(l.text);
        ASSERT_EQ(warnings.size(), 1u) << what;
        EXPECT_EQ(warnings[0], "Analytics: cannot write " + file.string() + " (" + c.why +
                                   "); events are kept in memory only");
        std::ifstream in(target);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "keep me");
        sdk.reset();
    }
}

// A long-lived install: the queue rotates at its size into numbered copies, the
// oldest beyond the count goes, no line is split, and every event is in memory.
TEST_F(SimAnalyticsTest, TheFileRotatesAtItsSizeAndKeepsTheLastCopies) {
    namespace fs = std::filesystem;
    sdk = std::make_unique<sc::SimAnalytics>(dir, 400, 2);
    for (int i = 0; i < 60; ++i) sdk->LogEvent("rotation_event", "index", i);
    const fs::path file = dir / sc::SimAnalytics::kFileName;
    std::vector<int> kept;
    for (const fs::path& p : {fs::path(file.string() + ".2"), fs::path(file.string() + ".1"), file}) {
        ASSERT_TRUE(fs::exists(p)) << p;
        EXPECT_LE(fs::file_size(p), 400u) << p;
        std::ifstream in(p);
        for (std::string line; std::getline(in, line);) kept.push_back(nlohmann::json::parse(line).at("value").get<int>());
    }
    EXPECT_FALSE(fs::exists(file.string() + ".3"));
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back(), 59);
    for (std::size_t k = 1; k < kept.size(); ++k) EXPECT_EQ(kept[k], kept[k - 1] + 1) << "a gap or a repeat";
    EXPECT_EQ(sdk->eventCount(), 60u);
}

// An earlier run's file already past the size is moved aside before the first new line.
TEST_F(SimAnalyticsTest, AFullFileOfAnEarlierRunIsRotatedFirst) {
    namespace fs = std::filesystem;
    const fs::path file = dir / sc::SimAnalytics::kFileName;
    std::ofstream(file) << std::string(500, 'x') << "\n";
    sdk = std::make_unique<sc::SimAnalytics>(dir, 400, 2);
    sdk->LogEvent("after_restart");
    EXPECT_EQ(fs::file_size(file.string() + ".1"), 501u);
    ASSERT_EQ(fileLines().size(), 1u);
    EXPECT_EQ(fileLines()[0]["name"], "after_restart");
}

// A copy that cannot be moved aside (a folder in the oldest place) loses no copy
// below it: the full file is emptied, with a warning, and the events go on.
TEST_F(SimAnalyticsTest, AFileThatCannotRotateIsEmptiedAndLosesNoCopy) {
    namespace fs = std::filesystem;
    const fs::path file = dir / sc::SimAnalytics::kFileName;
    std::ofstream(file.string() + ".1") << "{\"name\":\"older\"}\n";
    fs::create_directories(file.string() + ".2/in the way");
    std::vector<std::string> warnings;
    const int listener = sc::Log::addListener([&](const sc::LogLine& l) {
        if (l.level == sc::LogLevel::Warning) warnings.push_back(l.text);
    });
    sdk = std::make_unique<sc::SimAnalytics>(dir, 400, 2);
    for (int i = 0; i < 30; ++i) sdk->LogEvent("rotation_event", "index", i);
    sc::Log::removeListener(listener);
    EXPECT_LE(fs::file_size(file), 400u);
    EXPECT_EQ(fileLines().back()["value"], 29);
    std::ifstream older(file.string() + ".1");
    std::string line;
    std::getline(older, line);
    EXPECT_EQ(line, "{\"name\":\"older\"}");
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings[0].find("could not be rotated"), std::string::npos) << warnings[0];
}

}  // namespace
