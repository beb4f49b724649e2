// What a player types into an input field is kept as valid UTF-8 and cut to
// its limit in whole characters.
#include "engine/ui/widgets.h"

#include <gtest/gtest.h>

#include "engine/core/utf8.h"
#include "engine/engine_test_support.h"

namespace {

class InputFieldTest : public enginetest::EngineTest {};

TEST_F(InputFieldTest, TypedTextIsKeptAsValidUtf8WithinItsLimit) {
    loadText(R"({"name":"x","objects":[{"name":"Field","components":[{"type":"UiRect"},{"type":"InputField"}]}]})");
    frames(1);
    auto* field = find("Field")->getComponent<sc::InputField>();
    ASSERT_NE(field, nullptr);
    std::string ended;
    field->onEndEdit.addListener([&](const sc::Value& v) { ended = std::get<std::string>(v); });
    const std::string r(sc::kReplacementCharacter);
    struct {
        int limit;
        std::string typed, kept;
    } cases[] = {
        {0, "Ann\xFF" "e", "Ann" + r + "e"},
        {0, "\xC3", r},
        {4, "ab\xE2\x82\xAC\x80xyz", "ab\xE2\x82\xAC" + r},  // the U+FFFD counts as one character
        {2, "\xFF\xFF\xFF", r + r},
    };
    for (const auto& c : cases) {
        field->characterLimit = c.limit;
        field->type(c.typed);
        EXPECT_EQ(field->text, c.kept) << testing::PrintToString(c.typed);
        EXPECT_EQ(ended, c.kept) << "the end of the edit carries what was kept";
    }
}

}  // namespace
