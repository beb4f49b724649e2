#pragma once
// The cross-promotion caches in the data folder: the last accepted descriptor
// and one icon file per app position. Each handler has its own file names
// (CrossPromoNames); NativeAdsUtils and SelfCrossPromoUtils are the two sets.
//
// Files go through the data folder's reader and writer (engine/io/bounded_file.h):
// they are written whole (a temporary file that then replaces the old one, so a
// crash never leaves half a descriptor behind), never through a symlink, and read
// only when they are regular files within the cap of what was downloaded. Failures
// are logged with the handler's prefix and reported to the caller; nothing throws.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/image.h"

// What tells one handler's caches and log lines from the other's.
struct CrossPromoNames {
    std::string_view logPrefix;         // "NativeAds: "
    std::string_view descriptorFile;    // "Plumvex_NativeAds.json"
    std::string_view iconPrefix;        // "NativeAds_" (+ index + ".png")
    std::string_view bundleIdentifier;  // the package id that is never picked
};

// A displayable picture of a decoded icon: the UI image draws it from `path`,
// pivot at its centre, 40 pixels per unit.
struct PromoSprite {
    std::string path;
    sc::Bitmap texture;
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    float pixelsPerUnit = 40;
};

// The file functions over one set of names. Paths are in engine().dataDir().
class CrossPromoFiles {
public:
    explicit constexpr CrossPromoFiles(CrossPromoNames names) : names_(names) {}

    std::string GetSettingsFilePath() const;
    bool ConfigFileExists() const;
    std::string GetImagePath(int index) const;
    // The decoded image of a file, or nullopt when the file is missing. A file
    // that does not decode, or is larger than kIconLimits, gives the 2x2
    // placeholder (with a warning line).
    std::optional<sc::Bitmap> LoadPNG(const std::string& filePath) const;
    static PromoSprite SpriteFromTex2d(const sc::Bitmap& texture);
    // The picture of icon `index` (its path set), or nullopt when its file is missing.
    std::optional<PromoSprite> GetSprite(int index) const;

    const CrossPromoNames& names() const { return names_; }

private:
    CrossPromoNames names_;
};

namespace crosspromo {

// The largest icon shown: a larger picture is neither cached nor decoded.
inline constexpr sc::ImageLimits kIconLimits{1024, 1024, std::size_t{1024} * 1024};
// Why downloaded icon bytes are refused: a PNG whose header declares more than
// kIconLimits. Other bytes are cached as they are (they show the blank picture).
std::optional<std::string> oversizedIcon(std::string_view bytes);

bool fileExists(const std::string& path);
// The size of a regular file; 0 when there is none.
std::uintmax_t fileSize(const std::string& path);
// The largest icon file read back: the whole icon cache's size (a larger file
// was never written by the game).
inline constexpr std::size_t kMaxIconFileBytes = std::size_t{8} << 20;

// The whole file, or nullopt when it is missing or refused (not a regular file,
// larger than `maxBytes`: one warning with `logPrefix`).
std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes, std::string_view logPrefix);
// Replaces `path` with `bytes`; false (and an error line) when it cannot.
bool writeFile(const std::string& path, std::string_view bytes, std::string_view logPrefix);
// Deletes `path` if it exists; false (and an error line) when it cannot.
bool removeFile(const std::string& path, std::string_view logPrefix);

}  // namespace crosspromo

inline constexpr CrossPromoNames kNativeAdsNames{"NativeAds: ", "Plumvex_NativeAds.json", "NativeAds_",
                                                 "com.velmarot.sandcrest"};
inline constexpr CrossPromoNames kSelfCrossPromoNames{"SelfCrossPromo: ", "Plumvex_SelfCrossPromo.json",
                                                      "SelfCrossPromo_", "com.tallowmere.quenbrook"};

// The cache files of one promotion surface, by its names.
template <const CrossPromoNames& Names>
class CrossPromoUtilsOf {
public:
    static std::string GetSettingsFilePath() { return files().GetSettingsFilePath(); }
    static bool ConfigFileExists() { return files().ConfigFileExists(); }
    static std::string GetImagePath(int index) { return files().GetImagePath(index); }
    static std::optional<sc::Bitmap> LoadPNG(const std::string& filePath) { return files().LoadPNG(filePath); }
    static PromoSprite SpriteFromTex2d(const sc::Bitmap& texture) { return CrossPromoFiles::SpriteFromTex2d(texture); }
    static std::optional<PromoSprite> GetSprite(int index) { return files().GetSprite(index); }
    static CrossPromoFiles files() { return CrossPromoFiles(Names); }
};

using NativeAdsUtils = CrossPromoUtilsOf<kNativeAdsNames>;        // the promotion panel's
using SelfCrossPromoUtils = CrossPromoUtilsOf<kSelfCrossPromoNames>;  // the promotion window's
