// PNG images: what is encoded decodes to the same pixels, every pixel layout
// comes out as RGBA8, and truncated, damaged or oversized files are refused
// before they cost memory.
#include "engine/io/image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <unistd.h>

#include "engine/core/log.h"

namespace sc {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds PNG files chunk by chunk, so a test can write headers and pixel
// layouts our encoder never produces.
class PngBuilder {
public:
    PngBuilder() { bytes_ = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}; }

    PngBuilder& ihdr(std::uint32_t w, std::uint32_t h, int depth, int colorType, int interlace = 0) {
        Bytes d;
        put32(d, w);
        put32(d, h);
        d.insert(d.end(), {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(colorType), 0, 0,
                           static_cast<std::uint8_t>(interlace)});
        return chunk("IHDR", d);
    }
    // `raw` is the filtered scanline data (a filter byte before each row).
    PngBuilder& idat(const Bytes& raw) {
        uLongf size = compressBound(raw.size());
        Bytes z(size);
        compress(z.data(), &size, raw.data(), raw.size());
        z.resize(size);
        return chunk("IDAT", z);
    }
    // `claimed`, when given, is the length written in place of the data's own.
    PngBuilder& chunk(const char* type, const Bytes& data, std::optional<std::uint32_t> claimed = std::nullopt) {
        put32(bytes_, claimed.value_or(static_cast<std::uint32_t>(data.size())));
        const std::size_t typeAt = bytes_.size();
        bytes_.insert(bytes_.end(), type, type + 4);
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        const uLong crc = crc32(0, bytes_.data() + typeAt, static_cast<uInt>(4 + data.size()));
        put32(bytes_, static_cast<std::uint32_t>(crc));
        return *this;
    }
    Bytes end() {
        chunk("IEND", {});
        return bytes_;
    }
    // The file so far, with no end chunk.
    Bytes bytes() const { return bytes_; }

private:
    static void put32(Bytes& b, std::uint32_t v) {
        // PNG stores integers with the highest byte first: 300 becomes 0, 0, 1, 44.
        b.insert(b.end(), {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                           static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
    }
    Bytes bytes_;
};

// The same seed gives the same noise on every run, so a failure can be repeated. Alpha is random
// as well, so a round trip that changed the colour of transparent pixels would be noticed.
Bitmap noiseImage(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    Bitmap img{w, h, Bytes(static_cast<std::size_t>(w) * h * 4)};
    for (auto& b : img.rgba) b = static_cast<std::uint8_t>(rng());
    return img;
}

std::string errorOf(const Bytes& bytes, const ImageLimits& limits = {}) {
    std::string error;
    EXPECT_FALSE(decodePng(bytes, limits, &error));
    return error;
}

TEST(Png, EncodeThenDecodeGivesTheSamePixels) {
    for (auto [w, h] : {std::pair{1, 1}, {7, 5}, {64, 3}, {3, 200}}) {
        const Bitmap img = noiseImage(w, h, static_cast<unsigned>(w * 1000 + h));
        const auto bytes = encodePng(img);
        ASSERT_TRUE(bytes);
        std::string error;
        const auto back = decodePng(*bytes, {}, &error);
        ASSERT_TRUE(back) << w << "x" << h << ": " << error;
        EXPECT_EQ(back->w, w);
        EXPECT_EQ(back->h, h);
        EXPECT_EQ(back->rgba, img.rgba) << w << "x" << h;
    }
}

TEST(Png, WritePngWritesAFileThatDecodes) {
    const auto dir = std::filesystem::temp_directory_path() / ("sc_png_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "shot.png").string();
    const Bitmap img = noiseImage(10, 6, 7);
    {
        std::ofstream old(path);
        old << std::string(5000, 'o');  // an older, longer file is replaced entirely
    }
    ASSERT_TRUE(writePng(path, img));
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto back = decodePng(std::string_view(file));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rgba, img.rgba);

    const std::size_t mark = Log::size();
    EXPECT_FALSE(writePng((dir / "no-such-dir" / "x.png").string(), img));
    const auto lines = Log::since(mark);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].text.find("no-such-dir"), std::string::npos);

    // A symlink at the name is not written through: the picture is refused and
    // the file it points to stays as it was.
    const auto target = dir / "elsewhere.txt";
    std::ofstream(target) << "keep me";
    std::filesystem::create_symlink(target, dir / "linked.png");
    EXPECT_FALSE(writePng((dir / "linked.png").string(), img));
    std::ifstream kept(target);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), "keep me");
    std::filesystem::remove_all(dir);
}

TEST(Png, OtherPixelLayoutsComeOutAsRgba8) {
    struct Case {
        const char* name;
        Bytes file;
        int w, h;
        Bytes rgba;
    };
    // Each row of pixel data begins with filter byte 0, meaning unfiltered, so {0, 0x00, 0xC8}
    // holds grey 0 and 200. In the transparency case tRNS covers two of three colours: index 1
    // gets alpha 0 and index 2 keeps 255. In the 1-bit case 0x40 is binary 01000000, so the pixels
    // are index 0 and then 1.
    const Case cases[] = {
        {"grey 8-bit", PngBuilder().ihdr(2, 1, 8, 0).idat({0, 0x00, 0xC8}).end(), 2, 1,
         {0, 0, 0, 255, 200, 200, 200, 255}},
        {"grey 16-bit", PngBuilder().ihdr(2, 1, 16, 0).idat({0, 0xFF, 0xFF, 0x00, 0x00}).end(), 2, 1,
         {255, 255, 255, 255, 0, 0, 0, 255}},
        {"grey and alpha", PngBuilder().ihdr(1, 1, 8, 4).idat({0, 90, 255}).end(), 1, 1, {90, 90, 90, 255}},
        {"RGB 8-bit", PngBuilder().ihdr(1, 2, 8, 2).idat({0, 10, 20, 30, 0, 40, 50, 60}).end(), 1, 2,
         {10, 20, 30, 255, 40, 50, 60, 255}},
        {"palette with transparency",
         PngBuilder().ihdr(3, 1, 8, 3).chunk("PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255}).chunk("tRNS", {255, 0})
             .idat({0, 2, 1, 0}).end(),
         3, 1, {0, 0, 255, 255, 0, 255, 0, 0, 255, 0, 0, 255}},
        {"palette 1-bit", PngBuilder().ihdr(2, 1, 1, 3).chunk("PLTE", {0, 0, 0, 9, 8, 7}).idat({0, 0x40}).end(),
         2, 1, {0, 0, 0, 255, 9, 8, 7, 255}},
        // Adam7 on 2x2: pass 1 holds (0,0), pass 6 holds (1,0), pass 7 the second row.
        {"interlaced RGBA",
         PngBuilder().ihdr(2, 2, 8, 6, 1)
             .idat({0, 1, 2, 3, 255, 0, 4, 5, 6, 255, 0, 7, 8, 9, 255, 10, 11, 12, 255}).end(),
         2, 2, {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto img = decodePng(c.file, {}, &error);
        ASSERT_TRUE(img) << c.name << ": " << error;
        EXPECT_EQ(img->w, c.w) << c.name;
        EXPECT_EQ(img->h, c.h) << c.name;
        EXPECT_EQ(img->rgba, c.rgba) << c.name;
    }
}

TEST(Png, TruncatedFilesAreRefused) {
    const auto bytes = encodePng(noiseImage(40, 40, 3));
    ASSERT_TRUE(bytes);
    // Every cut that loses pixel data: inside the signature, the header, the pixel chunk.
    const std::size_t idatEnd = bytes->size() - 12;  // IEND is the last 12 bytes
    // Lengths 8 and 33 end exactly between chunks, after the signature and after the 25-byte
    // header chunk, where nothing is cut in half but the pixels are absent. idatEnd - 5 loses the
    // last data byte with the CRC, and idatEnd - 1 just one CRC byte.
    for (std::size_t len : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{8}, std::size_t{20},
                            std::size_t{33}, std::size_t{41}, bytes->size() / 2, idatEnd - 5, idatEnd - 1}) {
        const Bytes cut(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(len));
        EXPECT_FALSE(decodePng(cut)) << "cut at " << len << " of " << bytes->size();
    }
}

TEST(Png, GarbageIsRefused) {
    std::mt19937 rng(11);
    Bytes noise(4096);
    for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
    Bytes signatureThenNoise = PngBuilder().end();
    // Drops the IEND chunk that end() added and leaves the 8 signature bytes.
    signatureThenNoise.resize(8);
    signatureThenNoise.insert(signatureThenNoise.end(), noise.begin(), noise.begin() + 500);

    Bytes badCrc = PngBuilder().ihdr(1, 1, 8, 6).idat({0, 1, 2, 3, 4}).end();
    // Offset 29 follows 8 signature bytes, 4 of length, 4 of type and 13 of data, so the header
    // fields stay intact and just their checksum is wrong.
    badCrc[29] ^= 0xFF;  // a byte of the header chunk's CRC

    // chunk() computes a matching CRC for these bytes, so the refusal has to come from the broken
    // zlib stream.
    Bytes badPixels = PngBuilder().ihdr(4, 4, 8, 6).chunk("IDAT", {0x78, 0x9C, 1, 2, 3, 4, 5}).end();

    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"noise", noise},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}},
        {"JPEG start", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0}},
        {"signature then noise", signatureThenNoise},
        {"header CRC wrong", badCrc},
        {"pixel data not zlib", badPixels},
        {"no pixel chunk", PngBuilder().ihdr(2, 2, 8, 6).end()},
        {"bit depth 3", PngBuilder().ihdr(1, 1, 3, 0).idat({0, 0}).end()},
        {"zero width", PngBuilder().ihdr(0, 1, 8, 6).idat({0}).end()},
        {"too few rows", PngBuilder().ihdr(1, 3, 8, 6).idat({0, 1, 2, 3, 4}).end()},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(decodePng(c.bytes, {}, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(Png, OversizedHeadersAreRefusedBeforeDecoding) {
    // A few bytes of pixel data stand for a huge image: only the header can be
    // checked, and the refusal must name the size rather than the missing data.
    const Bytes tinyPixels{0, 0, 0, 0, 0};
    // One side over, the other side over, then both. 70000 x 70000 is 4.9 billion pixels, more
    // than 32 bits hold, so a 32-bit product would come out too small.
    for (auto [w, h] : {std::pair<std::uint32_t, std::uint32_t>{4097, 1}, {1, 4097}, {4097, 4097},
                        {70000, 70000}}) {
        const std::string error = errorOf(PngBuilder().ihdr(w, h, 8, 6).idat(tinyPixels).end());
        EXPECT_NE(error.find("exceeds the limits"), std::string::npos) << w << "x" << h << ": " << error;
    }
    // At the limits the header passes; the missing pixels are what fails.
    const std::string atLimit = errorOf(PngBuilder().ihdr(4096, 4096, 8, 6).idat(tinyPixels).end());
    EXPECT_EQ(atLimit.find("exceeds"), std::string::npos) << atLimit;
    EXPECT_FALSE(atLimit.empty());
}

TEST(Png, LimitsAreTheCallersChoice) {
    const ImageLimits small{16, 16, 100};
    struct Case {
        int w, h;
        bool ok;
    };
    // All three limits are inclusive: 10x10 = 100 pixels passes. 11x10 = 110 breaks only the pixel
    // count, 17x1 only the width and 1x17 only the height, while 16x16 is within both sides but
    // has 256 pixels.
    for (const Case& c : {Case{10, 10, true}, Case{16, 6, true}, Case{11, 10, false}, Case{17, 1, false},
                          Case{1, 17, false}, Case{16, 16, false}}) {
        const auto bytes = encodePng(noiseImage(c.w, c.h, 5));
        ASSERT_TRUE(bytes);
        std::string error;
        EXPECT_EQ(decodePng(*bytes, small, &error).has_value(), c.ok) << c.w << "x" << c.h;
        if (!c.ok) {
            EXPECT_NE(error.find("exceeds the limits of 16x16, 100 pixels"), std::string::npos) << error;
        }
    }
}

// A PNG whose chunks claim more bytes than the file holds is refused before
// libpng allocates for them (found by fuzz_png: a 165-byte icon with a text
// chunk of 771,751,948 bytes made the decoder allocate 770 MB). Files whose
// chunks fit still decode, trailing bytes after the end chunk included.
TEST(PngChunkLengths, AChunkClaimingMoreThanTheFileHoldsIsRefusedFirst) {
    struct {
        const char* name;
        const char* type;
        std::uint32_t claimed;
        const char* message;
    } cases[] = {
        {"text chunk of 2 GB", "tEXt", 0x7fffffffu, "PNG decode: a chunk claims 2147483647 bytes, only 16 are left"},
        {"the fuzzer's find", "tEXt", 771751948u, "claims 771751948 bytes"},
        {"compressed profile", "iCCP", 100000u, "claims 100000 bytes"},
        {"pixel data", "IDAT", 5000u, "claims 5000 bytes"},
        {"over 4 GB wraps nowhere", "zTXt", 0xffffffffu, "claims 4294967295 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 8-bit grey and alpha, 2 x 2, then the chunk that claims too much.
        const Bytes b = PngBuilder().ihdr(2, 2, 8, 4).chunk(c.type, Bytes(12, 'x'), c.claimed).bytes();
        std::string error;
        EXPECT_FALSE(decodePng(b, {}, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(PngChunkLengths, FilesWhoseChunksFitStillDecode) {
    const Bytes plain = *encodePng(Bitmap{3, 2, Bytes(3 * 2 * 4, 0x7f)});
    ASSERT_TRUE(decodePng(plain));

    Bytes trailing = plain;
    trailing.insert(trailing.end(), {0xff, 0xff, 0xff, 0xff, 'j', 'u', 'n', 'k'});  // after IEND: not a chunk
    std::string error;
    auto img = decodePng(trailing, {}, &error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->w, 3);
    EXPECT_EQ(img->h, 2);

    // Chunks that fit but are damaged stay libpng's to refuse, with its own reason.
    Bytes damaged = plain;
    const std::string text(plain.begin(), plain.end());
    const std::size_t idat = text.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    damaged[idat + 4] ^= 0xff;  // the first byte of the pixel data: its CRC no longer matches
    error.clear();
    EXPECT_FALSE(decodePng(damaged, {}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find("claims"), std::string::npos) << error;
}

}  // namespace
}  // namespace sc
