// Fuzzes JsonReader with arbitrary text: it must never crash, never throw, and
// every read that gives nothing back must leave a failure in the reader.
// simdjson's parser is a system library without coverage instrumentation, so
// the reason for a refused text is reported through libFuzzer's extra counters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/json_reader.h"

namespace {

void require(bool cond) {
    if (!cond) __builtin_trap();
}

__attribute__((section("__libfuzzer_extra_counters"))) std::uint8_t g_refusals[256];

void reportRefusal(const std::string& error) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : error) h = (h ^ c) * 16777619u;
    g_refusals[h % 256] = 1;
}

constexpr std::string_view kNames[] = {"Version", "AppsList-Android", "AppsList-iOS", "AppTitle",
                                       "IconUrl", "Id", "a", "", "enabled", "retryJitter", "choice"};

// A read that fails must be visible to the caller afterwards.
template <class T>
void checked(const sc::JsonReader& reader, const std::optional<T>& value) {
    if (!value) require(reader.failed() && !reader.error().empty());
}

void walk(const sc::JsonReader& reader, const sc::JsonNode& node, int depth) {
    (void)node.pointer();
    const auto i64 = node.asInt64();
    checked(reader, i64);
    const auto i32 = node.asInt();
    checked(reader, i32);
    if (i32) require(i64 && *i64 == *i32);
    checked(reader, node.asString());
    const auto d = node.asDouble();
    checked(reader, d);
    if (i64) require(d.has_value());  // every integer is a number
    const auto b = node.asBool();
    checked(reader, b);
    if (b) require(!d && !i64);
    const auto names = node.memberNames();
    checked(reader, names);
    if (depth > 8) return;
    for (std::string_view name : kNames) {
        const bool has = node.has(name);
        const auto m = node.member(name);
        checked(reader, m);
        require(has == m.has_value());
        if (m) walk(reader, *m, depth + 1);
    }
    for (std::size_t i = 0; names && i < names->size() && i < 16; ++i) require(node.has((*names)[i]));
    const auto arr = node.asArray();
    checked(reader, arr);
    if (!arr) return;
    for (std::size_t i = 0; i < arr->size() && i < 64; ++i) {
        const auto e = arr->at(i);
        require(e.has_value());
        walk(reader, *e, depth + 1);
    }
    require(!arr->at(arr->size()));
    require(reader.failed());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sc::JsonReader reader;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto root = reader.parse(text);
    if (!root) {
        require(reader.failed() && !reader.error().empty() && !reader.root());
        reportRefusal(reader.error());
        return 0;
    }
    require(!reader.failed());

    // The promoted-apps read, as the handlers do it.
    (void)root->getInt("Version");
    if (const auto list = root->getArray("AppsList-Android")) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const auto item = list->at(i);
            require(item.has_value());
            (void)item->getString("AppTitle");
            (void)item->getString("IconUrl");
            (void)item->getString("Id");
        }
    }
    walk(reader, *root, 0);

    // The ad policy's and the consent file's reads.
    (void)root->getBool("enabled");
    (void)root->getDouble("retryJitter");
    (void)root->getString("choice");

    // A second document in the same reader forgets the first one's failure.
    require(reader.parse("{\"Version\":1}").has_value() && !reader.failed());
    return 0;
}
