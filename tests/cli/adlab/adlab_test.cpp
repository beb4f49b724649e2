// `sandcrest adlab`: the same seed gives the same rows whatever the number of
// processes, and bad options and files exit 2 with one line. The sessions, the
// model and the report have their own tests beside their sources.
#include "cli/adlab/adlab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "cli/adlab/adlab_fixture.h"
#include "cli/adlab/session_row.h"

namespace {

using namespace cli::adlab;
using adlab_testing::Adlab;
using adlab_testing::readRows;
using adlab_testing::slurp;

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
