// The ad lab's sums and report: every sum is the rows' sum, the ratios of an
// empty arm are zero rather than NaN, the page's totals are the sums, and
// nothing a name or the chart library holds can break out of its element.
#include "cli/adlab/lab_report.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/adlab/adlab_fixture.h"

namespace {

using namespace cli::adlab;
using adlab_testing::Adlab;
using adlab_testing::readRows;
using adlab_testing::slurp;
using Json = nlohmann::json;

std::vector<SessionRow> twoRows() {
    SessionRow a, b;
    a.session = 0, b.session = 1;
    a.seconds = 60, b.seconds = 120;
    a.revenue = 0.25, b.revenue = 0.5;
    a.bannerValue = 0.01, b.bannerValue = 0.02;
    a.adSeconds = 3, b.adSeconds = 6;
    a.loadingAdSeconds = 1, b.loadingAdSeconds = 2;
    a.interstitials = 1, b.interstitials = 2;
    a.pauses = 3, b.pauses = 4;
    a.carsBought = 1, b.carsBought = 0;
    a.rewardedAsked = 5, b.rewardedAsked = 6;
    a.rewardsPaid = 2, b.rewardsPaid = 3;
    a.arena = {4, 2, 1}, b.arena = {3, 1, 2};
    a.cargo = {1, 1, 0}, b.cargo = {2, 0, 2};
    a.levels[0] = {4, 2, 1}, b.levels[0] = {1, 0, 1};
    b.levels[14] = {2, 1, 1};
    a.requests = {{"interstitial/high", 5}, {"banner/low", 1}};
    b.requests = {{"interstitial/high", 2}, {"rewarded/medium", 4}};
    a.fills = {{"interstitial/high", 1}};
    b.fills = {{"rewarded/medium", 3}};
    a.impressions = {{"interstitial/high", 1}};
    b.impressions = {{"interstitial/high", 2}, {"video/other", 1}};
    return {a, b};
}

TEST(LabReport, EverySumIsTheRowsSum) {
    const ArmTotals t = sumRows("default", twoRows());
    EXPECT_EQ(t.name, "default");
    EXPECT_EQ(t.sessions, 2);
    EXPECT_DOUBLE_EQ(t.seconds, 180);
    EXPECT_DOUBLE_EQ(t.revenue, 0.75);
    EXPECT_DOUBLE_EQ(t.bannerValue, 0.03);
    EXPECT_DOUBLE_EQ(t.adSeconds, 9);
    EXPECT_DOUBLE_EQ(t.loadingAdSeconds, 3);
    EXPECT_EQ(t.interstitials, 3);
    EXPECT_EQ(t.pauses, 7);
    EXPECT_EQ(t.carsBought, 1);
    EXPECT_EQ(t.rewardedAsked, 11);
    EXPECT_EQ(t.rewardsPaid, 5);
    EXPECT_EQ(t.arena.started, 7);
    EXPECT_EQ(t.arena.won, 3);
    EXPECT_EQ(t.arena.failed, 3);
    EXPECT_EQ(t.cargo.started, 3);
    EXPECT_EQ(t.cargo.won, 1);
    EXPECT_EQ(t.cargo.failed, 2);
    ASSERT_EQ(t.levels.size(), static_cast<std::size_t>(kArenaLevels));
    EXPECT_EQ(t.levels[0].started, 5);
    EXPECT_EQ(t.levels[0].won, 2);
    EXPECT_EQ(t.levels[0].failed, 2);
    EXPECT_EQ(t.levels[14].started, 2);
    EXPECT_EQ(t.levels[7].started, 0);
    const std::map<std::string, long> requests = {{"banner/low", 1}, {"interstitial/high", 7}, {"rewarded/medium", 4}};
    EXPECT_EQ(t.requests, requests);
    const std::map<std::string, long> fills = {{"interstitial/high", 1}, {"rewarded/medium", 3}};
    EXPECT_EQ(t.fills, fills);
    const std::map<std::string, long> impressions = {{"interstitial/high", 3}, {"video/other", 1}};
    EXPECT_EQ(t.impressions, impressions);
    EXPECT_EQ(t.revenuePerSession, (std::vector<double>{0.25, 0.5}));
    EXPECT_DOUBLE_EQ(t.perMinute(t.revenue), 0.25);
    EXPECT_DOUBLE_EQ(t.perSession(t.revenue), 0.375);
}

TEST(LabReport, AnEmptyArmHasZeroRatesNotNaN) {
    const ArmTotals t = sumRows("policy", {});
    EXPECT_EQ(t.sessions, 0);
    EXPECT_EQ(t.perMinute(5), 0);
    EXPECT_EQ(t.perSession(5), 0);
    const std::string line = totalsLine(t);
    EXPECT_EQ(line.find("nan"), std::string::npos) << line;
    EXPECT_EQ(line.find("inf"), std::string::npos) << line;
    // Beside an arm that earned nothing, the change in percent stays blank.
    const std::string html = reportHtml({t, sumRows("other", twoRows())}, "");
    EXPECT_EQ(html.find("nan"), std::string::npos);
    EXPECT_EQ(html.find("inf %"), std::string::npos);
}

TEST(LabReport, TheTerminalLineGivesTheTotalsAndRates) {
    EXPECT_EQ(totalsLine(sumRows("default", twoRows())),
              "default: 2 sessions, 0.1 h played, revenue $0.7500 ($0.3750 a session, $0.2500 a minute), 3.00 s of "
              "full-screen ads and 1.00 s of \"Loading Ad...\" a minute, 1.000 interstitials a minute");
}

TEST(LabReport, ThePagesTotalsAreTheSums) {
    const ArmTotals t = sumRows("default", twoRows());
    const Json arm = Json::parse(totalsJson({t}))["arms"][0];
    EXPECT_EQ(arm["name"], "default");
    EXPECT_EQ(arm["sessions"], 2);
    EXPECT_DOUBLE_EQ(arm["seconds"].get<double>(), 180);
    EXPECT_DOUBLE_EQ(arm["revenue"].get<double>(), 0.75);
    EXPECT_DOUBLE_EQ(arm["banner_value"].get<double>(), 0.03);
    EXPECT_DOUBLE_EQ(arm["ad_seconds"].get<double>(), 9);
    EXPECT_DOUBLE_EQ(arm["loading_ad_seconds"].get<double>(), 3);
    EXPECT_EQ(arm["interstitials"], 3);
    EXPECT_EQ(arm["pauses"], 7);
    EXPECT_EQ(arm["cars_bought"], 1);
    EXPECT_EQ(arm["rewarded_asked"], 11);
    EXPECT_EQ(arm["rewards_paid"], 5);
    EXPECT_EQ(arm["arena"], (Json{{"started", 7}, {"won", 3}, {"failed", 3}}));
    EXPECT_EQ(arm["cargo"], (Json{{"started", 3}, {"won", 1}, {"failed", 2}}));
    EXPECT_EQ(arm["levels"].size(), static_cast<std::size_t>(kArenaLevels));
    EXPECT_EQ(arm["levels"][14], (Json{{"started", 2}, {"won", 1}, {"failed", 1}}));
    EXPECT_EQ(arm["requests"]["interstitial/high"], 7);
    EXPECT_EQ(arm["fills"]["rewarded/medium"], 3);
    EXPECT_EQ(arm["impressions"]["video/other"], 1);
    EXPECT_EQ(arm["revenue_per_session"], Json::array({0.25, 0.5}));
}

// Two arms side by side: the difference and the change of each headline figure.
TEST(LabReport, TwoArmsShowTheirDifference) {
    std::vector<SessionRow> more = twoRows();
    for (SessionRow& r : more) r.revenue *= 1.5;
    const std::string html = reportHtml({sumRows("default", twoRows()), sumRows("policy", more)}, "");
    const std::regex row("<tr><th>revenue per session \\(USD\\)</th><td>([^<]*)</td><td>([^<]*)</td><td>([^<]*)</td>"
                         "<td>([^<]*)</td></tr>");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(html, m, row)) << html.substr(0, 2000);
    EXPECT_EQ(m[1].str(), "0.37500");
    EXPECT_EQ(m[2].str(), "0.56250");
    EXPECT_EQ(m[3].str(), "0.18750");
    EXPECT_EQ(m[4].str(), "+50.0 %");
    EXPECT_NE(html.find("<th>difference</th><th>change</th>"), std::string::npos);
    const std::string one = reportHtml({sumRows("default", twoRows())}, "");
    EXPECT_EQ(one.find("difference"), std::string::npos);
}

// The page holds exactly its own four scripts: a name or the chart library's
// code that holds "</script>" or markup cannot end one early or add an element.
TEST(LabReport, NoTextBreaksOutOfItsElement) {
    const std::string hostile = "</script><img src=x onerror=alert(1)>";
    const std::string library = "var s = '" + hostile + "'; </SCRIPT";
    const std::string html = reportHtml({sumRows(hostile, twoRows())}, library);
    std::string lower = html;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto count = [&](const std::string& needle) {
        std::size_t n = 0;
        for (std::size_t at = lower.find(needle); at != std::string::npos; at = lower.find(needle, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("</script"), 4u);  // end tags are read in any case
    EXPECT_EQ(count("<img"), 2u) << "only as text inside the totals and the library's script";
    EXPECT_NE(html.find("&lt;/script&gt;&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
    EXPECT_NE(html.find("var s = '<\\/script><img"), std::string::npos) << "the library's own text, escaped";
    // The totals still parse back to the hostile name.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(html, m, std::regex("id=\"totals\">([^\\n]*)</script>\\n")));
    EXPECT_EQ(Json::parse(m[1].str())["arms"][0]["name"], hostile);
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


}  // namespace
