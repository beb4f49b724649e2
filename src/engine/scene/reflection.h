#pragma once
// Reflection: each component type describes itself once, in a register function,
// with its fields, static fields and public handlers. That one description serves
// the scene loader, UI bindings, Invoke by name, the scenario runner and the
// front-end's inspector.
//
//   void registerThing(TypeRegistry& r) {
//       r.add<Thing>("Thing")
//           .field("speed", &Thing::speed)
//           .staticField("count", &Thing::count, 0)
//           .computed("full", [](const Thing& t) { return t.fill >= 1; })  // read-only
//           .handler("Go", &Thing::Go);
//   }
//
// Field kinds follow the C++ member type: bool, int, float, std::string, Vec3,
// Color, AssetRef, an enum (named with EnumNames<E>), Handle<Object>, Handle<C>
// for a component type C, and std::vector of any of these.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/assert.h"
#include "engine/scene/value.h"

namespace sc {

class Component;
class Object;

// Several kinds share one form inside Value: Enum travels as an int, Asset as its path string, and
// ObjectRef and ComponentRef both as an object handle.
enum class FieldKind { Bool, Int, Float, String, Vec3, Color, Asset, Enum, ObjectRef, ComponentRef };

const char* fieldKindName(FieldKind k);

// Specialise for an enum used as a field: names in value order starting at 0.
template <class E>
struct EnumNames;

// Test isList before calling size or resize, which makeField leaves empty for scalars.
struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    bool isList = false;
    // std::type_index has no default constructor, so void marks a field that is not a component
    // reference.
    std::type_index componentType = typeid(void);  // for ComponentRef
    std::vector<std::string> enumNames;            // for Enum

    // Scalars: get/set the whole field. Lists: the element at index.
    // `owner` is null for static fields.
    std::function<Value(Component* owner, int index)> get;
    std::function<bool(Component* owner, int index, const Value& v)> set;  // false: wrong kind
    std::function<int(Component* owner)> size;                             // lists only
    std::function<void(Component* owner, int n)> resize;                   // lists only
    std::function<void()> reset;                                           // statics only
};

enum class ArgKind { None, Bool, Int, Float, String };
const char* argKindName(ArgKind k);

// arg tells a caller what kind to pass; call converts the value itself and discards whatever the
// method returns.
struct HandlerInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component& self, const Value& arg)> call;
};

struct Event;
struct EventInfo {
    std::string name;
    ArgKind widgetArg = ArgKind::None;  // the kind of value the widget passes
    std::function<Event&(Component*)> ref;
};

// The most components of a kind one scene file may hold (see scene_file.h):
// what a component costs beyond its own memory (a rigid body's contacts with
// every body it overlaps) is bounded by how many a file can ask for. Types
// that share one cap name the same SceneCap, through their base or directly.
struct SceneCap {
    const char* what;  // "rigid bodies"
    std::size_t most;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<FieldInfo> statics;
    std::vector<HandlerInfo> handlers;
    std::vector<EventInfo> events;
    const TypeInfo* base = nullptr;
    // The type (or a base between it and Component) overrides Update; only these
    // join the world's update list.
    bool hasUpdate = true;
    const SceneCap* sceneCap = nullptr;  // also counts for the types derived from it

    const FieldInfo* findField(std::string_view n) const;
    const FieldInfo* findStatic(std::string_view n) const;
    const HandlerInfo* findHandler(std::string_view n) const;
    const EventInfo* findEvent(std::string_view n) const;
    bool isA(const TypeInfo& other) const;
};

// Value conversion for one C++ field type.
template <class T, class = void>
struct FieldTraits;

// The primary template has no body, so a field type without a specialisation fails to compile.
template <>
struct FieldTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static Value to(const bool& v) { return v; }
    static bool from(const Value& v, bool& out);
};
template <>
struct FieldTraits<int> {
    static constexpr FieldKind kind = FieldKind::Int;
    static Value to(const int& v) { return v; }
    static bool from(const Value& v, int& out);
};
template <>
struct FieldTraits<float> {
    static constexpr FieldKind kind = FieldKind::Float;
    static Value to(const float& v) { return v; }
    static bool from(const Value& v, float& out);
};
template <>
struct FieldTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static Value to(const std::string& v) { return v; }
    static bool from(const Value& v, std::string& out);
};
template <>
struct FieldTraits<Vec3> {
    static constexpr FieldKind kind = FieldKind::Vec3;
    static Value to(const Vec3& v) { return v; }
    static bool from(const Value& v, Vec3& out);
};
template <>
struct FieldTraits<Color> {
    static constexpr FieldKind kind = FieldKind::Color;
    static Value to(const Color& v) { return v; }
    static bool from(const Value& v, Color& out);
};
template <>
struct FieldTraits<AssetRef> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static Value to(const AssetRef& v) { return v.path; }
    static bool from(const Value& v, AssetRef& out);
};
template <>
struct FieldTraits<Handle<Object>> {
    static constexpr FieldKind kind = FieldKind::ObjectRef;
    static Value to(const Handle<Object>& v) { return v; }
    static bool from(const Value& v, Handle<Object>& out);
};

// Component references are stored as Handle<C>; the value is the object.
Handle<Object> objectOfComponent(Component* c);
Component* findComponentOn(const Handle<Object>& o, std::type_index type);

// A component field is read and written as the object that carries it: to() gives the component's
// object, and from() searches the given object for a C.
template <class C>
struct FieldTraits<Handle<C>, std::enable_if_t<!std::is_same_v<C, Object>>> {
    static constexpr FieldKind kind = FieldKind::ComponentRef;
    static Value to(const Handle<C>& v) { return objectOfComponent(v.get()); }
    static bool from(const Value& v, Handle<C>& out) {
        if (std::holds_alternative<std::monostate>(v)) {
            out.reset();
            return true;
        }
        auto* h = std::get_if<Handle<Object>>(&v);
        if (!h) return false;
        // A null handle clears the reference, but a handle to a destroyed object gets past this
        // test, finds no component and returns false, leaving the old reference in place.
        if (h->isNull()) {
            out.reset();
            return true;
        }
        Component* c = findComponentOn(*h, typeid(C));
        if (!c) return false;
        out = Handle<C>(static_cast<C*>(c));
        return true;
    }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr FieldKind kind = FieldKind::Enum;
    static Value to(const E& v) { return static_cast<int>(v); }
    static bool from(const Value& v, E& out) {
        // An int is taken as the enum's numeric value. A string must equal a name exactly, and its
        // index becomes the value: with names Left and Right, "Right" gives 1.
        if (auto* i = std::get_if<int>(&v)) {
            out = static_cast<E>(*i);
            return true;
        }
        if (auto* s = std::get_if<std::string>(&v)) {
            const auto& names = EnumNames<E>::names;
            for (std::size_t k = 0; k < std::size(names); ++k) {
                if (*s == names[k]) {
                    out = static_cast<E>(k);
                    return true;
                }
            }
        }
        return false;
    }
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using Element = T;
};

// For a list, T is the element type. Enum names are appended, so call this once per FieldInfo.
template <class T>
void describeKind(FieldInfo& f) {
    f.kind = FieldTraits<T>::kind;
    if constexpr (FieldTraits<T>::kind == FieldKind::ComponentRef) {
        using C = std::remove_cvref_t<decltype(*std::declval<T>().get())>;
        f.componentType = typeid(C);
    }
    if constexpr (std::is_enum_v<T>) {
        for (const auto* n : EnumNames<T>::names) f.enumNames.emplace_back(n);
    }
}

// Builds a FieldInfo over an accessor returning T& for a given owner.
template <class T>
FieldInfo makeField(std::string name, std::function<T&(Component*)> ref) {
    FieldInfo f;
    f.name = std::move(name);
    if constexpr (IsVector<T>::value) {
        using E = typename IsVector<T>::Element;
        describeKind<E>(f);
        f.isList = true;
        f.get = [ref](Component* c, int i) -> Value {
            auto& vec = ref(c);
            // The index is checked as a signed int, so -1 is caught before the cast to size_t; a
            // miss reads as no value.
            if (i < 0 || i >= static_cast<int>(vec.size())) return std::monostate{};
            // std::vector<bool> yields a proxy object instead of a bool&, so it is turned into a
            // real bool first.
            if constexpr (std::is_same_v<E, bool>) {
                return static_cast<bool>(vec[static_cast<std::size_t>(i)]);
            } else {
                return FieldTraits<E>::to(vec[static_cast<std::size_t>(i)]);
            }
        };
        f.set = [ref](Component* c, int i, const Value& v) {
            auto& vec = ref(c);
            if (i < 0 || i >= static_cast<int>(vec.size())) return false;
            // Converting into a temporary serves std::vector<bool>, which has no bool& to pass to
            // from(), and keeps the element unchanged on failure.
            E tmp{};
            if (!FieldTraits<E>::from(v, tmp)) return false;
            vec[static_cast<std::size_t>(i)] = tmp;
            return true;
        };
        f.size = [ref](Component* c) { return static_cast<int>(ref(c).size()); };
        // A negative count empties the list; cast directly, -1 would ask for a huge size.
        f.resize = [ref](Component* c, int n) { ref(c).resize(static_cast<std::size_t>(n < 0 ? 0 : n)); };
    } else {
        describeKind<T>(f);
        f.get = [ref](Component* c, int) -> Value { return FieldTraits<T>::to(ref(c)); };
        // Converts straight into the live field, relying on from() to leave it alone when it
        // returns false.
        f.set = [ref](Component* c, int, const Value& v) { return FieldTraits<T>::from(v, ref(c)); };
    }
    return f;
}

template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // B may be a base of C, so a type can list an inherited member as its own.
    template <class T, class B>
        requires std::is_base_of_v<B, C>
    TypeBuilder& field(std::string name, T B::*member) {
        info_.fields.push_back(makeField<T>(std::move(name), [member](Component* c) -> T& {
            return static_cast<C*>(c)->*member;
        }));
        return *this;
    }

    // T is deduced from both the pointer and the default, so they must agree: a float static needs
    // 0.0f, not 0. Registering does not write the default; the variable keeps its value until
    // reset runs, and must outlive the entry.
    template <class T>
    TypeBuilder& staticField(std::string name, T* ptr, T defaultValue) {
        FieldInfo f = makeField<T>(std::move(name), [ptr](Component*) -> T& { return *ptr; });
        f.reset = [ptr, defaultValue] { *ptr = defaultValue; };
        info_.statics.push_back(std::move(f));
        return *this;
    }

    // A computed field: a getter `T(const C&)` and a setter `void(C&, const T&)`
    // in place of a member; with no setter (nullptr) every write is refused.
    // A field read with no owner reads as T's default.
    template <class Get, class Set = std::nullptr_t>
    TypeBuilder& computed(std::string name, Get get, Set set = nullptr) {
        using T = std::remove_cvref_t<std::invoke_result_t<Get&, const C&>>;
        FieldInfo f = computedField<T>(std::move(name), [get](Component* c) {
            return c ? T(get(static_cast<const C&>(*c))) : T{};
        });
        if constexpr (!std::is_null_pointer_v<Set>) {
            f.set = [set](Component* c, int, const Value& v) {
                T value{};
                if (!c || !FieldTraits<T>::from(v, value)) return false;
                set(static_cast<C&>(*c), value);
                return true;
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A computed class-wide field: read through `get` (`T()`), read-only, put back by `reset`.
    template <class Get>
    TypeBuilder& staticComputed(std::string name, Get get, std::function<void()> reset) {
        using T = std::remove_cvref_t<std::invoke_result_t<Get&>>;
        FieldInfo f = computedField<T>(std::move(name), [get](Component*) { return T(get()); });
        f.reset = std::move(reset);
        info_.statics.push_back(std::move(f));
        return *this;
    }

    template <class R, class B>
        requires std::is_base_of_v<B, C>
    TypeBuilder& handler(std::string name, R (B::*fn)()) {
        info_.handlers.push_back({std::move(name), ArgKind::None,
                                  [fn](Component& self, const Value&) { (static_cast<C&>(self).*fn)(); }});
        return *this;
    }
    // A may be a const reference; stripping it lets a method taking const std::string& count as a
    // string handler.
    template <class R, class B, class A>
        requires std::is_base_of_v<B, C>
    TypeBuilder& handler(std::string name, R (B::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        HandlerInfo h;
        h.name = std::move(name);
        // The branch is chosen while compiling. sizeof(Arg) == 0 depends on Arg, so the final
        // assert fires only for an unsupported type.
        if constexpr (std::is_same_v<Arg, bool>) h.arg = ArgKind::Bool;
        else if constexpr (std::is_same_v<Arg, int>) h.arg = ArgKind::Int;
        else if constexpr (std::is_same_v<Arg, float>) h.arg = ArgKind::Float;
        else if constexpr (std::is_same_v<Arg, std::string>) h.arg = ArgKind::String;
        else static_assert(sizeof(Arg) == 0, "handlers take no argument or one bool, int, float or string");
        h.call = [fn](Component& self, const Value& v) {
            // a starts at false, zero or empty and keeps that when v does not convert: an int
            // handler given 3.0 gets 3, given 3.5 gets 0.
            Arg a{};
            FieldTraits<Arg>::from(v, a);
            (static_cast<C&>(self).*fn)(a);
        };
        info_.handlers.push_back(std::move(h));
        return *this;
    }

    // Long registrations as tables: fields of one C++ type, or handlers of no argument.
    template <class T>
    struct Named {
        const char* name;
        T C::*member;
    };
    template <class T, std::size_t N>
    TypeBuilder& fields(const Named<T> (&list)[N]) {
        for (const Named<T>& f : list) field(f.name, f.member);
        return *this;
    }
    struct NamedHandler {
        const char* name;
        void (C::*fn)();
    };
    template <std::size_t N>
    TypeBuilder& handlers(const NamedHandler (&list)[N]) {
        for (const NamedHandler& h : list) handler(h.name, h.fn);
        return *this;
    }

    // A handler written out: what it takes, and the call with the widget's or
    // the script's value (one of `arg`'s kind, or none).
    TypeBuilder& handler(std::string name, ArgKind arg, std::function<void(C& self, const Value& v)> call) {
        info_.handlers.push_back({std::move(name), arg, [call = std::move(call)](Component& self, const Value& v) {
                                      call(static_cast<C&>(self), v);
                                  }});
        return *this;
    }

    template <class B>
        requires std::is_base_of_v<B, C>
    TypeBuilder& event(std::string name, Event B::*member, ArgKind widgetArg = ArgKind::None) {
        info_.events.push_back({std::move(name), widgetArg, [member](Component* c) -> Event& {
                                    return static_cast<C*>(c)->*member;
                                }});
        return *this;
    }

    // Inherit the fields and handlers of a registered base type.
    TypeBuilder& base(const TypeInfo& b) {
        info_.base = &b;
        return *this;
    }

    // At most cap.most components of this type (and of its derived types) in
    // one scene file; a file with more is refused.
    TypeBuilder& sceneCap(const SceneCap& cap) {
        info_.sceneCap = &cap;
        return *this;
    }

private:
    template <class T, class Read>
    static FieldInfo computedField(std::string name, Read read) {
        static_assert(!IsVector<T>::value, "a computed field holds one value");
        FieldInfo f;
        f.name = std::move(name);
        describeKind<T>(f);
        f.get = [read](Component* c, int) -> Value { return FieldTraits<T>::to(read(c)); };
        f.set = [](Component*, int, const Value&) { return false; };
        return f;
    }

    TypeInfo& info_;
};

// Owns the descriptions; the two maps only point into types_. Register a base type before its
// derived types, since base() needs its TypeInfo.
class TypeRegistry {
public:
    static TypeRegistry& instance();

    template <class C>
    TypeBuilder<C> add(std::string name) {
        TypeInfo& info = addType(std::move(name), typeid(C));
        // make_unique cannot build an abstract class, so create stays empty there and must be
        // tested before use.
        if constexpr (!std::is_abstract_v<C>) info.create = [] { return std::make_unique<C>(); };
        // A pointer to an inherited member has the type of the class that declares it. Without an
        // override, &C::Update is a void (Component::*)(), giving false; if C or a class between
        // declares Update, the type names that class, giving true.
        info.hasUpdate = !std::is_same_v<decltype(&C::Update), void (Component::*)()>;
        return TypeBuilder<C>(info);
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    template <class C>
    const TypeInfo& get() const {
        const TypeInfo* t = find(typeid(C));
        SC_ASSERT(t, "component type is not registered");
        return *t;
    }
    std::vector<const TypeInfo*> all() const;

    // Field / handler lookup that walks base types.
    static const FieldInfo* field(const TypeInfo& t, std::string_view name);
    static const HandlerInfo* handler(const TypeInfo& t, std::string_view name);
    static const EventInfo* event(const TypeInfo& t, std::string_view name);
    static const FieldInfo* staticField(const TypeInfo& t, std::string_view name);

    // Puts every static field of every type back to its default.
    void resetStatics();

private:
    TypeInfo& addType(std::string name, std::type_index type);
    // Each description is a separate heap object, so pointers held in the maps, base links and
    // components survive growth of the vector.
    std::vector<std::unique_ptr<TypeInfo>> types_;
    // is_transparent here and std::equal_to<> in the map together permit lookup without building a
    // std::string; the standard gives a string and its view equal hashes.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> byName_;  // found by string_view
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

}  // namespace sc
