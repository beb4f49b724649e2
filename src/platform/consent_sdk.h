#pragma once
// ConsentSdk: the consent-form companion of the ads SDK, as far as the game uses it.
//
// - Update sends the request parameters and reports once, later, with an
//   optional error; without an error, IsConsentFormAvailable and GetConsentStatus
//   are current from then on.
// - LoadConsentForm reports once, later, with the form (or none) and an optional
//   error. ShowConsentForm puts the form on screen; its callback runs when the user
//   dismisses it, with an optional error.
// Callbacks may come from any thread; the queries may be called from any thread.
// The debug settings only act on a device whose hashed id is in their list.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sc {

enum class DebugGeography : int { Disabled = 0, EEA = 1, NotEEA = 2 };

// Codes of GetConsentStatus.
enum class ConsentStatus : int { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

struct ConsentDebugSettings {
    DebugGeography geography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings debugSettings;
};

struct FormError {
    int errorCode = 0;
    std::string message;
};

// An opaque loaded form.
class ConsentForm {
public:
    virtual ~ConsentForm() = default;
};

class ConsentSdk {
public:
    virtual ~ConsentSdk() = default;

    using ErrorCallback = std::function<void(std::optional<FormError>)>;
    using FormCallback = std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)>;

    virtual void Update(const ConsentRequestParameters& parameters, ErrorCallback completion) = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    virtual ConsentStatus GetConsentStatus() const = 0;
    virtual void LoadConsentForm(FormCallback completion) = 0;
    virtual void ShowConsentForm(std::shared_ptr<ConsentForm> form, ErrorCallback onDismissed) = 0;

    static ConsentSdk* current();
    static void setCurrent(ConsentSdk* sdk);
};

}  // namespace sc
