// Runner extension of the analytics subsystem:
//   analytics deps available|NAME    (set-up) outcome of the dependency check
//   event "NAME" ["PARAM" V]          an event since `mark` (with that parameter and value)
//   no-event "NAME"                   no event of that name since `mark`
//   event-with "NAME" "PARAM" V...    an event since `mark` of several parameters, with
//                                     these among them: a quoted V is text, else a number
//                                     (equal to within a millionth)
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "cli/sim/runner.h"
#include "game/game.h"
#include "platform/sim/sim_analytics.h"

namespace cli {

namespace {

using Event = sc::SimAnalytics::Event;

// Text is quoted so that "5" and the number 5 look different in a result. A double prints with the
// stream's default six significant digits, so 0.1234567 shows as 0.123457.
std::string describeValue(const std::variant<std::string, std::int64_t, double>& v) {
    if (const auto* t = std::get_if<std::string>(&v)) return "\"" + *t + "\"";
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    std::ostringstream os;
    os << std::get<double>(v);
    return os.str();
}

// An event can hold one integer parameter in `parameter` and `value`, or a list in `parameters`;
// both are written out.
std::string describeEvent(const Event& e) {
    std::string s = "\"" + e.name + "\"";
    if (e.parameter) s += " \"" + *e.parameter + "\" " + std::to_string(e.value);
    for (const sc::EventParameter& p : e.parameters) s += " \"" + p.name + "\" " + describeValue(p.value);
    return s;
}

std::string describeAll(const std::vector<Event>& events) {
    if (events.empty()) return "no events";
    std::string s;
    for (const Event& e : events) s += (s.empty() ? "" : ", ") + describeEvent(e);
    return s;
}

void analyticsCommand(Runner& r, const Args& a) {
    if (a.size() != 2 || a[0].quoted || a[0].text != "deps") r.fail("analytics deps available|NAME");
    std::string outcome = r.text(a[1]);
    if (outcome.empty()) r.fail("analytics deps needs \"available\" or a failure name");
    r.session().analytics().setDependencyOutcome(outcome);
}

// The checks take their own words only, so that `until` finds its time limit after them.
CheckResult eventCheck(Runner& r, const Args& a, std::size_t mark) {
    if (a.size() < 2) r.fail("event \"NAME\" [\"PARAM\" V]");
    const std::string name = r.text(a[1]);
    std::optional<std::string> parameter;
    int value = 0;
    std::size_t used = 2;
    // Quoting decides whether a parameter follows: in `event "a" 5` the bare 5 is left to the
    // caller and `used` stays 2, while `event "a" "p" 3 5` uses 4 tokens and leaves the last 5.
    if (a.size() > 2 && a[2].quoted) {
        if (a.size() < 4) r.fail("event \"NAME\" \"PARAM\" V: the value is missing");
        parameter = r.text(a[2]);
        value = r.integer(a[3]);
        used = 4;
    }
    auto events = r.session().analytics().eventsSince(mark);
    for (const Event& e : events) {
        if (e.name != name) continue;
        // An event without a single parameter holds an empty optional, which differs from the
        // wanted name and so is skipped. The `parameters` list is not searched here; event-with
        // does that.
        if (parameter && (e.parameter != parameter || e.value != value)) continue;
        return {true, describeEvent(e), used};
    }
    return {false, describeAll(events), used};
}

struct WantedParameter {
    std::string name;
    std::optional<std::string> text;  // else `number`
    double number = 0;
};

// The first parameter with the wanted name decides the result. Types must agree: wanted text
// matches only a string, a wanted number either numeric type.
bool holds(const Event& e, const WantedParameter& w) {
    for (const sc::EventParameter& p : e.parameters) {
        if (p.name != w.name) continue;
        if (w.text) return std::get_if<std::string>(&p.value) && *std::get_if<std::string>(&p.value) == *w.text;
        double v;
        if (const auto* i = std::get_if<std::int64_t>(&p.value)) v = static_cast<double>(*i);
        else if (const auto* d = std::get_if<double>(&p.value)) v = *d;
        else return false;
        // The tolerance is relative above 1 and absolute below it: a wanted 2000000 accepts a
        // difference of 2, a wanted 0.5 only 0.000001.
        return std::fabs(v - w.number) <= 1e-6 * std::max(1.0, std::fabs(w.number));
    }
    return false;
}

CheckResult eventWithCheck(Runner& r, const Args& a, std::size_t mark) {
    if (a.size() < 4) r.fail("event-with \"NAME\" \"PARAM\" V...");
    const std::string name = r.text(a[1]);
    std::vector<WantedParameter> wanted;
    std::size_t used = 2;
    // Takes name and value in pairs until a name position holds an unquoted token: `event-with "a"
    // "p" 1 "q" "x" 5` moves `used` from 2 to 4 to 6 and leaves the 5.
    while (used < a.size() && a[used].quoted) {
        if (used + 1 >= a.size()) r.fail("event-with: the value of \"" + a[used].text + "\" is missing");
        WantedParameter w{r.text(a[used]), std::nullopt, 0};
        const Token& v = a[used + 1];
        if (v.quoted) w.text = r.text(v);
        else w.number = r.number(v);
        wanted.push_back(std::move(w));
        used += 2;
    }
    auto events = r.session().analytics().eventsSince(mark);
    for (const Event& e : events) {
        if (e.name != name) continue;
        // One event must satisfy every wanted parameter; matches are not combined across events,
        // and further parameters on the event do no harm.
        if (std::all_of(wanted.begin(), wanted.end(), [&](const WantedParameter& w) { return holds(e, w); }))
            return {true, describeEvent(e), used};
    }
    return {false, describeAll(events), used};
}

CheckResult noEventCheck(Runner& r, const Args& a, std::size_t mark) {
    if (a.size() < 2) r.fail("no-event \"NAME\"");
    const std::string name = r.text(a[1]);
    // The first event of that name fails the check and is described as what was found.
    for (const Event& e : r.session().analytics().eventsSince(mark))
        if (e.name == name) return {false, describeEvent(e), 2};
    return {true, "none", 2};
}

}  // namespace

void installAnalytics(Runner& runner) {
    // One counter shared by the three checks and the mark hook, kept alive by their captures after
    // this function returns. It starts at 0, so before the first `mark` the checks cover events
    // from the beginning.
    auto mark = std::make_shared<std::size_t>(0);
    RunnerExtensions& ext = runner.extensions();
    ext.setupCommands["analytics"] = true;
    ext.commands["analytics"] = analyticsCommand;
    // The counter is read on each call, so a later `mark` moves the start of the search.
    ext.checks["event"] = [mark](Runner& r, const Args& a) { return eventCheck(r, a, *mark); };
    ext.checks["event-with"] = [mark](Runner& r, const Args& a) { return eventWithCheck(r, a, *mark); };
    ext.checks["no-event"] = [mark](Runner& r, const Args& a) { return noEventCheck(r, a, *mark); };
    // The hook set earlier is captured before being replaced, and is called first; dropping it
    // would stop other extensions' marks from moving. The runner is held by reference, so it must
    // outlive the hook.
    runner.onMark = [previous = runner.onMark, mark, &runner] {
        if (previous) previous();
        *mark = runner.session().analytics().eventCount();
    };
}

}  // namespace cli
