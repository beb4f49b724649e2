// The arena's and the cargo mode's result panels read as one game: their
// titles in title case ("Level Failed", never "Level failed"), in one colour.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

struct Title {
    std::string scene, panel, text;
    nlohmann::json color;
};

// The Title texts inside the panels whose names say they are a result.
void collect(const nlohmann::json& o, const std::string& scene, const std::string& panel, std::vector<Title>& out) {
    std::string name = o.value("name", "");
    std::string inPanel = panel;
    if (name.find("Fail") != std::string::npos || name.find("Complete") != std::string::npos) inPanel = name;
    if (!inPanel.empty() && name == "Title") {
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "Text") out.push_back({scene, inPanel, c["fields"].value("text", ""), c["fields"]["color"]});
    }
    for (const auto& child : o.value("children", nlohmann::json::array())) collect(child, scene, inPanel, out);
}

bool titleCase(const std::string& s) {
    bool start = true;
    for (unsigned char ch : s) {
        if (start && std::isalpha(ch) && !std::isupper(ch)) return false;
        start = ch == ' ';
    }
    return true;
}

TEST(OneStyle, ArenaAndCargoResultTitlesShareCasingAndColour) {
    std::vector<Title> titles;
    for (const char* scene : {"arena.json", "gameplay.json", "gameplay2.json"}) {
        std::ifstream in(std::string(SANDCREST_CONTENT_DIR) + "/scenes/" + scene);
        ASSERT_TRUE(in) << scene;
        nlohmann::json doc = nlohmann::json::parse(in);
        for (const auto& o : doc["objects"]) collect(o, scene, "", titles);
    }
    ASSERT_GE(titles.size(), 4u) << "both modes' fail and complete panels";
    bool arena = false, cargo = false;
    for (const Title& t : titles) {
        arena = arena || t.scene == "arena.json";
        cargo = cargo || t.scene != "arena.json";
        EXPECT_TRUE(titleCase(t.text)) << t.scene << " " << t.panel << ": \"" << t.text << "\"";
        EXPECT_EQ(t.color, titles.front().color) << t.scene << " " << t.panel;
    }
    EXPECT_TRUE(arena && cargo);
}

}  // namespace
