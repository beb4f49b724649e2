#pragma once
// Target resolution for scenario scripts.
//   Type            the object carrying the one live component of that type
//   Type[k]         the k-th live component of that type on an active object, in scene order
//   X.field         a field (static fields too); a field holding an object or a
//   X.field[i]      component names that object when more follows or an object is wanted
//   X/k             child k of the object named so far
//   #Name           an object by name (active or not; ambiguous is an error)
//   tag:TAG         the first active object with that tag, in scene order
//   @player         the vehicle the player drives (when a provider is installed)
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/scene/reflection.h"
#include "engine/scene/world.h"

namespace cli {

struct FieldRef {
    const sc::TypeInfo* type = nullptr;
    sc::Component* owner = nullptr;  // null for a static field
    const sc::FieldInfo* field = nullptr;
    int index = -1;  // element of a list field, or -1
    sc::Value get() const;
    bool set(const sc::Value& v) const;
    std::string describe() const;
};

struct TargetPath {
    enum class Base { Type, Name, Tag, Player } base = Base::Type;
    std::string name;          // type name, object name or tag
    std::optional<int> index;  // Type[k]
    struct Step {
        bool child = false;  // "/k" when true, else ".field[i]"
        int childIndex = 0;
        std::string field;
        std::optional<int> element;
    };
    std::vector<Step> steps;
};

// Syntax only; the error names what is wrong.
std::optional<TargetPath> parseTarget(const std::string& text, std::string& error);

struct Resolved {
    sc::Object* object = nullptr;        // when the target names an object
    std::optional<FieldRef> field;       // when the last step is a field
    sc::Component* component = nullptr;  // Type / Type[k] base with no steps
    const sc::TypeInfo* type = nullptr;  // the type named by the base, if any
};

enum class ResolveStatus { Ok, NotFound, Error };

struct ResolveResult {
    ResolveStatus status = ResolveStatus::Ok;
    Resolved value;
    std::string message;  // why it did not resolve
};

using PlayerProvider = std::function<sc::Object*()>;

ResolveResult resolveTarget(const TargetPath& t, sc::World& world, const PlayerProvider& player);

}  // namespace cli
