#include "frontend/render/screenshot.h"

#include <cstring>

#include "engine/core/assert.h"
#include "engine/io/image.h"

namespace frontend {

bool writeScreenshot(const std::string& path, int width, int height, std::vector<std::uint8_t> rows) {
    auto stride = static_cast<std::size_t>(width) * 4;
    SC_ASSERT(rows.size() == stride * static_cast<std::size_t>(height), "a screenshot's pixels must match its size");
    sc::Bitmap image;
    image.w = width;
    image.h = height;
    image.rgba.resize(rows.size());
    for (int y = 0; y < height; ++y) {
        std::memcpy(image.rgba.data() + static_cast<std::size_t>(y) * stride,
                    rows.data() + static_cast<std::size_t>(height - 1 - y) * stride, stride);
    }
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return sc::writePng(path, image);
}

}  // namespace frontend
