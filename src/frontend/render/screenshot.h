#pragma once
// Writes a frame read back from OpenGL (RGBA8, rows bottom to top) as a PNG
// with rows top to bottom and full alpha. Memory that runs out on the way (a
// big window) is an error in the log and false, never the end of the game.
#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

bool writeScreenshot(const std::string& path, int width, int height, std::vector<std::uint8_t> bottomUpRgba);

}  // namespace frontend
