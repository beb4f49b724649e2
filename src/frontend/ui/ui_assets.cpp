#include "frontend/ui/ui_assets.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/io/bounded_file.h"
#include "engine/io/image.h"
#include "frontend/render/gl.h"
#include "game/crosspromo/cross_promo_files.h"

#ifdef SANDCREST_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace frontend {

namespace {

std::string contentFont(const std::filesystem::path& contentDir) {
    std::error_code ec;
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(contentDir / "fonts", ec)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (ext == ".ttf" || ext == ".otf") found.push_back(e.path().string());
    }
    std::sort(found.begin(), found.end());
    return found.empty() ? std::string{} : found.front();
}

std::string systemFont(const char* name = "sans-serif") {
#ifdef SANDCREST_HAVE_FONTCONFIG
    std::string file;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) file = reinterpret_cast<char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    std::error_code ec;
    if (!file.empty() && !std::filesystem::is_regular_file(file, ec)) file.clear();
    return file;
#else
    (void)name;
    return {};
#endif
}

}  // namespace

void UiFonts::load(const std::filesystem::path& contentDir) {
    ImGuiIO& io = ImGui::GetIO();
    std::string file = contentFont(contentDir);
    if (file.empty()) file = systemFont();
    if (!file.empty()) {
        for (float px : {15.0f, 22.0f, 34.0f, 52.0f, 80.0f}) {
            ImFontConfig cfg;
            cfg.OversampleH = px < 30 ? 2 : 1;
            cfg.OversampleV = 1;
            if (ImFont* f = io.Fonts->AddFontFromFileTTF(file.c_str(), px, &cfg)) sizes_.push_back({px, f});
        }
    }
    if (sizes_.empty()) {
        if (!file.empty()) sc::Log::warning("Cannot read the font " + file + "; using the built-in font");
        sizes_.push_back({13.0f, io.Fonts->AddFontDefault()});
        face_ = "built-in";
    } else {
        face_ = std::filesystem::path(file).filename().string();
    }
    std::string title = systemFont("DejaVu Sans:bold");
    if (title.empty() || title == file) return;
    for (float px : {34.0f, 52.0f, 80.0f}) {
        ImFontConfig cfg;
        cfg.OversampleH = 1;
        cfg.OversampleV = 1;
        if (ImFont* f = io.Fonts->AddFontFromFileTTF(title.c_str(), px, &cfg)) titleSizes_.push_back({px, f});
    }
    if (!titleSizes_.empty()) titleFace_ = std::filesystem::path(title).filename().string();
}

ImFont* UiFonts::titleForSize(float pixels) const {
    if (titleSizes_.empty()) return forSize(pixels);
    for (const Sized& s : titleSizes_)
        if (s.pixels >= pixels * 0.9f) return s.font;
    return titleSizes_.back().font;
}

ImFont* UiFonts::forSize(float pixels) const {
    for (const Sized& s : sizes_)
        if (s.pixels >= pixels * 0.9f) return s.font;
    return sizes_.empty() ? nullptr : sizes_.back().font;
}

std::optional<sc::Bitmap> decodeSpriteFile(const std::string& asset, const std::filesystem::path& file, std::string* why) {
    // A cached icon of the data folder is read as the game reads it: a regular file within its cap.
    const bool fromDataFolder = std::filesystem::path(asset).is_absolute();
    std::string reason;
    auto bytes = sc::readBoundedFile(file, fromDataFolder ? crosspromo::kMaxIconFileBytes : sc::kMaxServedBodyBytes, reason);
    if (!bytes) {
        if (why) *why = reason;
        return std::nullopt;
    }
    return sc::decodePng(*bytes, fromDataFolder ? crosspromo::kIconLimits : sc::ImageLimits{}, why);
}

TextureCache::~TextureCache() {
    for (auto& [_, t] : cache_)
        if (t.id) glDeleteTextures(1, &t.id);
}

const Texture& TextureCache::get(const std::string& asset) { return load(asset, false); }

const Texture& TextureCache::tiling(const std::string& asset) { return load(asset, true); }

const Texture& TextureCache::picture(const std::string& key, const sc::Bitmap& image, const TextureSampling& sampling) {
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    Texture& t = cache_[key];
    if (image.w <= 0 || image.h <= 0 || image.rgba.size() != static_cast<std::size_t>(image.w) * static_cast<std::size_t>(image.h) * 4)
        return t;
    const bool mipmaps = sampling.minFilter != GL_NEAREST && sampling.minFilter != GL_LINEAR;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, sampling.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampling.magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, sampling.wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, sampling.wrapT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.w, image.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    t.width = image.w;
    t.height = image.h;
    return t;
}

const Texture& TextureCache::load(const std::string& asset, bool tiled) {
    std::string key = tiled ? asset + "\n(tiled)" : asset;  // no asset name holds a line break
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    Texture& t = cache_[key];
    if (asset.empty()) return t;
    std::filesystem::path rel(asset);
    std::vector<std::filesystem::path> candidates;
    for (const char* folder : {"", "textures", "sprites"}) {
        std::filesystem::path base = content_ / folder / rel;
        candidates.push_back(base);
        candidates.push_back(base.string() + ".png");
    }
    std::error_code ec;
    for (const auto& p : candidates) {
        if (!std::filesystem::is_regular_file(p, ec)) continue;
        std::string why;
        auto img = decodeSpriteFile(asset, p, &why);
        if (!img) {
            sc::Log::warning("Sprite " + asset + ": " + p.filename().string() + " is not shown (" + why + ")");
            t.refused = true;
            break;
        }
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        GLint wrap = tiled ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        // Tiled textures are read from their nearest mipmap level, unfiltered:
        // it is much cheaper in software and the grain hides it.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, tiled ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->w, img->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, img->rgba.data());
        if (tiled) glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        t.width = img->w;
        t.height = img->h;
        break;
    }
    return t;
}

}  // namespace frontend
