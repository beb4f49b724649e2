/*
 * Turns type-erased values into text and into typed C++ fields, and keeps the registry that finds
 * component types by name or by C++ type. Conversion follows one rule: from() writes its output
 * and returns true, or returns false with the output untouched, so a setter can aim it straight at
 * a live field. TypeInfo's own find functions search a single type, while the registry's static
 * lookups repeat them up the base chain. A TypeInfo is created once per C++ type and reused on
 * re-registration, which keeps pointers to it and isA() comparisons valid.
 */
#include "engine/scene/reflection.h"

#include <cmath>
#include <sstream>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace sc {

const char* fieldKindName(FieldKind k) {
    switch (k) {
        case FieldKind::Bool: return "bool";
        case FieldKind::Int: return "int";
        case FieldKind::Float: return "float";
        case FieldKind::String: return "string";
        case FieldKind::Vec3: return "vector";
        case FieldKind::Color: return "color";
        case FieldKind::Asset: return "asset";
        case FieldKind::Enum: return "enum";
        case FieldKind::ObjectRef: return "object";
        case FieldKind::ComponentRef: return "component";
    }
    return "?";
}

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "none";
        case ArgKind::Bool: return "bool";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::String: return "string";
    }
    return "?";
}

std::string describe(const Value& v) {
    // std::visit needs a call operator that accepts every alternative of Value, so a new
    // alternative needs one here.
    struct V {
        std::string operator()(std::monostate) const { return "none"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const {
            // The stream prints 0.5 as 0.5, where std::to_string would give 0.500000.
            std::ostringstream os;
            os << f;
            return os.str();
        }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(Vec3 p) const {
            std::ostringstream os;
            os << p.x << " " << p.y << " " << p.z;
            return os.str();
        }
        std::string operator()(Color c) const {
            std::ostringstream os;
            os << c.r << " " << c.g << " " << c.b << " " << c.a;
            return os.str();
        }
        std::string operator()(const Handle<Object>& h) const {
            Object* o = h.get();
            // An empty pointer has two causes, told apart here: a handle that refers to nothing,
            // and one whose object has gone.
            if (!o) return h.isNull() ? "none" : "destroyed";
            return o->path();
        }
    };
    return std::visit(V{}, v);
}

bool FieldTraits<bool>::from(const Value& v, bool& out) {
    if (auto* b = std::get_if<bool>(&v)) { out = *b; return true; }
    if (auto* i = std::get_if<int>(&v)) { out = *i != 0; return true; }
    return false;
}
bool FieldTraits<int>::from(const Value& v, int& out) {
    if (auto* i = std::get_if<int>(&v)) { out = *i; return true; }
    if (auto* b = std::get_if<bool>(&v)) { out = *b ? 1 : 0; return true; }
    if (auto* f = std::get_if<float>(&v)) {
        // Takes whole numbers only: 3.0 becomes 3, 3.5 is refused. The bound stays below the
        // 32-bit int maximum of 2147483647 so the cast is defined; NaN fails the first test and
        // infinity the second.
        if (std::floor(*f) == *f && std::fabs(*f) < 2.1e9f) { out = static_cast<int>(*f); return true; }
    }
    return false;
}
bool FieldTraits<float>::from(const Value& v, float& out) {
    if (auto* f = std::get_if<float>(&v)) { out = *f; return true; }
    // Ints above 2^24 may round: 16777217 becomes 16777216.
    if (auto* i = std::get_if<int>(&v)) { out = static_cast<float>(*i); return true; }
    return false;
}
bool FieldTraits<std::string>::from(const Value& v, std::string& out) {
    if (auto* s = std::get_if<std::string>(&v)) { out = *s; return true; }
    return false;
}
bool FieldTraits<Vec3>::from(const Value& v, Vec3& out) {
    if (auto* p = std::get_if<Vec3>(&v)) { out = *p; return true; }
    return false;
}
bool FieldTraits<Color>::from(const Value& v, Color& out) {
    if (auto* c = std::get_if<Color>(&v)) { out = *c; return true; }
    return false;
}
bool FieldTraits<AssetRef>::from(const Value& v, AssetRef& out) {
    if (auto* s = std::get_if<std::string>(&v)) { out.path = *s; return true; }
    // No value means no asset, so the path is emptied and the call succeeds.
    if (std::holds_alternative<std::monostate>(v)) { out.path.clear(); return true; }
    return false;
}
bool FieldTraits<Handle<Object>>::from(const Value& v, Handle<Object>& out) {
    if (auto* h = std::get_if<Handle<Object>>(&v)) { out = *h; return true; }
    if (std::holds_alternative<std::monostate>(v)) { out.reset(); return true; }
    return false;
}

// A null component yields a null handle, which describe() prints as none.
Handle<Object> objectOfComponent(Component* c) { return c ? Handle<Object>(&c->gameObject()) : Handle<Object>{}; }

Component* findComponentOn(const Handle<Object>& h, std::type_index type) {
    Object* o = h.get();
    return o ? o->getComponent(type) : nullptr;
}

// Linear search of this type's own list; the returned pointer goes stale when fields grows or is
// cleared.
const FieldInfo* TypeInfo::findField(std::string_view n) const {
    for (const auto& f : fields) if (f.name == n) return &f;
    return nullptr;
}
const FieldInfo* TypeInfo::findStatic(std::string_view n) const {
    for (const auto& f : statics) if (f.name == n) return &f;
    return nullptr;
}
const HandlerInfo* TypeInfo::findHandler(std::string_view n) const {
    for (const auto& h : handlers) if (h.name == n) return &h;
    return nullptr;
}
const EventInfo* TypeInfo::findEvent(std::string_view n) const {
    for (const auto& e : events) if (e.name == n) return &e;
    return nullptr;
}
bool TypeInfo::isA(const TypeInfo& other) const {
    // Compares addresses, which works because the registry holds one TypeInfo per C++ type. The
    // walk starts at the type itself, so a type is also its own match.
    for (const TypeInfo* t = this; t; t = t->base) if (t == &other) return true;
    return false;
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry r;
    return r;
}

// When the C++ type is already known, its TypeInfo is refilled in place, so base links and the
// components' type_ pointers to it still hold; it keeps its first name.
TypeInfo& TypeRegistry::addType(std::string name, std::type_index type) {
    auto it = byType_.find(type);
    if (it != byType_.end()) {
        // Registering again (another test's set-up): start the description afresh.
        TypeInfo& t = *it->second;
        // Left in place, the old entries would come first in the linear searches and be found
        // instead of the new ones.
        t.fields.clear();
        t.statics.clear();
        t.handlers.clear();
        t.events.clear();
        return t;
    }
    SC_ASSERT(!byName_.count(name), "two component types share a name");
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    // Taken before the move below empties info.
    TypeInfo* raw = info.get();
    types_.push_back(std::move(info));
    byName_[raw->name] = raw;
    byType_[type] = raw;
    return *raw;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// The result is in order of first registration.
std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types_) out.push_back(t.get());
    return out;
}

// Starts at the type itself, so a field declared on a derived type hides a base field of the same
// name.
const FieldInfo* TypeRegistry::field(const TypeInfo& t, std::string_view name) {
    for (const TypeInfo* c = &t; c; c = c->base) {
        if (auto* f = c->findField(name)) return f;
    }
    return nullptr;
}

const HandlerInfo* TypeRegistry::handler(const TypeInfo& t, std::string_view name) {
    for (const TypeInfo* c = &t; c; c = c->base) {
        if (auto* h = c->findHandler(name)) return h;
    }
    return nullptr;
}

const EventInfo* TypeRegistry::event(const TypeInfo& t, std::string_view name) {
    for (const TypeInfo* c = &t; c; c = c->base) {
        if (auto* e = c->findEvent(name)) return e;
    }
    return nullptr;
}

const FieldInfo* TypeRegistry::staticField(const TypeInfo& t, std::string_view name) {
    for (const TypeInfo* c = &t; c; c = c->base) {
        if (auto* f = c->findStatic(name)) return f;
    }
    return nullptr;
}

void TypeRegistry::resetStatics() {
    for (auto& t : types_) {
        for (auto& f : t->statics) {
            // makeField leaves reset empty and staticField fills it in; calling an empty
            // std::function would throw.
            if (f.reset) f.reset();
        }
    }
}

}  // namespace sc
