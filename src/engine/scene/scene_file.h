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
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/value.h"

namespace sc {

struct TypeInfo;
struct FieldInfo;
struct EventInfo;
struct HandlerInfo;

struct ValueDesc {
    Value scalar;        // for non-reference kinds
    int objectRef = -1;  // node index for references; -1 = none
    std::vector<ValueDesc> list;
};

struct FieldDesc {
    const FieldInfo* field = nullptr;
    bool isStatic = false;
    ValueDesc value;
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
    std::vector<BindingDesc> bindings;
};

struct ComponentDesc {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<FieldDesc> fields;
    std::vector<EventDesc> events;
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
    std::vector<int> children;
    std::vector<ComponentDesc> components;
};

struct SceneDesc {
    std::string name;
    std::vector<ObjectDesc> nodes;
    std::vector<int> roots;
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
