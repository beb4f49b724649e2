#pragma once
// What the canvas draws with besides shapes: fonts and sprite textures.
//
// UiFonts puts one sans-serif face into ImGui's font atlas at a few pixel sizes
// (a .ttf under content/fonts/ first, else the system's sans-serif face through
// fontconfig when the build has it, else ImGui's built-in font) and picks the
// closest size for a text; big titles stay sharp.
//
// TextureCache finds a sprite's image file under the content folder (the asset
// path itself, or under textures/ or sprites/, with or without ".png"), decodes
// it and uploads it once; a sprite with no file is remembered as missing and
// drawn as a coloured rectangle with its name. Needs the GL context current.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct ImFont;

namespace frontend {

class UiFonts {
public:
    // Before the renderer backend builds the atlas.
    void load(const std::filesystem::path& contentDir);
    // The loaded size nearest above `pixels` (else the largest).
    ImFont* forSize(float pixels) const;
    const std::string& face() const { return face_; }

private:
    struct Sized {
        float pixels;
        ImFont* font;
    };
    std::vector<Sized> sizes_;
    std::string face_;
};

struct Texture {
    unsigned int id = 0;  // 0: no file
    int width = 0, height = 0;
};

class TextureCache {
public:
    explicit TextureCache(std::filesystem::path contentDir) : content_(std::move(contentDir)) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    const Texture& get(const std::string& asset);
    // The same file as a repeating, mipmapped texture (ground detail, sky layers).
    const Texture& tiling(const std::string& asset);

private:
    const Texture& load(const std::string& asset, bool tiled);
    std::filesystem::path content_;
    std::map<std::string, Texture> cache_;
};

}  // namespace frontend
