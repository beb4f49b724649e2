// The lab scene's developer tools reach the engine by their registered names,
// with the argument a button or a script gives them.
#include "game/state/debug_tools.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/scene/reflection.h"
#include "support/game_fixture.h"

namespace {

using testing_support::GameFixture;

class DebugToolsTest : public GameFixture {};

TEST_F(DebugToolsTest, EachHandlerPutsTheEngineInTheStateItNames) {
    loadSceneText(R"({"name":"lab","objects":[{"name":"Tools","components":[{"type":"DebugTools"}]}]})");
    auto* tools = find("Tools")->getComponent<DebugTools>();
    ASSERT_NE(tools, nullptr);
    auto call = [&](const char* handler, sc::Value arg) {
        const sc::HandlerInfo* h = sc::TypeRegistry::handler(tools->type(), handler);
        ASSERT_NE(h, nullptr) << handler;
        h->call(*tools, arg);
    };
    call("SetTimeScale", 0.0001f);
    call("SetVolume", 0.25f);
    EXPECT_FLOAT_EQ(engine().timeScale(), 0.0001f);
    EXPECT_FLOAT_EQ(engine().audio().volume(), 0.25f);
    call("SetTimeScale", 1.0f);
    EXPECT_FLOAT_EQ(engine().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine().audio().volume(), 0.25f) << "the time scale leaves the volume alone";
    sc::Log::clear();
    call("LogLine", std::string("lab: step 3"));
    auto lines = sc::Log::since(0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "lab: step 3");
    EXPECT_EQ(lines[0].level, sc::LogLevel::Info);
}

}  // namespace
