// The runner's built-in checks, one function a name (see builtins.h).
#include <cctype>
#include <cmath>
#include <filesystem>

#include "cli/sim/builtins.h"
#include "engine/app/engine.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/io/preference_store.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas_layout.h"
#include "engine/ui/widgets.h"
#include "game/game.h"

namespace cli {

using namespace sc;

namespace {

// Fails unless the check has n arguments after its name; returns the words it takes.
std::size_t needArgs(Runner& r, const Args& a, std::size_t n) {
    if (a.size() < n + 1) r.fail("\"" + a[0].text + "\" needs " + std::to_string(n) + " argument(s)");
    return n + 1;
}

const char* yesNo(bool v) { return v ? "true" : "false"; }

void needComparison(Runner& r, const std::string& op) {
    if (!isComparison(op)) r.fail("a comparison (== != < <= > >=), not " + op);
}

// The object a check looks at, or the reason it has none (the check then fails with it).
Object* objectOrWhy(Runner& r, const Token& t, std::string& why, const char* noObject = "") {
    ResolveResult res = r.resolve(t);
    if (res.status == ResolveStatus::Ok && res.value.object) return res.value.object;
    why = res.message.empty() ? noObject : res.message;
    return nullptr;
}

std::string describeBox(const UiRect::Box& b) {
    auto n = [](float v) { return std::to_string(static_cast<long>(std::lround(v))); };
    return n(b.x) + " " + n(b.y) + " " + n(b.w) + "x" + n(b.h);
}

std::string show(const FieldInfo& f, const Value& v) {
    if (f.kind == FieldKind::Enum) {
        if (auto* i = std::get_if<int>(&v)) {
            if (*i >= 0 && *i < static_cast<int>(f.enumNames.size())) return f.enumNames[static_cast<std::size_t>(*i)];
            return std::to_string(*i);
        }
    }
    return describe(v);
}

CheckResult sceneCheck(Runner& r, const Args& a) {
    const std::size_t used = needArgs(r, a, 1);
    r.ensureLaunched();
    Engine& e = r.session().engine();
    std::string got = std::to_string(e.activeSceneIndex()) + " " + quote(e.activeSceneName());
    if (a[1].quoted) return {e.activeSceneName() == a[1].text, got, used};
    return {e.activeSceneIndex() == r.integer(a[1]), got, used};
}

// `active` looks at the object's own flag, `visible` at its place in the hierarchy.
CheckResult activeCheck(Runner& r, const Args& a, bool inHierarchy) {
    const std::size_t used = needArgs(r, a, 2);
    bool want = r.boolean(a[2]);
    std::string why;
    Object* o = objectOrWhy(r, a[1], why, "no object");
    if (!o) return {false, why, used};
    bool v = inHierarchy ? o->activeInHierarchy() : o->activeSelf();
    return {v == want, yesNo(v), used};
}

// Whether a player's click would reach `widget` (a button, slider or input field
// of `o` whose own flag is `interactable`), by the rule a press goes by: visible,
// enabled and interactable, and not wholly under a panel or widget drawn over it.
// "true", or "false" and why not.
std::string clickReach(const Object& o, const Component& widget, bool interactable) {
    if (!o.activeInHierarchy()) return "false (not visible)";
    if (!widget.isActiveAndEnabled() || !interactable) return "false (not interactable)";
    if (std::string over = coveredBy(o); !over.empty()) return "false (covered by " + over + ")";
    return "true";
}

CheckResult interactableCheck(Runner& r, const Args& a) {
    const std::size_t used = needArgs(r, a, 2);
    bool want = r.boolean(a[2]);
    std::string why;
    Object* o = objectOrWhy(r, a[1], why);
    if (!o) return {false, why, used};
    std::string got;
    if (auto* b = o->getComponent<Button>()) got = clickReach(*o, *b, b->interactable);
    else if (auto* s = o->getComponent<Slider>()) got = clickReach(*o, *s, s->interactable);
    else if (auto* in = o->getComponent<InputField>()) got = clickReach(*o, *in, in->interactable);
    else r.fail(a[1].text + " has no button, slider or input field");
    return {(got == "true") == want, got, used};
}

CheckResult uncoveredCheck(Runner& r, const Args& a) {
    const std::size_t used = needArgs(r, a, 1);
    std::string why;
    Object* o = objectOrWhy(r, a[1], why, "no object");
    if (!o) return {false, why, used};
    auto* rect = o->getComponent<UiRect>();
    if (!rect) r.fail(a[1].text + " has no UiRect");
    if (!o->activeInHierarchy()) return {false, "not visible", used};
    UiRect::Box box = rect->box();
    for (const UiRect::Box& c : r.session().engine().canvasLayout().covers())
        if (CanvasLayout::overlaps(box, c))
            return {false, "under a banner at " + describeBox(c) + " (widget at " + describeBox(box) + ")", used};
    return {true, "clear at " + describeBox(box), used};
}

CheckResult textCheck(Runner& r, const Args& a) {
    const std::size_t used = needArgs(r, a, 2);
    std::string want = r.text(a[2]);
    std::string why;
    Object* o = objectOrWhy(r, a[1], why);
    if (!o) return {false, why, used};
    std::string v;
    if (auto* t = o->getComponent<Text>()) v = t->text;
    else if (auto* in = o->getComponent<InputField>()) v = in->text;
    else r.fail(a[1].text + " has no text or input field");
    return {v == want, quote(v), used};
}

CheckResult sliderCheck(Runner& r, const Args& a) {
    const std::size_t used = needArgs(r, a, 2);
    double want = r.number(a[2]);
    std::string why;
    Object* o = objectOrWhy(r, a[1], why);
    if (!o) return {false, why, used};
    auto* s = o->getComponent<Slider>();
    if (!s) r.fail(a[1].text + " has no slider");
    return {std::fabs(s->value() - want) < 1e-4, formatNumber(s->value()), used};
}

CheckResult imageCheck(Runner& r, const Args& a) {
    const std::size_t used = needArgs(r, a, 2);
    std::string want = r.text(a[2]);
    std::string why;
    Object* o = objectOrWhy(r, a[1], why);
    if (!o) return {false, why, used};
    auto* im = o->getComponent<Image>();
    if (!im) r.fail(a[1].text + " has no image");
    return {im->sprite.path == want, quote(im->sprite.path), used};
}

// `position`/`rotation` TARGET X Y Z [TOLERANCE]: the wanted vector, and the
// tolerance (a fifth word that starts with a digit) with the words taken.
struct PoseWant {
    Vec3 v;
    double tolerance;
    std::size_t used;
};

PoseWant poseWant(Runner& r, const Args& a, double tolerance) {
    PoseWant w{{}, tolerance, needArgs(r, a, 4)};
    w.v = Vec3{static_cast<float>(r.number(a[2])), static_cast<float>(r.number(a[3])), static_cast<float>(r.number(a[4]))};
    if (a.size() > 5 && !a[5].quoted && isdigit(static_cast<unsigned char>(a[5].text[0]))) {
        w.tolerance = r.number(a[5]);
        w.used = 6;
    }
    return w;
}

CheckResult positionCheck(Runner& r, const Args& a) {
    PoseWant w = poseWant(r, a, 0.01);
    std::string why;
    Object* o = objectOrWhy(r, a[1], why);
    if (!o) return {false, why, w.used};
    Vec3 p = o->position();
    return {Vec3::distance(p, w.v) <= w.tolerance,
            formatNumber(p.x) + " " + formatNumber(p.y) + " " + formatNumber(p.z), w.used};
}

CheckResult rotationCheck(Runner& r, const Args& a) {
    PoseWant w = poseWant(r, a, 0.5);
    std::string why;
    Object* o = objectOrWhy(r, a[1], why);
    if (!o) return {false, why, w.used};
    Quat q = o->rotation();
    float ang = Quat::angle(q, Quat::euler(w.v));
    Vec3 eu = q.eulerAngles();
    return {ang <= w.tolerance,
            formatNumber(eu.x) + " " + formatNumber(eu.y) + " " + formatNumber(eu.z) + " (" + formatNumber(ang) +
                " degrees off)",
            w.used};
}

// A saved key compares as a string when it holds one (or the wanted value is
// quoted and the key is absent), else as a number: floats in float precision.
CheckResult prefCheck(Runner& r, const Args& a) {
    const std::size_t used = needArgs(r, a, 3);
    std::string key = r.text(a[1]);
    const std::string& op = a[2].text;
    needComparison(r, op);
    PreferenceStore& p = r.session().prefs();
    const std::string sentinel = "\x01" "absent" "\x01";
    std::string s = p.getString(key, sentinel);
    if (s != sentinel || (a[3].quoted && !p.has(key))) {
        if (s == sentinel) s.clear();
        std::string want = r.text(a[3]);
        bool holds = op == "==" ? s == want : op == "!=" ? s != want : false;
        if (op != "==" && op != "!=") r.fail("strings compare with == or != only");
        return {holds, quote(s), used};
    }
    double want = r.number(a[3]);
    float fv = p.getFloat(key, std::nanf(""));
    double v = std::isnan(fv) ? static_cast<double>(p.getInt(key)) : static_cast<double>(fv);
    if (!std::isnan(fv))
        return {compareNumbers(op, static_cast<double>(fv), static_cast<double>(static_cast<float>(want))),
                formatNumber(v), used};
    return {compareNumbers(op, v, want), formatNumber(v), used};
}

// `timescale OP V` and `volume OP V`.
CheckResult engineNumberCheck(Runner& r, const Args& a, float (*read)(Engine&)) {
    const std::size_t used = needArgs(r, a, 2);
    const std::string& op = a[1].text;
    needComparison(r, op);
    r.ensureLaunched();
    float v = read(r.session().engine());
    return {compareNumbers(op, v, static_cast<float>(r.number(a[2]))), formatNumber(v), used};
}

CheckResult audioPausedCheck(Runner& r, const Args& a) {
    const std::size_t used = needArgs(r, a, 1);
    r.ensureLaunched();
    bool v = r.session().engine().audio().paused();
    return {v == r.boolean(a[1]), yesNo(v), used};
}

// The log checks since the last `mark`: a whole line or a line start, any line
// or errors only, present or absent.
struct LogMatch {
    bool prefix = false;
    bool errorsOnly = false;
    bool negate = false;
};

CheckResult logCheck(Runner& r, const Args& a, LogMatch m) {
    const std::size_t used = needArgs(r, a, 1);
    std::string want = r.text(a[1]);
    std::string last;
    bool found = false;
    for (auto& line : Log::since(r.logMark())) {
        if (m.errorsOnly && line.level != LogLevel::Error) continue;
        if (m.prefix ? line.text.rfind(want, 0) == 0 : line.text == want) {
            found = true;
            last = line.text;
            break;
        }
    }
    if (m.negate) return {!found, found ? quote(last) : "none", used};
    return {found, found ? quote(last) : "no such line", used};
}

CheckResult logCountCheck(Runner& r, const Args& a) {
    const std::size_t used = needArgs(r, a, 2);
    std::string want = r.text(a[1]);
    int n = r.integer(a[2]);
    int count = 0;
    for (auto& line : Log::since(r.logMark()))
        if (line.text == want) ++count;
    return {count == n, std::to_string(count), used};
}

// `log-order "A" "B" ...`: takes every quoted word after its name.
CheckResult logOrderCheck(Runner& r, const Args& a) {
    std::vector<std::string> wants;
    std::size_t used = 1;
    for (; used < a.size() && a[used].quoted; ++used) wants.push_back(a[used].text);
    if (wants.size() < 2) r.fail("log-order needs at least two quoted line starts");
    std::size_t next = 0;
    for (auto& line : Log::since(r.logMark())) {
        if (next < wants.size() && line.text.rfind(wants[next], 0) == 0) ++next;
    }
    return {next == wants.size(), next == wants.size() ? "in order" : "missing or out of order from " + quote(wants[next]),
            used};
}

CheckResult urlCheck(Runner& r, const Args& a) {
    const std::size_t used = needArgs(r, a, 1);
    std::string want = r.text(a[1]);
    r.ensureLaunched();
    const auto& urls = r.session().engine().openedUrls();
    for (std::size_t i = r.urlMark(); i < urls.size(); ++i)
        if (urls[i] == want) return {true, quote(urls[i]), used};
    return {false, urls.size() > r.urlMark() ? quote(urls.back()) : "no address opened", used};
}

CheckResult fileCheck(Runner& r, const Args& a) {
    const std::size_t used = needArgs(r, a, 2);
    std::string name = r.text(a[1]);
    if (a[2].text != "exists" && a[2].text != "absent") r.fail("exists or absent, not " + a[2].text);
    bool exists = std::filesystem::exists(std::filesystem::path(r.dataDir()) / name);
    return {exists == (a[2].text == "exists"), exists ? "exists" : "absent", used};
}

CheckResult quitCheck(Runner& r, const Args&) {
    r.ensureLaunched();
    bool quit = r.session().engine().quitRequested();
    return {quit, quit ? "quit" : "still running", 1};
}

// The field checks, by the kind of the field.
CheckResult compareField(Runner& r, const FieldRef& f, const std::string& op, const Token& wantToken) {
    Value v = f.get();
    switch (f.field->kind) {
        case FieldKind::Int:
        case FieldKind::Enum: {
            int got = std::get_if<int>(&v) ? std::get<int>(v) : 0;
            double want = f.field->kind == FieldKind::Enum ? std::get<int>(valueFor(r, *f.field, wantToken))
                                                           : r.number(wantToken);
            return {compareNumbers(op, got, want), show(*f.field, v)};
        }
        case FieldKind::Float: {
            float got = std::get_if<float>(&v) ? std::get<float>(v) : 0.f;
            return {compareNumbers(op, got, static_cast<float>(r.number(wantToken))), formatNumber(got)};
        }
        case FieldKind::Bool: {
            bool got = std::get_if<bool>(&v) ? std::get<bool>(v) : false;
            bool want = r.boolean(wantToken);
            if (op != "==" && op != "!=") r.fail("booleans compare with == or != only");
            return {(got == want) == (op == "=="), yesNo(got)};
        }
        case FieldKind::String:
        case FieldKind::Asset: {
            std::string got = std::get_if<std::string>(&v) ? std::get<std::string>(v) : "";
            std::string want = r.text(wantToken);
            if (op != "==" && op != "!=") r.fail("strings compare with == or != only");
            return {(got == want) == (op == "=="), quote(got)};
        }
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: {
            Handle<Object> got = std::get_if<Handle<Object>>(&v) ? std::get<Handle<Object>>(v) : Handle<Object>{};
            Value want = valueFor(r, *f.field, wantToken);
            if (op != "==" && op != "!=") r.fail("references compare with == or != only");
            bool same = got.get() == std::get<Handle<Object>>(want).get();
            return {same == (op == "=="), describe(v)};
        }
        default: r.fail(f.describe() + " cannot be compared");
    }
}

}  // namespace

CheckResult fieldCheck(Runner& r, const Args& a) {
    const std::size_t used = needArgs(r, a, 2);
    const std::string& op = a[1].text;
    if (!isComparison(op)) r.fail("unknown check \"" + a[0].text + "\"");
    ResolveResult res = r.resolve(a[0]);
    if (res.status != ResolveStatus::Ok) return {false, res.message, used};
    if (!res.value.field) r.fail(a[0].text + " is not a field");
    const FieldRef& f = *res.value.field;
    if (f.field->isList && f.index < 0) {
        // a list compares by its length
        int n = f.field->size(f.owner);
        return {compareNumbers(op, n, r.number(a[2])), std::to_string(n) + " elements", used};
    }
    CheckResult c = compareField(r, f, op, a[2]);
    c.used = used;
    return c;
}

void installBuiltinChecks(RunnerExtensions& ext) {
    auto& c = ext.checks;
    c["scene"] = sceneCheck;
    c["active"] = [](Runner& r, const Args& a) { return activeCheck(r, a, false); };
    c["visible"] = [](Runner& r, const Args& a) { return activeCheck(r, a, true); };
    c["interactable"] = interactableCheck;
    c["uncovered"] = uncoveredCheck;
    c["text"] = textCheck;
    c["slider"] = sliderCheck;
    c["image"] = imageCheck;
    c["position"] = positionCheck;
    c["rotation"] = rotationCheck;
    c["pref"] = prefCheck;
    c["timescale"] = [](Runner& r, const Args& a) {
        return engineNumberCheck(r, a, [](Engine& e) { return e.timeScale(); });
    };
    c["volume"] = [](Runner& r, const Args& a) {
        return engineNumberCheck(r, a, [](Engine& e) { return e.audio().volume(); });
    };
    c["audio-paused"] = audioPausedCheck;
    const std::pair<const char*, LogMatch> logChecks[] = {
        {"log", {false, false, false}},         {"no-log", {false, false, true}},
        {"log-prefix", {true, false, false}},   {"no-log-prefix", {true, false, true}},
        {"error", {false, true, false}},        {"error-prefix", {true, true, false}},
    };
    for (const auto& [name, match] : logChecks)
        c[name] = [m = match](Runner& r, const Args& a) { return logCheck(r, a, m); };
    c["log-count"] = logCountCheck;
    c["log-order"] = logOrderCheck;
    c["url"] = urlCheck;
    c["file"] = fileCheck;
    c["quit"] = quitCheck;
}

}  // namespace cli
