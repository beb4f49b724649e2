// The mediation debugger's window: every part of a snapshot shown, the slots
// never asked for left out, and what is missing said in words. The window's
// text is read as ImGui logs it: a table row is "| cell | cell |".
#include "frontend/debug/debug_overlay_ads.h"

#include <gtest/gtest.h>

#include "frontend/imgui_text.h"

namespace {

std::string shown(const MediationSnapshot& s) {
    frontend_test::ImGuiText ui;
    return ui.frames(3, [&] {
        ImGui::SetNextWindowSize(ImVec2(1200, 700));
        ImGui::Begin("Mediation");
        frontend::drawMediationDebugger(s);
        ImGui::End();
    });
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

MediationSnapshot sample() {
    MediationSnapshot s;
    s.managerLive = true;
    s.manager = {"initialised", "online", "AdTypes 3"};
    s.policy = "retry after 1 s, up to 64 s";
    s.consent = "obtained";
    DebuggerFormat f;
    f.name = "rewarded";
    f.tiers[0] = true;
    f.tiers[2] = true;
    f.current = 'L';
    f.status = "Loading";
    f.loaded = "no";
    f.failed = "yes";
    f.nextMedium = 2;
    f.nextLow = 1;
    f.requests = 7;
    f.lastError = "no fill";
    f.slots[0] = {"unit-high", 3.5, true, true};
    f.slots[1] = {"", -1, false, false};       // never asked for
    f.slots[2] = {"unit-low", -1, false, false};  // asked for, nothing arrived
    s.formats.push_back(f);
    DebuggerFormat banner;
    banner.name = "banner";
    banner.slots[1] = {"", -1, true, false};  // a view held with no unit named
    s.formats.push_back(banner);
    s.secondManagerLive = true;
    s.switches = {{"videoAds", "yes"}, {"banners", "no"}, {"testMode", "?"}, {"muted", "yes"}};
    s.placements = {{"interstitial", "p-int", "loaded", true}, {"rewarded", "p-rew", "not loaded", false},
                    {"banner", "p-ban", "-", std::nullopt}};
    s.timeline = {{12.25, 'M', "GG >> Admob:Loaded"}, {3.5, 'H', "GG >> Admob:FailedToLoad"}};
    return s;
}

TEST(MediationDebuggerWindow, EveryPartOfTheSnapshotIsShown) {
    const std::string text = shown(sample());
    EXPECT_TRUE(has(text, "\ninitialised, online, AdTypes 3\n")) << text;
    EXPECT_TRUE(has(text, "\npolicy: retry after 1 s, up to 64 s\n")) << text;
    EXPECT_TRUE(has(text, "\nconsent: obtained\n")) << text;
    EXPECT_TRUE(has(text, "| rewarded | on | - | on | L | Loading | no | yes | 2 / 1 | 7 | no fill |")) << text;
    EXPECT_TRUE(has(text, "| banner | - | - | - | - |")) << "a format with no flag set\n" << text;
    EXPECT_TRUE(has(text, "| videoAds | yes | banners | no | testMode | ? |\n| muted | yes |")) << "three switches a row\n" << text;
    EXPECT_TRUE(has(text, "| interstitial | p-int | loaded | yes |")) << text;
    EXPECT_TRUE(has(text, "| rewarded | p-rew | not loaded | no |")) << text;
    EXPECT_TRUE(has(text, "| banner | p-ban | - | ? |")) << "the network cannot tell\n" << text;
    EXPECT_TRUE(has(text, "| 12.25 s | M | GG >> Admob:Loaded |\n| 3.50 s | H | GG >> Admob:FailedToLoad |")) << text;
}

TEST(MediationDebuggerWindow, OnlySlotsAskedForOrHoldingAnAdAreListed) {
    const std::string text = shown(sample());
    EXPECT_TRUE(has(text, "| rewarded | H | unit-high | 3.5 s | on | on |")) << text;
    EXPECT_TRUE(has(text, "| rewarded | L | unit-low | - | - | - |")) << "asked for, nothing arrived yet\n" << text;
    EXPECT_FALSE(has(text, "| rewarded | M |")) << "never asked for\n" << text;
    EXPECT_TRUE(has(text, "| banner | M | | - | on | - |")) << "held without a unit\n" << text;
    EXPECT_FALSE(has(text, "| banner | H |")) << text;
    EXPECT_FALSE(has(text, "| banner | L |")) << text;
}

TEST(MediationDebuggerWindow, WhatIsMissingIsSaidInWords) {
    MediationSnapshot s = sample();
    s.managerLive = false;
    s.secondManagerLive = false;
    const std::string text = shown(s);
    EXPECT_TRUE(has(text, "\nno ad manager in this session\n")) << text;
    EXPECT_FALSE(has(text, "initialised")) << "the manager's lines are not shown without it\n" << text;
    EXPECT_TRUE(has(text, "\nno second ad manager in this scene\n")) << text;
    EXPECT_FALSE(has(text, "videoAds")) << text;
    EXPECT_FALSE(has(text, "p-int")) << text;
    EXPECT_TRUE(has(text, "\npolicy: retry after 1 s, up to 64 s\n")) << "the policy and consent all the same\n" << text;
}

}  // namespace
