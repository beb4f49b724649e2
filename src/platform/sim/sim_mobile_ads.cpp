#include "platform/sim/sim_mobile_ads.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <deque>
#include <mutex>
#include <optional>

#include "engine/app/engine.h"
#include "engine/ui/canvas_layout.h"
#include "platform/sim/recorded.h"

namespace sc {

namespace {

// Indexed by the numeric value of SimAdFormat, like the other per-format arrays, so the order must
// follow the enum. parseSimAdFormat turns a position back into the enum value.
constexpr std::array<std::string_view, kSimAdFormatCount> kFormatNames = {
    "interstitial", "rewarded", "rewarded-interstitial", "app-open", "banner", "adaptive-banner", "medium-banner",
};

// What one impression of each format earns, in micros of kCurrency.
constexpr std::array<std::int64_t, kSimAdFormatCount> kImpressionMicros = {21000, 35000, 30000, 9000, 800, 900, 1600};
constexpr const char* kCurrency = "USD";
constexpr int kNoFillCode = 3;
// What the canvas is told covers the screen while an ad is on it.
constexpr sc::CanvasLayout::CoverKind kCoverKind = sc::CanvasLayout::CoverKind::Ad;
constexpr const char* kScreenCover = "the full-screen ad";
constexpr const char* kNoFillMessage = "No fill.";

std::size_t idx(SimAdFormat f) { return static_cast<std::size_t>(f); }

bool isRewardedKind(SimAdFormat f) { return f == SimAdFormat::Rewarded || f == SimAdFormat::RewardedInterstitial; }

// Only the kind of size decides the format; width and height play no part.
SimAdFormat bannerFormat(const AdSize& size) {
    switch (size.kind) {
        case AdSize::Kind::MediumRectangle: return SimAdFormat::MediumBanner;
        case AdSize::Kind::AnchoredAdaptive: return SimAdFormat::AdaptiveBanner;
        case AdSize::Kind::Standard: break;
    }
    return SimAdFormat::Banner;
}

std::string responseInfo(const std::string& unitId, unsigned long long responseId) {
    return std::string("{ \"adapter\": \"") + SimMobileAds::kMobileAdsAdapter + "\", \"adUnitId\": \"" + unitId +
           "\", \"responseId\": \"sim-" + std::to_string(responseId) + "\" }";
}

// What every full-screen stand-in ad shares with the stand-in's state.
class SimAdCore {
public:
    SimAdCore(SimAdFormat format, std::string unitId, unsigned long long responseId, std::int64_t valueMicros)
        : format_(format), unitId_(std::move(unitId)), responseId_(responseId), valueMicros_(valueMicros) {}
    virtual ~SimAdCore() = default;
    virtual FullScreenAd& fullScreen() = 0;

    SimAdFormat format() const { return format_; }
    std::int64_t valueMicros() const { return valueMicros_; }
    bool canShow() const { return !used_.load() && !destroyed_.load(); }
    void markUsed() { used_ = true; }
    void markDestroyed() { destroyed_ = true; }
    std::string info() const { return responseInfo(unitId_, responseId_); }

private:
    SimAdFormat format_;
    std::string unitId_;
    unsigned long long responseId_;
    std::int64_t valueMicros_;
    std::atomic<bool> used_{false};
    std::atomic<bool> destroyed_{false};
};

}  // namespace

std::string_view simAdFormatName(SimAdFormat f) { return kFormatNames[idx(f)]; }

// The match is exact and case-sensitive; an unknown name gives nullopt.
std::optional<SimAdFormat> parseSimAdFormat(std::string_view name) {
    for (std::size_t i = 0; i < kFormatNames.size(); ++i)
        if (kFormatNames[i] == name) return static_cast<SimAdFormat>(i);
    return std::nullopt;
}

struct SimMobileAds::State : std::enable_shared_from_this<State> {
    // Every format fills until the script says otherwise.
    explicit State(Engine& e) : engine(e) { defaults.fill(true); }

    Engine& engine;
    mutable std::mutex mutex;
    std::array<std::deque<bool>, kSimAdFormatCount> queued;
    std::array<bool, kSimAdFormatCount> defaults{};
    std::array<int, kSimAdFormatCount> showFails{};
    double latency = kDefaultLatency;
    std::optional<double> autoClose = kDefaultAutoClose;
    bool autoReward = true;
    std::vector<std::pair<std::string, AdapterStatus>> adapters;
    std::vector<Request> requests;
    Market market;
    int inits = 0;
    // Atomic so that ids can be drawn without the mutex. Only fills draw one.
    std::atomic<unsigned long long> responses{0};

    struct OnScreen {
        std::shared_ptr<SimAdCore> ad;
        std::function<void(Reward)> onReward;
        bool rewarded = false;
        // Tells this showing from later ones, so an old timer cannot act on a newer ad.
        unsigned long long serial = 0;
        double since = 0;
    };
    std::optional<OnScreen> onScreen;
    unsigned long long serials = 0;

    class Banner;
    std::vector<std::shared_ptr<Banner>> bannerViews;
    // Read by publishCovers, which a surviving banner view can still reach after the SimMobileAds
    // is gone.
    std::atomic<bool> live{true};  // false once the stand-in is gone
    std::mutex publishing;         // one report of the covers at a time, the latest last
    // Tells the canvas where the visible views are, so it lays out clear of them.
    void publishCovers();

    // The engine's real clock. Read on the game thread, or on the worker while the
    // game thread waits for it in its tick.
    double now() const { return engine.realtimeSinceStartup(); }
    // Takes the mutex itself, so it must not be called with the mutex held.
    double latencyNow() const {
        std::lock_guard lock(mutex);
        return latency;
    }
    void at(double due, std::function<void()> fn) { engine.deviceTimers().schedule(due, std::move(fn)); }

    // Records the request and takes its outcome: the scripted queue first, then
    // the market when one is set (drawn here, on the caller's thread), else the
    // format's default.
    MarketDraw takeOutcome(SimAdFormat f, const std::string& unitId) {
        Market draw;
        {
            std::lock_guard lock(mutex);
            requests.push_back({f, unitId, now()});
            auto& q = queued[idx(f)];
            if (!q.empty()) {
                MarketDraw scripted{q.front(), latency, kImpressionMicros[idx(f)]};
                q.pop_front();
                return scripted;
            }
            if (!market) return MarketDraw{defaults[idx(f)], latency, kImpressionMicros[idx(f)]};
            draw = market;
        }
        MarketDraw d = draw(f, unitId);
        d.latency = std::max(0.0, d.latency);
        d.valueMicros = std::max<std::int64_t>(0, d.valueMicros);
        return d;
    }

    template <class SimAd, class Ad>
    void load(SimAdFormat f, const std::string& unitId, MobileAdsSdk::LoadCompletion<Ad> completion) {
        const MarketDraw d = takeOutcome(f, unitId);
        auto self = shared_from_this();
        at(now() + d.latency, [self, f, unitId, d, completion = std::move(completion)] {
            if (!completion) return;
            if (d.fill) completion(std::make_shared<SimAd>(self, f, unitId, ++self->responses, d.valueMicros), std::nullopt);
            else completion(nullptr, LoadAdError{kNoFillCode, kNoFillMessage});
        });
    }

    static void failToShow(const std::shared_ptr<SimAdCore>& ad, const std::string& why) {
        // A copy of the handlers, taken when the event fires: handlers set after Show still count,
        // and one that replaces the handlers does not destroy itself while running.
        auto e = ad->fullScreen().Events();
        if (e.OnAdFullScreenContentFailed) e.OnAdFullScreenContentFailed(AdError{1, why});
    }

    // Game thread: the ad's Show.
    void present(const std::shared_ptr<SimAdCore>& ad, std::function<void(Reward)> onReward) {
        std::string failure;
        unsigned long long serial = 0;
        std::optional<double> closeAfter;
        {
            std::lock_guard lock(mutex);
            int& fails = showFails[idx(ad->format())];
            if (!ad->canShow()) {
                failure = "The ad has already been shown or was destroyed.";
            } else if (onScreen) {
                failure = "Another full-screen ad is already showing.";
            } else if (fails > 0) {
                --fails;
                ad->markUsed();
                failure = "The ad failed to present full screen.";
            } else {
                ad->markUsed();
                serial = ++serials;
                onScreen = OnScreen{ad, std::move(onReward), false, serial, now()};
                closeAfter = autoClose;
            }
        }
        double t = now();
        if (!failure.empty()) {
            at(t, [ad, failure] { failToShow(ad, failure); });
            return;
        }
        if (live) engine.canvasLayout().setScreenCover(kScreenCover, true, kCoverKind);
        engine.requestBackground(true);
        at(t, [ad] {
            auto e = ad->fullScreen().Events();
            if (e.OnAdFullScreenContentOpened) e.OnAdFullScreenContentOpened();
            if (e.OnAdImpressionRecorded) e.OnAdImpressionRecorded();
            if (e.OnAdPaid) e.OnAdPaid(AdValue{ad->valueMicros(), kCurrency});
        });
        if (closeAfter) {
            auto self = shared_from_this();
            at(t + *closeAfter, [self, serial] { self->close(serial); });
        }
    }

    // Worker thread: the user closes the ad `serial` if it is still on screen.
    void close(unsigned long long serial) {
        OnScreen shown;
        bool pay = false;
        {
            std::lock_guard lock(mutex);
            if (!onScreen || onScreen->serial != serial) return;
            shown = std::move(*onScreen);
            onScreen.reset();
            if (live) engine.canvasLayout().setScreenCover(kScreenCover, false, kCoverKind);
            pay = isRewardedKind(shown.ad->format()) && autoReward && !shown.rewarded;
        }
        if (pay && shown.onReward) shown.onReward(Reward{"coins", 10});
        auto e = shown.ad->fullScreen().Events();
        if (e.OnAdFullScreenContentClosed) e.OnAdFullScreenContentClosed();
        engine.requestBackground(false);
    }

    // Pays at most once per showing, whatever the autoReward setting, and leaves the ad on screen.
    // Formats without a reward are ignored.
    void reward(unsigned long long serial) {
        std::function<void(Reward)> pay;
        {
            std::lock_guard lock(mutex);
            if (!onScreen || onScreen->serial != serial || onScreen->rewarded) return;
            if (!isRewardedKind(onScreen->ad->format())) return;
            // Set under the lock before paying, so a second reward or the later close sees it.
            onScreen->rewarded = true;
            pay = onScreen->onReward;
        }
        if (pay) pay(Reward{"coins", 10});
    }

    void click(unsigned long long serial) {
        std::shared_ptr<SimAdCore> ad;
        {
            std::lock_guard lock(mutex);
            if (!onScreen || onScreen->serial != serial) return;
            ad = onScreen->ad;
        }
        auto e = ad->fullScreen().Events();
        if (e.OnAdClicked) e.OnAdClicked();
    }

    // Schedules `act` for the ad on screen; false when there is none.
    bool actOnScreen(void (State::*act)(unsigned long long)) {
        unsigned long long serial;
        {
            std::lock_guard lock(mutex);
            if (!onScreen) return false;
            serial = onScreen->serial;
        }
        auto self = shared_from_this();
        at(now(), [self, act, serial] { ((*self).*act)(serial); });
        return true;
    }
};

namespace {

using State = SimMobileAds::State;

template <class Base>
class SimAd : public Base, public SimAdCore, public std::enable_shared_from_this<SimAd<Base>> {
public:
    SimAd(std::weak_ptr<State> s, SimAdFormat f, std::string unitId, unsigned long long responseId,
          std::int64_t valueMicros)
        : SimAdCore(f, std::move(unitId), responseId, valueMicros), state_(std::move(s)) {}
    bool CanShowAd() const override { return canShow(); }
    std::string GetResponseInfo() const override { return info(); }
    FullScreenAd& fullScreen() override { return *this; }

protected:
    void present(std::function<void(Reward)> onReward) {
        // The shared pointer passed on keeps the ad alive while it is on screen, even if the game
        // lets go of it. If the State is gone, showing does nothing and reports nothing.
        if (auto s = state_.lock()) s->present(this->shared_from_this(), std::move(onReward));
    }

private:
    std::weak_ptr<State> state_;
};

class SimInterstitial final : public SimAd<InterstitialAd> {
public:
    using SimAd::SimAd;
    // An empty reward callback; close and reward skip such a format anyway.
    void Show() override { present({}); }
    // Only blocks later shows; an ad already on screen stays there until it is closed.
    void Destroy() override { markDestroyed(); }
};

class SimRewarded final : public SimAd<RewardedAd> {
public:
    using SimAd::SimAd;
    void Show(std::function<void(Reward)> onReward) override { present(std::move(onReward)); }
};

class SimRewardedInterstitial final : public SimAd<RewardedInterstitialAd> {
public:
    using SimAd::SimAd;
    void Show(std::function<void(Reward)> onReward) override { present(std::move(onReward)); }
};

class SimAppOpen final : public SimAd<AppOpenAd> {
public:
    using SimAd::SimAd;
    void Show() override { present({}); }
};

// Where a view at `p` sits on the screen: 0 or 1 for an edge, 0.5 the middle
// (0, 0 bottom-left).
std::pair<float, float> anchorOf(AdPosition p) {
    switch (p) {
        case AdPosition::Top: return {0.5f, 1};
        case AdPosition::Bottom: return {0.5f, 0};
        case AdPosition::TopLeft: return {0, 1};
        case AdPosition::TopRight: return {1, 1};
        case AdPosition::BottomLeft: return {0, 0};
        case AdPosition::BottomRight: return {1, 0};
        case AdPosition::Center: return {0.5f, 0.5f};
    }
    return {0, 1};
}

// 15 percent of the screen height, kept within 50 to 90. A height of 400 would give 60, and one of
// 1000 would give 150, cut to 90.
int adaptiveHeight() { return std::clamp(SimMobileAds::kScreenHeight * 15 / 100, 50, 90); }

}  // namespace

class SimMobileAds::State::Banner final : public BannerView, public std::enable_shared_from_this<Banner> {
public:
    Banner(std::weak_ptr<State> s, SimAdFormat f, std::string unitId, AdSize size, AdPosition pos)
        : state_(std::move(s)), format_(f), unitId_(std::move(unitId)), position_(pos) {
        adaptive_ = size.kind == AdSize::Kind::AnchoredAdaptive;
        width_ = adaptive_ ? kScreenWidth : size.width;
        height_ = adaptive_ ? adaptiveHeight() : size.height;
    }

    void LoadAd(const AdRequest&) override {
        auto s = state_.lock();
        if (!s) return;
        const MarketDraw d = s->takeOutcome(format_, unitId_);
        auto self = shared_from_this();
        s->at(s->now() + d.latency, [self, fill = d.fill] { self->finishLoad(fill); });
    }
    void Show() override { set([](Banner& b) { b.visible_ = true; }); }
    void Hide() override { set([](Banner& b) { b.visible_ = false; }); }
    void SetPosition(AdPosition p) override { set([p](Banner& b) { b.position_ = p; }); }
    std::string GetResponseInfo() const override {
        std::lock_guard lock(mutex_);
        return loaded_ ? responseInfo(unitId_, responseId_) : std::string("null");
    }

    // The user's click on the view, and the close of what the click opened.
    void reportClicked() {
        auto e = Events();
        if (e.OnAdClicked) e.OnAdClicked();
    }
    void reportContentClosed() {
        auto e = Events();
        if (e.OnAdFullScreenContentClosed) e.OnAdFullScreenContentClosed();
    }
    SimAdFormat format() const { return format_; }
    const std::string& unitId() const { return unitId_; }
    bool visible() const {
        std::lock_guard lock(mutex_);
        return visible_;
    }

    // Where the view is on a screen the canvas's shape (an anchored adaptive
    // view spans its width).
    BannerState state() const {
        CanvasLayout::Size screen;
        if (auto s = state_.lock(); s && s->live) screen = s->engine.canvasLayout().size();
        std::lock_guard lock(mutex_);
        UiRect::Box b = CanvasLayout::place(cover(), screen);
        auto px = [](float v) { return static_cast<int>(std::lround(v)); };
        return {format_, unitId_, position_, px(b.x), px(screen.h - b.y - b.h), px(b.w), px(b.h), visible_, loaded_};
    }
    std::optional<CanvasLayout::Cover> visibleCover() const {
        std::lock_guard lock(mutex_);
        if (!visible_) return std::nullopt;
        return cover();
    }

private:
    template <class Fn>
    void set(Fn fn) {
        {
            std::lock_guard lock(mutex_);
            fn(*this);
        }
        if (auto s = state_.lock()) s->publishCovers();
    }
    void finishLoad(bool fill) {
        if (!fill) {
            auto e = Events();
            if (e.OnBannerAdLoadFailed) e.OnBannerAdLoadFailed(LoadAdError{kNoFillCode, kNoFillMessage});
            return;
        }
        {
            std::lock_guard lock(mutex_);
            loaded_ = true;
            if (auto s = state_.lock()) responseId_ = ++s->responses;
        }
        auto e = Events();
        if (e.OnBannerAdLoaded) e.OnBannerAdLoaded();
    }
    // Under the lock: the view as a cover of the canvas.
    CanvasLayout::Cover cover() const {
        auto [ax, ay] = anchorOf(position_);
        return {ax, ay, adaptive_ ? 0.0f : static_cast<float>(width_), static_cast<float>(height_)};
    }

    std::weak_ptr<State> state_;
    mutable std::mutex mutex_;
    SimAdFormat format_;
    std::string unitId_;
    AdPosition position_;
    int width_ = 0, height_ = 0;
    bool adaptive_ = false;
    bool visible_ = true;  // a new view is on screen until hidden, as on a phone
    bool loaded_ = false;
    unsigned long long responseId_ = 0;
};

void SimMobileAds::State::publishCovers() {
    std::lock_guard order(publishing);
    std::vector<std::shared_ptr<Banner>> views;
    {
        std::lock_guard lock(mutex);
        views = bannerViews;
    }
    std::vector<CanvasLayout::Cover> covers;
    for (auto& v : views)
        if (auto c = v->visibleCover()) covers.push_back(*c);
    if (live) engine.canvasLayout().setCovers(std::move(covers));
}

SimMobileAds::SimMobileAds(Engine& engine) : s_(std::make_shared<State>(engine)) {
    s_->adapters = {
        {kMobileAdsAdapter, AdapterStatus{1, "Ready"}},
        {kSecondNetworkAdapter, AdapterStatus{1, "Ready"}},
    };
    MobileAdsSdk::setCurrent(this);
}

SimMobileAds::~SimMobileAds() {
    s_->live = false;
    // The banners go with the SDK; a session lets its engine go first, and the
    // engine's layout goes with it.
    if (Engine::exists() && &Engine::current() == &s_->engine) {
        s_->engine.canvasLayout().setCovers({});
        s_->engine.canvasLayout().setScreenCover(kScreenCover, false, kCoverKind);
    }
    if (MobileAdsSdk::current() == this) MobileAdsSdk::setCurrent(nullptr);
}

void SimMobileAds::queueOutcomes(SimAdFormat format, const std::vector<bool>& fills) {
    std::lock_guard lock(s_->mutex);
    // Added behind outcomes still waiting; nothing already queued is replaced.
    for (bool f : fills) s_->queued[idx(format)].push_back(f);
}

void SimMobileAds::setDefaultOutcome(SimAdFormat format, bool fill) {
    std::lock_guard lock(s_->mutex);
    s_->defaults[idx(format)] = fill;
}

void SimMobileAds::setLatency(double seconds) {
    std::lock_guard lock(s_->mutex);
    s_->latency = std::max(0.0, seconds);
}

void SimMobileAds::failNextShow(SimAdFormat format) {
    std::lock_guard lock(s_->mutex);
    // Calls add up: two calls make the next two otherwise valid shows of this format fail.
    ++s_->showFails[idx(format)];
}

void SimMobileAds::setMarket(Market market) {
    std::lock_guard lock(s_->mutex);
    s_->market = std::move(market);
}

void SimMobileAds::setAutoClose(std::optional<double> seconds) {
    std::lock_guard lock(s_->mutex);
    // nullopt turns auto-close off, and the ad then stays until closeAd. Negative times become 0.
    s_->autoClose = seconds ? std::optional<double>(std::max(0.0, *seconds)) : std::nullopt;
}

void SimMobileAds::setAutoReward(bool on) {
    std::lock_guard lock(s_->mutex);
    s_->autoReward = on;
}

void SimMobileAds::setAdapter(const std::string& className, int state, const std::string& description) {
    std::lock_guard lock(s_->mutex);
    // A known name is updated in place and keeps its position in the list; a new one goes to the
    // end.
    for (auto& [name, status] : s_->adapters) {
        if (name == className) {
            status = AdapterStatus{state, description};
            return;
        }
    }
    s_->adapters.emplace_back(className, AdapterStatus{state, description});
}

namespace {

// The last visible view of `format` (and of `unitId`, if given), or none.
std::shared_ptr<State::Banner> visibleBanner(const std::vector<std::shared_ptr<State::Banner>>& views, SimAdFormat format,
                                             const std::optional<std::string>& unitId) {
    // Searched from the back, so the most recently created of several matching views is chosen.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        const auto& v = *it;
        if (v->format() == format && (!unitId || v->unitId() == *unitId) && v->visible()) return v;
    }
    return nullptr;
}

}  // namespace

bool SimMobileAds::clickBanner(SimAdFormat format, const std::optional<std::string>& unitId) {
    std::shared_ptr<State::Banner> view;
    {
        std::lock_guard lock(s_->mutex);
        view = visibleBanner(s_->bannerViews, format, unitId);
    }
    if (!view) return false;
    // The view is chosen now and held by the timer, so the click is reported even if the view is
    // hidden before it runs.
    s_->at(s_->now(), [view] { view->reportClicked(); });
    return true;
}

bool SimMobileAds::closeBannerContent(SimAdFormat format, const std::optional<std::string>& unitId) {
    std::shared_ptr<State::Banner> view;
    {
        std::lock_guard lock(s_->mutex);
        view = visibleBanner(s_->bannerViews, format, unitId);
    }
    // The view must be visible at this moment too; content opened from a view hidden since is not
    // found.
    if (!view) return false;
    s_->at(s_->now(), [view] { view->reportContentClosed(); });
    return true;
}

// These three return false when no full-screen ad is showing; banners have their own calls above.
bool SimMobileAds::closeAd() { return s_->actOnScreen(&State::close); }
bool SimMobileAds::clickAd() { return s_->actOnScreen(&State::click); }
bool SimMobileAds::rewardAd() { return s_->actOnScreen(&State::reward); }

std::vector<SimMobileAds::Request> SimMobileAds::requestsSince(std::size_t from) const {
    std::lock_guard lock(s_->mutex);
    return recordedSince(s_->requests, from);
}

std::size_t SimMobileAds::requestCount() const {
    std::lock_guard lock(s_->mutex);
    return s_->requests.size();
}

int SimMobileAds::initializeCount() const {
    std::lock_guard lock(s_->mutex);
    return s_->inits;
}

std::optional<SimAdFormat> SimMobileAds::adOnScreen() const {
    std::lock_guard lock(s_->mutex);
    if (!s_->onScreen) return std::nullopt;
    return s_->onScreen->ad->format();
}

std::optional<SimMobileAds::ShownAd> SimMobileAds::shownAd() const {
    std::lock_guard lock(s_->mutex);
    if (!s_->onScreen) return std::nullopt;
    return ShownAd{s_->onScreen->ad->format(), s_->onScreen->since, s_->onScreen->rewarded};
}

std::vector<SimMobileAds::BannerState> SimMobileAds::banners() const {
    std::vector<std::shared_ptr<State::Banner>> views;
    {
        std::lock_guard lock(s_->mutex);
        views = s_->bannerViews;
    }
    std::vector<BannerState> out;
    // Each view is read under its own lock, so the list is not one snapshot across views that are
    // changing.
    for (auto& v : views) out.push_back(v->state());
    return out;
}

void SimMobileAds::Initialize(InitCompletion completion) {
    InitializationStatus status;
    {
        std::lock_guard lock(s_->mutex);
        ++s_->inits;
        // The adapter states are copied at the call; a setAdapter during the wait does not change
        // this answer.
        status.adapterStatusMap = s_->adapters;
    }
    s_->at(s_->now() + s_->latencyNow(), [status, completion = std::move(completion)] {
        if (completion) completion(status);
    });
}

void SimMobileAds::LoadInterstitial(const std::string& unitId, const AdRequest&,
                                    LoadCompletion<InterstitialAd> completion) {
    // The template argument picks the class that is created, and the format picks the script and
    // the payout, so the two must agree in each of these loaders.
    s_->load<SimInterstitial>(SimAdFormat::Interstitial, unitId, std::move(completion));
}

void SimMobileAds::LoadRewarded(const std::string& unitId, const AdRequest&, LoadCompletion<RewardedAd> completion) {
    s_->load<SimRewarded>(SimAdFormat::Rewarded, unitId, std::move(completion));
}

void SimMobileAds::LoadRewardedInterstitial(const std::string& unitId, const AdRequest&,
                                            LoadCompletion<RewardedInterstitialAd> completion) {
    s_->load<SimRewardedInterstitial>(SimAdFormat::RewardedInterstitial, unitId, std::move(completion));
}

void SimMobileAds::LoadAppOpen(const std::string& unitId, std::optional<ScreenOrientation>, const AdRequest&,
                               LoadCompletion<AppOpenAd> completion) {
    s_->load<SimAppOpen>(SimAdFormat::AppOpen, unitId, std::move(completion));
}

std::shared_ptr<BannerView> SimMobileAds::CreateBannerView(const std::string& unitId, AdSize size,
                                                           AdPosition position) {
    auto view = std::make_shared<State::Banner>(s_, bannerFormat(size), unitId, size, position);
    {
        std::lock_guard lock(s_->mutex);
        s_->bannerViews.push_back(view);
    }
    // Published after the view is in the list, since a new view starts out visible and covers its
    // area before any ad has loaded.
    s_->publishCovers();
    return view;
}

void SimMobileAds::RunOnGameThread(std::function<void()> action) { s_->engine.gameThread().post(std::move(action)); }

}  // namespace sc
