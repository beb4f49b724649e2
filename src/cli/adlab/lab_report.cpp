#include "cli/adlab/lab_report.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace cli::adlab {

namespace {

using Json = nlohmann::ordered_json;

void add(LevelCounts& into, const LevelCounts& c) {
    into.started += c.started;
    into.won += c.won;
    into.failed += c.failed;
}

void add(std::map<std::string, long>& into, const std::map<std::string, long>& tally) {
    for (const auto& [k, n] : tally) into[k] += n;
}

Json counts(const LevelCounts& c) { return Json{{"started", c.started}, {"won", c.won}, {"failed", c.failed}}; }

std::string money(double usd) {
    char b[64];
    std::snprintf(b, sizeof b, "$%.4f", usd);
    return b;
}

// A JSON text that may stand inside a <script> element.
std::string scriptSafe(std::string text) {
    for (std::size_t at = text.find("</"); at != std::string::npos; at = text.find("</", at + 3)) text.replace(at, 2, "<\\/");
    return text;
}

std::string escapeHtml(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

struct Headline {
    const char* label;
    double (*value)(const ArmTotals&);
    const char* format;
};

const Headline kHeadline[] = {
    {"sessions", [](const ArmTotals& t) { return static_cast<double>(t.sessions); }, "%.0f"},
    {"hours played", [](const ArmTotals& t) { return t.seconds / 3600; }, "%.1f"},
    {"revenue per session (USD)", [](const ArmTotals& t) { return t.perSession(t.revenue); }, "%.5f"},
    {"revenue per minute (USD)", [](const ArmTotals& t) { return t.perMinute(t.revenue); }, "%.5f"},
    {"full-screen ad seconds per minute", [](const ArmTotals& t) { return t.perMinute(t.adSeconds); }, "%.2f"},
    {"seconds behind \"Loading Ad...\" per minute", [](const ArmTotals& t) { return t.perMinute(t.loadingAdSeconds); }, "%.2f"},
    {"interstitials per minute", [](const ArmTotals& t) { return t.perMinute(static_cast<double>(t.interstitials)); }, "%.3f"},
    {"banner value per session, not in ad_impression (USD)", [](const ArmTotals& t) { return t.perSession(t.bannerValue); }, "%.5f"},
    {"arena levels won of started", [](const ArmTotals& t) { return t.arena.started ? 1.0 * t.arena.won / t.arena.started : 0; }, "%.3f"},
};

std::string cell(const char* format, double v) {
    char b[64];
    std::snprintf(b, sizeof b, format, v);
    return b;
}

std::string headlineTable(const std::vector<ArmTotals>& arms) {
    std::string h = "<table id=\"headline\"><thead><tr><th></th>";
    for (const ArmTotals& a : arms) h += "<th>" + escapeHtml(a.name) + "</th>";
    if (arms.size() == 2) h += "<th>difference</th><th>change</th>";
    h += "</tr></thead><tbody>";
    for (const Headline& row : kHeadline) {
        h += "<tr><th>" + escapeHtml(row.label) + "</th>";
        for (const ArmTotals& a : arms) h += "<td>" + cell(row.format, row.value(a)) + "</td>";
        if (arms.size() == 2) {
            const double a = row.value(arms[0]), b = row.value(arms[1]);
            h += "<td>" + cell(row.format, b - a) + "</td><td>" + (a != 0 ? cell("%+.1f %%", 100 * (b - a) / a) : "") + "</td>";
        }
        h += "</tr>";
    }
    return h + "</tbody></table>";
}

// Runs before anything else on the page: every error it meets, thrown or sent
// to the console, is kept in #errors (and still goes to the console).
constexpr const char* kCaptureErrors = R"JS(
(function () {
  const errors = document.getElementById('errors');
  window.reportFault = (m) => { errors.hidden = false; errors.textContent += m + '\n'; };
  window.addEventListener('error', (e) => window.reportFault(String(e.message)));
  window.addEventListener('unhandledrejection', (e) => window.reportFault(String(e.reason)));
  for (const level of ['error', 'warn']) {
    const original = console[level].bind(console);
    console[level] = (...args) => { window.reportFault(level + ': ' + args.join(' ')); original(...args); };
  }
})();
)JS";

// Draws the charts from the totals and marks how many drew pixels.
constexpr const char* kDrawCharts = R"JS(
(function () {
  const fail = window.reportFault;
  const arms = JSON.parse(document.getElementById('totals').textContent).arms;
  const colours = ['#d9822b', '#2b7bd9', '#5aa454', '#c23b22', '#8e6cc2', '#888888'];
  const keys = (field) => [...new Set(arms.flatMap((a) => Object.keys(a[field])))].sort();
  const bar = (id, labels, datasets, stacked, yTitle) => new Chart(document.getElementById(id), {
    type: 'bar', data: { labels, datasets },
    options: { animation: false, responsive: false, plugins: { legend: { position: 'bottom' } },
               scales: { x: { stacked }, y: { stacked, beginAtZero: true, title: { display: true, text: yTitle } } } } });
  function revenue() {
    const all = arms.flatMap((a) => a.revenue_per_session);
    const top = Math.max(1e-9, ...all), bins = 20, width = top / bins;
    const labels = [...Array(bins).keys()].map((i) => '$' + (i * width).toFixed(3) + '-' + ((i + 1) * width).toFixed(3));
    const sets = arms.map((a, k) => {
      const n = Array(bins).fill(0);
      a.revenue_per_session.forEach((v) => { n[Math.min(bins - 1, Math.floor(v / width))] += 1; });
      return { label: a.name, data: n, backgroundColor: colours[k] };
    });
    return bar('revenue', labels, sets, false, 'sessions');
  }
  // "FORMAT/TIER" figures as bars per format, one bar a tier (and an arm).
  const tiers = ['high', 'medium', 'low', 'other'];
  function byTier(field, id, value, yTitle) {
    const formats = [...new Set(keys(field).map((k) => k.split('/')[0]))];
    const sets = [];
    arms.forEach((a, k) => tiers.forEach((t, j) => {
      const data = formats.map((f) => value(a, f + '/' + t));
      if (data.some((v) => v > 0)) sets.push({ label: (arms.length > 1 ? a.name + ' ' : '') + t,
        backgroundColor: colours[(j + 3 * k) % colours.length], data });
    }));
    return new Chart(document.getElementById(id), { type: 'bar', data: { labels: formats, datasets: sets },
      options: { animation: false, responsive: false, plugins: { legend: { position: 'bottom' } },
                 scales: { y: { beginAtZero: true, title: { display: true, text: yTitle } } } } });
  }
  const impressions = () => byTier('impressions', 'impressions', (a, k) => a.impressions[k] || 0, 'impressions');
  const fill = () => byTier('requests', 'fill', (a, k) => (a.requests[k] ? (a.fills[k] || 0) / a.requests[k] : 0), 'fill rate');
  function funnel() {
    const labels = arms[0].levels.map((_, i) => 'level ' + (i + 1));
    const sets = [];
    arms.forEach((a, k) => ['started', 'won', 'failed'].forEach((f, j) => sets.push({
      label: a.name + ' ' + f, backgroundColor: colours[(k * 3 + j) % colours.length], data: a.levels.map((l) => l[f]) })));
    return bar('funnel', labels, sets, false, 'attempts');
  }
  function drew(canvas) {
    const px = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    for (let i = 3; i < px.length; i += 4) if (px[i] !== 0) return true;
    return false;
  }
  let drawn = 0;
  for (const draw of [revenue, impressions, fill, funnel]) {
    try { const c = draw(); if (drew(c.canvas)) drawn += 1; else fail('chart ' + c.canvas.id + ' drew nothing'); }
    catch (e) { fail(String(e)); }
  }
  document.body.dataset.chartsDrawn = String(drawn);
})();
)JS";

constexpr const char* kStyle = R"CSS(
body { font: 15px/1.4 sans-serif; margin: 2em auto; max-width: 1100px; color: #222; }
h1 { font-size: 1.6em; } h2 { font-size: 1.2em; margin-top: 2em; }
table { border-collapse: collapse; } th, td { padding: 4px 12px; border-bottom: 1px solid #ddd; text-align: right; }
tbody th { text-align: left; font-weight: normal; } #errors { color: #b00; }
)CSS";

}  // namespace

ArmTotals sumRows(const std::string& name, const std::vector<SessionRow>& rows) {
    ArmTotals t;
    t.name = name;
    for (const SessionRow& r : rows) {
        ++t.sessions;
        t.seconds += r.seconds;
        t.revenue += r.revenue;
        t.bannerValue += r.bannerValue;
        t.adSeconds += r.adSeconds;
        t.loadingAdSeconds += r.loadingAdSeconds;
        t.interstitials += r.interstitials;
        t.pauses += r.pauses;
        t.carsBought += r.carsBought;
        t.rewardedAsked += r.rewardedAsked;
        t.rewardsPaid += r.rewardsPaid;
        add(t.arena, r.arena);
        add(t.cargo, r.cargo);
        for (std::size_t i = 0; i < r.levels.size(); ++i) add(t.levels[i], r.levels[i]);
        add(t.requests, r.requests);
        add(t.fills, r.fills);
        add(t.impressions, r.impressions);
        t.revenuePerSession.push_back(r.revenue);
    }
    return t;
}

std::string totalsLine(const ArmTotals& t) {
    char b[512];
    std::snprintf(b, sizeof b,
                  "%s: %ld sessions, %.1f h played, revenue %s (%s a session, %s a minute), %.2f s of full-screen ads "
                  "and %.2f s of \"Loading Ad...\" a minute, %.3f interstitials a minute",
                  t.name.c_str(), t.sessions, t.seconds / 3600, money(t.revenue).c_str(),
                  money(t.perSession(t.revenue)).c_str(), money(t.perMinute(t.revenue)).c_str(),
                  t.perMinute(t.adSeconds), t.perMinute(t.loadingAdSeconds),
                  t.perMinute(static_cast<double>(t.interstitials)));
    return b;
}

std::string totalsJson(const std::vector<ArmTotals>& arms) {
    Json out = Json::array();
    for (const ArmTotals& t : arms) {
        Json levels = Json::array();
        for (const LevelCounts& l : t.levels) levels.push_back(counts(l));
        out.push_back(Json{{"name", t.name}, {"sessions", t.sessions}, {"seconds", t.seconds}, {"revenue", t.revenue},
                           {"banner_value", t.bannerValue}, {"ad_seconds", t.adSeconds},
                           {"loading_ad_seconds", t.loadingAdSeconds}, {"interstitials", t.interstitials},
                           {"pauses", t.pauses}, {"cars_bought", t.carsBought}, {"rewarded_asked", t.rewardedAsked}, {"rewards_paid", t.rewardsPaid},
                           {"arena", counts(t.arena)}, {"cargo", counts(t.cargo)}, {"levels", levels},
                           {"requests", t.requests}, {"fills", t.fills}, {"impressions", t.impressions},
                           {"revenue_per_session", t.revenuePerSession}});
    }
    return Json{{"arms", out}}.dump();
}

std::string reportHtml(const std::vector<ArmTotals>& arms, const std::string& chartLibrary) {
    std::string h = "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Sandcrest ad lab</title><style>";
    h += kStyle;
    h += "</style></head><body><h1>Sandcrest ad lab</h1>";
    h += "<p>Simulated sessions of the game with a model player and a model ad market. The market's figures are an "
         "example, not real figures. Revenue is the sum of the sessions' <code>ad_impression</code> events.</p>";
    h += headlineTable(arms);
    for (const auto& [id, title] : {std::pair{"revenue", "Revenue per session"},
                                    std::pair{"impressions", "Impressions by format and tier"},
                                    std::pair{"fill", "Fill by tier"},
                                    std::pair{"funnel", "Level funnel: started, won and failed"}})
        h += std::string("<h2>") + title + "</h2><canvas id=\"" + id + "\" width=\"1060\" height=\"380\"></canvas>";
    h += "<pre id=\"errors\" hidden></pre><script>" + std::string(kCaptureErrors) + "</script>";
    h += "<script type=\"application/json\" id=\"totals\">" + scriptSafe(totalsJson(arms)) + "</script>\n";
    h += "<script>\n" + scriptSafe(chartLibrary) + "\n</script>\n<script>" + kDrawCharts + "</script>";
    return h + "</body></html>\n";
}

}  // namespace cli::adlab
