#pragma once
// The consent-SDK stand-in of a desktop session.
//
// - Update, LoadConsentForm report from the engine's device-timer worker thread
//   `latency` seconds of real time after they are asked (0.5 s).
// - The outcomes are scripted: consent required or not (default not required),
//   a form available or not (default available), and a one-shot error at any of
//   the three steps (information update, form load, form show).
// - The debug settings act as on a phone: with the EEA debug geography and this
//   device's hashed id in the list, the device counts as inside the EEA, which
//   makes consent required until the user has given it.
// - A shown form stays on screen until dismissed; dismissal reports from the
//   worker thread and leaves the status obtained, or still required if told so.
// - The user's choice (consent given or refused) is a choice made either way:
//   the status becomes obtained, and the choice is remembered across runs in
//   "consent.json" in the data folder, as a phone's consent service does. A
//   remembered choice keeps the status obtained until the user changes it on a
//   form shown again. A file that cannot be read (not a regular file, larger than
//   kMaxSmallDataFileBytes, not a choice) is logged and taken as no choice; the
//   file is replaced whole and never written through a symlink (one warning).
// - A show error reports at once and shows nothing.
// Thread-safe; the state outlives pending timers.
#include <memory>
#include <optional>
#include <string>

#include "platform/consent_sdk.h"

namespace sc {

class Engine;

enum class ConsentStep : int { Update = 0, Load = 1, Show = 2 };

class SimConsent final : public ConsentSdk {
public:
    static constexpr double kDefaultLatency = 0.5;
    static constexpr const char* kDefaultDeviceId = "5D1F0E2A9C4B7E36A0B18C2D4F6E8A01";

    static constexpr const char* kFileName = "consent.json";

    // Becomes the current ConsentSdk until destroyed. Reads the remembered choice
    // from the engine's data folder.
    explicit SimConsent(Engine& engine);
    ~SimConsent() override;
    SimConsent(const SimConsent&) = delete;
    SimConsent& operator=(const SimConsent&) = delete;

    // --- what the script sets
    void setRequired(bool required);
    void setFormAvailable(bool available);
    void failNext(ConsentStep step, std::string message);
    void setDeviceId(std::string hashedId);
    void setLatency(double seconds);
    // The user dismisses the form on screen (acts from the worker thread on the
    // next tick); false when no form is on screen.
    bool dismiss(bool stillRequired = false);
    // The user refuses consent on the form on screen (a choice made, remembered);
    // false when no form is on screen.
    bool refuse();

    // --- what the script observes
    bool formShown() const;
    int updates() const;
    int loads() const;
    int shows() const;
    std::optional<ConsentRequestParameters> lastParameters() const;
    std::shared_ptr<ConsentForm> lastLoadedForm() const;
    enum class Choice { None, Given, Refused };
    Choice choice() const;

    // --- ConsentSdk
    void Update(const ConsentRequestParameters& parameters, ErrorCallback completion) override;
    bool IsConsentFormAvailable() const override;
    ConsentStatus GetConsentStatus() const override;
    void LoadConsentForm(FormCallback completion) override;
    void ShowConsentForm(std::shared_ptr<ConsentForm> form, ErrorCallback onDismissed) override;

    struct State;

private:
    std::shared_ptr<State> s_;
};

}  // namespace sc
