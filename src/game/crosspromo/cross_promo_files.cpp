#include "game/crosspromo/cross_promo_files.h"

#include <filesystem>
#include <system_error>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/io/bounded_file.h"
#include "engine/io/image.h"

namespace fs = std::filesystem;

namespace crosspromo {

bool fileExists(const std::string& path) {
    std::error_code ec;
    // The error_code overload makes an inaccessible path count as absent instead of throwing; a
    // directory is not a regular file either.
    return fs::is_regular_file(path, ec);
}

std::optional<std::string> oversizedIcon(std::string_view bytes) {
    static constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
    // A PNG begins with 8 signature bytes, then the first chunk's length (8 to 11), its type (12
    // to 15), width (16 to 19) and height (20 to 23), hence at least 24 bytes. Data that does not
    // fit this gives nullopt too, so nullopt means "not found too large", not "valid".
    if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        // PNG stores numbers high byte first: 00 00 01 00 gives 256. Without the cast, a byte of
        // 0x80 or more would be sign-extended where char is signed.
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    const std::uint32_t w = be32(16), h = be32(20);
    if (w <= static_cast<std::uint32_t>(kIconLimits.maxWidth) && h <= static_cast<std::uint32_t>(kIconLimits.maxHeight))
        return std::nullopt;
    return std::to_string(w) + "x" + std::to_string(h) + " pixels, more than " + std::to_string(kIconLimits.maxWidth) +
           "x" + std::to_string(kIconLimits.maxHeight);
}

std::uintmax_t fileSize(const std::string& path) {
    std::error_code ec;
    // A missing file, an empty one and a failed query all give 0, so callers cannot tell them
    // apart.
    if (!fs::is_regular_file(path, ec)) return 0;
    const std::uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes, std::string_view logPrefix) {
    return sc::readDataFile(path, maxBytes, logPrefix);
}

bool writeFile(const std::string& path, std::string_view bytes, std::string_view logPrefix) {
    std::string why;
    if (sc::writeFileAtomically(path, bytes, why)) return true;
    sc::Log::error(std::string(logPrefix) + "could not write " + path + ": " + why);
    return false;
}

bool removeFile(const std::string& path, std::string_view logPrefix) {
    std::error_code ec;
    // A file that does not exist is no error for fs::remove, so deleting it counts as success.
    fs::remove(path, ec);
    if (ec) {
        sc::Log::error(std::string(logPrefix) + "could not delete " + path + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace crosspromo

std::string CrossPromoFiles::GetSettingsFilePath() const {
    return (sc::engine().dataDir() / std::string(names_.descriptorFile)).string();
}

bool CrossPromoFiles::ConfigFileExists() const { return crosspromo::fileExists(GetSettingsFilePath()); }

std::string CrossPromoFiles::GetImagePath(int index) const {
    const std::string name = std::string(names_.iconPrefix) + std::to_string(index) + ".png";
    return (sc::engine().dataDir() / name).string();
}

std::optional<sc::Bitmap> CrossPromoFiles::LoadPNG(const std::string& filePath) const {
    if (!crosspromo::fileExists(filePath)) return std::nullopt;
    sc::Bitmap image{2, 2, std::vector<std::uint8_t>(2 * 2 * 4, 0)};
    // A file refused unread has had its warning from readFile; it shows the blank picture too.
    auto bytes = crosspromo::readFile(filePath, crosspromo::kMaxIconFileBytes, names_.logPrefix);
    if (!bytes) return image;
    std::string why;
    if (auto decoded = sc::decodePng(*bytes, crosspromo::kIconLimits, &why)) return std::move(*decoded);
    sc::Log::warning(std::string(names_.logPrefix) + "icon " + filePath + " shows a blank picture: " + why);
    return image;
}

PromoSprite CrossPromoFiles::SpriteFromTex2d(const sc::Bitmap& texture) {
    PromoSprite sprite;
    // The sprite gets its own copy of the pixels, so it does not depend on the bitmap passed in.
    sprite.texture = sc::Bitmap{texture.w, texture.h, texture.rgba};
    return sprite;
}

std::optional<PromoSprite> CrossPromoFiles::GetSprite(int index) const {
    const std::string path = GetImagePath(index);
    auto image = LoadPNG(path);
    if (!image) return std::nullopt;
    PromoSprite sprite = SpriteFromTex2d(*image);
    sprite.path = path;
    return sprite;
}
