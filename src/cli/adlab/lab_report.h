#pragma once
// The ad lab's sums and its report. Every figure of the report is a sum over
// the session rows (or a ratio of two such sums), so the report adds up to the
// rows it was built from; the sums are also written into the page as JSON
// (the element with id "totals") for anyone who checks them.
#include <map>
#include <string>
#include <vector>

#include "cli/adlab/session_row.h"

namespace cli::adlab {

// The sums over the rows of one arm of a study (the default, or the policy).
struct ArmTotals {
    std::string name;
    long sessions = 0;
    double seconds = 0;
    double revenue = 0;
    double bannerValue = 0;
    double adSeconds = 0;
    double loadingAdSeconds = 0;
    long interstitials = 0;
    long pauses = 0;
    long carsBought = 0;
    long rewardedAsked = 0;
    long rewardsPaid = 0;
    LevelCounts arena;
    LevelCounts cargo;
    std::vector<LevelCounts> levels = std::vector<LevelCounts>(kArenaLevels);
    std::map<std::string, long> requests, fills, impressions;
    std::vector<double> revenuePerSession;  // in session order

    double perMinute(double x) const { return seconds > 0 ? x * 60 / seconds : 0; }
    double perSession(double x) const { return sessions > 0 ? x / sessions : 0; }
};

ArmTotals sumRows(const std::string& name, const std::vector<SessionRow>& rows);

// One line of totals for the terminal.
std::string totalsLine(const ArmTotals& t);

// The whole report: one HTML page with the chart library's code inline, so it
// opens offline. `chartLibrary` is that code.
std::string reportHtml(const std::vector<ArmTotals>& arms, const std::string& chartLibrary);

// The totals as JSON (the page's "totals" element).
std::string totalsJson(const std::vector<ArmTotals>& arms);

}  // namespace cli::adlab
