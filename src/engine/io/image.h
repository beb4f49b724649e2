#pragma once
// PNG and JPEG images in memory: decoding downloaded, cached or model bytes,
// encoding screenshots.
//
// decodePng() takes any bytes and either returns the picture as 8-bit RGBA
// (rows top to bottom, no padding) or nullopt; it never crashes and never
// allocates pixels for an image over the limits: the size in the header is
// checked first, and a file whose chunks claim more bytes than it holds is
// refused before libpng allocates for them. Grey, palette, 16-bit and interlaced files come out as RGBA8.
// It does not log; an optional `error` receives the reason for the caller's log.
// decodeJpeg() makes the same promises for baseline and progressive JPEG files
// (grey, YCbCr and CMYK come out as RGBA8 with alpha 255).
//
// encodePng()/writePng() write an RGBA8 image as a PNG; writePng replaces the
// file whole and never writes through a symlink (writeFileAtomically). A Bitmap
// whose pixel buffer does not match its size is a programmer mistake.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sc {

struct Bitmap {
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> rgba;  // w * h * 4 bytes
};

struct ImageLimits {
    int maxWidth = 4096;
    int maxHeight = 4096;
    std::size_t maxPixels = std::size_t{16} << 20;
};

std::optional<Bitmap> decodePng(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {},
                               std::string* error = nullptr);
std::optional<Bitmap> decodePng(std::string_view bytes, const ImageLimits& limits = {},
                               std::string* error = nullptr);

std::optional<Bitmap> decodeJpeg(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {},
                                std::string* error = nullptr);

// The PNG file bytes of `image`; nullopt only when the encoder fails.
std::optional<std::vector<std::uint8_t>> encodePng(const Bitmap& image);

// Writes `image` to `path`, replacing the file. Logs and returns false on failure.
bool writePng(const std::string& path, const Bitmap& image);

}  // namespace sc
