// The pointer on the canvas runs a widget's bindings exactly as the scenario
// runner's press, slide and type do, and only when a player could.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>

#include "engine/core/log.h"
#include "frontend/imgui_text.h"
#include "frontend/ui/canvas_view.h"
#include "support/game_fixture.h"

namespace {

using frontend::CanvasMapping;
using frontend::Pointer;

// Button "Go" logs "go pressed"; a slider sets the volume; a field logs what was typed.
const char* kWidgets = R"({ "name": "Widgets", "objects": [
  { "name": "Tools", "components": [ { "type": "DebugTools" } ] },
  { "name": "Canvas", "components": [ { "type": "UiRect", "fields": { "size": [1280, 720, 0], "color": [0.1, 0.1, 0.1, 1] } } ],
    "children": [
      { "name": "Go", "components": [
          { "type": "UiRect", "fields": { "size": [200, 60, 0] } },
          { "type": "Button", "events": { "onClick": [ { "target": "/Tools", "type": "DebugTools", "handler": "LogLine", "arg": "go pressed" } ] } } ],
        "children": [ { "name": "Label", "components": [
            { "type": "UiRect", "fields": { "size": [200, 60, 0] } }, { "type": "Text", "fields": { "text": "Go" } } ] } ] },
      { "name": "Volume", "components": [
          { "type": "UiRect", "fields": { "anchor": [0.5, 0.2, 0], "size": [400, 30, 0] } },
          { "type": "Slider", "fields": { "value": 1 },
            "events": { "onValueChanged": [ { "target": "/Tools", "type": "DebugTools", "handler": "SetVolume" } ] } } ] },
      { "name": "Name", "components": [
          { "type": "UiRect", "fields": { "anchor": [0.5, 0.8, 0], "size": [300, 50, 0] } },
          { "type": "InputField", "events": { "onEndEdit": [ { "target": "/Tools", "type": "DebugTools", "handler": "LogLine" } ] } } ] }
    ] } ] })";

class CanvasInput : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        frontend_test::headlessImGui([this] { fonts.load(SANDCREST_CONTENT_DIR); });
        loadSceneText(kWidgets);
        runFrames(1);
    }
    void TearDown() override {
        ImGui::DestroyContext();
        GameFixture::TearDown();
    }

    // One window frame with the pointer at canvas point (cx, cy).
    void frame(float cx, float cy, bool down, bool interactive = true, bool free = true) {
        ImGuiIO& io = ImGui::GetIO();
        Pointer p;
        p.x = cx;
        p.y = 720 - cy;
        p.down = down;
        p.pressed = down && !wasDown_;
        p.released = !down && wasDown_;
        p.free = free;
        wasDown_ = down;
        io.MousePos = ImVec2(p.x, p.y);
        io.MouseDown[0] = down;
        io.DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        view.frame(engine().world(), CanvasMapping::forWindow(1280, 720), p, interactive,
                   ImGui::GetBackgroundDrawList(), fonts, textures);
        ImGui::Render();
    }
    void click(float cx, float cy, bool interactive = true, bool free = true) {
        frame(cx, cy, true, interactive, free);
        frame(cx, cy, false, interactive, free);
    }
    int logged(const std::string& line) {
        int n = 0;
        for (auto& l : sc::Log::since(0)) n += l.text == line;
        return n;
    }

    frontend::UiFonts fonts;
    frontend::TextureCache textures{SANDCREST_CONTENT_DIR};
    frontend::CanvasView view;
    bool wasDown_ = false;
};

TEST_F(CanvasInput, AClickOnAButtonOrItsLabelRunsItsBindingsOnce) {
    click(640, 360);
    EXPECT_EQ(logged("go pressed"), 1);
    click(700, 380);
    EXPECT_EQ(logged("go pressed"), 2);
}

TEST_F(CanvasInput, OnlyADownAndUpOnTheSameButtonClicks) {
    frame(640, 360, true);
    frame(100, 100, true);  // dragged off
    frame(100, 100, false);
    frame(100, 100, true);  // pressed elsewhere, released on it
    frame(640, 360, true);
    frame(640, 360, false);
    EXPECT_EQ(logged("go pressed"), 0);
}

TEST_F(CanvasInput, NothingHappensWhenAPlayerCouldNotClick) {
    click(640, 360, /*interactive=*/false);
    click(640, 360, true, /*free=*/false);  // the pointer is over a window in front
    find("Go")->getComponent<sc::Button>()->interactable = false;
    click(640, 360);
    find("Go")->getComponent<sc::Button>()->interactable = true;
    find("Canvas")->findChild("Go")->setActive(false);
    click(640, 360);
    EXPECT_EQ(logged("go pressed"), 0);
}

TEST_F(CanvasInput, DraggingASliderSetsItsValueAndFiresItsBindings) {
    auto* s = find("Volume")->getComponent<sc::Slider>();
    frame(440 + 100, 144, true);  // a quarter along
    EXPECT_NEAR(s->value(), 0.25f, 1e-4f);
    EXPECT_NEAR(engine().audio().volume(), 0.25f, 1e-4f);
    frame(2000, 144, true);  // past the end: clamped
    EXPECT_FLOAT_EQ(s->value(), 1);
    frame(2000, 144, false);
    frame(440, 144, false);  // not held any more: no change
    EXPECT_FLOAT_EQ(s->value(), 1);
    s->interactable = false;
    click(440 + 200, 144);
    EXPECT_FLOAT_EQ(s->value(), 1);
}

TEST_F(CanvasInput, TypingIntoAFieldEndsTheEditWhenThePlayerLeavesIt) {
    frame(640, 576, true);
    frame(640, 576, false);
    ASSERT_TRUE(view.editing());
    for (char c : std::string("Ada")) ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(c));
    frame(640, 576, false);
    frame(640, 576, false);
    EXPECT_EQ(logged("Ada"), 0) << "still editing";
    click(100, 100);  // a click elsewhere leaves the field
    EXPECT_FALSE(view.editing());
    EXPECT_EQ(find("Name")->getComponent<sc::InputField>()->text, "Ada");
    EXPECT_EQ(logged("Ada"), 1);
}

TEST_F(CanvasInput, EscapeWhileEditingPutsTheOldTextBack) {
    auto* field = find("Name")->getComponent<sc::InputField>();
    field->text = "Ann";
    frame(640, 576, true);
    frame(640, 576, false);
    ASSERT_TRUE(view.editing());
    ImGuiIO& io = ImGui::GetIO();
    for (char c : std::string("Bob")) io.AddInputCharacter(static_cast<unsigned>(c));
    frame(640, 576, false);
    io.KeyMap[ImGuiKey_Escape] = 27;
    io.KeysDown[27] = true;
    frame(640, 576, false);
    io.KeysDown[27] = false;
    frame(640, 576, false);
    EXPECT_FALSE(view.editing());
    EXPECT_EQ(field->text, "Ann");
    EXPECT_EQ(logged("Ann"), 0) << "no edit ended";
    EXPECT_EQ(logged("AnnBob"), 0);
}

TEST_F(CanvasInput, TypingStopsAtTheFieldsCharacterLimitWithoutSplittingACharacter) {
    auto* field = find("Name")->getComponent<sc::InputField>();
    field->characterLimit = 3;
    frame(640, 576, true);
    frame(640, 576, false);
    ASSERT_TRUE(view.editing());
    ImGuiIO& io = ImGui::GetIO();
    io.AddInputCharacter(0xF1);    // ñ, two bytes
    io.AddInputCharacter(0x65E5);  // 日, three bytes
    frame(640, 576, false);
    EXPECT_EQ(view.editedText(), "\u00f1\u65e5");
    for (unsigned c : {0x672Cu, unsigned('x'), unsigned('y')}) io.AddInputCharacter(c);
    frame(640, 576, false);
    EXPECT_EQ(view.editedText(), "\u00f1\u65e5\u672c") << "the field is full while typing, not only when left";
    for (int i = 0; i < 4000; ++i) io.AddInputCharacter('a');
    frame(640, 576, false);
    EXPECT_EQ(view.editedText().size(), 8u);
    click(100, 100);
    EXPECT_FALSE(view.editing());
    EXPECT_EQ(field->text, "\u00f1\u65e5\u672c");
}

TEST_F(CanvasInput, TextTooLongForItsBoxIsShortenedWithAnEllipsis) {
    ImGui::NewFrame();
    const frontend::PixelRect box{100, 100, 300, 140};  // one line of 24 px
    struct Case {
        const char* text;
        bool shortened;
    };
    const Case cases[] = {{"Ann", false}, {"Bartholomew Maximilian Featherstonehaugh", true},
                          {"Wolfeschlegelsteinhausenbergerdorff", true}, {"Zo\xc3\xab \xc3\x89lodie-Fran\xc3\xa7oise Ch\xc3\xa2teaubriand", true}};
    for (const Case& c : cases) {
        ImDrawList list(ImGui::GetDrawListSharedData());
        list._ResetForNewFrame();
        list.PushTextureID(ImGui::GetIO().Fonts->TexID);
        list.PushClipRectFullScreen();
        ImDrawList* dl = &list;
        frontend::drawTextBlock(dl, fonts, c.text, 24, IM_COL32(255, 255, 255, 255), box);
        float top = 1e9f, bottom = -1e9f, right = -1e9f;
        for (const ImDrawVert& v : dl->VtxBuffer) {
            top = std::min(top, v.pos.y);
            bottom = std::max(bottom, v.pos.y);
            right = std::max(right, v.pos.x);
        }
        EXPECT_GE(top, box.y0 - 1) << c.text;
        EXPECT_LE(bottom, box.y1 + 2) << c.text;
        EXPECT_LE(right, box.x1 + 2) << c.text;
        // Three dots are three more glyphs' quads than the text's own first line would have.
        std::size_t quads = dl->VtxBuffer.Size / 4;
        if (c.shortened) EXPECT_LT(quads, std::string(c.text).size() * 2) << c.text;
        else EXPECT_EQ(quads, std::string(c.text).size() * 2) << "a short text is drawn whole (with its shadow)";
    }
    ImGui::Render();
}

// The current choice of a group of options is the one that cannot be pressed:
// it looks chosen; any other button that cannot be pressed looks disabled.
TEST_F(CanvasInput, TheChosenOptionLooksChosenAndAButtonOutOfUseGreyedOut) {
    sc::Object* go = find("Go");
    auto* b = go->getComponent<sc::Button>();
    using frontend::ButtonLook;
    struct Case {
        const char* tag;
        bool interactable, enabled;
        ButtonLook want;
    };
    const Case cases[] = {
        {"Option", false, true, ButtonLook::Chosen},  {"", false, true, ButtonLook::Disabled},
        {"Option", true, true, ButtonLook::Normal},   {"", true, true, ButtonLook::Normal},
        {"Option", true, false, ButtonLook::Disabled},  // a switched-off button is no choice
        {"Other", false, true, ButtonLook::Disabled},
    };
    for (const Case& c : cases) {
        go->tag = c.tag;
        b->interactable = c.interactable;
        b->setEnabled(c.enabled);
        EXPECT_EQ(frontend::buttonLook(*go, *b), c.want) << c.tag << " " << c.interactable << " " << c.enabled;
    }
}

// Which coloured rects are drawn as a panel's box: the boxes behind a screen's
// widgets, not the whole-screen dimming and strips, nor small marks and bars,
// nor widgets and pictures, nor what has no colour.
class PanelBoxes : public testing_support::GameFixture {};

TEST_F(PanelBoxes, OnlyFramedBoxesBehindWidgetsAreDrawnFromThePanelPicture) {
    auto rectOf = [](const char* name, int w, int h, double alpha, const char* extra = "") {
        return std::string(R"({ "name": ")") + name + R"(", "components": [ { "type": "UiRect", "fields": { "size": [)" +
               std::to_string(w) + ", " + std::to_string(h) + R"(, 0], "color": [0.2, 0.2, 0.2, )" + std::to_string(alpha) +
               "] } }" + extra + "] }";
    };
    struct Case {
        const char* name;
        int w, h;
        double alpha;
        const char* extra;
        bool boxed;
    };
    const Case cases[] = {
        {"Dim", 1280, 720, 0.55, "", false},      // a whole-screen dimming
        {"Popup", 560, 460, 0.96, "", true},      // the pause or result panel's box
        {"Header", 1280, 100, 0.9, "", false},    // a strip across the screen
        {"Column", 300, 720, 0.9, "", false},     // and one down it
        {"Hud", 220, 56, 0.35, "", true},         // a HUD box behind its text
        {"Least", 96, 48, 1, "", true},
        {"Narrow", 95, 200, 1, "", false},
        {"Thin", 180, 47, 1, "", false},          // a lock's bar
        {"Mark", 48, 24, 1, "", false},
        {"Clear", 500, 300, 0, "", false},        // no colour: nothing drawn
        {"Face", 130, 130, 1, R"(, { "type": "Image" })", false},
        {"Button", 220, 56, 1, R"(, { "type": "Button" })", false},
        {"Field", 320, 50, 1, R"(, { "type": "InputField" })", false},
        {"Gauge", 300, 60, 1, R"(, { "type": "Slider" })", false},
    };
    std::string children;
    for (const Case& c : cases) children += (children.empty() ? "" : ",") + rectOf(c.name, c.w, c.h, c.alpha, c.extra);
    loadSceneText(R"({ "name": "Boxes", "objects": [ { "name": "Canvas", "components": [)"
                  R"( { "type": "UiRect", "fields": { "size": [1280, 720, 0] } } ], "children": [)" +
                  children + "] } ] }");
    runFrames(1);
    const auto items = frontend::collectCanvas(engine().world());
    for (const Case& c : cases) {
        auto it = std::find_if(items.begin(), items.end(), [&](const sc::CanvasItem& i) { return i.object->name == c.name; });
        ASSERT_NE(it, items.end()) << c.name;
        EXPECT_EQ(frontend::boxedPanel(*it), c.boxed) << c.name;
    }
}

}  // namespace
