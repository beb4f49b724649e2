/*
 * Finds what a textual target such as `Door[1].slots[2]/0` points at. parseTarget needs only the
 * text and yields a base plus a list of steps; resolveTarget then walks those steps through a
 * World, so one parsed path can be resolved again as the world changes. The walk moves between
 * objects and fields, and ends in an object, a component or a field. NotFound reports something
 * absent at the moment, while Error reports a request that is ambiguous, unknown or does not fit.
 */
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

// Moves `i` past the "]" only on success. Signs, spaces and an empty "[]" are refused, so an index
// is never negative.
bool parseIndex(const std::string& text, std::size_t& i, int& out) {
    // at '[', reads "[n]"
    if (i >= text.size() || text[i] != '[') return false;
    std::size_t close = text.find(']', i);
    if (close == std::string::npos || close == i + 1) return false;
    std::string num = text.substr(i + 1, close - i - 1);
    for (char c : num)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    // Nine digits reach at most 999999999, which fits a 32-bit int, so stoi cannot throw here.
    if (num.size() > 9) return false;
    out = std::stoi(num);
    i = close + 1;
    return true;
}

bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

std::optional<TargetPath> parseTarget(const std::string& text, std::string& error) {
    TargetPath t;
    std::size_t i = 0;
    if (text.empty()) {
        error = "an empty target";
        return std::nullopt;
    }
    if (text[0] == '#') {
        // "#Name" runs to the first "/k" step; names may contain dots and spaces.
        std::size_t slash = text.find('/');
        // `#Front.Door/2.open` gives the name "Front.Door", then child 2, then field "open".
        // Without a slash the whole rest is the name, so `#Door.open` looks for an object called
        // "Door.open".
        t.base = TargetPath::Base::Name;
        t.name = text.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        i = slash == std::string::npos ? text.size() : slash;
        if (t.name.empty()) {
            error = "\"#\" needs an object name";
            return std::nullopt;
        }
    } else if (text.rfind("tag:", 0) == 0) {
        std::size_t slash = text.find('/');
        t.base = TargetPath::Base::Tag;
        // 4 is the length of "tag:". In `tag:enemy/0` the slash is at 9, so the name takes 5
        // characters.
        t.name = text.substr(4, slash == std::string::npos ? std::string::npos : slash - 4);
        i = slash == std::string::npos ? text.size() : slash;
        if (t.name.empty()) {
            error = "\"tag:\" needs a tag";
            return std::nullopt;
        }
    } else if (text.rfind("@player", 0) == 0) {
        t.base = TargetPath::Base::Player;
        // Skips the 7 characters of "@player". Whatever follows must be a step, so `@playerX`
        // fails in the loop below on "X".
        i = 7;
    } else {
        while (i < text.size() && isIdentChar(text[i])) t.name += text[i++];
        if (t.name.empty()) {
            error = "a target must start with a type name, #Name, tag:TAG or @player: \"" + text + "\"";
            return std::nullopt;
        }
        if (i < text.size() && text[i] == '[') {
            int k;
            if (!parseIndex(text, i, k)) {
                error = "a bad index in \"" + text + "\"";
                return std::nullopt;
            }
            t.index = k;
        }
    }
    // Each pass reads one "/k" or ".field" step with its optional "[n]", and either moves `i`
    // forward or returns, so the loop ends.
    while (i < text.size()) {
        TargetPath::Step s;
        if (text[i] == '/') {
            ++i;
            std::string num;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) num += text[i++];
            // The same nine-digit limit as in parseIndex keeps stoi from overflowing.
            if (num.empty() || num.size() > 9) {
                error = "\"/\" must be followed by a child index in \"" + text + "\"";
                return std::nullopt;
            }
            s.child = true;
            s.childIndex = std::stoi(num);
        } else if (text[i] == '.') {
            ++i;
            while (i < text.size() && isIdentChar(text[i])) s.field += text[i++];
            if (s.field.empty()) {
                error = "\".\" must be followed by a field name in \"" + text + "\"";
                return std::nullopt;
            }
            if (i < text.size() && text[i] == '[') {
                int k;
                if (!parseIndex(text, i, k)) {
                    error = "a bad index in \"" + text + "\"";
                    return std::nullopt;
                }
                s.element = k;
            }
        } else {
            error = "unexpected \"" + std::string(1, text[i]) + "\" in \"" + text + "\"";
            return std::nullopt;
        }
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

// `cur` is the current position. After a field step its object is null until the next step, or the
// end, reads the object out of the field.
ResolveResult resolveTarget(const TargetPath& t, World& world, const PlayerProvider& player) {
    Resolved cur;
    const TypeInfo* baseType = nullptr;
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
            // A missing provider is an Error, while a provider that returns null is NotFound,
            // since a player may appear later.
            if (!player) return error("@player is not available yet");
            cur.object = player();
            if (!cur.object) return notFound("no vehicle is driven by the player");
            break;
        case TargetPath::Base::Type: {
            baseType = TypeRegistry::instance().find(t.name);
            if (!baseType) return error("unknown type \"" + t.name + "\"");
            cur.type = baseType;
            // A static field needs no live component.
            bool staticFirst = !t.index && !t.steps.empty() && !t.steps[0].child &&
                               TypeRegistry::staticField(*baseType, t.steps[0].field);
            // Leaves component and object null; the first step below finds the static field again.
            // This works with no live component, or with several.
            if (staticFirst) break;
            if (t.index) {
                auto list = world.componentsOfType(*baseType, true);
                // Only the upper bound needs a test, as parsing refuses negatives. With 2 active
                // components, [2] is NotFound.
                if (*t.index >= static_cast<int>(list.size()))
                    return notFound(t.name + "[" + std::to_string(*t.index) + "]: only " +
                                    std::to_string(list.size()) + " active");
                cur.component = list[static_cast<std::size_t>(*t.index)];
            } else {
                // Counted in the world's index by type; only a single one is fetched.
                const std::size_t live = world.countOfType(*baseType);
                if (live == 0) return notFound("no live " + t.name);
                if (live > 1) return error(std::to_string(live) + " live " + t.name + " components: say which with [k]");
                // Reached only when the count is exactly 1. front() relies on this list and
                // countOfType agreeing.
                cur.component = world.componentsOfType(*baseType, false).front();
            }
            // Lets a "/k" step follow a type name, starting from the component's object.
            cur.object = &cur.component->gameObject();
            break;
        }
    }
    for (std::size_t s = 0; s < t.steps.size(); ++s) {
        const auto& step = t.steps[s];
        // In `Door.target/0`, the object held by `target` replaces the field before child 0 is
        // taken. An empty reference in the middle stops the walk as NotFound.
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
            continue;
        }
        // ".field": on the base component (first step of a Type target) or any component of the object.
        FieldRef ref;
        // Only a field directly after the type name is tied to that type. In `Door/0.open`, "open"
        // is searched on all components of child 0.
        if (s == 0 && baseType) {
            ref.type = baseType;
            ref.owner = cur.component;
            // An instance field is preferred; a static one is tried next and has no owner.
            ref.field = TypeRegistry::field(*baseType, step.field);
            if (!ref.field) {
                ref.field = TypeRegistry::staticField(*baseType, step.field);
                ref.owner = nullptr;
            }
            if (!ref.field) return error(baseType->name + " has no field \"" + step.field + "\"");
            // Without an owner, only a field whose `reset` is set may go on; any other stops here,
            // before it is read through a null owner.
            if (!ref.owner && !ref.field->reset) return notFound("no live " + baseType->name);
        } else {
            if (!cur.object) return error("a field needs an object before it");
            // The first component in order that has the field wins, even if others share the name.
            for (auto& c : cur.object->components()) {
                if (const FieldInfo* f = TypeRegistry::field(c->type(), step.field)) {
                    ref.type = &c->type();
                    ref.owner = c.get();
                    ref.field = f;
                    break;
                }
            }
            if (!ref.field) return error(cur.object->name + " has no component with a field \"" + step.field + "\"");
        }
        // An element is checked against the list's present size: in a list of 3, index 2 is the
        // last valid one and 3 is NotFound.
        if (step.element) {
            if (!ref.field->isList) return error(ref.describe() + " is not a list");
            ref.index = *step.element;
            if (ref.index >= ref.field->size(ref.owner))
                return notFound(ref.describe() + "[" + std::to_string(ref.index) + "] is past the end (" +
                                std::to_string(ref.field->size(ref.owner)) + " elements)");
        }
        cur.field = ref;
        cur.object = nullptr;
    }
    // Unlike in the middle of a path, a final field that holds no object is still Ok, with a null
    // object. A whole list without a chosen element also leaves the object null, as it names no
    // single one.
    if (cur.field && !cur.field->field->isList) {
        // The object a reference field holds, for commands that want an object.
        cur.object = objectOf(cur.field->get());
    } else if (cur.field && cur.field->index >= 0) {
        cur.object = objectOf(cur.field->get());
    }
    return {ResolveStatus::Ok, cur, {}};
}

}  // namespace cli
