// Pictures from the data folder (promotion icons cached there, perhaps by an
// older version) are held to the icon limits; the content's own files are not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "engine/io/image.h"
#include "frontend/ui/ui_assets.h"

namespace {

class SpriteFiles : public ::testing::Test {
protected:
    void SetUp() override { dir = sc::makeTempDataDir(); }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // A blank picture of w x h pixels; its absolute path.
    std::string picture(const std::string& name, int w, int h) {
        const std::filesystem::path file = dir / name;
        sc::Bitmap b{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 0)};
        EXPECT_TRUE(sc::writePng(file.string(), b));
        return std::filesystem::absolute(file).string();
    }
    std::filesystem::path dir;
};

TEST_F(SpriteFiles, ADataFolderPictureLargerThanAnIconIsRefused) {
    struct Case {
        int w, h;
        bool shown;
    };
    for (const Case& c : {Case{1024, 1024, true}, Case{1025, 1, false}, Case{1, 1025, false}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const std::string icon = picture("icon.png", c.w, c.h);
        std::string why;
        auto img = frontend::decodeSpriteFile(icon, icon, &why);
        EXPECT_EQ(img.has_value(), c.shown) << why;
        if (!c.shown) {
            EXPECT_NE(why.find("exceeds the limits of 1024x1024"), std::string::npos) << why;
        }
    }
}

TEST_F(SpriteFiles, TheContentsOwnPicturesKeepTheDecodersLimits) {
    const std::filesystem::path file = picture("wide.png", 2048, 4);
    auto img = frontend::decodeSpriteFile("wide.png", file, nullptr);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->w, 2048);
}

TEST_F(SpriteFiles, ARefusedIconIsWarnedAboutOnceAndDrawnAsNoPicture) {
    const std::string icon = picture("big.png", 1100, 8);
    frontend::TextureCache cache{dir};
    const std::size_t mark = sc::Log::size();
    for (int frame = 0; frame < 3; ++frame) {
        const frontend::Texture& t = cache.get(icon);
        EXPECT_EQ(t.id, 0u);
        EXPECT_EQ(t.width, 0);
        EXPECT_TRUE(t.refused);
    }
    int warnings = 0;
    for (const sc::LogLine& l : sc::Log::since(mark)) warnings += l.level == sc::LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
}

// The buttons' face is drawn in nine parts, tinted by each button's colour:
// it must be grey (a tint gives the button's own colour), its rounding must
// lie within the 16 px corners the window keeps, and what is stretched (the
// edges along their length, the middle) must not change along the stretch.
// The panels' box (tinted by each panel's colour) and the lit frame over it
// are drawn the same way: each is grey (the frame white, its light all in its
// cover), rounded within the corners, and even along what is stretched. The
// button and the box are solid inside; the frame is a line just inside the
// box's rim with nothing in the middle.
TEST(NinePartPictures, AreRoundedWithinTheCornersAndEvenWhereStretched) {
    struct Case {
        const char* name;
        bool solidMiddle;
        bool sidesEvenInShade;  // the frame's sides keep their light; the box shades down its height
    };
    for (const Case& c : {Case{"button.png", true, false}, Case{"panel.png", true, false},
                          Case{"panel_frame.png", false, true}}) {
        SCOPED_TRACE(c.name);
        std::string why;
        const std::string name = std::string("ui/") + c.name;
        auto img = frontend::decodeSpriteFile(name, std::filesystem::path(SANDCREST_CONTENT_DIR) / "textures" / name, &why);
        ASSERT_TRUE(img) << why;
        ASSERT_EQ(img->w, 64);
        ASSERT_EQ(img->h, 64);
        const int corner = 16;
        auto at = [&](int x, int y) { return &img->rgba[(static_cast<std::size_t>(y) * 64 + x) * 4]; };
        EXPECT_EQ(at(0, 0)[3], 0) << "a rounded corner";
        EXPECT_EQ(at(63, 63)[3], 0) << "a rounded corner";
        EXPECT_EQ(at(32, 32)[3], c.solidMiddle ? 255 : 0);
        int edge = 0;  // the strongest cover along the top edge's stretched part
        for (int y = 0; y < corner; ++y) edge = std::max<int>(edge, at(32, y)[3]);
        EXPECT_GT(edge, 200) << "something along the top edge";
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const std::uint8_t* p = at(x, y);
                ASSERT_TRUE(p[3] == 0 || (p[0] == p[1] && p[1] == p[2])) << "not grey at " << x << "," << y;
                if (x > corner && x < 64 - corner) {
                    ASSERT_EQ(std::memcmp(p, at(corner, y), 4), 0) << "uneven across at " << x << "," << y;
                }
                if (y > corner && y < 64 - corner && (x < corner || x >= 64 - corner)) {
                    if (c.sidesEvenInShade) {
                        ASSERT_EQ(std::memcmp(p, at(x, corner), 4), 0) << "uneven down the side at " << x << "," << y;
                    } else {
                        ASSERT_EQ(p[3], at(x, corner)[3]) << "uneven down the side at " << x << "," << y;
                    }
                }
            }
    }
}

}  // namespace
