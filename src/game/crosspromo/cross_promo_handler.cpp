#include "game/crosspromo/cross_promo_handler.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/io/open_url.h"
#include "engine/scene/reflection.h"
#include "engine/sequence/await_request.h"
#include "game/crosspromo/native_ads_handler.h"
#include "game/crosspromo/self_cross_promotion_handler.h"

using namespace sc;

// One flag per handler class, so a try by the panel does not use up the window's. Both are
// registered as static fields with the launch value false, through which resetGameStatics can
// clear them.
bool NativeAdsHandler::_updatesChecked = false;
bool SelfCrossPromotionHandler::_updatesChecked = false;

namespace {

constexpr float kDefaultTimeoutSeconds = 15;
constexpr long kConnectTimeoutMs = 5000;

// The run's one try is a transfer that got its answer. One abandoned before that
// (its sequence ended with the panel hidden or the scene left) clears the flag
// again as its frame goes, so the next activation downloads once more.
struct DescriptorTry {
    // Refers to the class's static flag, which outlives any sequence frame holding this object.
    // Copying is deleted because a copy's destructor could clear the flag a second time.
    bool& tried;
    bool answered = false;
    explicit DescriptorTry(bool& flag) : tried(flag) {}
    DescriptorTry(const DescriptorTry&) = delete;
    DescriptorTry& operator=(const DescriptorTry&) = delete;
    ~DescriptorTry() {
        if (!answered) tried = false;
    }
};

}  // namespace

void CrossPromoHandler::info(std::string_view text) const {
    if (logOn) Log::info(std::string(names().logPrefix) + std::string(text));
}

void CrossPromoHandler::error(std::string_view text) const {
    Log::error(std::string(names().logPrefix) + std::string(text));
}

// Turns the scene's numbers into usable limits. A timeout of 3 gives 3000 ms in total and for
// connecting, while 15 gives 15000 ms in total and 5000 ms for connecting. Zero, negative, NaN and
// infinite timeouts become 15 seconds. A tiny positive one that rounds to 0 ms is raised to 1, and
// so is a body limit below 1 byte.
HttpLimits CrossPromoHandler::limits() const {
    HttpLimits l;
    const float seconds = timeoutSeconds > 0 && std::isfinite(timeoutSeconds) ? timeoutSeconds : kDefaultTimeoutSeconds;
    l.totalTimeoutMs = std::max(1L, std::lround(seconds * 1000));
    l.connectTimeoutMs = std::min(kConnectTimeoutMs, l.totalTimeoutMs);
    l.maxBytes = static_cast<std::size_t>(std::max(1, maxDownloadBytes));
    return l;
}

// ---------------------------------------------------------------- activation

void CrossPromoHandler::activate() {
    const CrossPromoFiles f = files();
    if (f.ConfigFileExists()) {
        loadConfig();
        startSequence(updateUI(false), "updateUI");
    } else if (!updatesChecked()) {
        checkForUpdates();
    } else {
        info("Descriptor download already tried in this run");
    }
    info("data path: " + f.GetSettingsFilePath());
}

void CrossPromoHandler::loadConfig() {
    _currentDesc.reset();
    const std::string path = files().GetSettingsFilePath();
    // The cached copy is held to the cap of the download it was; a refused one is
    // logged by readFile and reads as none.
    auto text = crosspromo::readFile(path, limits().maxBytes, names().logPrefix);
    if (!text) return;
    _currentDesc = crosspromo::parseDescriptor(*text, names().logPrefix);
}

// ---------------------------------------------------------------- download

void CrossPromoHandler::checkForUpdates() {
    // Set before the transfer starts, so another activation during the transfer does not start a
    // second one.
    updatesChecked() = true;
    startSequence(downloadDescriptor(), "checkForUpdates");
}

Sequence CrossPromoHandler::downloadDescriptor() {
    // Lives in the coroutine frame, so its destructor also runs when the sequence is dropped in
    // the middle of the wait.
    DescriptorTry attempt(updatesChecked());
    auto request = HttpClient::instance().get(configFileUrl, limits());
    co_await awaitRequest(request);
    // Marked before the result is examined: a failed transfer is an answer too and uses up the
    // run's try.
    attempt.answered = true;
    const HttpResult& result = request->result();
    if (!result.ok) {
        error("WWW error: " + result.error);
        co_return;
    }
    info("Descriptor downloaded");
    co_await startSequence(refresh(result.body));
}

Sequence CrossPromoHandler::refreshWith(std::string text) {
    // Parsed before any file is touched, so a bad download leaves the cached descriptor and icons
    // as they were.
    auto desc = crosspromo::parseDescriptor(text, names().logPrefix);
    if (!desc) {
        error("Error parsing downloaded descriptor file");
        co_return;
    }
    const CrossPromoFiles f = files();
    bool forceReplace = false;
    if (f.ConfigFileExists()) {
        if (!_currentDesc) loadConfig();  // cached by another panel since this one started
        // Equal versions stop here as well: with 3 cached, a downloaded 3 is dropped and a 4 goes
        // on. If the cached file does not parse, there is nothing to compare and the download is
        // accepted.
        if (_currentDesc && _currentDesc->Version >= desc->Version) {
            info("Downloaded version is not new.");
            co_return;
        }
        const int oldCount = _currentDesc ? _currentDesc->AppsCount : 0;
        // Only positions the new list no longer has are deleted here. Going from 5 apps to 3
        // removes icons 3 and 4; icons 0 to 2 are fetched again because of forceReplace.
        for (int i = desc->AppsCount; i < oldCount; ++i) {
            const std::string icon = f.GetImagePath(i);
            if (crosspromo::fileExists(icon)) crosspromo::removeFile(icon, names().logPrefix);
        }
        forceReplace = true;
    } else {
        info("First time file load");
    }
    // The text is stored as received, so a later loadConfig parses the same bytes. _currentDesc
    // changes only after the write succeeds, which keeps memory from getting ahead of the disk.
    if (!crosspromo::writeFile(f.GetSettingsFilePath(), text, names().logPrefix)) co_return;
    _currentDesc = std::move(desc);
    co_await startSequence(updateUI(forceReplace));
}

Sequence CrossPromoHandler::downloadImage(int index, std::shared_ptr<bool> succeeded) {
    SC_ASSERT(_currentDesc && index >= 0 && index < static_cast<int>(_currentDesc->Items.size()),
              "downloadImage needs an app position of the current descriptor");
    *succeeded = false;
    // URL and path are copied into the frame before the wait, because loadConfig may reset or
    // replace _currentDesc while the transfer runs.
    const std::string url = _currentDesc->Items[static_cast<std::size_t>(index)].IconUrl;
    const std::string path = files().GetImagePath(index);
    auto request = HttpClient::instance().get(url, limits());
    co_await awaitRequest(request);
    const HttpResult& result = request->result();
    if (!result.ok) {
        error("WWW error: " + result.error);
        co_return;
    }
    if (auto why = crosspromo::oversizedIcon(result.body)) {
        error("icon " + std::to_string(index) + " is " + *why + "; not cached");
        co_return;
    }
    // An icon exactly as large as the room left still fits. A larger one sets the flag, which
    // updateUI tests before `succeeded`, so a full cache is not logged as a failed load.
    if (result.body.size() > iconRoom_) {
        iconCacheFull_ = true;
        co_return;
    }
    *succeeded = crosspromo::writeFile(path, result.body, names().logPrefix);
}

// ---------------------------------------------------------------- the panel

Sequence CrossPromoHandler::updateUI(bool forceReplace) {
    if (!_currentDesc) {
        error("desciptor is NULL");
        co_return;
    }
    const CrossPromoFiles f = files();
    const int count = _currentDesc->AppsCount;
    std::uintmax_t cached = 0;
    int usable = 0;
    // Counts the leading positions that stay within the cache limit. A position whose download
    // failed is counted too, so `usable` does not promise that each icon file exists; GetSprite
    // finds that out below.
    for (; usable < count; ++usable) {
        const std::string path = f.GetImagePath(usable);
        if (!forceReplace && crosspromo::fileExists(path)) {
            // Compares with the room left: with 7 of the 8 MiB counted, a cached file of 1 MiB
            // still fits and a larger one ends the loop.
            if (crosspromo::fileSize(path) > kIconCacheBytes - cached) break;
            cached += crosspromo::fileSize(path);
            continue;
        }
        auto succeeded = std::make_shared<bool>(false);
        iconRoom_ = kIconCacheBytes - cached;
        iconCacheFull_ = false;
        co_await startSequence(downloadImage(usable, succeeded));
        if (iconCacheFull_) break;
        if (!*succeeded) error("Failded to load image");
        // Asks the disk instead of trusting the download: a missing file adds 0, and an old icon
        // that survived a failed replacement is still counted.
        cached += crosspromo::fileSize(path);
    }
    if (usable < count) {
        Log::warning(std::string(names().logPrefix) + "the icons fill the " + std::to_string(kIconCacheBytes >> 20) +
                     " MiB icon cache; apps from position " + std::to_string(usable) + " on are left out");
        dropIconsFrom(usable);
    }
    // pickApp sets randomNumberofApps and id together, so the icon below and the store link belong
    // to the same app.
    if (pickApp(*_currentDesc, static_cast<std::size_t>(usable))) {
        auto sprite = f.GetSprite(randomNumberofApps);
        if (!sprite) {
            Log::warning(std::string(names().logPrefix) + "icon " + std::to_string(randomNumberofApps) +
                         " is not on disk; the panel is left as it is");
            co_return;
        }
        if (Image* image = PromoImage.get()) image->sprite = AssetRef{sprite->path};
        else Log::warning(std::string(names().logPrefix) + "PromoImage is not set");
        addStoreAction(getBtnAction(id));
    }
    // A forced fill comes from a download, so it never starts another. A first download fills with
    // forceReplace false, but by then its flag is set, which stops the loop here.
    if (!forceReplace && !updatesChecked()) checkForUpdates();
}

void CrossPromoHandler::dropIconsFrom(int from) {
    const CrossPromoFiles f = files();
    for (int i = from; i < _currentDesc->AppsCount; ++i) {
        const std::string icon = f.GetImagePath(i);
        if (crosspromo::fileExists(icon)) crosspromo::removeFile(icon, names().logPrefix);
    }
}

bool CrossPromoHandler::pickApp(const CrossPromoDescriptor& desc, std::size_t usable) {
    const std::string_view excluded = names().bundleIdentifier;
    // The smaller of the two sizes keeps the span inside Items even if AppsCount were larger than
    // the list.
    const std::span<const AppItem> items(desc.Items.data(), std::min(usable, desc.Items.size()));
    const bool anyOther = std::any_of(items.begin(), items.end(), [&](const AppItem& a) { return a.Id != excluded; });
    if (!anyOther) {
        error(items.empty() ? std::string("no app to promote: the list is empty")
                            : "no app to promote: the list holds only " + std::string(excluded));
        return false;
    }
    // Terminates: at least one position holds another app.
    int pick = 0;
    // Draws again whenever the excluded app comes up: if it sits at position 0 of 3, only 1 or 2
    // can leave the loop. The any_of check above must stay, or a list of excluded ids would loop
    // forever.
    do {
        pick = Random::range(0, static_cast<int>(items.size()));
    } while (items[static_cast<std::size_t>(pick)].Id == excluded);
    randomNumberofApps = pick;
    id = items[static_cast<std::size_t>(pick)].Id;
    return true;
}

// ---------------------------------------------------------------- store action

std::string CrossPromoHandler::storeUrl(std::string_view packageId) {
    return std::string(kStoreAddress) + "/store/apps/details?id=" + percentEncode(packageId);
}

// The URL is built now and held by the closure, so a later pick that changes `id` does not alter
// actions already on a button.
std::function<void()> CrossPromoHandler::getBtnAction(std::string packageId) {
    return [url = storeUrl(packageId)] { engine().openUrl(url); };
}

void CrossPromoHandler::addAction(Button* button, const std::function<void()>& action) {
    if (!button) return;
    button->onClick.addListener([action](const Value&) { action(); });
}

void CrossPromoHandler::addStoreAction(const std::function<void()>& action) {
    if (!PlayBtn) Log::warning(std::string(names().logPrefix) + "PlayBtn is not set");
    addAction(PlayBtn.get(), action);
}

// ---------------------------------------------------------------- reflection

namespace {

// H is needed only for the static flag, which each handler class defines for itself; the other
// members are reached through the base class.
template <class H>
TypeBuilder<H>& commonFields(TypeBuilder<H>& b) {
    return b.field("logOn", &CrossPromoHandler::logOn)
        .field("configFileUrl", &CrossPromoHandler::configFileUrl)
        .field("PromoImage", &CrossPromoHandler::PromoImage)
        .field("PlayBtn", &CrossPromoHandler::PlayBtn)
        .field("timeoutSeconds", &CrossPromoHandler::timeoutSeconds)
        .field("maxDownloadBytes", &CrossPromoHandler::maxDownloadBytes)
        .field("randomNumberofApps", &CrossPromoHandler::randomNumberofApps)
        .field("id", &CrossPromoHandler::id)
        .handler("checkForUpdates", &CrossPromoHandler::checkForUpdates)
        .handler("loadConfig", &CrossPromoHandler::loadConfig)
        .staticField("_updatesChecked", &H::_updatesChecked, false);
}

}  // namespace

void registerCrossPromoTypes(TypeRegistry& r) {
    auto panel = r.add<NativeAdsHandler>("NativeAdsHandler");
    commonFields(panel);
    auto window = r.add<SelfCrossPromotionHandler>("SelfCrossPromotionHandler");
    commonFields(window).field("OkBtn", &SelfCrossPromotionHandler::OkBtn);
}
