#include "cli/sim/runner.h"

#include "cli/sim/extensions.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

#include "engine/app/engine.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/io/bounded_file.h"
#include "engine/io/data_dir.h"
#include "engine/io/http.h"
#include "engine/io/preference_store.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas_layout.h"
#include "engine/ui/widgets.h"
#include "game/game.h"
#include "game/state/desktop_keys.h"

namespace cli {

using namespace sc;

namespace {

struct Abort {};  // unwinds a script error after it is printed

const char* kSetupCommands[] = {"pref", "set", "override", "net", "clock", "random"};

std::string quote(const std::string& s) { return "\"" + s + "\""; }

std::string joinArgs(const Args& a, std::size_t from = 0) {
    std::string s;
    for (std::size_t i = from; i < a.size(); ++i) {
        if (!s.empty()) s += ' ';
        s += a[i].quoted ? quote(a[i].text) : a[i].text;
    }
    return s;
}



std::string fmt(double v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

}  // namespace

bool isComparison(const std::string& s) {
    return s == "==" || s == "!=" || s == "<" || s == "<=" || s == ">" || s == ">=";
}

bool compareNumbers(const std::string& op, double a, double b) {
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    if (op == ">=") return a >= b;
    return false;
}

void addUnavailable(RunnerExtensions& ext, const std::string& name, bool isCheck) {
    if (isCheck) {
        ext.checks[name] = [name](Runner& r, const Args&) -> CheckResult {
            r.fail("the check \"" + name + "\" is not available yet");
        };
    } else {
        ext.commands[name] = [name](Runner& r, const Args&) { r.fail("\"" + name + "\" is not available yet"); };
    }
}

Runner::Runner(RunnerOptions options) : options_(std::move(options)) {
    if (options_.fps <= 0) options_.fps = 60;
    registerBuiltins();
    installExtensions(*this);
}

Runner::~Runner() {
    session_.reset();
    HttpClient::instance().setScriptedOnly(false);
    Log::setEcho(nullptr);
    if (tempData_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

game::GameSession& Runner::session() {
    ensureSession();
    return *session_;
}

void Runner::ensureSession() {
    if (session_) return;
    if (options_.dataDir) {
        dataDir_ = resolveDataDir(std::filesystem::path(*options_.dataDir)).string();
    } else {
        dataDir_ = makeTempDataDir().string();
        tempData_ = true;
    }
    Random::seed(options_.seed);
    session_ = std::make_unique<game::GameSession>(
        game::SessionConfig{options_.contentDir, dataDir_, options_.adPolicy.value_or(std::string())});
    if (options_.onSession) options_.onSession(*session_);
}

void Runner::ensureLaunched() {
    ensureSession();
    if (launched_) return;
    launched_ = true;
    if (!session_->launch()) fail("the game could not launch: its content is missing or refused (see the log)");
}

std::string Runner::where() const { return scriptName_ + ":" + std::to_string(lineNumber_); }

void Runner::fail(const std::string& why) const {
    std::cout << where() << ": " << why << std::endl;
    throw Abort{};
}

void Runner::expectationFailed(const std::string& what, const std::string& got) {
    ++failed_;
    std::cout << where() << ": expected " << what << " got " << got << std::endl;
}

double Runner::number(const Token& t) const {
    if (!t.quoted) {
        try {
            std::size_t used = 0;
            double v = std::stod(t.text, &used);
            if (used == t.text.size() && std::isfinite(v)) return v;
        } catch (...) {
        }
    }
    fail("a number, not " + (t.quoted ? quote(t.text) : t.text));
}

int Runner::integer(const Token& t) const {
    double v = number(t);
    // The range of int, both ends included: -2147483648 is as good as 2147483647.
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (std::floor(v) != v || v < lo || v > hi) fail("an integer from " + std::to_string(std::numeric_limits<int>::min()) + " to " +
                                                        std::to_string(std::numeric_limits<int>::max()) + ", not " + t.text);
    return static_cast<int>(v);
}

float Runner::floatNumber(const Token& t) const {
    const double v = number(t);
    if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        fail("a number a float can hold, not " + t.text);
    return static_cast<float>(v);
}

double Runner::duration(const Token& t) const {
    const double v = number(t);
    if (v < 0 || v > kMaxSeconds) fail("a time from 0 to " + fmt(kMaxSeconds) + " s, not " + t.text);
    return v;
}

long Runner::frameCount(const Token& t) const {
    const int n = integer(t);
    const long most = std::lround(kMaxSeconds * options_.fps);
    if (n < 0 || n > most) fail("a frame count from 0 to " + std::to_string(most) + ", not " + t.text);
    return n;
}

bool Runner::boolean(const Token& t) const {
    if (!t.quoted) {
        if (t.text == "true" || t.text == "1" || t.text == "on") return true;
        if (t.text == "false" || t.text == "0" || t.text == "off") return false;
    }
    fail("true or false, not " + t.text);
}

std::string Runner::text(const Token& t) const {
    if (!t.quoted && t.text.size() > 1 && t.text[0] == '@') {
        std::filesystem::path p = std::filesystem::path(folder_) / t.text.substr(1);
        std::string why;
        auto bytes = readBoundedFile(p, kMaxServedBodyBytes, why);
        if (!bytes) fail("cannot read " + p.string() + ": " + why);
        return std::move(*bytes);
    }
    return t.text;
}

ResolveResult Runner::resolve(const Token& t) {
    auto known = parsedTargets_.find(t.text);
    if (known == parsedTargets_.end()) {
        std::string err;
        auto path = parseTarget(t.text, err);
        if (!path) fail(err);
        known = parsedTargets_.emplace(t.text, std::move(*path)).first;
    }
    ensureLaunched();
    ResolveResult r = resolveTarget(known->second, session().engine().world(), ext_.player);
    if (r.status == ResolveStatus::Error) fail(r.message);
    return r;
}

Resolved Runner::resolveOrFail(const Token& t) {
    ResolveResult r = resolve(t);
    if (r.status != ResolveStatus::Ok) fail(t.text + ": " + r.message);
    return r.value;
}

void Runner::runFrames(long n) {
    ensureLaunched();
    Engine& e = session().engine();
    for (long i = 0; i < n; ++i) {
        if (e.tick(slot())) ++framesRun_;
        if (options_.onFrame) options_.onFrame(*session_);
    }
}

void Runner::runFor(double seconds) {
    long n = std::lround(seconds * options_.fps);
    runFrames(n);
}

// ---------------------------------------------------------------- values

namespace {

// Parses a script value for a field of kind f.
Value valueFor(Runner& r, const FieldInfo& f, const Token& t) {
    switch (f.kind) {
        case FieldKind::Bool: return r.boolean(t);
        case FieldKind::Int: return r.integer(t);
        case FieldKind::Float: return r.floatNumber(t);
        case FieldKind::String:
        case FieldKind::Asset: return r.text(t);
        case FieldKind::Enum: {
            for (std::size_t k = 0; k < f.enumNames.size(); ++k)
                if (f.enumNames[k] == t.text) return static_cast<int>(k);
            std::string names;
            for (auto& n : f.enumNames) names += (names.empty() ? "" : ", ") + n;
            r.fail("one of " + names + ", not " + t.text);
        }
        case FieldKind::Vec3: r.fail("vector fields take three numbers");
        case FieldKind::Color: r.fail("colour fields cannot be set from a script");
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: {
            if (t.text == "none" && !t.quoted) return Handle<Object>{};
            Resolved o = r.resolveOrFail(t);
            if (!o.object) r.fail(t.text + " names no object");
            return Handle<Object>(o.object);
        }
    }
    return {};
}

std::string describeBox(const UiRect::Box& b) {
    auto n = [](float v) { return std::to_string(static_cast<long>(std::lround(v))); };
    return n(b.x) + " " + n(b.y) + " " + n(b.w) + "x" + n(b.h);
}

// What lies over a visible button so that no point of it takes a press: the
// name of the object on top at its centre; empty when a press reaches it (or
// it has no rect to be pressed on).
std::string coveredBy(const Object& button) {
    auto* rect = button.getComponent<UiRect>();
    if (!rect) return {};
    std::vector<CanvasItem> items = collectCanvas(engine().world());
    if (reachable(items, button)) return {};
    UiRect::Box b = rect->box();
    float cx = b.x + b.w / 2, cy = b.y + b.h / 2;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const UiRect::Box& o = it->box;
        if (it->raycastTarget && cx >= o.x && cx < o.x + o.w && cy >= o.y && cy < o.y + o.h) return it->object->name;
    }
    return "nothing on the canvas";  // off the canvas, or of no size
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

std::string show(const FieldInfo& f, const Value& v) {
    if (f.kind == FieldKind::Enum) {
        if (auto* i = std::get_if<int>(&v)) {
            if (*i >= 0 && *i < static_cast<int>(f.enumNames.size())) return f.enumNames[static_cast<std::size_t>(*i)];
            return std::to_string(*i);
        }
    }
    return describe(v);
}

}  // namespace

// ---------------------------------------------------------------- checks

CheckResult Runner::check(const Args& a, std::size_t& used) {
    if (a.empty()) fail("a check is missing");
    const std::string& k = a[0].text;
    auto need = [&](std::size_t n) {
        if (a.size() < n + 1) fail("\"" + k + "\" needs " + std::to_string(n) + " argument(s)");
        used = n + 1;
    };
    Engine& e = session().engine();
    auto logWindow = [&] { return Log::since(logMark_); };
    auto strTail = [&](std::size_t from) {
        // every quoted word from `from` on (variadic checks)
        std::vector<std::string> out;
        std::size_t i = from;
        for (; i < a.size() && a[i].quoted; ++i) out.push_back(a[i].text);
        used = i;
        return out;
    };

    if (a[0].quoted) fail("a check name, not " + quote(k));
    if (auto it = ext_.checks.find(k); it != ext_.checks.end()) {
        CheckResult r = it->second(*this, a);
        used = r.used ? r.used : a.size();
        return r;
    }
    if (k == "scene") {
        need(1);
        ensureLaunched();
        std::string got = std::to_string(e.activeSceneIndex()) + " " + quote(e.activeSceneName());
        if (a[1].quoted) return {e.activeSceneName() == a[1].text, got};
        return {e.activeSceneIndex() == integer(a[1]), got};
    }
    if (k == "active" || k == "visible") {
        need(2);
        bool want = boolean(a[2]);
        ResolveResult r = resolve(a[1]);
        if (r.status != ResolveStatus::Ok || !r.value.object) return {false, r.message.empty() ? "no object" : r.message};
        bool v = k == "active" ? r.value.object->activeSelf() : r.value.object->activeInHierarchy();
        return {v == want, v ? "true" : "false"};
    }
    if (k == "interactable") {
        need(2);
        bool want = boolean(a[2]);
        ResolveResult r = resolve(a[1]);
        if (r.status != ResolveStatus::Ok || !r.value.object) return {false, r.message};
        const Object& o = *r.value.object;
        std::string got;
        if (auto* b = o.getComponent<Button>()) got = clickReach(o, *b, b->interactable);
        else if (auto* s = o.getComponent<Slider>()) got = clickReach(o, *s, s->interactable);
        else if (auto* in = o.getComponent<InputField>()) got = clickReach(o, *in, in->interactable);
        else fail(a[1].text + " has no button, slider or input field");
        return {(got == "true") == want, got};
    }
    if (k == "uncovered") {
        need(1);
        ResolveResult r = resolve(a[1]);
        if (r.status != ResolveStatus::Ok || !r.value.object) return {false, r.message.empty() ? "no object" : r.message};
        auto* rect = r.value.object->getComponent<UiRect>();
        if (!rect) fail(a[1].text + " has no UiRect");
        if (!r.value.object->activeInHierarchy()) return {false, "not visible"};
        UiRect::Box box = rect->box();
        for (const UiRect::Box& c : engine().canvasLayout().covers())
            if (CanvasLayout::overlaps(box, c)) return {false, "under a banner at " + describeBox(c) + " (widget at " + describeBox(box) + ")"};
        return {true, "clear at " + describeBox(box)};
    }
    if (k == "text") {
        need(2);
        std::string want = text(a[2]);
        ResolveResult r = resolve(a[1]);
        if (r.status != ResolveStatus::Ok || !r.value.object) return {false, r.message};
        std::string v;
        if (auto* t = r.value.object->getComponent<Text>()) v = t->text;
        else if (auto* in = r.value.object->getComponent<InputField>()) v = in->text;
        else fail(a[1].text + " has no text or input field");
        return {v == want, quote(v)};
    }
    if (k == "slider") {
        need(2);
        double want = number(a[2]);
        ResolveResult r = resolve(a[1]);
        if (r.status != ResolveStatus::Ok || !r.value.object) return {false, r.message};
        auto* s = r.value.object->getComponent<Slider>();
        if (!s) fail(a[1].text + " has no slider");
        return {std::fabs(s->value() - want) < 1e-4, fmt(s->value())};
    }
    if (k == "image") {
        need(2);
        std::string want = text(a[2]);
        ResolveResult r = resolve(a[1]);
        if (r.status != ResolveStatus::Ok || !r.value.object) return {false, r.message};
        auto* im = r.value.object->getComponent<Image>();
        if (!im) fail(a[1].text + " has no image");
        return {im->sprite.path == want, quote(im->sprite.path)};
    }
    if (k == "position" || k == "rotation") {
        need(4);
        Vec3 want{static_cast<float>(number(a[2])), static_cast<float>(number(a[3])), static_cast<float>(number(a[4]))};
        double tol = k == "position" ? 0.01 : 0.5;
        if (a.size() > 5 && !a[5].quoted && isdigit(static_cast<unsigned char>(a[5].text[0]))) {
            tol = number(a[5]);
            used = 6;
        }
        ResolveResult r = resolve(a[1]);
        if (r.status != ResolveStatus::Ok || !r.value.object) return {false, r.message};
        if (k == "position") {
            Vec3 p = r.value.object->position();
            return {Vec3::distance(p, want) <= tol, fmt(p.x) + " " + fmt(p.y) + " " + fmt(p.z)};
        }
        Quat q = r.value.object->rotation();
        float ang = Quat::angle(q, Quat::euler(want));
        Vec3 eu = q.eulerAngles();
        return {ang <= tol, fmt(eu.x) + " " + fmt(eu.y) + " " + fmt(eu.z) + " (" + fmt(ang) + " degrees off)"};
    }
    if (k == "pref") {
        need(3);
        std::string key = text(a[1]);
        const std::string& op = a[2].text;
        if (!isComparison(op)) fail("a comparison (== != < <= > >=), not " + op);
        PreferenceStore& p = session().prefs();
        const std::string sentinel = "\x01" "absent" "\x01";
        std::string s = p.getString(key, sentinel);
        if (s != sentinel || (a[3].quoted && !p.has(key))) {
            if (s == sentinel) s.clear();
            std::string want = text(a[3]);
            bool holds = op == "==" ? s == want : op == "!=" ? s != want : false;
            if (op != "==" && op != "!=") fail("strings compare with == or != only");
            return {holds, quote(s)};
        }
        double want = number(a[3]);
        float fv = p.getFloat(key, std::nanf(""));
        double v = std::isnan(fv) ? static_cast<double>(p.getInt(key)) : static_cast<double>(fv);
        if (!std::isnan(fv)) {
            // floats compare in float precision, as they are stored
            return {compareNumbers(op, static_cast<double>(fv), static_cast<double>(static_cast<float>(want))), fmt(v)};
        }
        return {compareNumbers(op, v, want), fmt(v)};
    }
    if (k == "timescale" || k == "volume") {
        need(2);
        const std::string& op = a[1].text;
        if (!isComparison(op)) fail("a comparison (== != < <= > >=), not " + op);
        ensureLaunched();
        float v = k == "timescale" ? e.timeScale() : e.audio().volume();
        return {compareNumbers(op, v, static_cast<float>(number(a[2]))), fmt(v)};
    }
    if (k == "audio-paused") {
        need(1);
        ensureLaunched();
        bool v = e.audio().paused();
        return {v == boolean(a[1]), v ? "true" : "false"};
    }
    if (k == "log" || k == "no-log" || k == "log-prefix" || k == "no-log-prefix" || k == "error" ||
        k == "error-prefix") {
        need(1);
        std::string want = text(a[1]);
        bool prefix = k.find("prefix") != std::string::npos;
        bool errorsOnly = k.rfind("error", 0) == 0;
        bool negate = k.rfind("no-", 0) == 0;
        std::string last;
        bool found = false;
        for (auto& line : logWindow()) {
            if (errorsOnly && line.level != LogLevel::Error) continue;
            bool m = prefix ? line.text.rfind(want, 0) == 0 : line.text == want;
            if (m) {
                found = true;
                last = line.text;
                break;
            }
        }
        if (negate) return {!found, found ? quote(last) : "none"};
        return {found, found ? quote(last) : "no such line"};
    }
    if (k == "log-count") {
        need(2);
        std::string want = text(a[1]);
        int n = integer(a[2]);
        int count = 0;
        for (auto& line : logWindow())
            if (line.text == want) ++count;
        return {count == n, std::to_string(count)};
    }
    if (k == "log-order") {
        auto wants = strTail(1);
        if (wants.size() < 2) fail("log-order needs at least two quoted line starts");
        std::size_t next = 0;
        for (auto& line : logWindow()) {
            if (next < wants.size() && line.text.rfind(wants[next], 0) == 0) ++next;
        }
        return {next == wants.size(), next == wants.size() ? "in order" : "missing or out of order from " + quote(wants[next])};
    }
    if (k == "url") {
        need(1);
        std::string want = text(a[1]);
        ensureLaunched();
        const auto& urls = e.openedUrls();
        for (std::size_t i = urlMark_; i < urls.size(); ++i)
            if (urls[i] == want) return {true, quote(urls[i])};
        return {false, urls.size() > urlMark_ ? quote(urls.back()) : "no address opened"};
    }
    if (k == "file") {
        need(2);
        std::string name = text(a[1]);
        if (a[2].text != "exists" && a[2].text != "absent") fail("exists or absent, not " + a[2].text);
        ensureSession();
        bool exists = std::filesystem::exists(std::filesystem::path(dataDir_) / name);
        return {exists == (a[2].text == "exists"), exists ? "exists" : "absent"};
    }
    if (k == "quit") {
        used = 1;
        ensureLaunched();
        return {e.quitRequested(), e.quitRequested() ? "quit" : "still running"};
    }
    // TARGET-FIELD OP V
    need(2);
    const std::string& op = a[1].text;
    if (!isComparison(op)) fail("unknown check \"" + k + "\"");
    ResolveResult r = resolve(a[0]);
    if (r.status != ResolveStatus::Ok) return {false, r.message};
    if (!r.value.field) fail(k + " is not a field");
    const FieldRef& f = *r.value.field;
    if (f.field->isList && f.index < 0) {
        if (f.field->kind == FieldKind::Int || f.field->kind == FieldKind::Float) {
            // a list compares by its length
        }
        int n = f.field->size(f.owner);
        return {compareNumbers(op, n, number(a[2])), std::to_string(n) + " elements"};
    }
    Value v = f.get();
    switch (f.field->kind) {
        case FieldKind::Int:
        case FieldKind::Enum: {
            int got = std::get_if<int>(&v) ? std::get<int>(v) : 0;
            double want = f.field->kind == FieldKind::Enum ? std::get<int>(valueFor(*this, *f.field, a[2])) : number(a[2]);
            return {compareNumbers(op, got, want), show(*f.field, v)};
        }
        case FieldKind::Float: {
            float got = std::get_if<float>(&v) ? std::get<float>(v) : 0.f;
            return {compareNumbers(op, got, static_cast<float>(number(a[2]))), fmt(got)};
        }
        case FieldKind::Bool: {
            bool got = std::get_if<bool>(&v) ? std::get<bool>(v) : false;
            bool want = boolean(a[2]);
            if (op != "==" && op != "!=") fail("booleans compare with == or != only");
            return {(got == want) == (op == "=="), got ? "true" : "false"};
        }
        case FieldKind::String:
        case FieldKind::Asset: {
            std::string got = std::get_if<std::string>(&v) ? std::get<std::string>(v) : "";
            std::string want = text(a[2]);
            if (op != "==" && op != "!=") fail("strings compare with == or != only");
            return {(got == want) == (op == "=="), quote(got)};
        }
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: {
            Handle<Object> got = std::get_if<Handle<Object>>(&v) ? std::get<Handle<Object>>(v) : Handle<Object>{};
            Value want = valueFor(*this, *f.field, a[2]);
            if (op != "==" && op != "!=") fail("references compare with == or != only");
            bool same = got.get() == std::get<Handle<Object>>(want).get();
            return {same == (op == "=="), describe(v)};
        }
        default: fail(f.describe() + " cannot be compared");
    }
}

void Runner::doExpect(const Args& a, const std::string& lineText) {
    std::size_t used = 0;
    ensureLaunched();
    CheckResult r = check(a, used);
    if (used < a.size()) fail("unexpected words after the check: " + joinArgs(a, used));
    if (r.holds) ++passed_;
    else expectationFailed(lineText, r.got);
}

void Runner::doUntil(const Args& a, const std::string& lineText) {
    ensureLaunched();
    // A trailing plain number is the time limit.
    Args checkArgs = a;
    double limit = 600;
    std::size_t used = 0;
    // The first check also tells the check's own length.
    CheckResult r = check(checkArgs, used);
    if (used < checkArgs.size()) {
        if (used + 1 != checkArgs.size()) fail("unexpected words after the check: " + joinArgs(checkArgs, used));
        limit = duration(checkArgs.back());
        checkArgs.pop_back();
    }
    if (r.holds) {
        ++passed_;
        return;
    }
    long maxFrames = std::lround(limit * options_.fps);
    Engine& e = session().engine();
    for (long i = 0; i < maxFrames; ++i) {
        if (e.tick(slot())) ++framesRun_;
        if (options_.onFrame) options_.onFrame(*session_);
        r = check(checkArgs, used);
        if (r.holds) {
            ++passed_;
            return;
        }
    }
    expectationFailed(lineText + " within " + fmt(limit) + " s", r.got);
}

// ---------------------------------------------------------------- commands

void Runner::registerBuiltins() {
    for (const char* n : {"move", "drive", "ads", "ad", "consent", "video", "analytics", "http"})
        addUnavailable(ext_, n, false);
    for (const char* n : {"event", "no-event", "request", "ad"}) addUnavailable(ext_, n, true);
    for (const char* n : {"ads", "consent", "video", "analytics", "http"}) ext_.setupCommands[n] = true;
}

void Runner::command(const std::string& name, const Args& a) {
    auto need = [&](std::size_t n) {
        if (a.size() != n) fail("\"" + name + "\" takes " + std::to_string(n) + " argument(s), got " + std::to_string(a.size()));
    };
    if (name == "wait") {
        need(1);
        runFor(duration(a[0]));
    } else if (name == "frames") {
        need(1);
        runFrames(frameCount(a[0]));
    } else if (name == "key") {
        need(1);
        if (a[0].quoted || (a[0].text != "escape" && a[0].text != "p")) fail("key escape|p, not " + a[0].text);
        ensureLaunched();
        if (a[0].text == "escape") game::backKey(session().engine().world());
        else game::pauseKey(session().engine().world());
    } else if (name == "press") {
        need(1);
        Resolved r = resolveOrFail(a[0]);
        if (!r.object) fail(a[0].text + " names no object");
        auto* b = r.object->getComponent<Button>();
        if (!b) fail(a[0].text + " has no button");
        if (!r.object->activeInHierarchy()) expectationFailed("press " + a[0].text + " on a visible button", "not visible");
        else if (!b->clickable()) expectationFailed("press " + a[0].text + " on an interactable button", "not interactable");
        else if (std::string over = coveredBy(*r.object); !over.empty())
            expectationFailed("press " + a[0].text + " on a button in sight", "covered by " + over);
        else b->click();
    } else if (name == "slide") {
        need(2);
        const float v = floatNumber(a[1]);
        Resolved r = resolveOrFail(a[0]);
        auto* s = r.object ? r.object->getComponent<Slider>() : nullptr;
        if (!s) fail(a[0].text + " has no slider");
        s->setValue(v);
    } else if (name == "type") {
        need(2);
        Resolved r = resolveOrFail(a[0]);
        auto* in = r.object ? r.object->getComponent<InputField>() : nullptr;
        if (!in) fail(a[0].text + " has no input field");
        in->type(text(a[1]));
    } else if (name == "call") {
        if (a.empty() || a.size() > 2) fail("call Type.Method [ARG]");
        const std::string& t = a[0].text;
        std::size_t dot = t.rfind('.');
        if (dot == std::string::npos) fail("call needs Type.Method, not " + t);
        Token base{t.substr(0, dot), false};
        std::string method = t.substr(dot + 1);
        Resolved r = resolveOrFail(base);
        Component* c = r.component;
        if (!c && r.object && r.type) c = r.object->getComponent(r.type->type);
        if (!c) fail(base.text + " names no component");
        const HandlerInfo* h = TypeRegistry::handler(c->type(), method);
        if (!h) fail(c->type().name + " has no handler \"" + method + "\"");
        Value arg;
        if (h->arg == ArgKind::None) {
            if (a.size() != 1) fail(method + " takes no argument");
        } else {
            if (a.size() != 2) fail(method + " takes one " + argKindName(h->arg) + " argument");
            switch (h->arg) {
                case ArgKind::Bool: arg = boolean(a[1]); break;
                case ArgKind::Int: arg = integer(a[1]); break;
                case ArgKind::Float: arg = floatNumber(a[1]); break;
                case ArgKind::String: arg = text(a[1]); break;
                case ArgKind::None: break;
            }
        }
        try {
            h->call(*c, arg);
        } catch (const std::exception& ex) {
            Log::error("Exception in " + c->type().name + "." + method + ": " + ex.what());
        }
    } else if (name == "set") {
        if (a.size() < 2) fail("set TARGET-FIELD V");
        std::string err;
        auto path = parseTarget(a[0].text, err);
        if (!path) fail(err);
        ensureSession();
        World& w = session().engine().world();
        ResolveResult r = resolveTarget(*path, w, ext_.player);
        if (r.status != ResolveStatus::Ok) fail(a[0].text + ": " + r.message);
        if (!r.value.field) fail(a[0].text + " is not a field");
        const FieldRef& f = *r.value.field;
        Value v;
        if (f.field->kind == FieldKind::Vec3) {
            if (a.size() != 4) fail("a vector field takes three numbers");
            v = Vec3{floatNumber(a[1]), floatNumber(a[2]), floatNumber(a[3])};
        } else {
            if (a.size() != 2) fail("set takes one value");
            v = valueFor(*this, *f.field, a[1]);
        }
        if (f.field->isList && f.index < 0) fail(f.describe() + " is a list: set one element with [i]");
        if (!f.set(v)) fail("cannot set " + f.describe() + " to " + joinArgs(a, 1));
    } else if (name == "show" || name == "hide") {
        need(1);
        Resolved r = resolveOrFail(a[0]);
        if (!r.object) fail(a[0].text + " names no object");
        r.object->setActive(name == "show");
    } else if (name == "override") {
        need(2);
        std::string err;
        auto path = parseTarget(a[0].text, err);
        if (!path) fail(err);
        if (path->base != TargetPath::Base::Type || path->index || path->steps.size() != 1 || path->steps[0].child)
            fail("override takes Type.field or Type.field[i]");
        ensureSession();  // the session registers the component types
        const TypeInfo* t = TypeRegistry::instance().find(path->name);
        if (!t) fail("unknown type \"" + path->name + "\"");
        const FieldInfo* f = TypeRegistry::field(*t, path->steps[0].field);
        if (!f) fail(t->name + " has no field \"" + path->steps[0].field + "\"");
        if (path->steps[0].element && !f->isList) fail(t->name + "." + f->name + " is not a list");
        if (f->isList && !path->steps[0].element) fail(t->name + "." + f->name + " is a list: override one element with [i]");
        ensureSession();
        Value v = valueFor(*this, *f, a[1]);
        session().engine().world().addOverride({t, f, path->steps[0].element.value_or(-1), v});
    } else if (name == "load") {
        need(1);
        ensureLaunched();
        Engine& e = session().engine();
        if (a[0].quoted) {
            if (!e.buildList().empty()) {
                bool known = false;
                for (auto& b : e.buildList()) known = known || b.name == a[0].text;
                if (!known) fail("no scene is named " + quote(a[0].text));
            }
            e.loadScene(a[0].text);
        } else {
            int i = integer(a[0]);
            if (i < 0 || i >= static_cast<int>(e.buildList().size())) fail("no scene has build index " + a[0].text);
            e.loadScene(i);
        }
        // The load happens at the end of a frame; run frames until it has.
        for (int k = 0; k < 4 && e.sceneLoadPending(); ++k) runFrames(1);
    } else if (name == "pref") {
        if (a.size() != 4 || a[0].text != "set") fail("pref set KEY int|float|string V");
        std::string key = text(a[1]);
        PreferenceStore& p = session().prefs();
        if (a[2].text == "int") p.setInt(key, integer(a[3]));
        else if (a[2].text == "float") p.setFloat(key, floatNumber(a[3]));
        else if (a[2].text == "string") p.setString(key, text(a[3]));
        else fail("int, float or string, not " + a[2].text);
    } else if (name == "net") {
        need(1);
        int r = a[0].text == "none" ? 0 : a[0].text == "carrier" ? 1 : a[0].text == "lan" ? 2 : -1;
        if (r < 0) fail("net none|carrier|lan");
        session().engine().setInternetReachability(r);
    } else if (name == "app") {
        need(1);
        if (a[0].text != "pause" && a[0].text != "resume") fail("app pause|resume");
        ensureLaunched();
        session().engine().requestBackground(a[0].text == "pause");
        runFrames(1);  // delivered on the next frame slot
    } else if (name == "clock") {
        need(1);
        if (a[0].text.empty() || a[0].text[0] != '+') fail("clock +S");
        double s = number(Token{a[0].text.substr(1), false});
        if (s < 0) fail("the clock only moves forward");
        session().engine().advanceDeviceClock(s);
    } else if (name == "random") {
        if (a.empty()) fail("random N...");
        for (auto& t : a) Random::force(integer(t));
    } else if (name == "mark") {
        need(0);
        logMark_ = Log::size();
        urlMark_ = launched_ ? session().engine().openedUrls().size() : 0;
        if (onMark) onMark();
    } else if (auto it = ext_.commands.find(name); it != ext_.commands.end()) {
        if (!ext_.setupCommands.count(name)) ensureLaunched();
        it->second(*this, a);
    } else {
        fail("unknown command \"" + name + "\"");
    }
}

void Runner::execute(const ScriptLine& line) {
    lineNumber_ = line.number;
    const std::string& name = line.words[0].text;
    if (line.words[0].quoted) fail("a command name, not " + quote(name));
    Args args(line.words.begin() + 1, line.words.end());
    std::string lineText = joinArgs(args);
    bool setup = false;
    for (const char* s : kSetupCommands) setup = setup || name == s;
    setup = setup || ext_.setupCommands.count(name);
    if (!setup) ensureLaunched();
    if (name == "expect") {
        if (args.empty()) fail("expect needs a check");
        doExpect(args, lineText);
    } else if (name == "until") {
        if (args.empty()) fail("until needs a check");
        doUntil(args, lineText);
    } else {
        command(name, args);
    }
}

int Runner::run(const std::vector<std::string>& scripts) {
    if (!options_.quiet) {
        Log::setEcho([](const LogLine& l) {
            const char* p = l.level == LogLevel::Error ? "error: " : l.level == LogLevel::Warning ? "warning: " : "";
            std::printf("%s%s\n", p, l.text.c_str());
        });
    }
    auto wallStart = std::chrono::steady_clock::now();
    int code = 0;
    try {
        for (const std::string& path : scripts) {
            std::string err;
            auto script = readScript(path, err);
            if (!script) {
                std::cout << err << std::endl;
                throw Abort{};
            }
            scriptName_ = script->name;
            folder_ = script->folder;
            for (const ScriptLine& line : script->lines) execute(line);
        }
        ensureLaunched();
    } catch (const Abort&) {
        code = 2;
    }
    std::fflush(stdout);
    if (code == 0 && failed_ > 0) code = 1;
    if (options_.stats) {
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        double simulated = session_ ? session_->engine().realtimeSinceStartup() : 0;
        std::printf("stats: frames %llu, simulated %.3f s, wall %.3f s\n",
                    static_cast<unsigned long long>(framesRun_), simulated, wall);
    }
    Log::setEcho(nullptr);
    if (options_.summary) std::printf("%ld passed, %ld failed\n", passed_, failed_);
    std::fflush(stdout);
    return code;
}

}  // namespace cli
