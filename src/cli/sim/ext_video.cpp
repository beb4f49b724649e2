// Runner extension of the second ad network.
// Set-up commands (they may come before the launch):
//   video init ok|fail                     how initialisations end (default ok)
//   video latency S                        request-to-result delay (default 0.5)
//   video length S|off                     how long a show lasts before it completes (default 1;
//                                          off: until `video finish`)
//   video show completed|skipped|unknown|failed...   queue how the next shows end
//                                          (default completed; failed: it never starts)
//   video default PLACEMENT fill|nofill    load outcome once the placement's queue is empty
//   video PLACEMENT fill|nofill...         queue the outcomes of the next loads of PLACEMENT
//                                          (a quoted placement may share a word above)
// Commands:
//   video finish | video click             end / click the placement on screen
// Checks (call counts are since `mark`):
//   video inits OP N                       initialisations asked for
//   video game-id "ID" | video test-mode B the arguments of the last initialisation
//   video initialized B                    an initialisation has succeeded
//   video loads PLACEMENT OP N             loads of a full-screen placement
//   video shows PLACEMENT OP N             shows asked for (shown or not)
//   video banner-loads|banner-shows|banner-hides OP N
//   video loaded PLACEMENT B               the placement is loaded and not yet shown
//   video showing PLACEMENT | video showing none
//   video banner shown|hidden              the banner on screen
#include <memory>
#include <string>
#include <vector>

#include "cli/sim/runner.h"
#include "game/game.h"
#include "platform/sim/sim_video_ads.h"

namespace cli {

namespace {

using Kind = sc::SimVideoAds::CallKind;

bool fill(Runner& r, const Token& t) {
    if (!t.quoted && t.text == "fill") return true;
    if (!t.quoted && t.text == "nofill") return false;
    r.fail("fill or nofill, not " + t.text);
}



bool isWord(const Token& t, const char* w) { return !t.quoted && t.text == w; }

void showOutcomes(Runner& r, const Args& a) {
    if (a.size() < 2) r.fail("video show completed|skipped|unknown|failed...");
    std::vector<sc::SimVideoShowOutcome> outcomes;
    for (std::size_t i = 1; i < a.size(); ++i) {
        auto o = sc::parseSimVideoShowOutcome(a[i].text);
        if (a[i].quoted || !o) r.fail("completed, skipped, unknown or failed, not " + a[i].text);
        outcomes.push_back(*o);
    }
    r.session().video().queueShows(outcomes);
}

void videoCommand(Runner& r, const Args& a) {
    if (a.empty()) r.fail("video init|latency|length|show|default|finish|click|PLACEMENT ...");
    sc::SimVideoAds& video = r.session().video();
    auto need = [&](std::size_t n, const char* usage) {
        if (a.size() != n) r.fail(usage);
    };
    const Token& what = a[0];
    if (isWord(what, "init")) {
        need(2, "video init ok|fail");
        if (a[1].text != "ok" && a[1].text != "fail") r.fail("ok or fail, not " + a[1].text);
        video.setInitOutcome(a[1].text == "ok");
    } else if (isWord(what, "latency")) {
        need(2, "video latency S");
        double s = r.number(a[1]);
        if (s < 0) r.fail("a latency cannot be negative");
        video.setLatency(s);
    } else if (isWord(what, "length")) {
        need(2, "video length S|off");
        if (isWord(a[1], "off")) {
            video.setShowLength(std::nullopt);
        } else {
            double s = r.number(a[1]);
            if (s < 0) r.fail("a show length cannot be negative");
            video.setShowLength(s);
        }
    } else if (isWord(what, "show")) {
        showOutcomes(r, a);
    } else if (isWord(what, "default")) {
        need(3, "video default PLACEMENT fill|nofill");
        video.setDefaultLoad(r.text(a[1]), fill(r, a[2]));
    } else if (isWord(what, "finish") || isWord(what, "click")) {
        need(1, "video finish | video click");
        bool acted = what.text == "finish" ? video.finishShow() : video.clickShow();
        if (!acted) r.expectationFailed("video " + what.text + " on a placement on screen", "nothing on screen");
    } else {
        if (a.size() < 2) r.fail("video PLACEMENT fill|nofill...");
        std::vector<bool> fills;
        for (std::size_t i = 1; i < a.size(); ++i) fills.push_back(fill(r, a[i]));
        video.queueLoads(r.text(what), fills);
    }
}

// ---------------------------------------------------------------- checks

// A check of `n` words (its name included); `until` may add a time limit after them.
void needWords(Runner& r, const Args& a, std::size_t n, const char* usage) {
    if (a.size() != n && a.size() != n + 1) r.fail(usage);
}

CheckResult counted(Runner& r, const Args& a, std::size_t at, long n) {
    if (!isComparison(a[at].text)) r.fail("an operator (== != < <= > >=), not " + a[at].text);
    return {compareNumbers(a[at].text, static_cast<double>(n), r.number(a[at + 1])), std::to_string(n), at + 2};
}

long countCalls(Runner& r, std::size_t mark, Kind kind, const std::string* placement) {
    long n = 0;
    for (const auto& c : r.session().video().callsSince(mark))
        if (c.kind == kind && (!placement || c.placementId == *placement)) ++n;
    return n;
}

CheckResult flag(Runner& r, const Args& a, std::size_t at, bool value) {
    return {r.boolean(a[at]) == value, value ? "true" : "false", at + 1};
}

CheckResult videoCheck(Runner& r, const Args& a, std::size_t mark) {
    if (a.size() < 2) r.fail("video inits|game-id|test-mode|initialized|loads|shows|loaded|showing|banner ...");
    sc::SimVideoAds& video = r.session().video();
    const std::string& what = a[1].text;
    if (what == "inits") {
        needWords(r, a, 4, "video inits OP N");
        return counted(r, a, 2, countCalls(r, mark, Kind::Initialize, nullptr));
    }
    if (what == "game-id") {
        needWords(r, a, 3, "video game-id \"ID\"");
        auto init = video.lastInit();
        std::string got = init ? "\"" + init->gameId + "\"" : "no initialisation";
        return {init && init->gameId == r.text(a[2]), got, 3};
    }
    if (what == "test-mode") {
        needWords(r, a, 3, "video test-mode B");
        auto init = video.lastInit();
        if (!init) return {false, "no initialisation", 3};
        return flag(r, a, 2, init->testMode);
    }
    if (what == "initialized") {
        needWords(r, a, 3, "video initialized B");
        return flag(r, a, 2, video.initialized());
    }
    if (what == "loads" || what == "shows") {
        needWords(r, a, 5, "video loads|shows PLACEMENT OP N");
        std::string placement = r.text(a[2]);
        return counted(r, a, 3, countCalls(r, mark, what == "loads" ? Kind::Load : Kind::Show, &placement));
    }
    if (what == "banner-loads" || what == "banner-shows" || what == "banner-hides") {
        needWords(r, a, 4, "video banner-loads|banner-shows|banner-hides OP N");
        Kind k = what == "banner-loads" ? Kind::BannerLoad : what == "banner-shows" ? Kind::BannerShow : Kind::BannerHide;
        return counted(r, a, 2, countCalls(r, mark, k, nullptr));
    }
    if (what == "loaded") {
        needWords(r, a, 4, "video loaded PLACEMENT B");
        return flag(r, a, 3, video.loaded(r.text(a[2])));
    }
    if (what == "showing") {
        needWords(r, a, 3, "video showing PLACEMENT | video showing none");
        auto on = video.showing();
        std::string got = on ? "\"" + *on + "\"" : "none";
        if (isWord(a[2], "none")) return {!on, got, 3};
        return {on && *on == r.text(a[2]), got, 3};
    }
    if (what == "banner") {
        needWords(r, a, 3, "video banner shown|hidden");
        if (a[2].text != "shown" && a[2].text != "hidden") r.fail("shown or hidden, not " + a[2].text);
        auto b = video.banner();
        bool shown = b.loaded && b.visible;
        return {shown == (a[2].text == "shown"), shown ? "shown" : "hidden", 3};
    }
    r.fail("unknown video check \"" + what + "\"");
}

}  // namespace

void installVideo(Runner& runner) {
    auto mark = std::make_shared<std::size_t>(0);
    RunnerExtensions& ext = runner.extensions();
    ext.setupCommands["video"] = true;
    ext.commands["video"] = videoCommand;
    ext.checks["video"] = [mark](Runner& r, const Args& a) { return videoCheck(r, a, *mark); };
    runner.onMark = [previous = runner.onMark, mark, &runner] {
        if (previous) previous();
        *mark = runner.session().video().callCount();
    };
}

}  // namespace cli
