#pragma once
// Scene files: JSON in content/scenes/. A file is parsed and checked against the
// registered component types in full before anything is created, so a bad file
// is refused whole, with its path, the JSON pointer of the fault and what was
// expected, and the running game loses nothing.
//
// {
//   "name": "Main",
//   "objects": [ {
//       "name": "Canvas", "tag": "", "active": true, "persistent": false,
//       "position": [x,y,z], "rotation": [x,y,z] (Euler degrees, z then x then y),
//       "scale": [x,y,z],
//       "components": [ { "type": "Button", "enabled": true,
//                         "fields": { "interactable": true, "target": "/Canvas/Panel" },
//                         "events": { "onClick": [ { "target": "/Canvas", "type": "MainMenu",
//                                                   "handler": "PlayGame", "arg": 3 } ] } } ],
//       "children": [ ... ] } ]
// }
// References name an object by its absolute path in the same scene ("/Root/Child");
// a component reference finds the field's component type on that object; null clears.
//
// What one file may cost is bounded: at most kMaxSceneObjects objects, and at
// most a type's SceneCap of the capped component types (rigid bodies and
// colliders, see physics.h). A file past a cap is refused like any bad file,
// naming the cap.
#include <filesystem>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/block_arena.h"
#include "engine/core/math.h"
#include "engine/scene/value.h"

namespace sc {

inline constexpr std::size_t kMaxSceneObjects = 65536;

struct TypeInfo;
struct FieldInfo;
struct EventInfo;
struct HandlerInfo;

// A scene's description lives in one arena that it owns (`SceneDesc::arena`):
// its thousands of small lists are carved from a few blocks and go back in one
// piece with the description. Each part takes the arena's resource when built
// in place; built on its own, a part uses the heap as usual.
using DescResource = std::pmr::memory_resource*;

struct ValueDesc {
    Value scalar;        // for non-reference kinds
    int objectRef = -1;  // node index for references; -1 = none
    std::pmr::vector<ValueDesc> list;

    ValueDesc() = default;
    explicit ValueDesc(DescResource r) : list(r) {}
};

struct FieldDesc {
    const FieldInfo* field = nullptr;
    bool isStatic = false;
    ValueDesc value;

    FieldDesc() = default;
    explicit FieldDesc(DescResource r) : value(r) {}
};

struct BindingDesc {
    int target = -1;
    const TypeInfo* type = nullptr;
    const HandlerInfo* handler = nullptr;
    Value arg;
    bool hasArg = false;
};

struct EventDesc {
    const EventInfo* event = nullptr;
    std::pmr::vector<BindingDesc> bindings;

    EventDesc() = default;
    explicit EventDesc(DescResource r) : bindings(r) {}
};

struct ComponentDesc {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::pmr::vector<FieldDesc> fields;
    std::pmr::vector<EventDesc> events;

    ComponentDesc() = default;
    explicit ComponentDesc(DescResource r) : fields(r), events(r) {}
};

struct ObjectDesc {
    std::string name;
    std::string tag;
    bool active = true;
    bool persistent = false;
    int layer = 0;
    Vec3 position{};
    Vec3 rotation{};
    Vec3 scale{1, 1, 1};
    int parent = -1;
    std::pmr::vector<int> children;
    std::pmr::vector<ComponentDesc> components;

    ObjectDesc() = default;
    explicit ObjectDesc(DescResource r) : children(r), components(r) {}
};

struct SceneDesc {
    // First, so that it goes last: everything below is carved from it.
    std::unique_ptr<BlockArena> arena = std::make_unique<BlockArena>();
    std::string name;
    std::pmr::vector<ObjectDesc> nodes{arena.get()};
    std::pmr::vector<int> roots{arena.get()};

    SceneDesc() = default;
    SceneDesc(SceneDesc&&) = default;
    // A list keeps the arena it was built with, so assigning member by member
    // would copy into an arena about to go: the old description goes whole and
    // this one takes the other's arena with its lists.
    SceneDesc& operator=(SceneDesc&& other) noexcept {
        if (this != &other) {
            std::destroy_at(this);
            std::construct_at(this, std::move(other));
        }
        return *this;
    }
};

struct SceneError {
    std::string file;
    std::string pointer;
    std::string expected;
    std::string message() const;
};

// Parses and checks a scene file's text. `file` names it in errors.
std::optional<SceneDesc> parseScene(std::string_view json, const std::string& file, SceneError& error);
std::optional<SceneDesc> loadSceneFile(const std::filesystem::path& path, SceneError& error);

}  // namespace sc
