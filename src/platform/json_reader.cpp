#include "platform/json_reader.h"

#include <simdjson.h>

#include <limits>
#include <vector>

#include "engine/core/assert.h"

namespace sc {

namespace {

namespace dom = simdjson::dom;

// The largest size_t, which no slot index reaches; it marks the root.
constexpr std::size_t kNoParent = std::numeric_limits<std::size_t>::max();

// Where a value sits: its element and how it was reached, so a failure can
// name its JSON pointer without every node carrying a string.
struct Slot {
    dom::element element;
    std::size_t parent = kNoParent;
    std::string key;        // member name, when reached by name
    std::size_t index = 0;  // element index, when reached by index
    bool byIndex = false;
};

const char* typeName(dom::element_type t) {
    switch (t) {
        case dom::element_type::ARRAY: return "an array";
        case dom::element_type::OBJECT: return "an object";
        case dom::element_type::INT64:
        case dom::element_type::UINT64: return "an integer";
        case dom::element_type::DOUBLE: return "a number with a fraction or exponent";
        case dom::element_type::STRING: return "a string";
        case dom::element_type::BOOL: return "a boolean";
        case dom::element_type::NULL_VALUE: return "null";
    }
    return "an unknown value";
}

// Escapes in one pass, so the '~' of an inserted "~1" is not escaped again: the name a/b~c becomes
// "/a~1b~0c".
void appendPointerToken(std::string& out, std::string_view token) {
    out += '/';
    for (char c : token) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
}

}  // namespace

// The state shared by a reader and its nodes. Const node methods can still add slots and record
// failures, because constness does not pass through the unique_ptr.
struct JsonReader::Impl {
    dom::parser parser;
    std::vector<Slot> slots;
    // Raised by each parse; a node carries the value it was made under.
    std::uint64_t generation = 0;
    bool hasDocument = false;
    bool failed = false;
    std::string error;

    void reset() {
        ++generation;
        slots.clear();
        hasDocument = false;
        failed = false;
        error.clear();
    }

    // The generation is checked before the index, because slot numbers start again at 0 with each
    // document and an old number could match a new value. The reference holds only until the next
    // add(), which may move the vector.
    const Slot& slot(std::uint64_t nodeGeneration, std::size_t index) const {
        SC_ASSERT(nodeGeneration == generation,
                  "a JsonNode was used after its reader parsed another document");
        SC_ASSERT(index < slots.size(), "JsonNode slot out of range");
        return slots[index];
    }

    std::size_t add(Slot s) {
        slots.push_back(std::move(s));
        return slots.size() - 1;
    }

    // Climbs from the value to the root, then writes the tokens in reverse: Id under element 2 of
    // Items gives "/Items/2/Id".
    std::string pointerOf(std::size_t index) const {
        std::vector<std::size_t> chain;
        for (std::size_t i = index; i != kNoParent; i = slots[i].parent) chain.push_back(i);
        std::string out;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const Slot& s = slots[*it];
            if (s.parent == kNoParent) continue;  // the root has the empty pointer
            if (s.byIndex) appendPointerToken(out, std::to_string(s.index));
            else appendPointerToken(out, s.key);
        }
        return out;
    }

    void fail(std::string what) {
        if (failed) return;
        failed = true;
        error = std::move(what);
    }

    // Tests `failed` first to avoid building a pointer and message that fail() would drop.
    void failAt(std::size_t index, const std::string& what) {
        if (failed) return;
        fail("at \"" + pointerOf(index) + "\": " + what);
    }

    void failType(std::size_t index, const char* expected) {
        if (failed) return;
        failAt(index, std::string("expected ") + expected + ", found " +
                          typeName(slots[index].element.type()));
    }
};

// --- JsonReader

JsonReader::JsonReader() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, as the unique_ptr needs to delete it.
JsonReader::~JsonReader() = default;

std::optional<JsonNode> JsonReader::parse(std::string_view text) {
    impl_->reset();
    // Files saved by some editors start with a UTF-8 byte order mark; JSON allows skipping it.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    dom::element root;
    // realloc_if_needed: the parser copies the text into a padded buffer of its own.
    const auto err = impl_->parser.parse(text.data(), text.size(), true).get(root);
    // The generation has already moved on, so nodes of the previous document are stale even when
    // the new text is bad.
    if (err) {
        impl_->fail(std::string("invalid JSON: ") + simdjson::error_message(err));
        return std::nullopt;
    }
    impl_->hasDocument = true;
    Slot s;
    s.element = root;
    impl_->add(std::move(s));
    // The reset emptied the table, so the root is always slot 0.
    return JsonNode(this, impl_->generation, 0);
}

std::optional<JsonNode> JsonReader::root() const {
    if (!impl_->hasDocument) return std::nullopt;
    return JsonNode(this, impl_->generation, 0);
}

bool JsonReader::failed() const { return impl_->failed; }
const std::string& JsonReader::error() const { return impl_->error; }

// --- JsonNode

std::optional<JsonNode> JsonNode::member(std::string_view name) const {
    auto& impl = *reader_->impl_;
    // The element is copied, not referenced, since add() below may reallocate the slots.
    const dom::element el = impl.slot(generation_, slot_).element;
    dom::object obj;
    if (el.get_object().get(obj)) {
        impl.failType(slot_, "an object");
        return std::nullopt;
    }
    dom::element value;
    if (obj.at_key(name).get(value)) {
        impl.failAt(slot_, "no member \"" + std::string(name) + "\"");
        return std::nullopt;
    }
    // Each lookup adds a slot, even for a name already looked up; they are released from the table
    // at the next parse.
    Slot s;
    s.element = value;
    s.parent = slot_;
    s.key = std::string(name);
    return JsonNode(reader_, generation_, impl.add(std::move(s)));
}

std::optional<std::int64_t> JsonNode::asInt64() const {
    auto& impl = *reader_->impl_;
    const dom::element el = impl.slot(generation_, slot_).element;
    std::int64_t v = 0;
    const auto err = el.get_int64().get(v);
    // Reached by integers that fit only unsigned 64 bits, such as 9223372036854775808; the
    // separate message avoids "expected an integer, found an integer".
    if (err == simdjson::NUMBER_OUT_OF_RANGE) {
        impl.failAt(slot_, "integer out of range");
        return std::nullopt;
    }
    if (err) {
        impl.failType(slot_, "an integer");
        return std::nullopt;
    }
    return v;
}

std::optional<int> JsonNode::asInt() const {
    const auto v = asInt64();
    // asInt64 has already recorded why.
    if (!v) return std::nullopt;
    // Compared in 64 bits before the cast, so 3000000000 is refused instead of wrapping.
    if (*v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) {
        reader_->impl_->failAt(slot_, "integer out of range for int");
        return std::nullopt;
    }
    return static_cast<int>(*v);
}

template <class T, class Get>
std::optional<T> JsonNode::read(Get get, const char* expected) const {
    auto& impl = *reader_->impl_;
    const dom::element el = impl.slot(generation_, slot_).element;
    T v{};
    if (get(el, v)) {
        impl.failType(slot_, expected);
        return std::nullopt;
    }
    return v;
}

bool JsonNode::has(std::string_view name) const {
    const dom::element el = reader_->impl_->slot(generation_, slot_).element;
    dom::object obj;
    dom::element value;
    return !el.get_object().get(obj) && !obj.at_key(name).get(value);
}

std::optional<std::vector<std::string>> JsonNode::memberNames() const {
    auto& impl = *reader_->impl_;
    const dom::element el = impl.slot(generation_, slot_).element;
    dom::object obj;
    if (el.get_object().get(obj)) {
        impl.failType(slot_, "an object");
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (dom::key_value_pair field : obj) names.emplace_back(field.key);
    return names;
}

std::optional<double> JsonNode::asDouble() const {
    // Integers are numbers too.
    return read<double>([](const dom::element& el, double& v) { return el.get_double().get(v); }, "a number");
}

std::optional<bool> JsonNode::asBool() const {
    return read<bool>([](const dom::element& el, bool& v) { return el.get_bool().get(v); }, "true or false");
}

std::optional<std::string> JsonNode::asString() const {
    std::optional<std::string_view> sv = read<std::string_view>(
        [](const dom::element& el, std::string_view& v) { return el.get_string().get(v); }, "a string");
    if (!sv) return std::nullopt;
    return std::string(*sv);
}

std::optional<JsonArray> JsonNode::asArray() const {
    auto& impl = *reader_->impl_;
    const dom::element el = impl.slot(generation_, slot_).element;
    dom::array arr;
    if (el.get_array().get(arr)) {
        impl.failType(slot_, "an array");
        return std::nullopt;
    }
    // Give every element its slot now, so at(i) is constant time.
    const std::size_t first = impl.slots.size();
    std::size_t count = 0;
    // Nothing else adds slots during this loop, so the elements are contiguous. With the root in
    // slot 0 and the array in slot 1, three elements take slots 2 to 4 and at(2) is slot 2 + 2 =
    // 4. An empty array gives a count of 0.
    for (dom::element child : arr) {
        Slot s;
        s.element = child;
        s.parent = slot_;
        s.index = count++;
        s.byIndex = true;
        impl.add(std::move(s));
    }
    return JsonArray(*this, first, count);
}

// When the member is missing, member() has recorded the failure and no read is tried; the other
// named getters work the same way.
std::optional<int> JsonNode::getInt(std::string_view name) const {
    const auto m = member(name);
    return m ? m->asInt() : std::nullopt;
}

std::optional<std::int64_t> JsonNode::getInt64(std::string_view name) const {
    const auto m = member(name);
    return m ? m->asInt64() : std::nullopt;
}

std::optional<double> JsonNode::getDouble(std::string_view name) const {
    const auto m = member(name);
    return m ? m->asDouble() : std::nullopt;
}

std::optional<bool> JsonNode::getBool(std::string_view name) const {
    const auto m = member(name);
    return m ? m->asBool() : std::nullopt;
}

std::optional<std::string> JsonNode::getString(std::string_view name) const {
    const auto m = member(name);
    return m ? m->asString() : std::nullopt;
}

std::optional<JsonArray> JsonNode::getArray(std::string_view name) const {
    const auto m = member(name);
    return m ? m->asArray() : std::nullopt;
}

std::string JsonNode::pointer() const {
    const auto& impl = *reader_->impl_;
    // Called only for its checks.
    impl.slot(generation_, slot_);
    return impl.pointerOf(slot_);
}

// --- JsonArray

std::optional<JsonNode> JsonArray::at(std::size_t i) const {
    auto& impl = *self_.reader_->impl_;
    // Checks the array's generation even when `i` is in range, before a new node is made from it.
    impl.slot(self_.generation_, self_.slot_);
    if (i >= count_) {
        // Reported at the array itself, since a missing element has no slot to point to.
        impl.failAt(self_.slot_, "index " + std::to_string(i) + " out of range (" +
                                     std::to_string(count_) + " elements)");
        return std::nullopt;
    }
    return JsonNode(self_.reader_, self_.generation_, first_ + i);
}

}  // namespace sc
