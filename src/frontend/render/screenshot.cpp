#include "frontend/render/screenshot.h"

#include <algorithm>
#include <new>
#include <string>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/io/image.h"

namespace frontend {

bool writeScreenshot(const std::string& path, int width, int height, std::vector<std::uint8_t> rows) {
    auto stride = static_cast<std::size_t>(width) * 4;
    SC_ASSERT(rows.size() == stride * static_cast<std::size_t>(height), "a screenshot's pixels must match its size");
    // Turned top to bottom in place: a big window's frame is not held twice.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(rows.begin() + static_cast<std::ptrdiff_t>(top * stride),
                         rows.begin() + static_cast<std::ptrdiff_t>((top + 1) * stride),
                         rows.begin() + static_cast<std::ptrdiff_t>(bottom * stride));
    for (std::size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    sc::Bitmap image;
    image.w = width;
    image.h = height;
    image.rgba = std::move(rows);
    try {
        return sc::writePng(path, image);
    } catch (const std::bad_alloc&) {
        sc::Log::error("screenshot: not enough memory to encode " + std::to_string(width) + "x" + std::to_string(height) +
                       " pixels as " + path);
        return false;
    }
}

}  // namespace frontend
