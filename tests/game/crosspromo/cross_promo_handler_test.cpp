// The promotion panel and window against a real HTTP server on 127.0.0.1:
// caching, versioning, icon replacement, the pick, the store actions and the
// failures, each over one or two runs of the game on the same data folder.
#include <gtest/gtest.h>

#include "game/crosspromo/cross_promo_fixture.h"

namespace {

using namespace crosspromo_test;

// ---------------------------------------------------------------- first runs

TEST_F(CrossPromoTest, FirstRunWithTheNetworkCachesEverythingAndFillsThePanel) {
    const std::string text = serve(4, appIds(3));
    sc::Random::force(1);
    open();
    ASSERT_TRUE(settle());

    EXPECT_EQ(errors(), std::vector<std::string>{});
    EXPECT_EQ(readAll(file("Plumvex_NativeAds.json")), text);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(readAll(icon(i)), iconPng(i)) << "icon " << i << " is cached byte for byte";
        EXPECT_EQ(server.hits(iconPath(i)), 1);
    }
    EXPECT_EQ(server.hits("/promo.json"), 1);
    EXPECT_EQ(handler().randomNumberofApps, 1);
    EXPECT_EQ(handler().id, "com.example.app1");
    EXPECT_EQ(sprite(), NativeAdsUtils::GetImagePath(1));
    EXPECT_EQ(press(), std::vector<std::string>{storeUrl("com.example.app1")});
    EXPECT_TRUE(logged("NativeAds: Descriptor downloaded"));
    EXPECT_TRUE(logged("NativeAds: First time file load"));
    EXPECT_TRUE(logged("NativeAds: data path: " + NativeAdsUtils::GetSettingsFilePath()));
    EXPECT_TRUE(NativeAdsHandler::_updatesChecked);

    auto picture = NativeAdsUtils::GetSprite(1);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->texture.w, 4);
    EXPECT_EQ(picture->texture.h, 4);
    EXPECT_EQ(picture->texture.rgba.size(), 4u * 4 * 4);
    EXPECT_EQ(picture->pivotX, 0.5f);
    EXPECT_EQ(picture->pixelsPerUnit, 40.f);
    EXPECT_FALSE(NativeAdsUtils::GetSprite(3)) << "no icon 3 on disk";
}

TEST_F(CrossPromoTest, IconBytesAreCachedUnvalidatedAndABadPictureShowsTheBlankImage) {
    serve(1, {"com.example.a"});
    server.set(iconPath(0), "this is not a picture");
    open();
    ASSERT_TRUE(settle());
    EXPECT_EQ(errors(), std::vector<std::string>{});
    EXPECT_EQ(readAll(icon(0)), "this is not a picture");
    EXPECT_EQ(sprite(), NativeAdsUtils::GetImagePath(0));
    auto picture = NativeAdsUtils::GetSprite(0);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->texture.w, 2);
    EXPECT_EQ(picture->texture.h, 2);
    EXPECT_EQ(press(), std::vector<std::string>{storeUrl("com.example.a")});
}

TEST_F(CrossPromoTest, FirstRunWithoutTheNetworkLogsOnlyAndTheNextRunTriesAgain) {
    serve(1, appIds(2));
    open({.url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/promo.json"});
    ASSERT_TRUE(settle());
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].rfind("NativeAds: WWW error: ", 0), 0u) << errors()[0];
    EXPECT_GT(errors()[0].size(), std::string("NativeAds: WWW error: ").size()) << "the error text is given";
    EXPECT_FALSE(fs::exists(file("Plumvex_NativeAds.json")));
    EXPECT_EQ(sprite(), kPlaceholder);
    EXPECT_EQ(press(), std::vector<std::string>{});

    // Showing the panel again in the same run does not try again.
    reactivate();
    ASSERT_TRUE(settle());
    EXPECT_EQ(errors().size(), 1u);

    nextRun();
    open();
    ASSERT_TRUE(settle());
    EXPECT_EQ(errors(), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(file("Plumvex_NativeAds.json")));
    EXPECT_TRUE(fs::exists(icon(0)) && fs::exists(icon(1)));
    EXPECT_EQ(press().size(), 1u);
}

TEST_F(CrossPromoTest, ADownloadThatDoesNotParseChangesNothingOnDisk) {
    server.set("/promo.json", R"({"Version": 2, "AppsList-Android": [{"AppTitle": "A", "Id": "com.a"}]})");
    open();
    ASSERT_TRUE(settle());
    EXPECT_EQ(errors(), (std::vector<std::string>{"NativeAds: Json parse error",
                                                  "NativeAds: Error parsing downloaded descriptor file"}));
    EXPECT_FALSE(fs::exists(file("Plumvex_NativeAds.json")));
    EXPECT_FALSE(fs::exists(icon(0)));
}

// ---------------------------------------------------------------- later runs

TEST_F(CrossPromoTest, TheSameVersionFillsFromTheCacheAndWritesNothing) {
    cacheRun(3, appIds(3));
    const auto stamp = fs::last_write_time(file("Plumvex_NativeAds.json"));
    const std::string cached = readAll(file("Plumvex_NativeAds.json"));

    nextRun();
    // The same version again, with other icon bytes: none of them may be fetched.
    server.set("/promo.json", descriptorText(3, {"com.other.a", "com.other.b"}));
    sc::Random::force(2);
    open();
    // The cached list fills the panel at once, before any frame.
    EXPECT_EQ(handler().id, "com.example.app2");
    EXPECT_EQ(sprite(), NativeAdsUtils::GetImagePath(2));
    ASSERT_TRUE(settle());

    EXPECT_EQ(errors(), std::vector<std::string>{});
    EXPECT_TRUE(logged("NativeAds: Downloaded version is not new."));
    EXPECT_EQ(server.hits("/promo.json"), 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(server.hits(iconPath(i)), 1) << i;
    EXPECT_EQ(readAll(file("Plumvex_NativeAds.json")), cached);
    EXPECT_EQ(fs::last_write_time(file("Plumvex_NativeAds.json")), stamp);
    EXPECT_EQ(press(), std::vector<std::string>{storeUrl("com.example.app2")});
}

struct ReplaceCase {
    const char* name;
    int oldCount;
    int newCount;
};

class CrossPromoReplaceTest : public CrossPromoTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(CrossPromoReplaceTest, ANewerVersionDeletesSurplusIconsAndFetchesAllAgain) {
    const ReplaceCase c = GetParam();
    cacheRun(1, appIds(c.oldCount));

    nextRun();
    const std::string text = serve(2, appIds(c.newCount));
    open();
    ASSERT_TRUE(settle());

    EXPECT_EQ(errors(), std::vector<std::string>{});
    EXPECT_EQ(readAll(file("Plumvex_NativeAds.json")), text);
    for (int i = 0; i < c.newCount; ++i) {
        EXPECT_TRUE(fs::exists(icon(i))) << i;
        const int expectedHits = i < c.oldCount ? 2 : 1;
        EXPECT_EQ(server.hits(iconPath(i)), expectedHits) << "icon " << i << " is fetched again";
    }
    for (int i = c.newCount; i < c.oldCount; ++i) EXPECT_FALSE(fs::exists(icon(i))) << "surplus icon " << i;
    ASSERT_TRUE(handler()._currentDesc);
    EXPECT_EQ(handler()._currentDesc->Version, 2);
    EXPECT_EQ(handler()._currentDesc->AppsCount, c.newCount);
    // One fill from the cache, one from the newer list.
    EXPECT_EQ(press().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Versions, CrossPromoReplaceTest,
                         ::testing::Values(ReplaceCase{"ThreeReplaceFive", 5, 3}, ReplaceCase{"FiveReplaceThree", 3, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the pick and the store actions

TEST_F(CrossPromoTest, EveryActivationAddsOneStoreActionForItsOwnPick) {
    cacheRun(1, appIds(3));
    nextRun();
    sc::Random::force(0);
    open();
    ASSERT_TRUE(settle());  // the update check: same version
    sc::Random::force(1);
    reactivate();
    sc::Random::force(2);
    reactivate();
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.hits("/promo.json"), 2) << "one download per run";
    EXPECT_EQ(press(), (std::vector<std::string>{storeUrl("com.example.app0"), storeUrl("com.example.app1"),
                                                 storeUrl("com.example.app2")}));
    EXPECT_EQ(handler().id, "com.example.app2");
}

TEST_F(CrossPromoTest, TheExcludedIdIsNeverPickedButItsIconIsCached) {
    const std::vector<std::string> ids{kOwnId, "com.example.a", kOwnId, "com.example.b"};
    serve(1, ids);
    // Draws of the excluded positions are drawn again.
    for (int v : {0, 2, 0, 3}) sc::Random::force(v);
    open();
    ASSERT_TRUE(settle());
    EXPECT_EQ(handler().randomNumberofApps, 3);
    EXPECT_EQ(handler().id, "com.example.b");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(readAll(icon(i)), iconPng(i)) << i;

    // Unforced draws over many activations: never the game's own id.
    for (int k = 0; k < 40; ++k) reactivate();
    for (const std::string& url : press()) EXPECT_NE(url, storeUrl(kOwnId));
}

struct NoCandidateCase {
    const char* name;
    std::vector<std::string> ids;
    const char* error;
};

class CrossPromoNoCandidateTest : public CrossPromoTest, public ::testing::WithParamInterface<NoCandidateCase> {};

TEST_P(CrossPromoNoCandidateTest, AListWithNothingElseToPickLeavesThePanelAsItIs) {
    const NoCandidateCase& c = GetParam();
    serve(1, c.ids);
    open();
    ASSERT_TRUE(settle(5)) << "the draw must not repeat forever";
    EXPECT_EQ(errors(), std::vector<std::string>{c.error});
    EXPECT_EQ(sprite(), kPlaceholder);
    EXPECT_EQ(press(), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(file("Plumvex_NativeAds.json")));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, CrossPromoNoCandidateTest,
    ::testing::Values(NoCandidateCase{"Empty", {}, "NativeAds: no app to promote: the list is empty"},
                      NoCandidateCase{"OnlyOwnId", {kOwnId, kOwnId},
                                      "NativeAds: no app to promote: the list holds only com.velmarot.sandcrest"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrossPromoTest, AHostileIdStaysOneQueryValueOfTheStoreAddress) {
    serve(1, {"x&id=evil#frag/../?q= \"'$(true)"});
    open();
    ASSERT_TRUE(settle());
    EXPECT_EQ(press(), std::vector<std::string>{"https://play.google.com/store/apps/details?id="
                                                "x%26id%3Devil%23frag%2F..%2F%3Fq%3D%20%22%27%24%28true%29"});
}

TEST_F(CrossPromoTest, ANewerVersionInTheRunAddsOneMoreStoreAction) {
    cacheRun(1, {"com.example.old"});
    nextRun();
    serve(2, {"com.example.new"});
    open();
    ASSERT_TRUE(settle());
    EXPECT_EQ(press(), (std::vector<std::string>{storeUrl("com.example.old"), storeUrl("com.example.new")}));
    EXPECT_EQ(sprite(), NativeAdsUtils::GetImagePath(0));
}

// ---------------------------------------------------------------- failures

TEST_F(CrossPromoTest, ACachedDescriptorThatDoesNotParseLeavesThePanelUnfilledAndDownloadsNothing) {
    serve(1, appIds(2));
    std::ofstream(file("Plumvex_NativeAds.json")) << R"({"Version": "1", "AppsList-Android": []})";
    open();
    ASSERT_TRUE(settle());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    runFrames(5);
    EXPECT_EQ(errors(), (std::vector<std::string>{"NativeAds: Json parse error", "NativeAds: desciptor is NULL"}));
    EXPECT_EQ(server.hits("/promo.json"), 0);
    EXPECT_EQ(sprite(), kPlaceholder);
    EXPECT_FALSE(fs::exists(icon(0)));
}

TEST_F(CrossPromoTest, AMissingPickedIconLeavesThePictureAndTheButtonAlone) {
    cacheRun(1, appIds(3));
    nextRun();
    fs::remove(icon(1));
    server.remove(iconPath(1));  // 404 from now on
    sc::Random::force(1);
    open();
    ASSERT_TRUE(settle());
    EXPECT_EQ(errors(), (std::vector<std::string>{"NativeAds: WWW error: HTTP status 404",
                                                  "NativeAds: Failded to load image"}));
    EXPECT_EQ(handler().randomNumberofApps, 1);
    EXPECT_EQ(sprite(), kPlaceholder);
    EXPECT_EQ(press(), std::vector<std::string>{});
    EXPECT_EQ(server.hits("/promo.json"), 1) << "the fill ended before the update check";
    EXPECT_EQ(server.hits(iconPath(0)), 1) << "present icons are not fetched again";
}

TEST_F(CrossPromoTest, AFailedIconDoesNotStopTheOthers) {
    serve(1, appIds(3));
    server.set(iconPath(1), "server trouble", 500);
    sc::Random::force(2);
    open();
    ASSERT_TRUE(settle());
    EXPECT_EQ(errors(), (std::vector<std::string>{"NativeAds: WWW error: HTTP status 500",
                                                  "NativeAds: Failded to load image"}));
    EXPECT_TRUE(fs::exists(icon(0)));
    EXPECT_FALSE(fs::exists(icon(1)));
    EXPECT_TRUE(fs::exists(icon(2)));
    EXPECT_EQ(sprite(), NativeAdsUtils::GetImagePath(2));
}

TEST_F(CrossPromoTest, ADescriptorOverTheByteCapIsRefused) {
    std::string text = descriptorText(1, appIds(1));
    text.insert(text.size() - 1, ", \"Padding\": \"" + std::string(3000, 'p') + "\"");
    server.set("/promo.json", text);
    open({.maxDownloadBytes = 2048});
    ASSERT_TRUE(settle());
    EXPECT_EQ(errors(), std::vector<std::string>{"NativeAds: WWW error: response larger than the byte cap of 2048 bytes"});
    EXPECT_FALSE(fs::exists(file("Plumvex_NativeAds.json")));
}

// The cached copy of a download is held to the same cap: a descriptor grown past
// it on disk is refused before it is parsed (one warning) and reads as none.
TEST_F(CrossPromoTest, ACachedDescriptorOverTheByteCapIsRefusedBeforeItIsParsed) {
    serve(1, appIds(2));
    std::string text = descriptorText(1, appIds(2));
    text.insert(text.size() - 1, ", \"Padding\": \"" + std::string(3000, 'p') + "\"");
    std::ofstream(file("Plumvex_NativeAds.json"), std::ios::binary) << text;
    open({.maxDownloadBytes = 2048});
    ASSERT_TRUE(settle());
    EXPECT_TRUE(logged("NativeAds: " + file("Plumvex_NativeAds.json").string() +
                       " is refused: larger than the cap of 2048 bytes; it is taken as missing"));
    EXPECT_EQ(errors(), std::vector<std::string>{"NativeAds: desciptor is NULL"});
    EXPECT_EQ(sprite(), kPlaceholder);
    EXPECT_FALSE(fs::exists(icon(0)));
}

// A cached icon is read back only up to the icon cache's size: one larger (never
// written by the game) shows the blank picture without being read.
TEST_F(CrossPromoTest, ACachedIconOverTheCacheSizeShowsTheBlankPictureUnread) {
    const fs::path big = icon(0);
    std::ofstream(big, std::ios::binary) << iconPng(0);
    fs::resize_file(big, crosspromo::kMaxIconFileBytes + 1);
    auto picture = NativeAdsUtils::LoadPNG(big.string());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->w, 2);
    EXPECT_EQ(picture->h, 2);
    EXPECT_EQ(lines(false), std::vector<std::string>{"NativeAds: " + big.string() + " is refused: larger than the cap "
                                                     "of 8388608 bytes; it is taken as missing"});
}

// Whatever sits at a cache file's temporary name (a killed write's leftover, or a
// symlink someone planted) is replaced, never written through.
TEST_F(CrossPromoTest, ACacheWriteNeverGoesThroughASymlink) {
    const fs::path target = file("elsewhere.txt");
    std::ofstream(target) << "keep me";
    fs::create_symlink(target, file("Plumvex_NativeAds.json.part"));
    fs::create_symlink(target, file("NativeAds_0.png.part"));
    const std::string text = serve(1, appIds(1));
    open();
    ASSERT_TRUE(settle());
    EXPECT_EQ(errors(), std::vector<std::string>{});
    EXPECT_EQ(readAll(target), "keep me");
    EXPECT_EQ(readAll(file("Plumvex_NativeAds.json")), text);
    EXPECT_EQ(readAll(icon(0)), iconPng(0));
    EXPECT_FALSE(fs::exists(fs::symlink_status(file("Plumvex_NativeAds.json.part"))));
    EXPECT_FALSE(fs::is_symlink(file("Plumvex_NativeAds.json")));
}

TEST_F(CrossPromoTest, AnIconOverTheByteCapIsRefusedAndTheOthersAreKept) {
    serve(1, appIds(2));
    server.set(iconPath(0), std::string(5000, 'i'));
    sc::Random::force(1);
    open({.maxDownloadBytes = 4096});
    ASSERT_TRUE(settle());
    EXPECT_EQ(errors(), (std::vector<std::string>{"NativeAds: WWW error: response larger than the byte cap of 4096 bytes",
                                                  "NativeAds: Failded to load image"}));
    EXPECT_FALSE(fs::exists(icon(0)));
    EXPECT_EQ(readAll(icon(1)), iconPng(1));
}

int countLines(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

TEST_F(CrossPromoTest, OnlyTheFirst32AppsOfALongListAreUsed) {
    serve(1, appIds(40));
    sc::Random::force(31);
    open();
    ASSERT_TRUE(settle());
    EXPECT_EQ(errors(), std::vector<std::string>{});
    ASSERT_TRUE(handler()._currentDesc);
    EXPECT_EQ(handler()._currentDesc->AppsCount, 32);
    EXPECT_EQ(handler()._currentDesc->Items.size(), 32u);
    EXPECT_EQ(countLines(lines(false), "the descriptor lists 40 apps; only the first 32 are used"), 1);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(fs::exists(icon(i)), i < 32) << i;
        EXPECT_EQ(server.hits(iconPath(i)), i < 32 ? 1 : 0) << i;
    }
    EXPECT_EQ(handler().id, "com.example.app31");
}

TEST_F(CrossPromoTest, TheIconFilesStopAtEightMiBAndOnlyCachedAppsArePicked) {
    // Twelve icons of nearly a MiB each: eight fit, the ninth is fetched and left out.
    // The next run fills from the cache with the same eight.
    serve(1, appIds(12));
    const std::size_t iconBytes = (1u << 20) - 1000;
    for (int i = 0; i < 12; ++i) server.set(iconPath(i), std::string(iconBytes, static_cast<char>('a' + i)));
    for (int run = 0; run < 2; ++run) {
        if (run == 1) nextRun();
        open();
        ASSERT_TRUE(settle());
        EXPECT_EQ(errors(), std::vector<std::string>{}) << "run " << run;
        EXPECT_EQ(countLines(lines(false), "icon cache; apps from position 8 on are left out"), 1) << "run " << run;
        std::uintmax_t total = 0;
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(fs::exists(icon(i)), i < 8) << i;
            if (fs::exists(icon(i))) total += fs::file_size(icon(i));
            // The one that did not fit is missing, so the next run tries it again.
            EXPECT_EQ(server.hits(iconPath(i)), i < 8 ? 1 : i == 8 ? run + 1 : 0) << "run " << run << ", icon " << i;
        }
        EXPECT_LE(total, 8u << 20);
        EXPECT_LT(handler().randomNumberofApps, 8) << "run " << run;
    }
}

TEST_F(CrossPromoTest, AnIconLargerThan1024PixelsIsNotCached) {
    serve(1, appIds(2));
    server.set(iconPath(0), squarePng(2048));
    sc::Random::force(0);
    open();
    ASSERT_TRUE(settle());
    EXPECT_EQ(errors(), (std::vector<std::string>{"NativeAds: icon 0 is 2048x2048 pixels, more than 1024x1024; not cached",
                                                  "NativeAds: Failded to load image"}));
    EXPECT_FALSE(fs::exists(icon(0)));
    EXPECT_EQ(readAll(icon(1)), iconPng(1));
}

TEST_F(CrossPromoTest, AServerThatNeverAnswersTimesOut) {
    SilentServer silent;
    const auto start = std::chrono::steady_clock::now();
    open({.url = silent.url(), .timeoutSeconds = 0.5f});
    ASSERT_TRUE(settle(10));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].rfind("NativeAds: WWW error: ", 0), 0u) << errors()[0];
    EXPECT_LT(took, 5.0) << "the handler's timeout holds";
    EXPECT_FALSE(fs::exists(file("Plumvex_NativeAds.json")));
}

// ---------------------------------------------------------------- the window

TEST_F(CrossPromoTest, TheWindowKeepsItsOwnFilesAndFlagAndArmsBothButtons) {
    const std::vector<std::string> ids{"com.tallowmere.quenbrook", kOwnId};
    serve(1, ids);
    sc::Random::force(0);  // the window's own excluded id: drawn again
    open({.type = "SelfCrossPromotionHandler"});
    ASSERT_TRUE(settle());
    auto& window = handler<SelfCrossPromotionHandler>();
    EXPECT_EQ(window.id, kOwnId) << "the window excludes its own id, not the game's";
    EXPECT_TRUE(fs::exists(file("Plumvex_SelfCrossPromo.json")));
    EXPECT_TRUE(fs::exists(file("SelfCrossPromo_0.png")) && fs::exists(file("SelfCrossPromo_1.png")));
    EXPECT_FALSE(fs::exists(file("Plumvex_NativeAds.json")));
    EXPECT_TRUE(SelfCrossPromotionHandler::_updatesChecked);
    EXPECT_FALSE(NativeAdsHandler::_updatesChecked);
    EXPECT_EQ(sprite(), SelfCrossPromoUtils::GetImagePath(1));
    EXPECT_TRUE(logged("SelfCrossPromo: First time file load"));

    // It fills once, when its scene starts: showing it again adds nothing.
    reactivate();
    runFrames(3);
    EXPECT_EQ(press("Play"), std::vector<std::string>{storeUrl(kOwnId)});
    EXPECT_EQ(press("Ok"), std::vector<std::string>{storeUrl(kOwnId)});

    // The panel in the same run still downloads for itself.
    open();
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.hits("/promo.json"), 2);
    EXPECT_TRUE(fs::exists(file("Plumvex_NativeAds.json")));
}

}  // namespace
