#pragma once
// CrossPromoHandler: the part the promotion panel (NativeAdsHandler) and the
// promotion window (SelfCrossPromotionHandler) share. A handler shows the icon
// of one other app, picked at random from the publisher's descriptor, and its
// buttons open that app's store page.
//
// What a handler promises:
// - once filled, it works offline: the descriptor and every icon are cached in
//   the data folder (its own file names, CrossPromoNames);
// - the descriptor is downloaded at most once per run per handler class
//   (`_updatesChecked`), and replaces the cached one only when its "Version" is
//   greater; then surplus icons are deleted and all icons fetched again. A
//   transfer abandoned before its answer (the panel hidden meanwhile) does not
//   count: the next activation downloads again;
// - icons are fetched one at a time, in order, only when missing or replaced;
//   the icon files hold at most kIconCacheBytes together: the icon that would
//   pass it and all after it are left out (one warning) and never picked;
// - every fill adds one store action to the buttons; earlier ones stay;
// - a list with no app other than `bundleIdentifier` leaves the panel as it is
//   (one error line) instead of drawing forever;
// - every failure is one error line with the handler's prefix; nothing is
//   retried in the same run, nothing is shown to the player.
// Everything runs on the game thread as timed sequences; only the HTTP
// transfers run in the background.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/io/http.h"
#include "engine/scene/component.h"
#include "engine/sequence/sequence.h"
#include "engine/ui/widgets.h"
#include "game/crosspromo/cross_promo_descriptor.h"
#include "game/crosspromo/cross_promo_files.h"

class CrossPromoHandler : public sc::Component {
public:
    // --- set in the scene
    bool logOn = false;
    std::string configFileUrl;
    sc::Handle<sc::Image> PromoImage;
    sc::Handle<sc::Button> PlayBtn;
    float timeoutSeconds = 15;           // each transfer, descriptor or icon
    int maxDownloadBytes = 1024 * 1024;  // each transfer's body

    // --- state
    std::optional<CrossPromoDescriptor> _currentDesc;
    int randomNumberofApps = 0;
    std::string id;

    static constexpr const char* KEY_VERSION = crosspromo::KEY_VERSION;
    static constexpr const char* KEY_APPLIST = crosspromo::KEY_APPLIST;
    static constexpr const char* KEY_ANDROID = crosspromo::KEY_ANDROID;
    static constexpr const char* KEY_IOS = crosspromo::KEY_IOS;
    static constexpr const char* kStoreAddress = "https://play.google.com";
    static constexpr std::uintmax_t kIconCacheBytes = crosspromo::kMaxIconFileBytes;

    // Marks the download as tried for this run and starts it (unmarked again if
    // the transfer is abandoned before its answer).
    void checkForUpdates();
    // Reads the cached descriptor into _currentDesc (none when it is missing or does not parse).
    void loadConfig();
    // Makes sure the icons are on disk, picks an app and fills the panel.
    sc::Sequence updateUI(bool forceReplace);
    // Downloads icon `index` of _currentDesc into its file; `succeeded` tells how it went.
    sc::Sequence downloadImage(int index, std::shared_ptr<bool> succeeded);

    // The store page of a package id; the id is percent-encoded, so it stays one query value.
    static std::string storeUrl(std::string_view packageId);
    // The action a button runs: opens storeUrl(packageId) through the engine.
    static std::function<void()> getBtnAction(std::string packageId);

protected:
    // Activation: fill from the cache at once, or download the descriptor.
    void activate();
    // The body of the handler's refresh step on a downloaded descriptor text.
    sc::Sequence refreshWith(std::string text);

    virtual CrossPromoNames names() const = 0;
    virtual bool& updatesChecked() = 0;
    // The handler's named refresh step (updateNativeAds, updateMoreAppsPage).
    virtual sc::Sequence refresh(std::string text) = 0;
    // Adds the store action to the handler's buttons (PlayBtn here).
    virtual void addStoreAction(const std::function<void()>& action);
    static void addAction(sc::Button* button, const std::function<void()>& action);

private:
    sc::Sequence downloadDescriptor();
    // Picks among the first `usable` apps of the list.
    bool pickApp(const CrossPromoDescriptor& desc, std::size_t usable);
    // Deletes the icon files from position `from` to the end of the list.
    void dropIconsFrom(int from);
    sc::HttpLimits limits() const;
    CrossPromoFiles files() const { return CrossPromoFiles(names()); }
    void info(std::string_view text) const;
    void error(std::string_view text) const;

    std::uintmax_t iconRoom_ = kIconCacheBytes;  // what downloadImage may still write
    bool iconCacheFull_ = false;                  // set by downloadImage when an icon did not fit
};

void registerCrossPromoTypes(sc::TypeRegistry& r);
