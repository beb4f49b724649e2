#pragma once
// Reads a PNG file for the picture checks.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace frontend_test {

struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom
};

std::optional<Picture> readPng(const std::string& path);

}  // namespace frontend_test
