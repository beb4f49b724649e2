#include "engine/scene/scene_file.h"

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/io/bounded_file.h"
#include "engine/scene/reflection.h"

namespace sc {

// An empty pointer means the whole document and is shown as "/", as in "main.json: /: expected
// valid JSON (...)".
std::string SceneError::message() const {
    return file + ": " + (pointer.empty() ? std::string("/") : pointer) + ": expected " + expected;
}

namespace {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

// A JSON pointer separates steps with '/' and starts escapes with '~', so "a/b~c" becomes
// "a~1b~0c". Going character by character keeps a freshly written '~' from being escaped again.
std::string escapeKey(std::string_view k) {
    std::string out;
    for (char c : k) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// Where the parser is, as a chain of steps up to the top of the document. The
// JSON pointer text is only written out when something is refused.
struct Path {
    const Path* parent = nullptr;  // null: the document itself, or the component below
    std::string_view key;          // a member name, unless isIndex
    std::size_t index = 0;
    bool isIndex = false;
    // Set for the component `index` of object `node` of an object tree already read.
    const SceneDesc* tree = nullptr;
    int node = -1;

    // Starts a path for the second pass, when the chain of steps that led to the component has
    // left the stack. The text can still be rebuilt from the tree, which must outlive the path.
    static Path component(const SceneDesc& tree, int node, std::size_t slot) {
        return {nullptr, {}, slot, true, &tree, node};
    }
    // The new step points at this one instead of copying it, so the left-hand path must outlive
    // the result. A temporary will do as a call argument, since it lasts until the call is over.
    Path operator/(std::string_view k) const { return {this, k, 0, false}; }
    Path operator/(std::size_t i) const { return {this, {}, i, true}; }
    std::string str() const {
        // Slot 1 on the first child of the third root gives "/objects/2/children/0/components/1".
        if (tree) return objectPointer(node) + "/components/" + std::to_string(index);
        if (!parent) return {};
        return parent->str() + "/" + (isIndex ? std::to_string(index) : escapeKey(key));
    }

private:
    // "/objects/i/children/j/..." of a node of the tree.
    std::string objectPointer(int n) const {
        // Finds n's position by searching its parent's child list, or the roots. An index enters
        // those lists only after its whole subtree has been read, so this works in the second
        // pass, not while the tree grows.
        const ObjectDesc& o = tree->nodes[static_cast<std::size_t>(n)];
        const auto& among = o.parent >= 0 ? tree->nodes[static_cast<std::size_t>(o.parent)].children : tree->roots;
        const auto at = std::to_string(std::find(among.begin(), among.end(), n) - among.begin());
        return (o.parent >= 0 ? objectPointer(o.parent) + "/children/" : std::string("/objects/")) + at;
    }
};

struct Fail {};  // unwinds the parser once `error` is filled

class Parser {
public:
    Parser(const std::string& file, SceneError& err) : file_(file), err_(err) {}

    SceneDesc run(element root) {
        const Path doc{};
        object top = asObject(root, doc, "a JSON object at the top");
        SceneDesc d;
        element nameEl;
        if (top["name"].get(nameEl) != simdjson::SUCCESS) fail(doc / "name", "the scene's \"name\" string");
        d.name = asString(nameEl, doc / "name", "a string");
        element objs;
        if (top["objects"].get(objs) != simdjson::SUCCESS) fail(doc / "objects", "an \"objects\" array");
        const Path objects = doc / "objects";
        array arr = asArray(objs, objects, "an array of objects");
        // The helpers reach the description through desc_, so it has to be set before the first
        // readObject.
        desc_ = &d;
        std::size_t i = 0;
        for (element o : arr) {
            int idx = readObject(o, objects / i++, -1);
            d.roots.push_back(idx);
        }
        // From here on the nodes and their component lists no longer grow, so references into them
        // hold, and a path can be resolved wherever its object stands in the file.
        for (auto& p : pending_) readComponent(p);
        return d;
    }

private:
    // Holds numbers instead of a pointer to the ComponentDesc, because the vectors may move their
    // elements while the tree is being read. The element is good for as long as the simdjson
    // parser lives.
    struct PendingComponent {
        int node;
        std::size_t slot;
        element json;
    };

    // A file names few types many times over: the last ones found are asked first.
    const TypeInfo* findType(std::string_view name) {
        for (const TypeInfo* t : recentTypes_)
            if (t->name == name) return t;
        const TypeInfo* t = TypeRegistry::instance().find(name);
        if (t) {
            // New finds go to the front and a hit moves nothing, so a ninth type drops the one
            // found earliest. Failed lookups are not kept.
            if (recentTypes_.size() == 8) recentTypes_.pop_back();
            recentTypes_.insert(recentTypes_.begin(), t);
        }
        return t;
    }

    // Refuses the file. What was expected is written out from its parts only
    // here, off the way of a file that is read in full.
    template <class... Parts>
    [[noreturn, gnu::cold, gnu::noinline]] void fail(const Path& ptr, const Parts&... expected) {
        std::string text;
        (text.append(std::string_view(expected)), ...);
        // The pointer text is built before the throw, because unwinding destroys the Path steps on
        // the callers' stacks that ptr leads through.
        err_ = {file_, ptr.str(), std::move(text)};
        throw Fail{};
    }

    object asObject(element e, const Path& ptr, const char* what) {
        object o;
        if (e.get(o) != simdjson::SUCCESS) fail(ptr, what);
        return o;
    }
    array asArray(element e, const Path& ptr, const char* what) {
        array a;
        if (e.get(a) != simdjson::SUCCESS) fail(ptr, what);
        return a;
    }
    std::string_view asString(element e, const Path& ptr, const char* what) {
        std::string_view s;
        if (e.get(s) != simdjson::SUCCESS) fail(ptr, what);
        return s;
    }
    bool asBool(element e, const Path& ptr) {
        bool b;
        if (e.get(b) != simdjson::SUCCESS) fail(ptr, "true or false");
        return b;
    }
    // simdjson hands integers over as doubles too.
    double asNumber(element e, const Path& ptr) {
        double d;
        if (e.get(d) != simdjson::SUCCESS) fail(ptr, "a number");
        return d;
    }
    // Accepts whole numbers however they are written: 3 and 3.0 both give 3, while 2.5 fails the
    // floor test and 3000000000 the range test. The range comes before the cast, since converting
    // a double that doesn't fit is undefined.
    int asInt(element e, const Path& ptr) {
        double d = asNumber(e, ptr);
        if (std::floor(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            fail(ptr, "an integer");
        return static_cast<int>(d);
    }
    Vec3 asVec3(element e, const Path& ptr) {
        array a = asArray(e, ptr, "an array of 3 numbers");
        if (a.size() != 3) fail(ptr, "an array of 3 numbers");
        float v[3];
        std::size_t i = 0;
        for (element x : a) {
            v[i] = static_cast<float>(asNumber(x, ptr / i));
            ++i;
        }
        return {v[0], v[1], v[2]};
    }
    Color asColor(element e, const Path& ptr) {
        array a = asArray(e, ptr, "an array of 3 or 4 numbers (r g b [a])");
        if (a.size() != 3 && a.size() != 4) fail(ptr, "an array of 3 or 4 numbers (r g b [a])");
        // Alpha starts at 1, so [0.2, 0.4, 0.6] reads as (0.2, 0.4, 0.6, 1).
        float v[4] = {1, 1, 1, 1};
        std::size_t i = 0;
        for (element x : a) {
            v[i] = static_cast<float>(asNumber(x, ptr / i));
            ++i;
        }
        return {v[0], v[1], v[2], v[3]};
    }

    ObjectDesc& node(int idx) { return desc_->nodes[static_cast<std::size_t>(idx)]; }
    // Where the description's lists are carved from.
    DescResource mem() const { return desc_->arena.get(); }

    int readObject(element e, const Path& ptr, int parent) {
        object o = asObject(e, ptr, "an object description");
        const int idx = static_cast<int>(desc_->nodes.size());
        if (desc_->nodes.size() == kMaxSceneObjects) overCap(ptr, kMaxSceneObjects, "objects");
        desc_->nodes.emplace_back(mem()).parent = parent;
        element comps, kids;
        bool hasComps = false, hasKids = false;
        for (auto field : o) {
            const std::string_view key = field.key;
            const Path fp = ptr / key;
            ObjectDesc& n = node(idx);
            if (key == "name") n.name = asString(field.value, fp, "a string");
            else if (key == "tag") n.tag = asString(field.value, fp, "a string");
            else if (key == "active") n.active = asBool(field.value, fp);
            else if (key == "persistent") n.persistent = asBool(field.value, fp);
            else if (key == "layer") n.layer = asInt(field.value, fp);
            else if (key == "position") n.position = asVec3(field.value, fp);
            else if (key == "rotation") n.rotation = asVec3(field.value, fp);
            else if (key == "scale") n.scale = asVec3(field.value, fp);
            else if (key == "components" && !hasComps) {
                comps = field.value;
                hasComps = true;
            } else if (key == "children" && !hasKids) {
                kids = field.value;
                hasKids = true;
            } else if (key != "components" && key != "children" && key != "comment")
                fail(fp, "one of name, tag, active, persistent, layer, position, rotation, scale, components, children");
        }
        if (node(idx).name.empty()) fail(ptr / "name", "a non-empty object name");
        if (hasComps) readComponentTypes(idx, comps, ptr / "components");
        if (hasKids) readChildren(idx, kids, ptr / "children");
        return idx;
    }

    // The components' types; their fields and events wait for the whole tree.
    void readComponentTypes(int idx, element comps, const Path& ptr) {
        array a = asArray(comps, ptr, "an array of components");
        node(idx).components.reserve(a.size());
        std::size_t i = 0;
        for (element c : a) {
            const Path cp = ptr / i++;
            object co = asObject(c, cp, "a component description");
            element typeEl;
            if (co["type"].get(typeEl) != simdjson::SUCCESS) fail(cp / "type", "a component \"type\"");
            const std::string_view typeName = asString(typeEl, cp / "type", "a type name");
            const TypeInfo* t = findType(typeName);
            if (!t) fail(cp / "type", "a registered component type, not \"", typeName, "\"");
            if (!t->create) fail(cp / "type", "a concrete component type (", typeName, " is abstract)");
            countCapped(*t, cp);
            auto& list = node(idx).components;
            list.emplace_back(mem()).type = t;
            pending_.push_back({idx, list.size() - 1, c});
        }
    }

    void readChildren(int idx, element kids, const Path& ptr) {
        array a = asArray(kids, ptr, "an array of objects");
        node(idx).children.reserve(a.size());
        std::size_t i = 0;
        for (element k : a) {
            // readObject may grow nodes and move this object, so its child list is looked up again
            // for each push and not held by reference.
            const int child = readObject(k, ptr / i++, idx);
            node(idx).children.push_back(child);
        }
    }

    // Gives -1 for null and a node index for a path that is found. The leading '/' is dropped
    // before the search, so "/Root/Child" is looked up as "Root/Child". It needs the finished
    // tree, so it belongs to the second pass.
    int resolvePath(element e, const Path& ptr) {
        if (e.type() == element_type::NULL_VALUE) return -1;
        std::string_view p = asString(e, ptr, "an object path (\"/Root/Child\") or null");
        int found = p.size() > 1 && p[0] == '/' ? findPath(desc_->roots, p.substr(1)) : -1;
        if (found < 0) fail(ptr, "the path of an object in this scene, not \"", p, "\"");
        return found;
    }

    // The first object in file order whose path below `among` is `rest` ("A/B").
    int findPath(const std::pmr::vector<int>& among, std::string_view rest) const {
        for (int k : among) {
            const std::string& name = desc_->nodes[static_cast<std::size_t>(k)].name;
            // The cheap tests first: the name must end where rest ends or at a '/'.
            if (rest.size() < name.size() || (rest.size() > name.size() && rest[name.size()] != '/')) continue;
            if (rest.compare(0, name.size(), name) != 0) continue;
            if (rest.size() == name.size()) return k;
            // For "A/B" and an object "A" the search goes on with "B" among its children. If that
            // fails the loop carries on, so a later sibling also named "A" gets its turn.
            if (int below = findPath(desc_->nodes[static_cast<std::size_t>(k)].children, rest.substr(name.size() + 1));
                below >= 0)
                return below;
        }
        return -1;
    }

    // isA lets a component of a derived type count, so a reference to a base type accepts its
    // subclasses too.
    bool nodeHas(int node, const TypeInfo& t) const {
        for (auto& c : desc_->nodes[static_cast<std::size_t>(node)].components)
            if (c.type->isA(t)) return true;
        return false;
    }

    [[noreturn, gnu::cold, gnu::noinline]] void failEnum(const FieldInfo& f, const Path& ptr) {
        std::string names;
        for (auto& n : f.enumNames) names += (names.empty() ? "" : ", ") + n;
        fail(ptr, "one of " + names);
    }

    // Fills `v`, a fresh ValueDesc already in its place in the description.
    void readScalar(const FieldInfo& f, element e, const Path& ptr, ValueDesc& v) {
        switch (f.kind) {
            case FieldKind::Bool: v.scalar.emplace<bool>(asBool(e, ptr)); break;
            case FieldKind::Int: v.scalar.emplace<int>(asInt(e, ptr)); break;
            case FieldKind::Float: v.scalar.emplace<float>(static_cast<float>(asNumber(e, ptr))); break;
            case FieldKind::String: v.scalar.emplace<std::string>(asString(e, ptr, "a string")); break;
            case FieldKind::Asset:
                // null leaves the scalar at monostate, which differs from "", stored as an empty
                // string.
                if (e.type() != element_type::NULL_VALUE) v.scalar.emplace<std::string>(asString(e, ptr, "an asset path"));
                break;
            case FieldKind::Vec3: v.scalar.emplace<Vec3>(asVec3(e, ptr)); break;
            case FieldKind::Color: v.scalar.emplace<Color>(asColor(e, ptr)); break;
            case FieldKind::Enum: v.scalar.emplace<int>(asEnum(f, e, ptr)); break;
            case FieldKind::ObjectRef: v.objectRef = resolvePath(e, ptr); break;
            case FieldKind::ComponentRef: {
                v.objectRef = resolvePath(e, ptr);
                const TypeInfo* want = TypeRegistry::instance().find(f.componentType);
                if (v.objectRef >= 0 && want && !nodeHas(v.objectRef, *want))
                    fail(ptr, "an object carrying a ", want->name);
                break;
            }
        }
    }

    // Takes a name or its position, and gives the position for both. With three names the numbers
    // 0 to 2 are accepted and 3 is refused. The loop runs to the end, so the last of two equal
    // names wins.
    int asEnum(const FieldInfo& f, element e, const Path& ptr) {
        if (e.type() == element_type::STRING) {
            std::string_view s = asString(e, ptr, "an enum name");
            int found = -1;
            for (std::size_t k = 0; k < f.enumNames.size(); ++k)
                if (f.enumNames[k] == s) found = static_cast<int>(k);
            if (found < 0) failEnum(f, ptr);
            return found;
        }
        int i = asInt(e, ptr);
        if (i < 0 || i >= static_cast<int>(f.enumNames.size())) failEnum(f, ptr);
        return i;
    }

    void readValue(const FieldInfo& f, element e, const Path& ptr, ValueDesc& v) {
        if (!f.isList) {
            readScalar(f, e, ptr, v);
            return;
        }
        array a = asArray(e, ptr, "an array");
        v.list.reserve(a.size());
        if (f.kind == FieldKind::Float) {
            readFloats(a, ptr, v.list);
            return;
        }
        std::size_t i = 0;
        // Elements go through readScalar, so a list never holds further lists. Each has its own
        // path, and a fault in the third is reported at index 2.
        for (element x : a) readScalar(f, x, ptr / i++, v.list.emplace_back(mem()));
    }

    // A terrain's heights: thousands of plain numbers, in a loop of their own.
    void readFloats(array a, const Path& ptr, std::pmr::vector<ValueDesc>& out) {
        std::size_t i = 0;
        for (element x : a) out.emplace_back(mem()).scalar.emplace<float>(static_cast<float>(asNumber(x, ptr / i++)));
    }

    // Goes by the kind the handler declares: 3 becomes a float for a Float handler, and 2.5 is
    // refused for an Int one. A None handler refuses the key whatever its value, even null.
    Value readArg(ArgKind k, element e, const Path& ptr) {
        switch (k) {
            case ArgKind::Bool: return asBool(e, ptr);
            case ArgKind::Int: return asInt(e, ptr);
            case ArgKind::Float: return static_cast<float>(asNumber(e, ptr));
            case ArgKind::String: return std::string(asString(e, ptr, "a string"));
            case ArgKind::None: fail(ptr, "no \"arg\": the handler takes no argument");
        }
        return {};
    }

    BindingDesc readBinding(const EventInfo& ev, element e, const Path& ptr) {
        object o = asObject(e, ptr, "a binding {target, type, handler[, arg]}");
        BindingDesc b;
        element t, ty, h, a;
        if (o["target"].get(t) != simdjson::SUCCESS) fail(ptr / "target", "a \"target\" object path");
        b.target = resolvePath(t, ptr / "target");
        // resolvePath has already refused unknown paths, so -1 can only mean null here.
        if (b.target < 0) fail(ptr / "target", "an object path, not null");
        if (o["type"].get(ty) != simdjson::SUCCESS) fail(ptr / "type", "a component \"type\"");
        const std::string_view typeName = asString(ty, ptr / "type", "a type name");
        b.type = findType(typeName);
        if (!b.type) fail(ptr / "type", "a registered component type, not \"", typeName, "\"");
        if (!nodeHas(b.target, *b.type)) fail(ptr / "target", "an object carrying a ", b.type->name);
        if (o["handler"].get(h) != simdjson::SUCCESS) fail(ptr / "handler", "a \"handler\" name");
        const std::string_view hn = asString(h, ptr / "handler", "a handler name");
        b.handler = TypeRegistry::handler(*b.type, hn);
        if (!b.handler) fail(ptr / "handler", "a handler of ", b.type->name, ", not \"", hn, "\"");
        // A missing "arg" is accepted when the handler takes none, or takes the same kind as the
        // event's widgetArg. On an event whose widgetArg is Float, a Float handler may leave it
        // out and an Int handler may not.
        if (o["arg"].get(a) == simdjson::SUCCESS) {
            b.arg = readArg(b.handler->arg, a, ptr / "arg");
            b.hasArg = true;
        } else if (b.handler->arg != ArgKind::None && b.handler->arg != ev.widgetArg) {
            fail(ptr / "arg", "an \"arg\" of kind ", argKindName(b.handler->arg));
        }
        return b;
    }

    void readComponent(PendingComponent& p) {
        ComponentDesc& c = desc_->nodes[static_cast<std::size_t>(p.node)].components[p.slot];
        object co = p.json.get_object().value_unsafe();  // checked when the tree was read
        const Path at = Path::component(*desc_, p.node, p.slot);
        for (auto kv : co) {
            const std::string_view key = kv.key;
            if (key == "type" || key == "comment") continue;
            const Path kp = at / key;
            if (key == "enabled") c.enabled = asBool(kv.value, kp);
            else if (key == "fields") readFields(c, asObject(kv.value, kp, "an object of field values"), kp);
            else if (key == "events") readEvents(c, asObject(kv.value, kp, "an object of event bindings"), kp);
            else fail(kp, "one of type, enabled, fields, events");
        }
    }

    void readFields(ComponentDesc& c, object fo, const Path& ptr) {
        // Counts what is already there, since a repeated "fields" key brings the same component
        // here again.
        c.fields.reserve(c.fields.size() + fo.size());
        for (auto fv : fo) {
            const std::string_view fname = fv.key;
            const Path fp = ptr / fname;
            bool isStatic = false;
            // Instance fields are asked first, so one of them hides a static field of the same
            // name.
            const FieldInfo* field = TypeRegistry::field(*c.type, fname);
            if (!field) {
                field = TypeRegistry::staticField(*c.type, fname);
                isStatic = field != nullptr;
            }
            if (!field) fail(fp, "a field of ", c.type->name, ", not \"", fname, "\"");
            FieldDesc& fd = c.fields.emplace_back(mem());
            fd.field = field;
            fd.isStatic = isStatic;
            readValue(*field, fv.value, fp, fd.value);
        }
    }

    void readEvents(ComponentDesc& c, object eo, const Path& ptr) {
        for (auto ev : eo) {
            const std::string_view ename = ev.key;
            const Path ep = ptr / ename;
            // Built outside the list and moved in once its bindings are read. A moved pmr vector
            // takes its resource along, so the bindings stay in the arena.
            EventDesc ed(mem());
            ed.event = TypeRegistry::event(*c.type, ename);
            if (!ed.event) fail(ep, "an event of ", c.type->name, ", not \"", ename, "\"");
            array ba = asArray(ev.value, ep, "an array of bindings");
            ed.bindings.reserve(ba.size());
            std::size_t i = 0;
            for (element b : ba) ed.bindings.push_back(readBinding(*ed.event, b, ep / i++));
            c.events.push_back(std::move(ed));
        }
    }

    // One more component of `t` and of its capped bases; refuses the file past a cap.
    void countCapped(const TypeInfo& t, const Path& ptr) {
        for (const TypeInfo* k = &t; k; k = k->base) {
            if (!k->sceneCap) continue;
            auto at = std::find_if(capped_.begin(), capped_.end(), [&](const auto& c) { return c.first == k->sceneCap; });
            if (at == capped_.end()) at = capped_.insert(capped_.end(), {k->sceneCap, 0});
            if (++at->second > k->sceneCap->most) overCap(ptr, k->sceneCap->most, k->sceneCap->what);
        }
    }

    [[noreturn, gnu::cold, gnu::noinline]] void overCap(const Path& ptr, std::size_t most, const char* what) {
        fail(ptr, "at most ", std::to_string(most), " ", what, " in one scene (the cap); this is one more");
    }

    const std::string& file_;
    SceneError& err_;
    std::vector<std::pair<const SceneCap*, std::size_t>> capped_;  // few: the capped types in this file
    SceneDesc* desc_ = nullptr;
    std::vector<PendingComponent> pending_;
    std::vector<const TypeInfo*> recentTypes_;
};

}  // namespace

std::optional<SceneDesc> parseScene(std::string_view json, const std::string& file, SceneError& error) {
    // Declared outside the try block so that it outlives the elements and string views, which
    // point into its memory.
    simdjson::dom::parser parser;
    // simdjson reads in wide steps that may run past the end of the text, so the text is copied
    // into a buffer with padding behind it.
    simdjson::padded_string padded(json);
    element root;
    auto err = parser.parse(padded).get(root);
    if (err) {
        error = {file, "", std::string("valid JSON (") + simdjson::error_message(err) + ")"};
        return std::nullopt;
    }
    // Only refusals are caught; other exceptions, such as running out of memory, go on to the
    // caller. The half-built description is released by the unwinding.
    try {
        Parser p(file, error);
        return p.run(root);
    } catch (const Fail&) {
        return std::nullopt;
    }
}

// Reads at most kMaxSceneFileBytes and hands the text to parseScene. A failed read is reported in
// the same form as a parse error, with an empty pointer and readBoundedFile's reason in brackets.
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
