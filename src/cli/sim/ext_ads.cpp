// Runner extension of the ads subsystem.
// Set-up commands (they may come before the launch):
//   ads FORMAT fill|nofill...          queue the outcomes of the next loads of FORMAT
//   ads default FORMAT fill|nofill     outcome once the queue is empty (default fill)
//   ads latency S                      request-to-result delay (default 0.5)
//   ads show-fails FORMAT              the next show of FORMAT fails to present
//   ads autoclose S|off                the unattended user closes an ad after S s (default 1)
//   ads autoreward on|off              the unattended user earns rewards (default on)
//   ads adapter "CLASS" ready|not-ready ["DESCRIPTION"]   an adapter of the initialisation report
//   ads screen W H                     the screen is a window of W x H pixels: the canvas takes
//                                      its shape and the banners sit at its edges (default 1280 720)
//   ads policy on|off|@FILE            the ad policy: on with its defaults, off, or read from a
//                                      file (relative to the script; see game/ads/ad_policy.h)
//   consent required|not-required      whether this device needs consent (default not required)
//   consent form available|unavailable
//   consent error update|load|show ["TEXT"]   the next such step reports an error
//   consent device "ID"                this device's hashed id (the debug settings act on it)
//   consent latency S
// Commands:
//   ad close|click|reward              act on the full-screen ad on screen
//   banner click|close FORMAT ["UNIT"] the user clicks the last visible banner view of
//                                      FORMAT (of that unit), or closes what the click opened
//   consent dismiss [still-required]   the user dismisses the consent form on screen
//   consent refuse                     the user refuses consent on the form on screen
// Checks (request counts are since `mark`):
//   request FORMAT "UNIT"              a load of FORMAT with that unit id
//   requests FORMAT OP N               the number of loads of FORMAT
//   request-sequence FORMAT...         the formats of every load since `mark`, in order
//   banner FORMAT "UNIT" STATE...      the last view of FORMAT made with that unit id is in
//                                      every STATE: visible|hidden, loaded|empty, or a position
//                                      (top, bottom, top-left, top-right, bottom-left,
//                                      bottom-right, center)
//   banners FORMAT [visible] OP N      the number of views of FORMAT since launch (visible ones)
//   ad FORMAT | ad none                the full-screen ad on screen
//   consent form shown|hidden          the consent form on screen
//   consent updates|loads|shows OP N   calls the consent SDK has had since launch
//   consent choice given|refused|none  the choice the device remembers
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/sim/runner.h"
#include "game/ads/ad_policy.h"
#include "engine/app/engine.h"
#include "engine/ui/canvas_layout.h"
#include "game/game.h"
#include "platform/sim/sim_consent.h"
#include "platform/sim/sim_mobile_ads.h"

namespace cli {

namespace {

const char* kFormats = "interstitial, rewarded, rewarded-interstitial, app-open, banner, adaptive-banner, medium-banner";

sc::SimAdFormat format(Runner& r, const Token& t) {
    auto f = sc::parseSimAdFormat(t.text);
    if (t.quoted || !f) r.fail("an ad format (" + std::string(kFormats) + "), not " + t.text);
    return *f;
}

bool fill(Runner& r, const Token& t) {
    if (!t.quoted && t.text == "fill") return true;
    if (!t.quoted && t.text == "nofill") return false;
    r.fail("fill or nofill, not " + t.text);
}



void adsCommand(Runner& r, const Args& a) {
    if (a.empty()) r.fail("ads FORMAT fill|nofill... | default | latency | show-fails | autoclose | autoreward | adapter");
    sc::SimMobileAds& ads = r.session().ads();
    const std::string& what = a[0].text;
    if (what == "default") {
        if (a.size() != 3) r.fail("ads default FORMAT fill|nofill");
        ads.setDefaultOutcome(format(r, a[1]), fill(r, a[2]));
    } else if (what == "latency") {
        if (a.size() != 2) r.fail("ads latency S");
        double s = r.number(a[1]);
        if (s < 0) r.fail("a latency cannot be negative");
        ads.setLatency(s);
    } else if (what == "screen") {
        if (a.size() != 3) r.fail("ads screen W H");
        double w = r.number(a[1]), h = r.number(a[2]);
        if (!(w >= 64 && h >= 64 && w <= 16384 && h <= 16384)) r.fail("a screen of 64 to 16384 pixels a side");
        auto size = sc::CanvasLayout::sizeFor(static_cast<float>(w), static_cast<float>(h));
        r.session().engine().canvasLayout().setSize(size.w, size.h);
    } else if (what == "policy") {
        if (a.size() != 2) r.fail("ads policy on|off|@FILE");
        if (!a[1].quoted && (a[1].text == "on" || a[1].text == "off")) {
            AdPolicy p;
            p.enabled = a[1].text == "on";
            AdPolicy::active() = p;
            return;
        }
        std::string why;
        auto p = AdPolicy::parse(r.text(a[1]), why);
        if (!p) r.fail("ads policy: " + why);
        AdPolicy::active() = *p;
    } else if (what == "show-fails") {
        if (a.size() != 2) r.fail("ads show-fails FORMAT");
        ads.failNextShow(format(r, a[1]));
    } else if (what == "autoclose") {
        if (a.size() != 2) r.fail("ads autoclose S|off");
        if (!a[1].quoted && a[1].text == "off") {
            ads.setAutoClose(std::nullopt);
        } else {
            double s = r.number(a[1]);
            if (s < 0) r.fail("an autoclose delay cannot be negative");
            ads.setAutoClose(s);
        }
    } else if (what == "autoreward") {
        if (a.size() != 2) r.fail("ads autoreward on|off");
        ads.setAutoReward(r.boolean(a[1]));
    } else if (what == "adapter") {
        if (a.size() != 3 && a.size() != 4) r.fail("ads adapter \"CLASS\" ready|not-ready [\"DESCRIPTION\"]");
        int state = a[2].text == "ready" ? 1 : a[2].text == "not-ready" ? 0 : -1;
        if (state < 0) r.fail("ready or not-ready, not " + a[2].text);
        std::string description = a.size() == 4 ? r.text(a[3]) : (state ? "Ready" : "Adapter not started");
        ads.setAdapter(r.text(a[1]), state, description);
    } else {
        if (a.size() < 2) r.fail("ads FORMAT fill|nofill...");
        sc::SimAdFormat f = format(r, a[0]);
        std::vector<bool> fills;
        for (std::size_t i = 1; i < a.size(); ++i) fills.push_back(fill(r, a[i]));
        ads.queueOutcomes(f, fills);
    }
}

void adCommand(Runner& r, const Args& a) {
    if (a.size() != 1 || a[0].quoted) r.fail("ad close|click|reward");
    sc::SimMobileAds& ads = r.session().ads();
    bool acted;
    if (a[0].text == "close") acted = ads.closeAd();
    else if (a[0].text == "click") acted = ads.clickAd();
    else if (a[0].text == "reward") acted = ads.rewardAd();
    else r.fail("ad close|click|reward, not " + a[0].text);
    if (!acted) r.expectationFailed("ad " + a[0].text + " on a full-screen ad", "no ad on screen");
}

void consentCommand(Runner& r, const Args& a) {
    if (a.empty()) r.fail("consent required|not-required|form|error|device|latency|dismiss|refuse");
    sc::SimConsent& consent = r.session().consent();
    const std::string& what = a[0].text;
    auto need = [&](std::size_t n, const char* usage) {
        if (a.size() != n) r.fail(usage);
    };
    if (what == "required" || what == "not-required") {
        need(1, "consent required|not-required");
        consent.setRequired(what == "required");
    } else if (what == "form") {
        need(2, "consent form available|unavailable");
        if (a[1].text != "available" && a[1].text != "unavailable") r.fail("available or unavailable, not " + a[1].text);
        consent.setFormAvailable(a[1].text == "available");
    } else if (what == "error") {
        if (a.size() != 2 && a.size() != 3) r.fail("consent error update|load|show [\"TEXT\"]");
        sc::ConsentStep step;
        if (a[1].text == "update") step = sc::ConsentStep::Update;
        else if (a[1].text == "load") step = sc::ConsentStep::Load;
        else if (a[1].text == "show") step = sc::ConsentStep::Show;
        else r.fail("update, load or show, not " + a[1].text);
        std::string text = a.size() == 3 ? r.text(a[2]) : "Consent " + a[1].text + " failed.";
        consent.failNext(step, text);
    } else if (what == "device") {
        need(2, "consent device \"ID\"");
        consent.setDeviceId(r.text(a[1]));
    } else if (what == "latency") {
        need(2, "consent latency S");
        double s = r.number(a[1]);
        if (s < 0) r.fail("a latency cannot be negative");
        consent.setLatency(s);
    } else if (what == "dismiss") {
        if (a.size() > 2 || (a.size() == 2 && a[1].text != "still-required")) r.fail("consent dismiss [still-required]");
        if (!consent.dismiss(a.size() == 2)) r.expectationFailed("consent dismiss on a consent form", "no form on screen");
    } else if (what == "refuse") {
        need(1, "consent refuse");
        if (!consent.refuse()) r.expectationFailed("consent refuse on a consent form", "no form on screen");
    } else {
        r.fail("unknown consent command \"" + what + "\"");
    }
}

std::string describeRequests(const std::vector<sc::SimMobileAds::Request>& rs) {
    if (rs.empty()) return "no requests";
    std::string s;
    for (const auto& q : rs) s += (s.empty() ? "" : ", ") + std::string(sc::simAdFormatName(q.format)) + " \"" + q.unitId + "\"";
    return s;
}

CheckResult requestCheck(Runner& r, const Args& a, std::size_t mark) {
    if (a.size() < 3) r.fail("request FORMAT \"UNIT\"");
    sc::SimAdFormat f = format(r, a[1]);
    std::string unit = r.text(a[2]);
    auto rs = r.session().ads().requestsSince(mark);
    for (const auto& q : rs)
        if (q.format == f && q.unitId == unit) return {true, "requested", 3};
    return {false, describeRequests(rs), 3};
}

CheckResult requestsCheck(Runner& r, const Args& a, std::size_t mark) {
    if (a.size() < 4 || !isComparison(a[2].text)) r.fail("requests FORMAT OP N");
    sc::SimAdFormat f = format(r, a[1]);
    double want = r.number(a[3]);
    int n = 0;
    for (const auto& q : r.session().ads().requestsSince(mark))
        if (q.format == f) ++n;
    return {compareNumbers(a[2].text, n, want), std::to_string(n), 4};
}

CheckResult requestSequenceCheck(Runner& r, const Args& a, std::size_t mark) {
    if (a.size() < 2) r.fail("request-sequence FORMAT...");
    std::vector<sc::SimAdFormat> want;
    for (std::size_t i = 1; i < a.size(); ++i) want.push_back(format(r, a[i]));
    auto rs = r.session().ads().requestsSince(mark);
    bool same = rs.size() == want.size();
    for (std::size_t i = 0; same && i < rs.size(); ++i) same = rs[i].format == want[i];
    std::string got;
    for (const auto& q : rs) got += (got.empty() ? "" : " ") + std::string(sc::simAdFormatName(q.format));
    return {same, got.empty() ? "no requests" : got, a.size()};
}

constexpr std::pair<const char*, sc::AdPosition> kPositions[] = {
    {"top", sc::AdPosition::Top},           {"bottom", sc::AdPosition::Bottom},
    {"top-left", sc::AdPosition::TopLeft},  {"top-right", sc::AdPosition::TopRight},
    {"bottom-left", sc::AdPosition::BottomLeft}, {"bottom-right", sc::AdPosition::BottomRight},
    {"center", sc::AdPosition::Center},
};

std::string positionName(sc::AdPosition p) {
    for (auto [name, pos] : kPositions)
        if (pos == p) return name;
    return "?";
}

bool isBannerState(const Token& t) {
    if (t.quoted) return false;
    if (t.text == "visible" || t.text == "hidden" || t.text == "loaded" || t.text == "empty") return true;
    for (auto [name, pos] : kPositions)
        if (t.text == name) return true;
    return false;
}

std::string describeBanner(const sc::SimMobileAds::BannerState& b) {
    return std::string(b.visible ? "visible" : "hidden") + " " + positionName(b.position) + " " +
           (b.loaded ? "loaded" : "empty");
}

CheckResult bannerCheck(Runner& r, const Args& a) {
    if (a.size() < 4) r.fail("banner FORMAT \"UNIT\" visible|hidden|loaded|empty|POSITION...");
    sc::SimAdFormat f = format(r, a[1]);
    std::string unit = r.text(a[2]);
    std::size_t used = 3;
    while (used < a.size() && isBannerState(a[used])) ++used;
    if (used == 3) r.fail("a banner state (visible, hidden, loaded, empty or a position), not " + a[3].text);
    std::optional<sc::SimMobileAds::BannerState> last;
    for (const auto& b : r.session().ads().banners())
        if (b.format == f && b.unitId == unit) last = b;
    if (!last) return {false, "no view", used};
    bool holds = true;
    for (std::size_t i = 3; i < used; ++i) {
        const std::string& s = a[i].text;
        if (s == "visible") holds = holds && last->visible;
        else if (s == "hidden") holds = holds && !last->visible;
        else if (s == "loaded") holds = holds && last->loaded;
        else if (s == "empty") holds = holds && !last->loaded;
        else holds = holds && positionName(last->position) == s;
    }
    return {holds, describeBanner(*last), used};
}

CheckResult bannersCheck(Runner& r, const Args& a) {
    const bool visibleOnly = a.size() >= 3 && !a[2].quoted && a[2].text == "visible";
    const std::size_t op = visibleOnly ? 3 : 2;
    if (a.size() < op + 2 || !isComparison(a[op].text)) r.fail("banners FORMAT [visible] OP N");
    sc::SimAdFormat f = format(r, a[1]);
    int n = 0;
    for (const auto& b : r.session().ads().banners())
        if (b.format == f && (!visibleOnly || b.visible)) ++n;
    return {compareNumbers(a[op].text, n, r.number(a[op + 1])), std::to_string(n), op + 2};
}

void bannerCommand(Runner& r, const Args& a) {
    if (a.size() != 2 && a.size() != 3) r.fail("banner click|close FORMAT [\"UNIT\"]");
    if (a[0].quoted || (a[0].text != "click" && a[0].text != "close")) r.fail("banner click|close, not " + a[0].text);
    sc::SimAdFormat f = format(r, a[1]);
    std::optional<std::string> unit;
    if (a.size() == 3) unit = r.text(a[2]);
    sc::SimMobileAds& ads = r.session().ads();
    bool acted = a[0].text == "click" ? ads.clickBanner(f, unit) : ads.closeBannerContent(f, unit);
    if (!acted) r.expectationFailed("banner " + a[0].text + " on a visible " + a[1].text, "no such banner on screen");
}

CheckResult adCheck(Runner& r, const Args& a) {
    if (a.size() < 2) r.fail("ad FORMAT | ad none");
    auto onScreen = r.session().ads().adOnScreen();
    std::string got = onScreen ? std::string(sc::simAdFormatName(*onScreen)) : "none";
    if (!a[1].quoted && a[1].text == "none") return {!onScreen, got, 2};
    sc::SimAdFormat f = format(r, a[1]);
    return {onScreen == f, got, 2};
}

CheckResult consentCheck(Runner& r, const Args& a) {
    sc::SimConsent& consent = r.session().consent();
    if (a.size() >= 3 && a[1].text == "form") {
        if (a[2].text != "shown" && a[2].text != "hidden") r.fail("consent form shown|hidden");
        bool shown = consent.formShown();
        return {shown == (a[2].text == "shown"), shown ? "shown" : "hidden", 3};
    }
    if (a.size() >= 3 && a[1].text == "choice") {
        static const char* kNames[] = {"none", "given", "refused"};
        const std::string& want = a[2].text;
        if (want != "none" && want != "given" && want != "refused") r.fail("consent choice given|refused|none");
        std::string got = kNames[static_cast<int>(consent.choice())];
        return {got == want, got, 3};
    }
    if (a.size() < 4 || !isComparison(a[2].text))
        r.fail("consent form shown|hidden | consent choice given|refused|none | consent updates|loads|shows OP N");
    int n;
    if (a[1].text == "updates") n = consent.updates();
    else if (a[1].text == "loads") n = consent.loads();
    else if (a[1].text == "shows") n = consent.shows();
    else r.fail("updates, loads or shows, not " + a[1].text);
    return {compareNumbers(a[2].text, n, r.number(a[3])), std::to_string(n), 4};
}

}  // namespace

void installAds(Runner& runner) {
    auto mark = std::make_shared<std::size_t>(0);
    RunnerExtensions& ext = runner.extensions();
    ext.setupCommands["ads"] = true;
    ext.setupCommands["consent"] = true;
    ext.commands["ads"] = adsCommand;
    ext.commands["ad"] = adCommand;
    ext.commands["consent"] = consentCommand;
    ext.commands["banner"] = bannerCommand;
    ext.checks["request-sequence"] = [mark](Runner& r, const Args& a) { return requestSequenceCheck(r, a, *mark); };
    ext.checks["banner"] = bannerCheck;
    ext.checks["banners"] = bannersCheck;
    ext.checks["request"] = [mark](Runner& r, const Args& a) { return requestCheck(r, a, *mark); };
    ext.checks["requests"] = [mark](Runner& r, const Args& a) { return requestsCheck(r, a, *mark); };
    ext.checks["ad"] = adCheck;
    ext.checks["consent"] = consentCheck;
    runner.onMark = [previous = runner.onMark, mark, &runner] {
        if (previous) previous();
        *mark = runner.session().ads().requestCount();
    };
}

}  // namespace cli
