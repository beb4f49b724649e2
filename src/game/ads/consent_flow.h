#pragma once
// The privacy-consent flow that both ad managers run when they start, in one
// place. Owner is the manager (a component with a `_consentForm` slot that
// makes ConsentFlow<Owner> its friend).
//
//   Request               ask for the consent information, as inside the EEA on the
//                         configured test device; completion: OnConsentInfoUpdated
//   OnConsentInfoUpdated  a form is available: LoadConsentForm
//   LoadConsentForm       (and LoadForm) load the form; completion: OnLoadConsentForm
//   OnLoadConsentForm     keep it in `_consentForm`; while consent is required, show
//                         it; dismissal: OnShowForm
//   OnShowForm            LoadForm again (shown again while still required)
//
// The settings' privacy options load the form and show it whatever the status.
// Every SDK report is handed to the game thread and goes to the owner only if it
// still lives; an error is written to the error log and ends the flow. No step
// waits, and ads never wait for the flow.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/app/engine.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "platform/consent_sdk.h"

template <class Owner>
class ConsentFlow {
public:
    static void Request(Owner& o, const std::string& testDeviceId, const std::string& noSdkWarning) {
        sc::ConsentSdk* consent = sc::ConsentSdk::current();
        if (!consent) {
            sc::Log::warning(noSdkWarning);
            return;
        }
        sc::ConsentRequestParameters request;
        request.tagForUnderAgeOfConsent = false;
        request.debugSettings.geography = sc::DebugGeography::EEA;
        request.debugSettings.testDeviceHashedIds = {testDeviceId};
        consent->Update(request, onGameThread<std::optional<sc::FormError>>(o, [](Owner& self, auto error) {
                            OnConsentInfoUpdated(self, std::move(error));
                        }));
    }

    static void OnConsentInfoUpdated(Owner& o, std::optional<sc::FormError> error) {
        if (failed(error)) return;
        sc::ConsentSdk* consent = sc::ConsentSdk::current();
        if (consent && consent->IsConsentFormAvailable()) LoadConsentForm(o);
    }

    static void LoadConsentForm(Owner& o) { loadForm(o, false); }
    static void LoadForm(Owner& o) { LoadConsentForm(o); }

    static void OnLoadConsentForm(Owner& o, std::shared_ptr<sc::ConsentForm> form, std::optional<sc::FormError> error) {
        keepAndShow(o, std::move(form), std::move(error), false);
    }

    static void OnShowForm(Owner& o, std::optional<sc::FormError> error) {
        if (failed(error)) return;
        LoadForm(o);
    }

    // The privacy options: the form loaded and shown whatever the consent status.
    static void ShowPrivacyOptionsForm(Owner& o) { loadForm(o, true); }

private:
    static bool failed(const std::optional<sc::FormError>& error) {
        if (error) sc::Log::error(error->message);
        return error.has_value();
    }

    static void loadForm(Owner& o, bool whateverStatus) {
        sc::ConsentSdk* consent = sc::ConsentSdk::current();
        if (!consent) return;
        consent->LoadConsentForm(onGameThread<std::shared_ptr<sc::ConsentForm>, std::optional<sc::FormError>>(
            o, [whateverStatus](Owner& self, auto form, auto error) {
                keepAndShow(self, std::move(form), std::move(error), whateverStatus);
            }));
    }

    static void keepAndShow(Owner& o, std::shared_ptr<sc::ConsentForm> form, std::optional<sc::FormError> error,
                            bool whateverStatus) {
        if (failed(error)) return;
        o._consentForm = std::move(form);
        sc::ConsentSdk* consent = sc::ConsentSdk::current();
        if (!consent || (!whateverStatus && consent->GetConsentStatus() != sc::ConsentStatus::Required)) return;
        consent->ShowConsentForm(o._consentForm, onGameThread<std::optional<sc::FormError>>(o, [](Owner& self, auto e) {
                                     OnShowForm(self, std::move(e));
                                 }));
    }

    // Hands an SDK report to the game thread, for the owner if it still lives.
    template <class... Args, class Fn>
    static auto onGameThread(Owner& o, Fn fn) {
        sc::Handle<Owner> self(&o);
        sc::GameThreadQueue* queue = &sc::engine().gameThread();
        return [self, queue, fn](Args... args) {
            queue->post([self, fn, args...]() mutable {
                if (Owner* owner = self.get()) fn(*owner, std::move(args)...);
            });
        };
    }
};
