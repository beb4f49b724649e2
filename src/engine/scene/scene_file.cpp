#include "engine/scene/scene_file.h"

#include <simdjson.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <unordered_map>

#include "engine/io/bounded_file.h"
#include "engine/scene/reflection.h"

namespace sc {

std::string SceneError::message() const {
    return file + ": " + (pointer.empty() ? std::string("/") : pointer) + ": expected " + expected;
}

namespace {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

std::string escapeKey(std::string_view k) {
    std::string out;
    for (char c : k) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

struct Fail {};  // unwinds the parser once `error` is filled

class Parser {
public:
    Parser(const std::string& file, SceneError& err) : file_(file), err_(err) {}

    SceneDesc run(element root) {
        object top = asObject(root, "", "a JSON object at the top");
        SceneDesc d;
        element nameEl;
        if (top["name"].get(nameEl) != simdjson::SUCCESS) fail("/name", "the scene's \"name\" string");
        d.name = std::string(asString(nameEl, "/name", "a string"));
        element objs;
        if (top["objects"].get(objs) != simdjson::SUCCESS) fail("/objects", "an \"objects\" array");
        array arr = asArray(objs, "/objects", "an array of objects");
        desc_ = &d;
        std::size_t i = 0;
        for (element o : arr) {
            int idx = readObject(o, "/objects/" + std::to_string(i++), -1, "");
            d.roots.push_back(idx);
        }
        for (auto& p : pending_) readComponent(p);
        return d;
    }

private:
    struct PendingComponent {
        int node;
        std::size_t slot;
        element json;
        std::string ptr;
    };

    [[noreturn]] void fail(const std::string& ptr, const std::string& expected) {
        err_ = {file_, ptr, expected};
        throw Fail{};
    }

    object asObject(element e, const std::string& ptr, const char* what) {
        object o;
        if (e.get(o) != simdjson::SUCCESS) fail(ptr, what);
        return o;
    }
    array asArray(element e, const std::string& ptr, const char* what) {
        array a;
        if (e.get(a) != simdjson::SUCCESS) fail(ptr, what);
        return a;
    }
    std::string_view asString(element e, const std::string& ptr, const char* what) {
        std::string_view s;
        if (e.get(s) != simdjson::SUCCESS) fail(ptr, what);
        return s;
    }
    bool asBool(element e, const std::string& ptr) {
        bool b;
        if (e.get(b) != simdjson::SUCCESS) fail(ptr, "true or false");
        return b;
    }
    double asNumber(element e, const std::string& ptr) {
        double d;
        if (e.type() == element_type::INT64) {
            int64_t i = 0;
            if (e.get(i) != simdjson::SUCCESS) fail(ptr, "a number");
            return static_cast<double>(i);
        }
        if (e.type() == element_type::UINT64) {
            uint64_t u = 0;
            if (e.get(u) != simdjson::SUCCESS) fail(ptr, "a number");
            return static_cast<double>(u);
        }
        if (e.get(d) != simdjson::SUCCESS) fail(ptr, "a number");
        return d;
    }
    int asInt(element e, const std::string& ptr) {
        double d = asNumber(e, ptr);
        if (std::floor(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            fail(ptr, "an integer");
        return static_cast<int>(d);
    }
    Vec3 asVec3(element e, const std::string& ptr) {
        array a = asArray(e, ptr, "an array of 3 numbers");
        if (a.size() != 3) fail(ptr, "an array of 3 numbers");
        float v[3];
        std::size_t i = 0;
        for (element x : a) {
            v[i] = static_cast<float>(asNumber(x, ptr + "/" + std::to_string(i)));
            ++i;
        }
        return {v[0], v[1], v[2]};
    }
    Color asColor(element e, const std::string& ptr) {
        array a = asArray(e, ptr, "an array of 3 or 4 numbers (r g b [a])");
        if (a.size() != 3 && a.size() != 4) fail(ptr, "an array of 3 or 4 numbers (r g b [a])");
        float v[4] = {1, 1, 1, 1};
        std::size_t i = 0;
        for (element x : a) {
            v[i] = static_cast<float>(asNumber(x, ptr + "/" + std::to_string(i)));
            ++i;
        }
        return {v[0], v[1], v[2], v[3]};
    }

    int readObject(element e, const std::string& ptr, int parent, const std::string& parentPath) {
        object o = asObject(e, ptr, "an object description");
        int idx = static_cast<int>(desc_->nodes.size());
        desc_->nodes.emplace_back();
        {
            ObjectDesc& n = desc_->nodes.back();
            n.parent = parent;
        }
        std::string path;
        for (auto field : o) {
            std::string key(field.key);
            std::string fp = ptr + "/" + escapeKey(key);
            ObjectDesc& n = desc_->nodes[static_cast<std::size_t>(idx)];
            if (key == "name") n.name = std::string(asString(field.value, fp, "a string"));
            else if (key == "tag") n.tag = std::string(asString(field.value, fp, "a string"));
            else if (key == "active") n.active = asBool(field.value, fp);
            else if (key == "persistent") n.persistent = asBool(field.value, fp);
            else if (key == "layer") n.layer = asInt(field.value, fp);
            else if (key == "position") n.position = asVec3(field.value, fp);
            else if (key == "rotation") n.rotation = asVec3(field.value, fp);
            else if (key == "scale") n.scale = asVec3(field.value, fp);
            else if (key != "components" && key != "children" && key != "comment")
                fail(fp, "one of name, tag, active, persistent, layer, position, rotation, scale, components, children");
        }
        if (desc_->nodes[static_cast<std::size_t>(idx)].name.empty()) fail(ptr + "/name", "a non-empty object name");
        path = parentPath + "/" + desc_->nodes[static_cast<std::size_t>(idx)].name;
        paths_.emplace(path, idx);  // first object with a path wins
        element comps;
        if (o["components"].get(comps) == simdjson::SUCCESS) {
            array a = asArray(comps, ptr + "/components", "an array of components");
            std::size_t i = 0;
            for (element c : a) {
                std::string cp = ptr + "/components/" + std::to_string(i);
                object co = asObject(c, cp, "a component description");
                element typeEl;
                if (co["type"].get(typeEl) != simdjson::SUCCESS) fail(cp + "/type", "a component \"type\"");
                std::string typeName(asString(typeEl, cp + "/type", "a type name"));
                const TypeInfo* t = TypeRegistry::instance().find(typeName);
                if (!t) fail(cp + "/type", "a registered component type, not \"" + typeName + "\"");
                if (!t->create) fail(cp + "/type", "a concrete component type (" + typeName + " is abstract)");
                ObjectDesc& n = desc_->nodes[static_cast<std::size_t>(idx)];
                n.components.push_back({});
                n.components.back().type = t;
                pending_.push_back({idx, n.components.size() - 1, c, cp});
                ++i;
            }
        }
        element kids;
        if (o["children"].get(kids) == simdjson::SUCCESS) {
            array a = asArray(kids, ptr + "/children", "an array of objects");
            std::size_t i = 0;
            for (element k : a) {
                int child = readObject(k, ptr + "/children/" + std::to_string(i++), idx, path);
                desc_->nodes[static_cast<std::size_t>(idx)].children.push_back(child);
            }
        }
        return idx;
    }

    int resolvePath(element e, const std::string& ptr) {
        if (e.type() == element_type::NULL_VALUE) return -1;
        std::string p(asString(e, ptr, "an object path (\"/Root/Child\") or null"));
        auto it = paths_.find(p);
        if (it == paths_.end()) fail(ptr, "the path of an object in this scene, not \"" + p + "\"");
        return it->second;
    }

    bool nodeHas(int node, const TypeInfo& t) const {
        for (auto& c : desc_->nodes[static_cast<std::size_t>(node)].components)
            if (c.type->isA(t)) return true;
        return false;
    }

    ValueDesc readScalar(const FieldInfo& f, element e, const std::string& ptr) {
        ValueDesc v;
        switch (f.kind) {
            case FieldKind::Bool: v.scalar = asBool(e, ptr); break;
            case FieldKind::Int: v.scalar = asInt(e, ptr); break;
            case FieldKind::Float: v.scalar = static_cast<float>(asNumber(e, ptr)); break;
            case FieldKind::String: v.scalar = std::string(asString(e, ptr, "a string")); break;
            case FieldKind::Asset:
                if (e.type() == element_type::NULL_VALUE) v.scalar = std::monostate{};
                else v.scalar = std::string(asString(e, ptr, "an asset path"));
                break;
            case FieldKind::Vec3: v.scalar = asVec3(e, ptr); break;
            case FieldKind::Color: v.scalar = asColor(e, ptr); break;
            case FieldKind::Enum: {
                std::string names;
                for (auto& n : f.enumNames) names += (names.empty() ? "" : ", ") + n;
                if (e.type() == element_type::STRING) {
                    std::string s(asString(e, ptr, "an enum name"));
                    for (std::size_t k = 0; k < f.enumNames.size(); ++k)
                        if (f.enumNames[k] == s) v.scalar = static_cast<int>(k);
                    if (std::holds_alternative<std::monostate>(v.scalar)) fail(ptr, "one of " + names);
                } else {
                    int i = asInt(e, ptr);
                    if (i < 0 || i >= static_cast<int>(f.enumNames.size())) fail(ptr, "one of " + names);
                    v.scalar = i;
                }
                break;
            }
            case FieldKind::ObjectRef: v.objectRef = resolvePath(e, ptr); break;
            case FieldKind::ComponentRef: {
                v.objectRef = resolvePath(e, ptr);
                const TypeInfo* want = TypeRegistry::instance().find(f.componentType);
                if (v.objectRef >= 0 && want && !nodeHas(v.objectRef, *want))
                    fail(ptr, "an object carrying a " + want->name);
                break;
            }
        }
        return v;
    }

    ValueDesc readValue(const FieldInfo& f, element e, const std::string& ptr) {
        if (!f.isList) return readScalar(f, e, ptr);
        array a = asArray(e, ptr, "an array");
        ValueDesc v;
        std::size_t i = 0;
        for (element x : a) v.list.push_back(readScalar(f, x, ptr + "/" + std::to_string(i++)));
        return v;
    }

    Value readArg(ArgKind k, element e, const std::string& ptr) {
        switch (k) {
            case ArgKind::Bool: return asBool(e, ptr);
            case ArgKind::Int: return asInt(e, ptr);
            case ArgKind::Float: return static_cast<float>(asNumber(e, ptr));
            case ArgKind::String: return std::string(asString(e, ptr, "a string"));
            case ArgKind::None: fail(ptr, "no \"arg\": the handler takes no argument");
        }
        return {};
    }

    BindingDesc readBinding(const EventInfo& ev, element e, const std::string& ptr) {
        object o = asObject(e, ptr, "a binding {target, type, handler[, arg]}");
        BindingDesc b;
        element t, ty, h, a;
        if (o["target"].get(t) != simdjson::SUCCESS) fail(ptr + "/target", "a \"target\" object path");
        b.target = resolvePath(t, ptr + "/target");
        if (b.target < 0) fail(ptr + "/target", "an object path, not null");
        if (o["type"].get(ty) != simdjson::SUCCESS) fail(ptr + "/type", "a component \"type\"");
        std::string typeName(asString(ty, ptr + "/type", "a type name"));
        b.type = TypeRegistry::instance().find(typeName);
        if (!b.type) fail(ptr + "/type", "a registered component type, not \"" + typeName + "\"");
        if (!nodeHas(b.target, *b.type)) fail(ptr + "/target", "an object carrying a " + typeName);
        if (o["handler"].get(h) != simdjson::SUCCESS) fail(ptr + "/handler", "a \"handler\" name");
        std::string hn(asString(h, ptr + "/handler", "a handler name"));
        b.handler = TypeRegistry::handler(*b.type, hn);
        if (!b.handler) fail(ptr + "/handler", "a handler of " + typeName + ", not \"" + hn + "\"");
        if (o["arg"].get(a) == simdjson::SUCCESS) {
            b.arg = readArg(b.handler->arg, a, ptr + "/arg");
            b.hasArg = true;
        } else if (b.handler->arg != ArgKind::None && b.handler->arg != ev.widgetArg) {
            fail(ptr + "/arg", std::string("an \"arg\" of kind ") + argKindName(b.handler->arg));
        }
        return b;
    }

    void readComponent(PendingComponent& p) {
        ComponentDesc& c = desc_->nodes[static_cast<std::size_t>(p.node)].components[p.slot];
        object co = asObject(p.json, p.ptr, "a component description");
        for (auto kv : co) {
            std::string key(kv.key);
            std::string kp = p.ptr + "/" + escapeKey(key);
            if (key == "type" || key == "comment") continue;
            if (key == "enabled") {
                c.enabled = asBool(kv.value, kp);
            } else if (key == "fields") {
                object fo = asObject(kv.value, kp, "an object of field values");
                for (auto fv : fo) {
                    std::string fname(fv.key);
                    std::string fp = kp + "/" + escapeKey(fname);
                    FieldDesc fd;
                    fd.field = TypeRegistry::field(*c.type, fname);
                    if (!fd.field) {
                        fd.field = TypeRegistry::staticField(*c.type, fname);
                        fd.isStatic = fd.field != nullptr;
                    }
                    if (!fd.field) fail(fp, "a field of " + c.type->name + ", not \"" + fname + "\"");
                    fd.value = readValue(*fd.field, fv.value, fp);
                    c.fields.push_back(std::move(fd));
                }
            } else if (key == "events") {
                object eo = asObject(kv.value, kp, "an object of event bindings");
                for (auto ev : eo) {
                    std::string ename(ev.key);
                    std::string ep = kp + "/" + escapeKey(ename);
                    EventDesc ed;
                    ed.event = TypeRegistry::event(*c.type, ename);
                    if (!ed.event) fail(ep, "an event of " + c.type->name + ", not \"" + ename + "\"");
                    array ba = asArray(ev.value, ep, "an array of bindings");
                    std::size_t i = 0;
                    for (element b : ba) ed.bindings.push_back(readBinding(*ed.event, b, ep + "/" + std::to_string(i++)));
                    c.events.push_back(std::move(ed));
                }
            } else {
                fail(kp, "one of type, enabled, fields, events");
            }
        }
    }

    const std::string& file_;
    SceneError& err_;
    SceneDesc* desc_ = nullptr;
    std::unordered_map<std::string, int> paths_;
    std::vector<PendingComponent> pending_;
};

}  // namespace

std::optional<SceneDesc> parseScene(std::string_view json, const std::string& file, SceneError& error) {
    simdjson::dom::parser parser;
    simdjson::padded_string padded(json);
    element root;
    auto err = parser.parse(padded).get(root);
    if (err) {
        error = {file, "", std::string("valid JSON (") + simdjson::error_message(err) + ")"};
        return std::nullopt;
    }
    try {
        Parser p(file, error);
        return p.run(root);
    } catch (const Fail&) {
        return std::nullopt;
    }
}

std::optional<SceneDesc> loadSceneFile(const std::filesystem::path& path, SceneError& error) {
    std::string why;
    auto text = readBoundedFile(path, kMaxSceneFileBytes, why);
    if (!text) {
        error = {path.string(), "", "a readable scene file (" + why + ")"};
        return std::nullopt;
    }
    return parseScene(*text, path.string(), error);
}

}  // namespace sc
