// The runner's built-in commands, one function a name (see builtins.h).
#include "cli/sim/builtins.h"

#include <sstream>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/io/preference_store.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas_layout.h"
#include "engine/ui/widgets.h"
#include "game/game.h"
#include "game/state/desktop_keys.h"

namespace cli {

using namespace sc;

std::string quote(const std::string& s) { return "\"" + s + "\""; }

std::string joinArgs(const Args& a, std::size_t from) {
    std::string s;
    for (std::size_t i = from; i < a.size(); ++i) {
        if (!s.empty()) s += ' ';
        s += a[i].quoted ? quote(a[i].text) : a[i].text;
    }
    return s;
}

std::string formatNumber(double v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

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

std::string coveredBy(const Object& button) {
    // While a full-screen ad or the consent form is up, that is what covers every widget.
    if (std::string over = engine().canvasLayout().screenCover(); !over.empty()) return over;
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

namespace {

// Fails unless the command has exactly n arguments.
void needArgs(Runner& r, const std::string& name, const Args& a, std::size_t n) {
    if (a.size() != n)
        r.fail("\"" + name + "\" takes " + std::to_string(n) + " argument(s), got " + std::to_string(a.size()));
}

// The object a command acts on; a target that names none is a script error.
Object& objectOf(Runner& r, const Token& t) {
    Resolved res = r.resolveOrFail(t);
    if (!res.object) r.fail(t.text + " names no object");
    return *res.object;
}

void waitCommand(Runner& r, const Args& a) {
    needArgs(r, "wait", a, 1);
    r.runFor(r.duration(a[0]));
}

void framesCommand(Runner& r, const Args& a) {
    needArgs(r, "frames", a, 1);
    r.runFrames(r.frameCount(a[0]));
}

void keyCommand(Runner& r, const Args& a) {
    needArgs(r, "key", a, 1);
    if (a[0].quoted || (a[0].text != "escape" && a[0].text != "p")) r.fail("key escape|p, not " + a[0].text);
    r.ensureLaunched();
    if (a[0].text == "escape") game::backKey(r.session().engine().world());
    else game::pauseKey(r.session().engine().world());
}

// A press that a player could not make is a failed expectation, not a click.
void pressCommand(Runner& r, const Args& a) {
    needArgs(r, "press", a, 1);
    Object& o = objectOf(r, a[0]);
    auto* b = o.getComponent<Button>();
    if (!b) r.fail(a[0].text + " has no button");
    if (!o.activeInHierarchy()) r.expectationFailed("press " + a[0].text + " on a visible button", "not visible");
    else if (!b->clickable()) r.expectationFailed("press " + a[0].text + " on an interactable button", "not interactable");
    else if (std::string over = coveredBy(o); !over.empty())
        r.expectationFailed("press " + a[0].text + " on a button in sight", "covered by " + over);
    else b->click();
}

void slideCommand(Runner& r, const Args& a) {
    needArgs(r, "slide", a, 2);
    const float v = r.floatNumber(a[1]);
    Resolved res = r.resolveOrFail(a[0]);
    auto* s = res.object ? res.object->getComponent<Slider>() : nullptr;
    if (!s) r.fail(a[0].text + " has no slider");
    s->setValue(v);
}

void typeCommand(Runner& r, const Args& a) {
    needArgs(r, "type", a, 2);
    Resolved res = r.resolveOrFail(a[0]);
    auto* in = res.object ? res.object->getComponent<InputField>() : nullptr;
    if (!in) r.fail(a[0].text + " has no input field");
    in->type(r.text(a[1]));
}

// The argument of a handler call, of the kind the handler takes.
Value handlerArgument(Runner& r, const HandlerInfo& h, const std::string& method, const Args& a) {
    if (h.arg == ArgKind::None) {
        if (a.size() != 1) r.fail(method + " takes no argument");
        return {};
    }
    if (a.size() != 2) r.fail(method + " takes one " + argKindName(h.arg) + " argument");
    switch (h.arg) {
        case ArgKind::Bool: return r.boolean(a[1]);
        case ArgKind::Int: return r.integer(a[1]);
        case ArgKind::Float: return r.floatNumber(a[1]);
        case ArgKind::String: return r.text(a[1]);
        case ArgKind::None: break;
    }
    return {};
}

void callCommand(Runner& r, const Args& a) {
    if (a.empty() || a.size() > 2) r.fail("call Type.Method [ARG]");
    const std::string& t = a[0].text;
    std::size_t dot = t.rfind('.');
    if (dot == std::string::npos) r.fail("call needs Type.Method, not " + t);
    Token base{t.substr(0, dot), false};
    std::string method = t.substr(dot + 1);
    Resolved res = r.resolveOrFail(base);
    Component* c = res.component;
    if (!c && res.object && res.type) c = res.object->getComponent(res.type->type);
    if (!c) r.fail(base.text + " names no component");
    const HandlerInfo* h = TypeRegistry::handler(c->type(), method);
    if (!h) r.fail(c->type().name + " has no handler \"" + method + "\"");
    Value arg = handlerArgument(r, *h, method, a);
    try {
        h->call(*c, arg);
    } catch (const std::exception& ex) {
        Log::error("Exception in " + c->type().name + "." + method + ": " + ex.what());
    }
}

// `set` runs before the launch too: it resolves on the session's world as it stands.
void setCommand(Runner& r, const Args& a) {
    if (a.size() < 2) r.fail("set TARGET-FIELD V");
    std::string err;
    auto path = parseTarget(a[0].text, err);
    if (!path) r.fail(err);
    World& w = r.session().engine().world();
    ResolveResult res = resolveTarget(*path, w, r.extensions().player);
    if (res.status != ResolveStatus::Ok) r.fail(a[0].text + ": " + res.message);
    if (!res.value.field) r.fail(a[0].text + " is not a field");
    const FieldRef& f = *res.value.field;
    Value v;
    if (f.field->kind == FieldKind::Vec3) {
        if (a.size() != 4) r.fail("a vector field takes three numbers");
        v = Vec3{r.floatNumber(a[1]), r.floatNumber(a[2]), r.floatNumber(a[3])};
    } else {
        if (a.size() != 2) r.fail("set takes one value");
        v = valueFor(r, *f.field, a[1]);
    }
    if (f.field->isList && f.index < 0) r.fail(f.describe() + " is a list: set one element with [i]");
    if (!f.set(v)) r.fail("cannot set " + f.describe() + " to " + joinArgs(a, 1));
}

// `show` and `hide`.
void activateCommand(Runner& r, const Args& a, const char* name, bool active) {
    needArgs(r, name, a, 1);
    objectOf(r, a[0]).setActive(active);
}

void overrideCommand(Runner& r, const Args& a) {
    needArgs(r, "override", a, 2);
    std::string err;
    auto path = parseTarget(a[0].text, err);
    if (!path) r.fail(err);
    if (path->base != TargetPath::Base::Type || path->index || path->steps.size() != 1 || path->steps[0].child)
        r.fail("override takes Type.field or Type.field[i]");
    r.session();  // the session registers the component types
    const TypeInfo* t = TypeRegistry::instance().find(path->name);
    if (!t) r.fail("unknown type \"" + path->name + "\"");
    const TargetPath::Step& step = path->steps[0];
    const FieldInfo* f = TypeRegistry::field(*t, step.field);
    if (!f) r.fail(t->name + " has no field \"" + step.field + "\"");
    if (step.element && !f->isList) r.fail(t->name + "." + f->name + " is not a list");
    if (f->isList && !step.element) r.fail(t->name + "." + f->name + " is a list: override one element with [i]");
    Value v = valueFor(r, *f, a[1]);
    r.session().engine().world().addOverride({t, f, step.element.value_or(-1), v});
}

// `load "Name"` or `load INDEX`; the load happens at the end of a frame, so
// frames run until it has.
void loadCommand(Runner& r, const Args& a) {
    needArgs(r, "load", a, 1);
    r.ensureLaunched();
    Engine& e = r.session().engine();
    if (a[0].quoted) {
        if (!e.buildList().empty()) {
            bool known = false;
            for (auto& b : e.buildList()) known = known || b.name == a[0].text;
            if (!known) r.fail("no scene is named " + quote(a[0].text));
        }
        e.loadScene(a[0].text);
    } else {
        int i = r.integer(a[0]);
        if (i < 0 || i >= static_cast<int>(e.buildList().size())) r.fail("no scene has build index " + a[0].text);
        e.loadScene(i);
    }
    for (int k = 0; k < 4 && e.sceneLoadPending(); ++k) r.runFrames(1);
}

void prefCommand(Runner& r, const Args& a) {
    if (a.size() != 4 || a[0].text != "set") r.fail("pref set KEY int|float|string V");
    std::string key = r.text(a[1]);
    PreferenceStore& p = r.session().prefs();
    if (a[2].text == "int") p.setInt(key, r.integer(a[3]));
    else if (a[2].text == "float") p.setFloat(key, r.floatNumber(a[3]));
    else if (a[2].text == "string") p.setString(key, r.text(a[3]));
    else r.fail("int, float or string, not " + a[2].text);
}

void netCommand(Runner& r, const Args& a) {
    needArgs(r, "net", a, 1);
    int reach = a[0].text == "none" ? 0 : a[0].text == "carrier" ? 1 : a[0].text == "lan" ? 2 : -1;
    if (reach < 0) r.fail("net none|carrier|lan");
    r.session().engine().setInternetReachability(reach);
}

void appCommand(Runner& r, const Args& a) {
    needArgs(r, "app", a, 1);
    if (a[0].text != "pause" && a[0].text != "resume") r.fail("app pause|resume");
    r.ensureLaunched();
    r.session().engine().requestBackground(a[0].text == "pause");
    r.runFrames(1);  // delivered on the next frame slot
}

void clockCommand(Runner& r, const Args& a) {
    needArgs(r, "clock", a, 1);
    if (a[0].text.empty() || a[0].text[0] != '+') r.fail("clock +S");
    double s = r.number(Token{a[0].text.substr(1), false});
    if (s < 0) r.fail("the clock only moves forward");
    r.session().engine().advanceDeviceClock(s);
}

void randomCommand(Runner& r, const Args& a) {
    if (a.empty()) r.fail("random N...");
    for (auto& t : a) Random::force(r.integer(t));
}

void markCommand(Runner& r, const Args& a) {
    needArgs(r, "mark", a, 0);
    r.mark();
}

}  // namespace

void installBuiltinCommands(RunnerExtensions& ext) {
    auto& c = ext.commands;
    c["wait"] = waitCommand;
    c["frames"] = framesCommand;
    c["key"] = keyCommand;
    c["press"] = pressCommand;
    c["slide"] = slideCommand;
    c["type"] = typeCommand;
    c["call"] = callCommand;
    c["set"] = setCommand;
    c["show"] = [](Runner& r, const Args& a) { activateCommand(r, a, "show", true); };
    c["hide"] = [](Runner& r, const Args& a) { activateCommand(r, a, "hide", false); };
    c["override"] = overrideCommand;
    c["load"] = loadCommand;
    c["pref"] = prefCommand;
    c["net"] = netCommand;
    c["app"] = appCommand;
    c["clock"] = clockCommand;
    c["random"] = randomCommand;
    c["mark"] = markCommand;
    // Set-up commands run before the launch; every other command launches the game first.
    for (const char* n : {"pref", "set", "override", "net", "clock", "random"}) ext.setupCommands[n] = true;
}

}  // namespace cli
