#pragma once
// What the canvas draws with besides shapes: fonts and sprite textures.
//
// UiFonts puts one sans-serif face into ImGui's font atlas at a few pixel sizes
// (a .ttf under content/fonts/ first, else the system's sans-serif face through
// fontconfig when the build has it, else ImGui's built-in font) and picks the
// closest size for a text; big titles stay sharp. Titles have a display face of
// their own: the system's bold sans-serif (DejaVu Sans Bold from Debian's
// fonts-dejavu-core, a dependency of the game), at the larger sizes; without
// one they use the text face.
//
// TextureCache finds a sprite's image file under the content folder (the asset
// path itself, or under textures/ or sprites/, with or without ".png"), decodes
// it and uploads it once; a sprite with no file is remembered as missing and
// drawn as a coloured rectangle with its name. A sprite named by an absolute
// path is a picture from the data folder (a promotion icon cached there, perhaps
// by an older version): it is held to the icon limits, and a larger one is
// refused with one warning and drawn as no picture. Needs the GL context current
// for a picture it uploads. It also keeps pictures decoded elsewhere (a
// model's images) under a key of the caller's, read as TextureSampling says.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/image.h"

struct ImFont;

namespace frontend {

class UiFonts {
public:
    // Before the renderer backend builds the atlas.
    void load(const std::filesystem::path& contentDir);
    // The loaded size nearest above `pixels` (else the largest).
    ImFont* forSize(float pixels) const;
    // The same for a title: the display face where there is one.
    ImFont* titleForSize(float pixels) const;
    const std::string& face() const { return face_; }
    const std::string& titleFace() const { return titleFace_; }

private:
    struct Sized {
        float pixels;
        ImFont* font;
    };
    std::vector<Sized> sizes_, titleSizes_;
    std::string face_, titleFace_;
};

struct Texture {
    unsigned int id = 0;  // 0: no picture
    int width = 0, height = 0;
    bool refused = false;  // a file was there but is not shown (unreadable, or too large)
};

// How a picture is read, in OpenGL's (and glTF's) codes: wrap per axis, the
// filters; a minifying filter that names mipmaps makes them.
struct TextureSampling {
    int wrapS = 0x2901, wrapT = 0x2901;   // GL_REPEAT
    int minFilter = 0x2703;               // GL_LINEAR_MIPMAP_LINEAR
    int magFilter = 0x2601;               // GL_LINEAR
    bool operator==(const TextureSampling&) const = default;
};

// The picture in the file of sprite `asset`, or nullopt with the reason in `why`.
std::optional<sc::Bitmap> decodeSpriteFile(const std::string& asset, const std::filesystem::path& file, std::string* why);

class TextureCache {
public:
    explicit TextureCache(std::filesystem::path contentDir) : content_(std::move(contentDir)) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    const Texture& get(const std::string& asset);
    // The same file as a repeating, mipmapped texture (ground detail, sky layers).
    const Texture& tiling(const std::string& asset);
    // `image` uploaded once under `key` (which no asset name may be: start it
    // with a line break) and read as `sampling` says.
    const Texture& picture(const std::string& key, const sc::Bitmap& image, const TextureSampling& sampling);

private:
    const Texture& load(const std::string& asset, bool tiled);
    std::filesystem::path content_;
    std::map<std::string, Texture> cache_;
};

}  // namespace frontend
