// Fuzzes the JPEG decoder with arbitrary bytes: it must never crash, must give
// a reason when it refuses, and what it accepts must be a consistent, opaque
// image within the limits. Small limits keep each input cheap and put the
// size refusal within reach of the mutations.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/io/image.h"

namespace {

void require(bool cond) {
    if (!cond) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const sc::ImageLimits limits{512, 512, 512 * 256};
    std::string error;
    const auto img = sc::decodeJpeg(std::span(data, size), limits, &error);
    if (!img) {
        require(!error.empty());
        return 0;
    }
    require(img->w > 0 && img->h > 0);
    require(img->w <= limits.maxWidth && img->h <= limits.maxHeight);
    require(static_cast<std::size_t>(img->w) * static_cast<std::size_t>(img->h) <= limits.maxPixels);
    require(img->rgba.size() == static_cast<std::size_t>(img->w) * static_cast<std::size_t>(img->h) * 4);
    for (std::size_t i = 3; i < img->rgba.size(); i += 4) require(img->rgba[i] == 255);
    return 0;
}
