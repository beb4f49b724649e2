#include "cli/sim/target.h"

#include <cctype>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace cli {

using namespace sc;

// A plain field is read as element 0. A list passes its index on as it is, including a negative
// one, which means no element was chosen.
Value FieldRef::get() const {
    int i = field->isList ? index : 0;
    return field->get(owner, i);
}

// Writing to a list needs a chosen element; without one this returns false and changes nothing.
bool FieldRef::set(const Value& v) const {
    if (field->isList && index < 0) return false;
    return field->set(owner, field->isList ? index : 0, v);
}

std::string FieldRef::describe() const {
    std::string s = type->name + "." + field->name;
    if (index >= 0) s += "[" + std::to_string(index) + "]";
    return s;
}

namespace {

// Reads a count of at most nine digits at i.
bool readCount(const std::string& text, std::size_t& i, int& out) {
    const std::size_t start = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == start || i - start > 9) return false;
    out = std::stoi(text.substr(start, i - start));
    return true;
}

// An optional "[n]" at i (after a type or a field name).
bool readIndex(const std::string& text, std::size_t& i, std::optional<int>& out, std::string& error) {
    if (i >= text.size() || text[i] != '[') return true;
    std::size_t at = i + 1;
    int n = 0;
    if (!readCount(text, at, n) || at >= text.size() || text[at] != ']') {
        error = "a bad index in \"" + text + "\"";
        return false;
    }
    out = n;
    i = at + 1;
    return true;
}

bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string readIdent(const std::string& text, std::size_t& i) {
    std::string s;
    while (i < text.size() && isIdentChar(text[i])) s += text[i++];
    return s;
}

// "#Name" and "tag:TAG" run to the first "/k" step; names may contain dots and spaces.
bool readNamedBase(const std::string& text, std::size_t skip, TargetPath& t, std::size_t& i, std::string& error,
                   const char* empty) {
    std::size_t slash = text.find('/');
    t.name = text.substr(skip, slash == std::string::npos ? std::string::npos : slash - skip);
    i = slash == std::string::npos ? text.size() : slash;
    if (t.name.empty()) error = empty;
    return !t.name.empty();
}

bool readBase(const std::string& text, TargetPath& t, std::size_t& i, std::string& error) {
    if (text[0] == '#') {
        t.base = TargetPath::Base::Name;
        return readNamedBase(text, 1, t, i, error, "\"#\" needs an object name");
    }
    if (text.rfind("tag:", 0) == 0) {
        t.base = TargetPath::Base::Tag;
        return readNamedBase(text, 4, t, i, error, "\"tag:\" needs a tag");
    }
    if (text.rfind("@player", 0) == 0) {
        t.base = TargetPath::Base::Player;
        i = 7;
        return true;
    }
    t.name = readIdent(text, i);
    if (t.name.empty()) {
        error = "a target must start with a type name, #Name, tag:TAG or @player: \"" + text + "\"";
        return false;
    }
    return readIndex(text, i, t.index, error);
}

// One "/k" or ".field[i]" step at i.
bool readStep(const std::string& text, std::size_t& i, TargetPath::Step& s, std::string& error) {
    if (text[i] == '/') {
        ++i;
        s.child = true;
        if (readCount(text, i, s.childIndex)) return true;
        error = "\"/\" must be followed by a child index in \"" + text + "\"";
        return false;
    }
    if (text[i] == '.') {
        ++i;
        s.field = readIdent(text, i);
        if (!s.field.empty()) return readIndex(text, i, s.element, error);
        error = "\".\" must be followed by a field name in \"" + text + "\"";
        return false;
    }
    error = "unexpected \"" + std::string(1, text[i]) + "\" in \"" + text + "\"";
    return false;
}

}  // namespace

std::optional<TargetPath> parseTarget(const std::string& text, std::string& error) {
    if (text.empty()) {
        error = "an empty target";
        return std::nullopt;
    }
    TargetPath t;
    std::size_t i = 0;
    if (!readBase(text, t, i, error)) return std::nullopt;
    while (i < text.size()) {
        TargetPath::Step s;
        if (!readStep(text, i, s, error)) return std::nullopt;
        t.steps.push_back(std::move(s));
    }
    return t;
}

namespace {

ResolveResult notFound(std::string why) { return {ResolveStatus::NotFound, {}, std::move(why)}; }
ResolveResult error(std::string why) { return {ResolveStatus::Error, {}, std::move(why)}; }

// Gives null both for a value that is no object handle and for a handle that yields no object.
Object* objectOf(const Value& v) {
    if (auto* h = std::get_if<Handle<Object>>(&v)) return h->get();
    return nullptr;
}

}  // namespace

namespace {

// The component a Type or Type[k] base names.
ResolveResult resolveTypeBase(const TargetPath& t, const TypeInfo& type, World& world) {
    Resolved cur;
    cur.type = &type;
    // A static field needs no live component.
    bool staticFirst =
        !t.index && !t.steps.empty() && !t.steps[0].child && TypeRegistry::staticField(type, t.steps[0].field);
    if (staticFirst) return {ResolveStatus::Ok, cur, {}};
    if (t.index) {
        auto list = world.componentsOfType(type, true);
        if (*t.index >= static_cast<int>(list.size()))
            return notFound(t.name + "[" + std::to_string(*t.index) + "]: only " + std::to_string(list.size()) +
                            " active");
        cur.component = list[static_cast<std::size_t>(*t.index)];
    } else {
        // Counted in the world's index by type; only a single one is fetched.
        const std::size_t live = world.countOfType(type);
        if (live == 0) return notFound("no live " + t.name);
        if (live > 1) return error(std::to_string(live) + " live " + t.name + " components: say which with [k]");
        cur.component = world.componentsOfType(type, false).front();
    }
    cur.object = &cur.component->gameObject();
    return {ResolveStatus::Ok, cur, {}};
}

ResolveResult resolveBase(const TargetPath& t, World& world, const PlayerProvider& player) {
    Resolved cur;
    switch (t.base) {
        case TargetPath::Base::Name: {
            bool ambiguous = false;
            cur.object = world.findAny(t.name, &ambiguous);
            if (ambiguous) return error("more than one object is named \"" + t.name + "\"");
            if (!cur.object) return notFound("no object is named \"" + t.name + "\"");
            break;
        }
        case TargetPath::Base::Tag:
            cur.object = world.findWithTag(t.name);
            if (!cur.object) return notFound("no active object is tagged \"" + t.name + "\"");
            break;
        case TargetPath::Base::Player:
            if (!player) return error("@player is not available yet");
            cur.object = player();
            if (!cur.object) return notFound("no vehicle is driven by the player");
            break;
        case TargetPath::Base::Type: {
            const TypeInfo* type = TypeRegistry::instance().find(t.name);
            if (!type) return error("unknown type \"" + t.name + "\"");
            return resolveTypeBase(t, *type, world);
        }
    }
    return {ResolveStatus::Ok, cur, {}};
}

// ".field" on the base component (the first step of a Type target).
ResolveResult baseField(const TypeInfo& type, Component* owner, const std::string& name, FieldRef& ref) {
    ref.type = &type;
    ref.owner = owner;
    ref.field = TypeRegistry::field(type, name);
    if (!ref.field) {
        ref.field = TypeRegistry::staticField(type, name);
        ref.owner = nullptr;
    }
    if (!ref.field) return error(type.name + " has no field \"" + name + "\"");
    if (!ref.owner && !ref.field->reset) return notFound("no live " + type.name);
    return {};
}

// ".field" on the first component of the object that has one of that name.
ResolveResult objectField(Object* object, const std::string& name, FieldRef& ref) {
    if (!object) return error("a field needs an object before it");
    for (auto& c : object->components()) {
        if (const FieldInfo* f = TypeRegistry::field(c->type(), name)) {
            ref.type = &c->type();
            ref.owner = c.get();
            ref.field = f;
            return {};
        }
    }
    return error(object->name + " has no component with a field \"" + name + "\"");
}

// One step from cur: a child, or a field (with its element).
ResolveResult resolveStep(Resolved& cur, const TargetPath::Step& step, bool first) {
    if (cur.field) {
        // A field in the middle names the object it holds.
        Object* held = objectOf(cur.field->get());
        if (!held) return notFound(cur.field->describe() + " holds no object");
        cur.object = held;
        cur.field.reset();
        cur.component = nullptr;
    }
    if (step.child) {
        if (!cur.object) return error("\"/k\" needs an object before it");
        Object* c = cur.object->child(step.childIndex);
        if (!c) return notFound(cur.object->name + " has no child " + std::to_string(step.childIndex));
        cur.object = c;
        cur.component = nullptr;
        return {};
    }
    FieldRef ref;
    ResolveResult found = first && cur.type ? baseField(*cur.type, cur.component, step.field, ref)
                                            : objectField(cur.object, step.field, ref);
    if (found.status != ResolveStatus::Ok) return found;
    if (step.element) {
        if (!ref.field->isList) return error(ref.describe() + " is not a list");
        ref.index = *step.element;
        if (ref.index >= ref.field->size(ref.owner))
            return notFound(ref.describe() + "[" + std::to_string(ref.index) + "] is past the end (" +
                            std::to_string(ref.field->size(ref.owner)) + " elements)");
    }
    cur.field = ref;
    cur.object = nullptr;
    return {};
}

}  // namespace

ResolveResult resolveTarget(const TargetPath& t, World& world, const PlayerProvider& player) {
    ResolveResult res = resolveBase(t, world, player);
    if (res.status != ResolveStatus::Ok) return res;
    Resolved& cur = res.value;
    for (std::size_t s = 0; s < t.steps.size(); ++s) {
        ResolveResult step = resolveStep(cur, t.steps[s], s == 0);
        if (step.status != ResolveStatus::Ok) return step;
    }
    // The object a reference field (or one element of a list of them) holds, for commands that want an object.
    if (cur.field && (!cur.field->field->isList || cur.field->index >= 0)) cur.object = objectOf(cur.field->get());
    return res;
}

}  // namespace cli
