// Fuzzes the PNG decoder with arbitrary bytes: it must never crash, must give
// a reason when it refuses, and what it accepts must be a consistent image
// within the limits that survives our own encoder unchanged.
//
// libpng is a system library without coverage instrumentation, so plain byte
// mutations rarely get past its CRC and zlib checks. The custom mutator below
// mutates a file chunk by chunk instead (pixel data inflated, mutated and
// deflated again; chunks dropped, repeated or reordered) and writes fresh
// CRCs; one mutation in eight is a plain byte mutation, CRCs left as they fall.
// For the same reason the target reports what libpng did through libFuzzer's
// extra counters: the reason for a refusal, and for a decoded file its pixel
// layout, size class and chunk types, so inputs that reach new ground are kept.
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/io/image.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

using Bytes = std::vector<std::uint8_t>;

void require(bool cond) {
    if (!cond) __builtin_trap();
}

// Extra coverage features: libFuzzer reads every byte of this section.
__attribute__((section("__libfuzzer_extra_counters"))) std::uint8_t g_features[1024];

std::uint32_t fnv(const std::uint8_t* p, std::size_t n) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

void feature(std::uint32_t group, std::uint32_t value) {
    g_features[group * 256 + value % 256] = 1;
}

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct Chunk {
    std::uint8_t type[4];
    Bytes data;
    bool isPixels() const { return std::memcmp(type, "IDAT", 4) == 0; }
};

std::uint32_t read32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
void put32(Bytes& out, std::uint32_t v) {
    out.insert(out.end(), {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
}

// Splits a file into chunks (CRCs ignored); false when it is not chunk-shaped.
bool split(const std::uint8_t* d, std::size_t n, std::vector<Chunk>& out) {
    if (n < 8 || std::memcmp(d, kSignature, 8) != 0) return false;
    std::size_t at = 8;
    while (at + 12 <= n) {
        const std::uint32_t len = read32(d + at);
        if (len > n - at - 12) return false;
        Chunk c;
        std::memcpy(c.type, d + at + 4, 4);
        c.data.assign(d + at + 8, d + at + 8 + len);
        out.push_back(std::move(c));
        at += 12 + len;
    }
    return !out.empty();
}

Bytes join(const std::vector<Chunk>& chunks) {
    Bytes out(kSignature, kSignature + 8);
    for (const Chunk& c : chunks) {
        put32(out, static_cast<std::uint32_t>(c.data.size()));
        const std::size_t typeAt = out.size();
        out.insert(out.end(), c.type, c.type + 4);
        out.insert(out.end(), c.data.begin(), c.data.end());
        put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + typeAt, static_cast<uInt>(4 + c.data.size()))));
    }
    return out;
}

Bytes inflateAll(const Bytes& z, std::size_t cap) {
    Bytes out;
    z_stream s{};
    if (inflateInit(&s) != Z_OK) return out;
    s.next_in = const_cast<Bytef*>(z.data());
    s.avail_in = static_cast<uInt>(z.size());
    std::uint8_t buf[4096];
    int rc = Z_OK;
    while (rc == Z_OK && out.size() < cap) {
        s.next_out = buf;
        s.avail_out = sizeof buf;
        rc = inflate(&s, Z_NO_FLUSH);
        out.insert(out.end(), buf, buf + (sizeof buf - s.avail_out));
        if (s.avail_out == sizeof buf && rc == Z_OK) break;  // no progress
    }
    inflateEnd(&s);
    return out;
}

Bytes deflateAll(const Bytes& raw, int level) {
    uLongf size = compressBound(raw.size());
    Bytes z(size);
    if (compress2(z.data(), &size, raw.data(), raw.size(), level) != Z_OK) return {};
    z.resize(size);
    return z;
}

void mutateBytes(Bytes& b, std::size_t room) {
    const std::size_t old = b.size();
    b.resize(old + room);
    b.resize(LLVMFuzzerMutate(b.data(), old, b.size()));
}

// Mutates the pixel data: all IDAT chunks inflated as one stream, mutated,
// deflated and written back as one or two chunks where the first one was.
void mutatePixels(std::vector<Chunk>& chunks, std::minstd_rand& rng) {
    Bytes z;
    std::size_t first = chunks.size();
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (!chunks[i].isPixels()) continue;
        if (first == chunks.size()) first = i;
        z.insert(z.end(), chunks[i].data.begin(), chunks[i].data.end());
    }
    if (first == chunks.size()) return;
    Bytes raw = inflateAll(z, 1 << 20);
    mutateBytes(raw, 64);
    Bytes packed = deflateAll(raw, static_cast<int>(rng() % 10));
    std::erase_if(chunks, [](const Chunk& c) { return c.isPixels(); });
    Chunk a{{'I', 'D', 'A', 'T'}, {}};
    Chunk b = a;
    const std::size_t cut = rng() % 2 ? packed.size() : packed.size() / 2;
    a.data.assign(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(cut));
    b.data.assign(packed.begin() + static_cast<std::ptrdiff_t>(cut), packed.end());
    const auto at = chunks.begin() + static_cast<std::ptrdiff_t>(std::min(first, chunks.size()));
    if (b.data.empty()) chunks.insert(at, a);
    else chunks.insert(at, {a, b});
}

void mutateStructure(std::vector<Chunk>& chunks, std::minstd_rand& rng) {
    const std::size_t i = rng() % chunks.size();
    const std::size_t j = rng() % chunks.size();
    switch (rng() % 4) {
        case 0: chunks.erase(chunks.begin() + static_cast<std::ptrdiff_t>(i)); break;
        case 1: chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(j), chunks[i]); break;
        case 2: std::swap(chunks[i], chunks[j]); break;
        default: chunks[i].type[rng() % 4] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
    }
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    std::minstd_rand rng(seed);
    std::vector<Chunk> chunks;
    if (rng() % 8 == 0 || !split(data, size, chunks)) return LLVMFuzzerMutate(data, size, maxSize);
    switch (rng() % 4) {
        case 0: mutatePixels(chunks, rng); break;
        case 1: mutateStructure(chunks, rng); break;
        default: mutateBytes(chunks[rng() % chunks.size()].data, 16); break;  // header and ancillary fields
    }
    if (chunks.empty()) return LLVMFuzzerMutate(data, size, maxSize);
    const Bytes out = join(chunks);
    if (out.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, out.data(), out.size());
    return out.size();
}

void reportRefusal(const std::string& error) {
    // Our own size refusal names the size; count it as one reason.
    const std::string reason = error.starts_with("PNG of ") ? "size" : error;
    feature(0, fnv(reinterpret_cast<const std::uint8_t*>(reason.data()), reason.size()));
}

void reportDecoded(const std::uint8_t* data, std::size_t size, const sc::Bitmap& img) {
    std::vector<Chunk> chunks;
    if (!split(data, size, chunks)) return;
    if (chunks[0].data.size() >= 13) {
        const auto& h = chunks[0].data;  // depth, colour type, interlace
        feature(1, h[8] * 7u + h[9] * 31u + h[12] * 101u);
    }
    for (const Chunk& c : chunks) feature(2, fnv(c.type, 4));
    feature(3, static_cast<std::uint32_t>(std::bit_width(static_cast<unsigned>(img.w)) * 16 +
                                          std::bit_width(static_cast<unsigned>(img.h))));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const sc::ImageLimits limits;
    std::string error;
    const auto img = sc::decodePng(std::span(data, size), limits, &error);
    if (!img) {
        require(!error.empty());
        reportRefusal(error);
        return 0;
    }
    reportDecoded(data, size, *img);
    require(img->w > 0 && img->h > 0);
    require(img->w <= limits.maxWidth && img->h <= limits.maxHeight);
    require(static_cast<std::size_t>(img->w) * img->h <= limits.maxPixels);
    require(img->rgba.size() == static_cast<std::size_t>(img->w) * img->h * 4);

    if (static_cast<std::size_t>(img->w) * img->h <= 256 * 256) {
        const auto encoded = sc::encodePng(*img);
        require(encoded.has_value());
        const auto back = sc::decodePng(*encoded, limits);
        require(back && back->w == img->w && back->h == img->h && back->rgba == img->rgba);
    }
    return 0;
}
