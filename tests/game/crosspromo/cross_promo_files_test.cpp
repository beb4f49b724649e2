// The promotion's cached icon files: what LoadPNG makes of the bytes on disk.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game/crosspromo/cross_promo_fixture.h"

namespace {

using namespace crosspromo_test;

struct PictureCase {
    const char* name;
    std::string bytes;
    int width;  // of the picture LoadPNG gives: the icon's, or the 2x2 blank
};

class CrossPromoPictureTest : public CrossPromoTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(CrossPromoPictureTest, LoadPngDecodesWhatItCanAndGivesTheBlankPictureOtherwise) {
    const PictureCase& c = GetParam();
    std::ofstream(icon(0), std::ios::binary) << c.bytes;
    auto picture = NativeAdsUtils::LoadPNG(icon(0).string());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->w, c.width);
    EXPECT_EQ(picture->h, c.width);
    EXPECT_EQ(picture->rgba.size(), static_cast<std::size_t>(c.width * c.width * 4));
    EXPECT_FALSE(NativeAdsUtils::LoadPNG(icon(1).string())) << "a missing file gives no picture";
}

INSTANTIATE_TEST_SUITE_P(Files, CrossPromoPictureTest,
                         ::testing::Values(PictureCase{"Icon", iconPng(2), 4}, PictureCase{"NotAPicture", "GIF89a...", 2},
                                           PictureCase{"Empty", "", 2},
                                           PictureCase{"Truncated", iconPng(1).substr(0, 40), 2},
                                           PictureCase{"HugeHeader", iconPng(1, 70000), 2},
                                           PictureCase{"AtTheIconSize", squarePng(1024), 1024},
                                           PictureCase{"OverTheIconSize", squarePng(1025), 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
