#pragma once
// Writes a frame read back from OpenGL (RGBA8, rows bottom to top) as a PNG
// with rows top to bottom and full alpha.
#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

bool writeScreenshot(const std::string& path, int width, int height, std::vector<std::uint8_t> bottomUpRgba);

}  // namespace frontend
