/*
 * Carries the result of the dependency check from the SDK's worker thread to the component through
 * a mutex-guarded owner pointer, which Start sets and OnDestroy clears. A successful check also
 * writes a line through DebugLog, which trims the kept text after each append. MyLevelEvent uses
 * the current SDK directly and does not look at isFirebaseInitialized.
 */
#include "game/analytics/firebase_setup.h"

#include "engine/core/log.h"
#include "game/analytics/game_events.h"

using namespace sc;

namespace {
constexpr const char* kTestParameter = "LevelTest1";
}

// Counts bytes that are not continuation bytes, plus one more for a four-byte lead: C3 A9 gives 1,
// F0 9F 98 80 gives 2.
std::size_t utf16Length(std::string_view utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80) ++n;  // a lead byte starts a code point
        if (c >= 0xF0) ++n;           // beyond the basic plane: a surrogate pair
    }
    return n;
}

void FirebaseSetup::Start() {
    AnalyticsSdk* sdk = AnalyticsSdk::current();
    if (!sdk) {
        Log::warning("FirebaseSetup: no analytics SDK in this session");
        return;
    }
    // The owner is set before the request because the continuation may run at once on the other
    // thread. The lambda's own copy of the pointer keeps the mutex alive after the component is
    // gone.
    guard_ = std::make_shared<Guard>();
    guard_->owner = this;
    sdk->CheckAndFixDependenciesAsync(
        [guard = guard_, sdk](const DependencyStatus& status) { onDependencies(guard, *sdk, status); });
}

void FirebaseSetup::OnDestroy() {
    if (!guard_) return;
    // Waits for a continuation that is already writing to the fields; one that comes later finds a
    // null owner.
    std::lock_guard lock(guard_->mutex);
    guard_->owner = nullptr;
}

// Worker thread.
void FirebaseSetup::onDependencies(const std::shared_ptr<Guard>& guard, AnalyticsSdk& sdk,
                                   const DependencyStatus& status) {
    if (!status.available) {
        Log::error("Could not resolve all Firebase dependencies: " + status.name);
        return;
    }
    // Held until the last write, so the component cannot finish OnDestroy halfway through.
    std::lock_guard lock(guard->mutex);
    FirebaseSetup* self = guard->owner;
    if (!self) return;
    self->app = sdk.DefaultInstance();
    self->DebugLog("Firebase Messaging Initialized");
    self->isFirebaseInitialized = true;
}

void FirebaseSetup::DebugLog(std::string s) {
    Log::info(s);
    logText += s;
    logText += '\n';
    // The newline counts too: a single line of 16382 ASCII characters makes 16383 units and is
    // itself erased, leaving the log empty.
    while (utf16Length(logText) > static_cast<std::size_t>(kMaxLogSize)) {
        std::size_t end = logText.find('\n');
        logText.erase(0, end == std::string::npos ? logText.size() : end + 1);
    }
}

void FirebaseSetup::MyLevelEvent() {
    AnalyticsSdk* sdk = AnalyticsSdk::current();
    if (!sdk) return;
    if (game_events::internetReachable()) {
        sdk->LogEvent(AnalyticsSdk::EventLevelStart);
        sdk->LogEvent("MyLevel", kTestParameter, 1);
        sdk->LogEvent(game_events::kGameStart);
    }
    sdk->LogEvent("MyLevel", kTestParameter, 1);
    sdk->LogEvent(game_events::kGameStart);
    sdk->LogEvent(AnalyticsSdk::EventLevelStart);
}

void registerAnalyticsTypes(TypeRegistry& r) {
    r.add<FirebaseSetup>("FirebaseSetup")
        .field("isFirebaseInitialized", &FirebaseSetup::isFirebaseInitialized)
        .field("logText", &FirebaseSetup::logText)
        .handler("DebugLog", &FirebaseSetup::DebugLog)
        .handler("MyLevelEvent", &FirebaseSetup::MyLevelEvent);
}
