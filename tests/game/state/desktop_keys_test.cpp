// The desktop keys press the topmost button a player could reach, by name, in
// their order of preference, and nothing while the screen is covered.
#include "game/state/desktop_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "support/game_fixture.h"

namespace {

using testing_support::GameFixture;

// A button at canvas offset (x, 0) whose click writes "clicked NAME"; `button`
// holds extra Button fields, `object` extra object members.
std::string button(const std::string& name, int x, const std::string& buttonFields = "", const std::string& object = "") {
    return R"({"name":")" + name + "\"" + (object.empty() ? "" : "," + object) +
           R"(,"components":[{"type":"UiRect","fields":{"pos":[)" + std::to_string(x) + R"(,0,0]}},
           {"type":"Button","fields":{)" + buttonFields + R"(},"events":{"onClick":[
           {"target":"/Tools","type":"DebugTools","handler":"LogLine","arg":"clicked )" + name + R"("}]}}]})";
}

// An opaque panel over whatever lies at offset (x, 0).
std::string panelAt(int x) {
    return R"({"name":"Panel","components":[{"type":"UiRect","fields":{"pos":[)" + std::to_string(x) +
           R"(,0,0],"size":[300,200,0],"color":[0,0,0,1]}}]})";
}

class DesktopKeysTest : public GameFixture {
protected:
    void scene(const std::vector<std::string>& objects) {
        std::string json = R"({"name":"keys","objects":[{"name":"Tools","components":[{"type":"DebugTools"}]})";
        for (const std::string& o : objects) json += "," + o;
        loadSceneText(json + "]}");
        runFrames(1);
        sc::Log::clear();
    }
    // The buttons whose click ran.
    static std::vector<std::string> clicked() {
        std::vector<std::string> out;
        for (const auto& l : sc::Log::since(0))
            if (l.text.rfind("clicked ", 0) == 0) out.push_back(l.text.substr(8));
        return out;
    }
};

TEST_F(DesktopKeysTest, EachKeyPressesTheTopmostButtonInReachInItsOrderOfPreference) {
    struct Case {
        const char* name;
        std::vector<std::string> objects;
        bool back;         // Escape; else P
        const char* want;  // the button pressed, "" for none
    };
    const Case cases[] = {
        {"Escape on the main panel asks to quit", {button("MainExit", -400)}, true, "MainExit"},
        {"P in the menus does nothing", {button("MainExit", -400)}, false, ""},
        {"Escape goes back before it asks to quit", {button("MainExit", -400), button("LevelBack", 400)}, true, "LevelBack"},
        {"Escape pauses a level", {button("MainExit", -400), button("PauseButton", 400)}, true, "PauseButton"},
        {"Escape resumes from the pause panel", {button("PauseButton", -400), button("PauseResume", 400)}, true, "PauseResume"},
        {"P resumes before it pauses", {button("ResumeButton", -400), button("PauseButton", 400)}, false, "ResumeButton"},
        {"P pauses", {button("PauseButton", 400)}, false, "PauseButton"},
        {"the later of two back buttons lies on top", {button("SettingBack", -400), button("GarageBack", 400)}, true, "GarageBack"},
        {"a button under a panel is out of reach", {button("MainExit", -400), button("LevelBack", 400), panelAt(400)}, true, "MainExit"},
        {"a button not interactable is passed over", {button("MainExit", -400), button("LevelBack", 400, R"("interactable":false)")}, true, "MainExit"},
        {"a hidden button is passed over", {button("MainExit", -400), button("LevelBack", 400, "", R"("active":false)")}, true, "MainExit"},
        {"other buttons are never pressed", {button("Play", 0), button("LevelBackground", 400)}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene(c.objects);
        const sc::World& world = engine().world();
        EXPECT_EQ(c.back ? game::backKey(world) : game::pauseKey(world), c.want);
        EXPECT_EQ(clicked(), *c.want ? std::vector<std::string>{c.want} : std::vector<std::string>{});
    }
}

TEST_F(DesktopKeysTest, NeitherKeyPressesAnythingWhileTheScreenIsCovered) {
    scene({button("MainExit", -400), button("LevelBack", 0), button("PauseButton", 400)});
    engine().canvasLayout().setScreenCover("interstitial", true);
    EXPECT_EQ(game::backKey(engine().world()), "");
    EXPECT_EQ(game::pauseKey(engine().world()), "");
    EXPECT_TRUE(clicked().empty());
    engine().canvasLayout().setScreenCover("interstitial", false);
    EXPECT_EQ(game::backKey(engine().world()), "LevelBack") << "the same key works once the cover is gone";
}

}  // namespace
