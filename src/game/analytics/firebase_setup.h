#pragma once
// FirebaseSetup starts the analytics SDK when its scene starts: it asks the SDK
// to check its dependencies and, when they are available, takes the default app
// and marks itself initialised. Nothing in the game waits for it; events are
// sent whatever became of the check.
//
// The check's continuation runs on the SDK's worker thread and touches only this
// component's fields (app, logText, isFirebaseInitialized) and the thread-safe
// debug log. If the component is destroyed before the check completes, the
// continuation finds it gone and does nothing.
//
// DebugLog keeps a copy of its lines in `logText`, at most kMaxLogSize UTF-16
// units, dropping whole lines, oldest first.
#include <memory>
#include <mutex>
#include <string>

#include "engine/scene/component.h"
#include "platform/analytics_sdk.h"

class FirebaseSetup : public sc::Component {
public:
    const sc::AnalyticsApp* app = nullptr;
    bool isFirebaseInitialized = false;
    std::string logText;
    static constexpr int kMaxLogSize = 16382;

    void Start() override;
    void OnDestroy() override;

    void DebugLog(std::string s);
    // A burst of test events: three when online, then three more in any case.
    void MyLevelEvent();

private:
    // Shared with a pending continuation; `owner` is cleared when this component goes.
    struct Guard {
        std::mutex mutex;
        FirebaseSetup* owner = nullptr;
    };
    static void onDependencies(const std::shared_ptr<Guard>& guard, sc::AnalyticsSdk& sdk,
                               const sc::DependencyStatus& status);
    std::shared_ptr<Guard> guard_;
};

// Length of UTF-8 text in UTF-16 code units.
std::size_t utf16Length(std::string_view utf8);

void registerAnalyticsTypes(sc::TypeRegistry& r);
