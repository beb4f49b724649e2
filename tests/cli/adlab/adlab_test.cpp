// The ad lab: the rows add up, the same seed gives the same rows whatever the
// number of processes, the model and the market steer the sessions, and each
// row's revenue is what its session logged.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "cli/adlab/lab_model.h"
#include "cli/adlab/lab_player.h"
#include "cli/adlab/lab_report.h"
#include "cli/adlab/session_row.h"
#include "support/sandcrest_binary.h"

namespace {

namespace fs = std::filesystem;
using namespace cli::adlab;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<SessionRow> readRows(const fs::path& p) {
    std::vector<SessionRow> rows;
    std::istringstream in(slurp(p));
    std::string line, why;
    while (std::getline(in, line)) {
        auto r = fromJsonLine(line, why);
        EXPECT_TRUE(r) << why;
        if (r) rows.push_back(*r);
    }
    return rows;
}

class Adlab : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sandcrest-adlab-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string file(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    testing_support::BinaryRun adlab(const std::string& args) { return testing_support::runSandcrest("adlab " + args); }
    fs::path dir;
};

TEST_F(Adlab, TheSameSeedGivesTheSameRowsWhateverTheNumberOfJobs) {
    const std::string one = (dir / "one.jsonl").string(), three = (dir / "three.jsonl").string();
    const std::string other = (dir / "other.jsonl").string();
    ASSERT_EQ(adlab("--sessions 7 --seed 5 --jobs 1 --rows " + one).code, 0);
    ASSERT_EQ(adlab("--sessions 7 --seed 5 --jobs 3 --rows " + three).code, 0);
    ASSERT_EQ(adlab("--sessions 7 --seed 6 --jobs 3 --rows " + other).code, 0);
    EXPECT_EQ(slurp(one), slurp(three));
    EXPECT_NE(slurp(one), slurp(other));
    const auto rows = readRows(three);
    ASSERT_EQ(rows.size(), 7u);
    std::set<std::string> distinct;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].session, static_cast<long>(i));
        SessionRow r = rows[i];
        r.session = 0;
        distinct.insert(toJsonLine(r));
    }
    EXPECT_EQ(distinct.size(), rows.size()) << "each session draws from its own seed";
}

// The report's totals, and the line on the terminal, are the sums of the rows.
TEST_F(Adlab, TheReportAddsUpToTheRows) {
    const std::string rowsFile = (dir / "rows.jsonl").string(), report = (dir / "r.html").string();
    auto run = adlab("--sessions 6 --jobs 2 --rows " + rowsFile + " --report " + report);
    ASSERT_EQ(run.code, 0) << run.out;
    const auto rows = readRows(rowsFile);
    ASSERT_EQ(rows.size(), 6u);
    double seconds = 0, revenue = 0, adSeconds = 0;
    long started = 0, won = 0, failed = 0, interstitials = 0, impressions = 0;
    for (const SessionRow& r : rows) {
        seconds += r.seconds, revenue += r.revenue, adSeconds += r.adSeconds;
        started += r.arena.started, won += r.arena.won, failed += r.arena.failed, interstitials += r.interstitials;
        for (const auto& [k, n] : r.impressions) impressions += n;
        LevelCounts perLevel;
        for (const LevelCounts& l : r.levels) perLevel.started += l.started, perLevel.won += l.won, perLevel.failed += l.failed;
        EXPECT_EQ(perLevel.started, r.arena.started) << "session " << r.session;
        EXPECT_EQ(perLevel.won, r.arena.won) << "session " << r.session;
        EXPECT_EQ(perLevel.failed, r.arena.failed) << "session " << r.session;
    }
    EXPECT_GT(started, 0);
    EXPECT_GT(revenue, 0);

    const std::string html = slurp(report);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(html, m, std::regex("<script type=\"application/json\" id=\"totals\">([^<]*)</script>")));
    const auto arm = nlohmann::json::parse(m[1].str())["arms"][0];
    EXPECT_EQ(arm["sessions"], 6);
    EXPECT_NEAR(arm["seconds"].get<double>(), seconds, 1e-6);
    EXPECT_NEAR(arm["revenue"].get<double>(), revenue, 1e-9);
    EXPECT_NEAR(arm["ad_seconds"].get<double>(), adSeconds, 1e-6);
    EXPECT_EQ(arm["arena"]["started"], started);
    EXPECT_EQ(arm["arena"]["won"], won);
    EXPECT_EQ(arm["arena"]["failed"], failed);
    EXPECT_EQ(arm["interstitials"], interstitials);
    long reported = 0;
    for (const auto& [k, n] : arm["impressions"].items()) reported += n.get<long>();
    EXPECT_EQ(reported, impressions);
    char money[32];
    std::snprintf(money, sizeof money, "revenue $%.4f", revenue);
    EXPECT_NE(run.out.find(money), std::string::npos) << run.out;
}

// Each row's revenue is the sum of the "ad_impression" values its session wrote
// to analytics.jsonl, and its interstitials are that file's interstitial impressions.
TEST_F(Adlab, ARowsRevenueIsWhatItsSessionLogged) {
    std::string why;
    const auto model = loadPlayerModel("", why);
    const auto market = loadMarket("", why);
    ASSERT_TRUE(model && market);
    for (long session : {0L, 1L, 2L}) {
        const fs::path data = dir / ("data" + std::to_string(session));
        fs::create_directories(data);
        SessionSetup setup{&*model, &*market, SANDCREST_CONTENT_DIR, "", 11, data.string()};
        const SessionRow row = playSession(setup, session);
        double logged = 0;
        long interstitials = 0, paid = 0;
        std::istringstream in(slurp(data / "analytics.jsonl"));
        for (std::string line; std::getline(in, line);) {
            const auto e = nlohmann::json::parse(line);
            if (e["name"] != "ad_impression") continue;
            ++paid;
            logged += e["parameters"]["value"].get<double>();
            interstitials += e["parameters"]["ad_format"] == "interstitial";
        }
        EXPECT_GT(paid, 0) << "session " << session;
        EXPECT_NEAR(row.revenue, logged, 1e-9) << "session " << session;
        EXPECT_EQ(row.interstitials, interstitials) << "session " << session;
        long fullScreen = 0;
        for (const auto& [k, n] : row.impressions)
            if (k.find("banner") == std::string::npos) fullScreen += n;
        EXPECT_EQ(fullScreen, paid) << "session " << session;
    }
}

// The market feeds the stand-in: nothing filled earns nothing; everything filled
// never falls to a lower tier. The model steers the player: no skill, no wins.
TEST_F(Adlab, TheMarketAndTheModelSteerTheSessions) {
    auto everyFormat = [](const char* fill) {
        std::string j = "{";
        for (const char* f : {"interstitial", "rewarded", "rewarded-interstitial", "app-open", "banner",
                              "adaptive-banner", "medium-banner"})
            j += std::string(j.size() > 1 ? "," : "") + "\"" + f + "\": {\"high\": {\"fill\": " + fill +
                 "}, \"medium\": {\"fill\": " + fill + "}, \"low\": {\"fill\": " + fill + "}}";
        return j + "}";
    };
    const std::string none = file("none.json", everyFormat("0")), all = file("all.json", everyFormat("1"));
    const std::string clumsy = file("clumsy.json", R"({"first_level_win": 0, "skill_floor": 0})");
    const std::string patient = file("patient.json", R"({"rewarded_when_short": 1, "watch_to_end": 1})");
    const std::string impatient = file("impatient.json", R"({"rewarded_when_short": 1, "watch_to_end": 0})");
    const std::string d = (dir / "d.jsonl").string(), e = (dir / "e.jsonl").string();
    ASSERT_EQ(adlab("--sessions 4 --jobs 4 --player " + patient + " --rows " + d).code, 0);
    ASSERT_EQ(adlab("--sessions 4 --jobs 4 --player " + impatient + " --rows " + e).code, 0);
    auto rewarded = [](const SessionRow& r) {
        long n = 0;
        for (const auto& [k, count] : r.impressions) n += k.rfind("rewarded/", 0) == 0 ? count : 0;
        return n;
    };
    long paid = 0, shown = 0;
    for (const SessionRow& r : readRows(d)) {
        EXPECT_LE(r.rewardsPaid, rewarded(r));
        paid += r.rewardsPaid;
    }
    for (const SessionRow& r : readRows(e)) {
        EXPECT_EQ(r.rewardsPaid, 0) << "a video closed early pays nothing";
        shown += rewarded(r);
    }
    EXPECT_GT(paid, 0);
    EXPECT_GT(shown, 0);
    const std::string a = (dir / "a.jsonl").string(), b = (dir / "b.jsonl").string(), c = (dir / "c.jsonl").string();
    ASSERT_EQ(adlab("--sessions 3 --jobs 3 --market " + none + " --rows " + a).code, 0);
    ASSERT_EQ(adlab("--sessions 3 --jobs 3 --market " + all + " --rows " + b).code, 0);
    ASSERT_EQ(adlab("--sessions 3 --jobs 3 --player " + clumsy + " --rows " + c).code, 0);
    for (const SessionRow& r : readRows(a)) {
        EXPECT_EQ(r.revenue, 0);
        EXPECT_TRUE(r.impressions.empty());
        EXPECT_GT(r.requests.count("interstitial/low"), 0u) << "an unfilled waterfall reaches its last tier";
    }
    for (const SessionRow& r : readRows(b)) {
        EXPECT_GT(r.revenue, 0);
        for (const auto& [k, n] : r.requests) EXPECT_NE(k.find("/high"), std::string::npos) << k;
    }
    long failed = 0;
    for (const SessionRow& r : readRows(c)) {
        EXPECT_EQ(r.arena.won, 0);
        failed += r.arena.failed;
    }
    EXPECT_GT(failed, 0);
}

TEST_F(Adlab, BadOptionsAndFilesExitTwoWithOneLine) {
    const std::string badFill = file("fill.json", R"({"interstitial": {"high": {"fill": 2}}})");
    const std::string badTier = file("tier.json", R"({"interstitial": {"top": {"fill": 1}}})");
    const std::string typo = file("typo.json", R"({"frist_level_win": 0.5})");
    const std::string notJson = file("bad.json", "{");
    const std::string badPolicy = file("policy.json", R"({"enabled": "yes"})");
    // A good policy past the cap its sessions read it with: they would play without it.
    const std::string bigPolicy = file("big_policy.json", R"({"enabled": true)" + std::string(70000, ' ') + "}");
    struct {
        std::string args;
        const char* fragment;
    } cases[] = {
        {"--sessions 0", "--sessions"},
        {"--sessions x", "--sessions"},
        {"--jobs 0", "--jobs"},
        {"--jobs 1000", "--jobs"},
        {"--seed -1", "--seed"},
        {"--market " + (dir / "missing.json").string(), "missing.json"},
        {"--market " + badFill, "interstitial/high/fill: expected a number from 0 to 1"},
        {"--market " + badTier, "interstitial/top: expected a tier"},
        {"--market " + notJson, "not a JSON object"},
        {"--player " + typo, "frist_level_win: not a known figure"},
        {"--vs-policy " + (dir / "nope.json").string(), "nope.json"},
        {"--ad-policy " + badPolicy, "policy.json"},
        {"--vs-policy " + bigPolicy, "big_policy.json: larger than the cap of 65536 bytes"},
        {"--no-such-option", "no-such-option"},
    };
    for (const auto& c : cases) {
        auto run = adlab(c.args);
        EXPECT_EQ(run.code, 2) << c.args << "\n" << run.out;
        EXPECT_NE(run.out.find(c.fragment), std::string::npos) << c.args << "\n" << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << c.args << "\n" << run.out;
    }
}

}  // namespace
