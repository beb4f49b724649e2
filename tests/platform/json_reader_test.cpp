#include "platform/json_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sc {
namespace {

// Reads a promoted-apps list the way the cross-promotion handlers do: any
// failure of the reader makes the whole read fail.
struct App {
    // The strings are copies of their own, so a list stays usable after the reader parses again or
    // is gone.
    std::string title, icon, id;
};
struct AppList {
    int version = 0;
    std::vector<App> apps;
};

// The reader belongs to the caller, who can ask it for the error after an empty result. A list is
// returned whole or not at all: one bad item drops those already read.
std::optional<AppList> readAppList(JsonReader& reader, std::string_view text) {
    auto root = reader.parse(text);
    if (!root) return std::nullopt;
    AppList out;
    // Both members are read before either is tested. If both are wrong the reader has seen two
    // failures and keeps the first, the one about Version.
    const auto version = root->getInt("Version");
    const auto list = root->getArray("AppsList-Android");
    if (!version || !list) return std::nullopt;
    out.version = *version;
    for (std::size_t i = 0; i < list->size(); ++i) {
        // The index is below size(), so the item itself is there, but it need not be an object.
        // For ["com.a"] it is getString that fails, with the path "/AppsList-Android/0".
        const auto item = list->at(i);
        auto title = item->getString("AppTitle");
        auto icon = item->getString("IconUrl");
        auto id = item->getString("Id");
        if (!title || !icon || !id) return std::nullopt;
        out.apps.push_back({*title, *icon, *id});
    }
    // A last check, so that a failure the reader has recorded cannot leave here as a good list.
    if (reader.failed()) return std::nullopt;
    return out;
}

TEST(JsonReader, ReadsWellFormedLists) {
    struct Case {
        const char* name;
        std::string text;
        int version;
        std::vector<std::string> ids;
    };
    // The ids are compared in order. An empty id list still stands for a successful read, which is
    // different from the empty optional of a failure. The two int limits, -2147483648 and
    // 2147483647, must both be accepted.
    const Case cases[] = {
        {"two apps",
         R"({"Version": 7, "AppsList-Android": [
              {"AppTitle": "Dune Rally", "IconUrl": "https://x/0.png", "Id": "com.a.one"},
              {"AppTitle": "Mud Cup", "IconUrl": "https://x/1.png", "Id": "com.a.two"}]})",
         7,
         {"com.a.one", "com.a.two"}},
        {"empty list", R"({"Version":1,"AppsList-Android":[]})", 1, {}},
        {"unknown members and the other platform's list are ignored",
         R"({"AppsList-iOS":[1,2],"Extra":{"x":null},"Version":2,
             "AppsList-Android":[{"Id":"i","IconUrl":"u","AppTitle":"t","Rating":4.5}]})",
         2,
         {"i"}},
        {"escapes and non-ASCII",
         R"({"Version":3,"AppsList-Android":[{"AppTitle":"Caf\u00e9 \"4x4\"","IconUrl":"a\/b","Id":"é.ü"}]})",
         3,
         {"é.ü"}},
        {"negative and extreme int versions", R"({"Version":-2147483648,"AppsList-Android":[]})",
         -2147483648, {}},
        {"largest int version", "{\"Version\":2147483647,\"AppsList-Android\":[]}\n\n", 2147483647, {}},
        {"-0 is the integer 0", R"({"Version":-0,"AppsList-Android":[]})", 0, {}},
        {"byte order mark", "\xEF\xBB\xBF{\"Version\":5,\"AppsList-Android\":[]}", 5, {}},
        {"duplicate member: the first one counts", R"({"Version":4,"Version":5,"AppsList-Android":[]})",
         4, {}},
    };
    for (const Case& c : cases) {
        // A new reader for each case, so nothing left by one text can affect the next.
        JsonReader reader;
        const auto list = readAppList(reader, c.text);
        // This has to stop the test, because the lines below dereference the list. The case name
        // tells which text failed.
        ASSERT_TRUE(list) << c.name << ": " << reader.error();
        EXPECT_FALSE(reader.failed()) << c.name;
        EXPECT_EQ(list->version, c.version) << c.name;
        std::vector<std::string> ids;
        for (const App& a : list->apps) ids.push_back(a.id);
        EXPECT_EQ(ids, c.ids) << c.name;
    }
}

TEST(JsonReader, StringsComeOutDecoded) {
    JsonReader reader;
    // In a raw string the backslashes reach the parser as they stand, so it is the reader and not
    // the compiler that decodes these escapes.
    const auto list = readAppList(
        reader, R"({"Version":1,"AppsList-Android":[{"AppTitle":"Caf\u00e9 \"4x4\"\n","IconUrl":"a\/b\u0000c","Id":"x"}]})");
    ASSERT_TRUE(list) << reader.error();
    EXPECT_EQ(list->apps[0].title, "Caf\xC3\xA9 \"4x4\"\n");
    // The length 5 covers a, /, b, NUL and c. Without it std::string would stop at the NUL and
    // hold just "a/b".
    EXPECT_EQ(list->apps[0].icon, std::string("a/b\0c", 5));  // an escaped NUL keeps the length
}

TEST(JsonReader, EveryFaultIsAFailureTheCallerSees) {
    struct Case {
        const char* name;
        std::string text;
        const char* errorPart;  // expected in reader.error()
    };
    // The cases run from text that is refused as JSON, through a root of the wrong type, to faults
    // in Version, the list and its items. The 5000 brackets are balanced, so it is their depth
    // that is refused. 2147483648 is one more than int can hold, and 9223372036854775808 one more
    // than int64 can. 3.0 is refused although its value is whole.
    const Case cases[] = {
        {"empty text", "", "invalid JSON"},
        {"only spaces", "   \n", "invalid JSON"},
        {"only a byte order mark", "\xEF\xBB\xBF", "invalid JSON"},
        {"not JSON", "Version: 3", "invalid JSON"},
        {"truncated", R"({"Version":3,"AppsList-Android":[{"Id":"a")", "invalid JSON"},
        {"trailing garbage", R"({"Version":3,"AppsList-Android":[]} x)", "invalid JSON"},
        {"two documents", R"({"Version":3,"AppsList-Android":[]}{})", "invalid JSON"},
        {"single quotes", R"({'Version':3})", "invalid JSON"},
        {"trailing comma", R"({"Version":3,"AppsList-Android":[],})", "invalid JSON"},
        {"invalid UTF-8", "{\"Version\":3,\"AppsList-Android\":[{\"AppTitle\":\"\xC3\x28\"}]}", "invalid JSON"},
        {"nesting too deep", std::string(5000, '[') + std::string(5000, ']'), "invalid JSON"},
        {"root is an array", R"([{"Version":3}])", "at \"\": expected an object, found an array"},
        {"root is a string", R"("Version")", "expected an object, found a string"},
        {"no Version", R"({"AppsList-Android":[]})", "no member \"Version\""},
        {"Version is lower case", R"({"version":3,"AppsList-Android":[]})", "no member \"Version\""},
        {"Version as text", R"({"Version":"3","AppsList-Android":[]})",
         "at \"/Version\": expected an integer, found a string"},
        {"Version with a fraction", R"({"Version":3.0,"AppsList-Android":[]})", "expected an integer"},
        {"Version with an exponent", R"({"Version":1e3,"AppsList-Android":[]})", "expected an integer"},
        {"Version past int", R"({"Version":2147483648,"AppsList-Android":[]})", "out of range for int"},
        {"Version past int64", R"({"Version":9223372036854775808,"AppsList-Android":[]})", "out of range"},
        {"Version past uint64", R"({"Version":99999999999999999999,"AppsList-Android":[]})", ""},
        {"Version null", R"({"Version":null,"AppsList-Android":[]})", "found null"},
        {"only the other platform's list", R"({"Version":3,"AppsList-iOS":[]})",
         "no member \"AppsList-Android\""},
        {"list is an object", R"({"Version":3,"AppsList-Android":{"0":{}}})",
         "at \"/AppsList-Android\": expected an array, found an object"},
        {"item is a string", R"({"Version":3,"AppsList-Android":["com.a"]})",
         "at \"/AppsList-Android/0\": expected an object"},
        {"item without Id",
         R"({"Version":3,"AppsList-Android":[{"AppTitle":"a","IconUrl":"b","Id":"c"},{"AppTitle":"a","IconUrl":"b"}]})",
         "at \"/AppsList-Android/1\": no member \"Id\""},
        {"Id is a number", R"({"Version":3,"AppsList-Android":[{"AppTitle":"a","IconUrl":"b","Id":5}]})",
         "at \"/AppsList-Android/0/Id\": expected a string, found an integer"},
        {"title is null", R"({"Version":3,"AppsList-Android":[{"AppTitle":null,"IconUrl":"b","Id":"c"}]})",
         "at \"/AppsList-Android/0/AppTitle\": expected a string, found null"},
        {"title is a boolean", R"({"Version":3,"AppsList-Android":[{"AppTitle":true,"IconUrl":"b","Id":"c"}]})",
         "found a boolean"},
    };
    for (const Case& c : cases) {
        JsonReader reader;
        EXPECT_FALSE(readAppList(reader, c.text)) << c.name;
        // An empty result is not enough: the reader itself must know of the failure and have a
        // text for it.
        EXPECT_TRUE(reader.failed()) << c.name;
        EXPECT_FALSE(reader.error().empty()) << c.name;
        // A search for a part, so a case fixes only the words that matter to it, and the path
        // where it gives one.
        EXPECT_NE(reader.error().find(c.errorPart), std::string::npos)
            << c.name << ": the error was: " << reader.error();
    }
}

TEST(JsonReader, FirstFailureIsKeptUntilTheNextParse) {
    JsonReader reader;
    auto root = reader.parse(R"({"a":1,"b":"two","list":[10,20]})");
    ASSERT_TRUE(root);
    // Two different failures in a row, a wrong type and a missing member. The error checked below
    // must still be the one about "a".
    EXPECT_FALSE(root->getString("a"));
    EXPECT_FALSE(root->getInt("missing"));
    EXPECT_EQ(root->getString("b"), "two");  // later reads still work
    EXPECT_TRUE(reader.failed());
    EXPECT_EQ(reader.error(), "at \"/a\": expected a string, found an integer");

    auto list = root->getArray("list");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 2u);
    EXPECT_EQ(list->at(1)->asInt(), 20);
    // Index 2 is one past the end of a list of two and gives an empty result.
    EXPECT_FALSE(list->at(2));

    // From here on root and list belong to a replaced document and must not be read; the new one
    // is reached through reader.root().
    ASSERT_TRUE(reader.parse("[1]"));
    EXPECT_FALSE(reader.failed());
    EXPECT_EQ(reader.error(), "");
    auto arr = reader.root()->asArray();
    ASSERT_TRUE(arr);
    EXPECT_FALSE(arr->at(1));
    // The empty path stands for the root, here the array itself. Index 1 is out of range because
    // [1] has only index 0.
    EXPECT_EQ(reader.error(), "at \"\": index 1 out of range (1 elements)");

    // The good document parsed just before must not stay reachable after this failure.
    EXPECT_FALSE(reader.parse("{"));
    EXPECT_FALSE(reader.root()) << "a failed parse leaves no document";
}

TEST(JsonReader, DocumentOutlivesTheCallersText) {
    JsonReader reader;
    std::optional<JsonNode> root;
    {
        std::string text = R"({"name":")" + std::string(300, 'n') + R"("})";
        root = reader.parse(text);
        // Overwrites the text before its scope ends, so a reader that still looked into the
        // caller's buffer would not find the name of 300 n's.
        text.assign(text.size(), '#');
    }
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getString("name"), std::string(300, 'n'));
}

TEST(JsonReader, PointersEscapeMemberNames) {
    JsonReader reader;
    auto root = reader.parse(R"({"a/b~c":[{"d":1}]})");
    ASSERT_TRUE(root);
    // The member is asked for by its plain name; escaping shows only in the path that pointer()
    // returns.
    const auto node = root->getArray("a/b~c")->at(0)->member("d");
    ASSERT_TRUE(node);
    // In a JSON Pointer "~" is written ~0 and "/" is written ~1, so a/b~c becomes a~1b~0c. Then
    // come the array index 0 and the member d.
    EXPECT_EQ(node->pointer(), "/a~1b~0c/0/d");
    EXPECT_EQ(root->pointer(), "");
}

TEST(JsonReader, Int64ReadsTheWholeRange) {
    JsonReader reader;
    auto root = reader.parse(R"({"min":-9223372036854775808,"max":9223372036854775807})");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getInt64("min"), INT64_MIN);
    EXPECT_EQ(root->getInt64("max"), INT64_MAX);
    // The same value that getInt64 reads does not fit an int, and the read fails rather than
    // cutting it down.
    EXPECT_FALSE(root->getInt("max"));
}

TEST(JsonReader, BoolsAndDoublesReadTheirOwnKindOnly) {
    JsonReader reader;
    auto root = reader.parse(
        R"({"on":true,"off":false,"whole":3,"half":0.5,"big":1e300,"neg":-2.25,"huge":18446744073709551615,)"
        R"("text":"true","one":1,"zero":0,"null":null,"list":[true],"obj":{}})");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getBool("on"), true);
    EXPECT_EQ(root->getBool("off"), false);
    EXPECT_EQ(root->getDouble("whole"), 3.0);
    EXPECT_EQ(root->getDouble("half"), 0.5);
    EXPECT_EQ(root->getDouble("big"), 1e300);
    EXPECT_EQ(root->getDouble("neg"), -2.25);
    EXPECT_EQ(root->getDouble("huge"), 18446744073709551615.0);
    EXPECT_FALSE(reader.failed()) << reader.error();

    struct Case {
        const char* name;
        bool asBool;  // else as a double
        const char* errorPart;
    };
    const Case refused[] = {
        {"text", true, "at \"/text\": expected true or false, found a string"},
        {"one", true, "expected true or false, found an integer"},
        {"zero", true, "expected true or false, found an integer"},
        {"null", true, "found null"},
        {"half", true, "found a number with a fraction or exponent"},
        {"on", false, "at \"/on\": expected a number, found a boolean"},
        {"text", false, "expected a number, found a string"},
        {"null", false, "expected a number, found null"},
        {"list", false, "expected a number, found an array"},
        {"obj", false, "expected a number, found an object"},
        {"absent", false, "no member \"absent\""},
        {"absent", true, "no member \"absent\""},
    };
    for (const Case& c : refused) {
        // A fresh document each time: the reader keeps only the first failure.
        root = reader.parse(R"({"on":true,"half":0.5,"text":"true","one":1,"zero":0,"null":null,"list":[true],"obj":{}})");
        ASSERT_TRUE(root);
        const bool gotNothing = c.asBool ? !root->getBool(c.name) : !root->getDouble(c.name);
        EXPECT_TRUE(gotNothing) << c.name;
        EXPECT_TRUE(reader.failed()) << c.name;
        EXPECT_NE(reader.error().find(c.errorPart), std::string::npos) << c.name << ": " << reader.error();
    }
}

TEST(JsonReader, HasAndMemberNamesLookWithoutFailing) {
    JsonReader reader;
    auto root = reader.parse(R"({"b":1,"a":{"x":null},"c~/":[]})");
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->has("b"));
    EXPECT_TRUE(root->has("c~/"));
    EXPECT_FALSE(root->has("B"));
    EXPECT_FALSE(root->getArray("c~/")->size());
    EXPECT_FALSE(root->member("c~/")->has("x"));  // an array has no members
    EXPECT_TRUE(root->member("a")->has("x"));     // a member that is null is there
    EXPECT_FALSE(reader.failed()) << reader.error();
    EXPECT_EQ(root->memberNames(), (std::vector<std::string>{"b", "a", "c~/"}));
    EXPECT_EQ(root->member("a")->memberNames(), (std::vector<std::string>{"x"}));
    EXPECT_FALSE(reader.failed());

    EXPECT_FALSE(root->member("b")->memberNames());
    EXPECT_TRUE(reader.failed());
    EXPECT_NE(reader.error().find("at \"/b\": expected an object, found an integer"), std::string::npos)
        << reader.error();
}

TEST(JsonReaderDeathTest, NodeFromAnEarlierDocumentIsAProgrammerMistake) {
    JsonReader reader;
    // The node is tied to the document its reader holds now. The second parse replaces that
    // document, which leaves this node stale although the variable still holds a value.
    auto old = reader.parse(R"({"a":1})");
    ASSERT_TRUE(old);
    reader.parse(R"({"a":2})");
    // The read runs in a child process, which must die with this message; the test process itself
    // goes on.
    EXPECT_DEATH((void)old->getInt("a"), "after its reader parsed another document");
}

}  // namespace
}  // namespace sc
