#pragma once
// JsonReader: reads small JSON documents (downloaded lists, settings) without
// ever throwing or crashing on what it is given.
//
//   JsonReader reader;
//   auto root = reader.parse(text);
//   auto version = root ? root->getInt("Version") : std::nullopt;
//   auto list = root ? root->getArray("Items") : std::nullopt;
//   for (std::size_t i = 0; list && i < list->size(); ++i) ... list->at(i)->getString("Id");
//   if (reader.failed()) Log::error(reader.error());
//
// Every operation returns std::nullopt when it cannot give what was asked
// (bad JSON, a missing member, a value of another type, an index past the end)
// and records the failure in the reader; the first one is kept, with the JSON
// pointer of the value it concerns, until the next parse(). Reads are strict:
// an integer is a JSON number without fraction or exponent that fits the
// asked type; 3.0 is not an integer and "3" is not a number. A double is any
// JSON number (3 reads as 3.0); a bool is true or false, never 0, 1 or "true".
// has() and memberNames() look at an object's members without reading them,
// for optional settings and for refusing unknown ones.
//
// JsonNode and JsonArray are light views into the reader's document: copy them
// freely, but use them only while the reader lives and until its next parse().
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sc {

class JsonReader;
class JsonArray;

class JsonNode {
public:
    // A member of an object; nullopt when this is not an object or has no such member.
    std::optional<JsonNode> member(std::string_view name) const;

    // Whether this is an object with that member; records no failure either way.
    bool has(std::string_view name) const;
    // The names of an object's members, in document order; nullopt when this is not an object.
    std::optional<std::vector<std::string>> memberNames() const;

    std::optional<std::int64_t> asInt64() const;
    std::optional<int> asInt() const;
    std::optional<double> asDouble() const;
    std::optional<bool> asBool() const;
    std::optional<std::string> asString() const;
    std::optional<JsonArray> asArray() const;

    // member(name) followed by the read.
    std::optional<int> getInt(std::string_view name) const;
    std::optional<std::int64_t> getInt64(std::string_view name) const;
    std::optional<double> getDouble(std::string_view name) const;
    std::optional<bool> getBool(std::string_view name) const;
    std::optional<std::string> getString(std::string_view name) const;
    std::optional<JsonArray> getArray(std::string_view name) const;

    // The JSON pointer of this value ("" for the root), for messages.
    std::string pointer() const;

private:
    friend class JsonReader;
    friend class JsonArray;
    // The scalar reads: `get` fills a T from the element or fails (then `expected` is recorded).
    template <class T, class Get>
    std::optional<T> read(Get get, const char* expected) const;
    JsonNode(const JsonReader* reader, std::uint64_t generation, std::size_t slot)
        : reader_(reader), generation_(generation), slot_(slot) {}

    const JsonReader* reader_;
    std::uint64_t generation_;
    std::size_t slot_;
};

class JsonArray {
public:
    std::size_t size() const { return count_; }
    // Element i; nullopt (and a recorded failure) when i >= size().
    std::optional<JsonNode> at(std::size_t i) const;

private:
    friend class JsonNode;
    JsonArray(JsonNode self, std::size_t first, std::size_t count)
        : self_(self), first_(first), count_(count) {}

    JsonNode self_;
    std::size_t first_;  // slot of element 0; the elements' slots follow in order
    std::size_t count_;
};

class JsonReader {
public:
    JsonReader();
    ~JsonReader();
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    // Parses `text` (copied; the caller's buffer may go away). Returns the root
    // value, or nullopt when the text is not one well-formed JSON value in UTF-8
    // (a leading byte order mark is skipped).
    // Forgets the previous document and its failure.
    std::optional<JsonNode> parse(std::string_view text);

    // The root of the current document; nullopt before a successful parse.
    std::optional<JsonNode> root() const;

    // True once any operation since parse() has failed (parse() itself included).
    bool failed() const;
    // The first failure since parse(), e.g. `at "/Items/2/Id": expected a string, found a number`.
    const std::string& error() const;

private:
    friend class JsonNode;
    friend class JsonArray;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sc
