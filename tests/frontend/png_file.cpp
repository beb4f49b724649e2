/*
 * Reads the whole file into memory before decoding it; a file that cannot be opened and data that
 * cannot be decoded both give nullopt.
 */
#include "png_file.h"

#include <fstream>
#include <sstream>

#include "engine/io/image.h"

namespace frontend_test {

std::optional<Picture> readPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    auto img = sc::decodePng(ss.str());
    if (!img) return std::nullopt;
    return Picture{img->w, img->h, std::move(img->rgba)};
}

}  // namespace frontend_test
