// A PNG whose chunks claim more bytes than the file holds is refused before
// libpng allocates for them (found by fuzz_png: a 165-byte icon with a text
// chunk of 771,751,948 bytes made the decoder allocate 770 MB). Files whose
// chunks fit still decode, trailing bytes after the end chunk included.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/image.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}

// A chunk with its CRC; `claimed` is the length written, the data is what follows.
void chunk(Bytes& b, const char* type, const Bytes& data, std::uint32_t claimed) {
    put32(b, claimed);
    const std::size_t start = b.size();
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data.begin(), data.end());
    put32(b, static_cast<std::uint32_t>(crc32(0, b.data() + start, static_cast<uInt>(b.size() - start))));
}

Bytes header() {
    Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    put32(ihdr, 2);
    put32(ihdr, 2);
    ihdr.insert(ihdr.end(), {8, 4, 0, 0, 0});  // 8-bit grey and alpha
    chunk(b, "IHDR", ihdr, 13);
    return b;
}

Bytes good() {
    sc::Bitmap img{3, 2, Bytes(3 * 2 * 4, 0x7f)};
    return *sc::encodePng(img);
}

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
        Bytes b = header();
        chunk(b, c.type, Bytes(12, 'x'), c.claimed);
        std::string error;
        EXPECT_FALSE(sc::decodePng(b, {}, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(PngChunkLengths, FilesWhoseChunksFitStillDecode) {
    Bytes plain = good();
    ASSERT_TRUE(sc::decodePng(plain));

    Bytes trailing = plain;
    trailing.insert(trailing.end(), {0xff, 0xff, 0xff, 0xff, 'j', 'u', 'n', 'k'});  // after IEND: not a chunk
    std::string error;
    auto img = sc::decodePng(trailing, {}, &error);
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
    EXPECT_FALSE(sc::decodePng(damaged, {}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find("claims"), std::string::npos) << error;
}

}  // namespace
