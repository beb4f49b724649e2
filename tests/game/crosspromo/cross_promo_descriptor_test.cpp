// Reading the promotion descriptor: the documented shape only, in document order,
// with each handler's own log prefix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/crosspromo/cross_promo_fixture.h"

namespace {

using namespace crosspromo_test;

// ---------------------------------------------------------------- reading the descriptor

struct ParseCase {
    const char* name;
    const char* json;
    bool parses;
};

class CrossPromoParseTest : public CrossPromoTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(CrossPromoParseTest, ParseResponseTakesOnlyTheDocumentedShape) {
    const ParseCase& c = GetParam();
    auto d = NativeAdsHandler::parseResponse(c.json);
    EXPECT_EQ(d.has_value(), c.parses);
    const auto errs = errors();
    if (c.parses) {
        EXPECT_EQ(errs, std::vector<std::string>{});
        EXPECT_EQ(d->AppsCount, static_cast<int>(d->Items.size()));
    } else {
        EXPECT_EQ(errs, std::vector<std::string>{"NativeAds: Json parse error"});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, CrossPromoParseTest,
    ::testing::Values(
        ParseCase{"TwoApps", R"({"Version":7,"AppsList-Android":[{"AppTitle":"A","IconUrl":"u","Id":"a"},{"AppTitle":"B","IconUrl":"v","Id":"b","Extra":1}]})", true},
        ParseCase{"EmptyList", R"({"Version":0,"AppsList-Android":[]})", true},
        ParseCase{"ByteOrderMark", "\xEF\xBB\xBF{\"Version\":1,\"AppsList-Android\":[]}", true},
        ParseCase{"OnlyTheOtherPlatform", R"({"Version":1,"AppsList-iOS":[]})", false},
        ParseCase{"NoVersion", R"({"AppsList-Android":[]})", false},
        ParseCase{"VersionWithFraction", R"({"Version":1.0,"AppsList-Android":[]})", false},
        ParseCase{"VersionAsText", R"({"Version":"1","AppsList-Android":[]})", false},
        ParseCase{"VersionTooBig", R"({"Version":4294967296,"AppsList-Android":[]})", false},
        ParseCase{"ListNotAnArray", R"({"Version":1,"AppsList-Android":{}})", false},
        ParseCase{"AppWithoutIcon", R"({"Version":1,"AppsList-Android":[{"AppTitle":"A","Id":"a"}]})", false},
        ParseCase{"IdNotText", R"({"Version":1,"AppsList-Android":[{"AppTitle":"A","IconUrl":"u","Id":5}]})", false},
        ParseCase{"AppNotAnObject", R"({"Version":1,"AppsList-Android":["a"]})", false},
        ParseCase{"RootNotAnObject", R"([1,2])", false}, ParseCase{"NotJson", "{\"Version\":1,", false},
        ParseCase{"Empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrossPromoTest, ParseResponseKeepsDocumentOrderAndTheWindowItsOwnPrefix) {
    auto d = SelfCrossPromotionHandler::parseResponse(
        R"({"Version":3,"AppsList-Android":[{"AppTitle":"T0","IconUrl":"https://i/0","Id":"id0"},{"AppTitle":"T1","IconUrl":"https://i/1","Id":"id1"}]})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Version, 3);
    ASSERT_EQ(d->AppsCount, 2);
    EXPECT_EQ(d->Items[1].AppTitle, "T1");
    EXPECT_EQ(d->Items[1].IconUrl, "https://i/1");
    EXPECT_EQ(d->Items[1].Id, "id1");
    EXPECT_FALSE(SelfCrossPromotionHandler::parseResponse("nope"));
    EXPECT_EQ(errors(), std::vector<std::string>{"SelfCrossPromo: Json parse error"});
}

}  // namespace
