// Decoding JPEG files: grey, YCbCr, progressive and Adobe CMYK/YCCK files come
// out as RGBA8 rows, top to bottom, alpha 255; a file over the limits is
// refused from its header alone, and bytes that are no JPEG, or break off in
// its header, are refused with the reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "engine/io/image.h"

namespace sc {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Source {
    int w, h;
    int components;  // 1 grey, 3 RGB, 4 CMYK
    J_COLOR_SPACE in, stored;
    bool progressive = false;
    // The sample of component `c` at (x, y).
    std::uint8_t (*sample)(int x, int y, int c);
};

// The file libjpeg writes for `s` at full quality, colour not subsampled.
Bytes encode(const Source& s) {
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(s.w);
    info.image_height = static_cast<JDIMENSION>(s.h);
    info.input_components = s.components;
    info.in_color_space = s.in;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, s.stored);
    jpeg_set_quality(&info, 100, TRUE);
    for (int c = 0; c < info.num_components; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    if (s.progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(s.w * s.components));
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < s.w; ++x)
            for (int c = 0; c < s.components; ++c) row[static_cast<std::size_t>(x * s.components + c)] = s.sample(x, y, c);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(out, out + size);
    std::free(out);
    return bytes;
}

// Top eight rows one colour, the rest another (as stored, before conversion).
std::uint8_t greyBands(int, int y, int) { return y < 8 ? 200 : 40; }
std::uint8_t rgbBands(int, int y, int c) {
    static const std::uint8_t top[] = {220, 40, 90}, bottom[] = {10, 120, 250};
    return (y < 8 ? top : bottom)[c];
}
// Adobe's inverted CMYK: the decoder gives R = C * K / 255, and so on.
std::uint8_t cmykBands(int, int y, int c) {
    static const std::uint8_t top[] = {255, 128, 0, 200}, bottom[] = {60, 255, 255, 255};
    return (y < 8 ? top : bottom)[c];
}

struct Rgb {
    int r, g, b;
};

void expectPixel(const Bitmap& img, int x, int y, Rgb want, const char* what) {
    const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.w) + x) * 4];
    EXPECT_NEAR(p[0], want.r, 3) << what << " at " << x << "," << y;
    EXPECT_NEAR(p[1], want.g, 3) << what << " at " << x << "," << y;
    EXPECT_NEAR(p[2], want.b, 3) << what << " at " << x << "," << y;
    EXPECT_EQ(p[3], 255) << what << " at " << x << "," << y;
}

TEST(Jpeg, EveryColourSpaceComesOutAsRgba8RowsTopToBottom) {
    struct Case {
        const char* what;
        Source source;
        Rgb top, bottom;
    };
    const Case cases[] = {
        {"grey", {20, 16, 1, JCS_GRAYSCALE, JCS_GRAYSCALE, false, greyBands}, {200, 200, 200}, {40, 40, 40}},
        {"YCbCr", {20, 16, 3, JCS_RGB, JCS_YCbCr, false, rgbBands}, {220, 40, 90}, {10, 120, 250}},
        {"progressive", {20, 16, 3, JCS_RGB, JCS_YCbCr, true, rgbBands}, {220, 40, 90}, {10, 120, 250}},
        {"CMYK", {20, 16, 4, JCS_CMYK, JCS_CMYK, false, cmykBands}, {200, 100, 0}, {60, 255, 255}},
        {"YCCK", {20, 16, 4, JCS_CMYK, JCS_YCCK, false, cmykBands}, {200, 100, 0}, {60, 255, 255}},
    };
    for (const Case& c : cases) {
        const Bytes file = encode(c.source);
        std::string error;
        const auto img = decodeJpeg(file, {}, &error);
        ASSERT_TRUE(img) << c.what << ": " << error;
        EXPECT_EQ(img->w, 20) << c.what;
        EXPECT_EQ(img->h, 16) << c.what;
        ASSERT_EQ(img->rgba.size(), 20u * 16 * 4) << c.what;
        for (int x : {0, 9, 19}) {
            expectPixel(*img, x, 0, c.top, c.what);
            expectPixel(*img, x, 7, c.top, c.what);
            expectPixel(*img, x, 8, c.bottom, c.what);
            expectPixel(*img, x, 15, c.bottom, c.what);
        }
    }
}

// The size is read from the header; past a limit nothing is decoded, however
// large the header claims the picture is.
TEST(Jpeg, APictureOverTheLimitsIsRefusedFromItsHeader) {
    const Bytes file = encode({64, 32, 3, JCS_RGB, JCS_YCbCr, false, rgbBands});
    const struct {
        ImageLimits limits;
        const char* error;  // nullptr: decodes
    } cases[] = {
        {{64, 32, 2048}, nullptr},
        {{63, 4096, std::size_t{16} << 20}, "JPEG of 64x32 pixels exceeds the limits of 63x4096, 16777216 pixels"},
        {{4096, 31, std::size_t{16} << 20}, "JPEG of 64x32 pixels exceeds the limits of 4096x31, 16777216 pixels"},
        {{4096, 4096, 2047}, "JPEG of 64x32 pixels exceeds the limits of 4096x4096, 2047 pixels"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto img = decodeJpeg(file, c.limits, &error);
        EXPECT_EQ(static_cast<bool>(img), c.error == nullptr) << error;
        if (c.error) {
            EXPECT_EQ(error, c.error);
        }
    }
    // The same file with a frame header claiming 60000 x 50000 pixels.
    Bytes huge = file;
    std::size_t sof = 2;
    while (sof + 9 < huge.size() && !(huge[sof] == 0xFF && huge[sof + 1] == 0xC0)) ++sof;
    ASSERT_LT(sof + 9, huge.size()) << "no baseline frame header";
    huge[sof + 5] = 50000 >> 8, huge[sof + 6] = 50000 & 0xFF;  // height
    huge[sof + 7] = 60000 >> 8, huge[sof + 8] = 60000 & 0xFF;  // width
    std::string error;
    EXPECT_FALSE(decodeJpeg(huge, {}, &error));
    EXPECT_EQ(error, "JPEG of 60000x50000 pixels exceeds the limits of 4096x4096, 16777216 pixels");
}

TEST(Jpeg, BytesThatAreNoJpegOrBreakOffInTheHeaderAreRefusedWithTheReason) {
    const Bytes file = encode({16, 16, 3, JCS_RGB, JCS_YCbCr, false, rgbBands});
    const struct {
        const char* what;
        Bytes bytes;
        const char* error;  // the start of the reason
    } cases[] = {
        {"nothing", {}, "JPEG decode: not a JPEG file"},
        {"the start marker alone", {0xFF, 0xD8, 0xFF}, "JPEG decode: not a JPEG file"},
        {"a PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, "JPEG decode: not a JPEG file"},
        {"the start marker, then noise", {0xFF, 0xD8, 0x12, 0x34, 0x56, 0x78, 0x9A}, "JPEG decode: "},
        {"cut in its header", Bytes(file.begin(), file.begin() + 40), "JPEG decode: "},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(decodeJpeg(c.bytes, {}, &error)) << c.what;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
        EXPECT_GT(error.size(), std::string("JPEG decode: ").size()) << c.what << ": the reason is given";
    }
    // Cut in its pixel data, a file gives what it holds: a picture of its size.
    std::size_t sos = 2;
    while (sos + 1 < file.size() && !(file[sos] == 0xFF && file[sos + 1] == 0xDA)) ++sos;
    std::string why;
    const auto halfway = static_cast<std::ptrdiff_t>(sos + (file.size() - sos) / 2);
    const auto cut = decodeJpeg(Bytes(file.begin(), file.begin() + halfway), {}, &why);
    ASSERT_TRUE(cut) << why;
    EXPECT_EQ(cut->w, 16);
    EXPECT_EQ(cut->rgba.size(), 16u * 16 * 4);
}

}  // namespace
}  // namespace sc
