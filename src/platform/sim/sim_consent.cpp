#include "platform/sim/sim_consent.h"

#include <algorithm>
#include <array>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/io/bounded_file.h"
#include "platform/json_reader.h"

namespace sc {

namespace {

// What the canvas is told covers the screen while the form is on it.
constexpr sc::CanvasLayout::CoverKind kCoverKind = sc::CanvasLayout::CoverKind::Form;
constexpr const char* kScreenCover = "the consent form";

class SimConsentForm final : public ConsentForm {
public:
    explicit SimConsentForm(int serial) : serial(serial) {}
    // Counts up from 1 with each form that loads successfully.
    int serial;
};

// The remembered choice: {"choice": "given"|"refused"}.
SimConsent::Choice parseChoice(const std::string& text) {
    JsonReader reader;
    const auto doc = reader.parse(text);
    const auto c = doc && doc->has("choice") ? doc->getString("choice") : std::nullopt;
    if (c == "given") return SimConsent::Choice::Given;
    if (c == "refused") return SimConsent::Choice::Refused;
    return SimConsent::Choice::None;
}

SimConsent::Choice readChoice(const std::filesystem::path& file) {
    auto text = readDataFile(file, kMaxSmallDataFileBytes, "Consent: ");
    if (!text) return SimConsent::Choice::None;
    if (SimConsent::Choice c = parseChoice(*text); c != SimConsent::Choice::None) return c;
    Log::warning("Consent: " + file.string() + " holds no consent choice; it is asked again");
    return SimConsent::Choice::None;
}

void writeChoice(const std::filesystem::path& file, SimConsent::Choice choice) {
    const std::string text =
        nlohmann::json{{"choice", choice == SimConsent::Choice::Given ? "given" : "refused"}}.dump() + "\n";
    std::string why;
    if (!writeFileAtomically(file, text, why))
        Log::warning("Consent: cannot write " + file.string() + " (" + why + "); the choice lasts for this run only");
}

}  // namespace

struct SimConsent::State : std::enable_shared_from_this<State> {
    explicit State(Engine& e) : engine(e), file(e.dataDir() / kFileName), choice(readChoice(file)) {}

    Engine& engine;
    mutable std::mutex mutex;
    double latency = kDefaultLatency;
    bool required = false;
    bool formAvailable = true;
    bool obtained = false;
    bool updated = false;
    bool inEea = false;
    std::string deviceId = kDefaultDeviceId;
    // Must stay declared before choice, because members are initialised in declaration order and
    // choice is read from this path.
    std::filesystem::path file;
    Choice choice;
    // Indexed by ConsentStep; an empty slot means the step is not scripted to fail.
    std::array<std::optional<std::string>, 3> failures;
    std::optional<ConsentRequestParameters> parameters;
    std::shared_ptr<ConsentForm> lastForm;
    ErrorCallback onDismissed;  // set while a form is on screen
    bool shown = false;
    int updates = 0, loads = 0, shows = 0, forms = 0;

    double due() const { return engine.realtimeSinceStartup() + latency; }
    void at(double when, std::function<void()> fn) { engine.deviceTimers().schedule(when, std::move(fn)); }
    std::optional<FormError> takeFailure(ConsentStep step, int code) {
        auto& f = failures[static_cast<std::size_t>(step)];
        if (!f) return std::nullopt;
        FormError e{code, *f};
        f.reset();
        return e;
    }
    ConsentStatus status() const {
        if (!updated) return ConsentStatus::Unknown;
        if (!required && !inEea) return ConsentStatus::NotRequired;
        return obtained || choice != Choice::None ? ConsentStatus::Obtained : ConsentStatus::Required;
    }
    // Under the lock: the user's choice on the form, remembered.
    void choose(Choice c) {
        obtained = true;
        choice = c;
        writeChoice(file, c);
    }
    // The form on screen leaves it; `made` is the choice made on it, if any.
    bool leaveForm(std::optional<Choice> made) {
        double when;
        {
            std::lock_guard lock(mutex);
            if (!shown) return false;
            when = engine.realtimeSinceStartup();
        }
        auto self = shared_from_this();
        at(when, [self, made] {
            ErrorCallback cb;
            {
                std::lock_guard lock(self->mutex);
                if (!self->shown) return;
                self->shown = false;
                self->engine.canvasLayout().setScreenCover(kScreenCover, false, kCoverKind);
                if (made) self->choose(*made);
                cb = std::move(self->onDismissed);
                self->onDismissed = nullptr;
            }
            if (cb) cb(std::nullopt);
        });
        return true;
    }
};

SimConsent::SimConsent(Engine& engine) : s_(std::make_shared<State>(engine)) { ConsentSdk::setCurrent(this); }

SimConsent::~SimConsent() {
    if (Engine::exists() && &Engine::current() == &s_->engine)
        s_->engine.canvasLayout().setScreenCover(kScreenCover, false, kCoverKind);
    if (ConsentSdk::current() == this) ConsentSdk::setCurrent(nullptr);
}

void SimConsent::setRequired(bool required) {
    std::lock_guard lock(s_->mutex);
    s_->required = required;
    // A stored choice is left alone, so status() can still report Obtained afterwards.
    s_->obtained = false;
}

void SimConsent::setFormAvailable(bool available) {
    std::lock_guard lock(s_->mutex);
    s_->formAvailable = available;
}

void SimConsent::failNext(ConsentStep step, std::string message) {
    std::lock_guard lock(s_->mutex);
    s_->failures[static_cast<std::size_t>(step)] = std::move(message);
}

void SimConsent::setDeviceId(std::string hashedId) {
    std::lock_guard lock(s_->mutex);
    s_->deviceId = std::move(hashedId);
}

void SimConsent::setLatency(double seconds) {
    std::lock_guard lock(s_->mutex);
    s_->latency = std::max(0.0, seconds);
}

bool SimConsent::dismiss(bool stillRequired) {
    // Still required means no choice was made: nothing is written, and the status depends on what
    // was known before.
    return s_->leaveForm(stillRequired ? std::nullopt : std::optional<Choice>(Choice::Given));
}

bool SimConsent::refuse() { return s_->leaveForm(Choice::Refused); }

SimConsent::Choice SimConsent::choice() const {
    std::lock_guard lock(s_->mutex);
    return s_->choice;
}

bool SimConsent::formShown() const {
    std::lock_guard lock(s_->mutex);
    return s_->shown;
}

int SimConsent::updates() const {
    std::lock_guard lock(s_->mutex);
    return s_->updates;
}

int SimConsent::loads() const {
    std::lock_guard lock(s_->mutex);
    return s_->loads;
}

int SimConsent::shows() const {
    std::lock_guard lock(s_->mutex);
    return s_->shows;
}

std::optional<ConsentRequestParameters> SimConsent::lastParameters() const {
    std::lock_guard lock(s_->mutex);
    return s_->parameters;
}

std::shared_ptr<ConsentForm> SimConsent::lastLoadedForm() const {
    std::lock_guard lock(s_->mutex);
    return s_->lastForm;
}

void SimConsent::Update(const ConsentRequestParameters& parameters, ErrorCallback completion) {
    double when;
    {
        std::lock_guard lock(s_->mutex);
        ++s_->updates;
        s_->parameters = parameters;
        when = s_->due();
    }
    auto s = s_;
    // The parameters are captured by value, so each update is judged by its own even if a later
    // call has replaced the stored ones.
    s->at(when, [s, parameters, completion = std::move(completion)] {
        std::optional<FormError> err;
        {
            std::lock_guard lock(s->mutex);
            // Scripted failures are taken when the answer is due, so a failNext made during the
            // wait still applies. A failed update keeps the updated and inEea values of the last
            // successful one.
            err = s->takeFailure(ConsentStep::Update, 1);
            if (!err) {
                const auto& ids = parameters.debugSettings.testDeviceHashedIds;
                bool testDevice = std::find(ids.begin(), ids.end(), s->deviceId) != ids.end();
                // Both conditions are needed: EEA geography without this device's id in the list
                // leaves inEea false. Each successful update sets it afresh, so it can also be
                // cleared.
                s->inEea = testDevice && parameters.debugSettings.geography == DebugGeography::EEA;
                s->updated = true;
            }
        }
        if (completion) completion(err);
    });
}

bool SimConsent::IsConsentFormAvailable() const {
    std::lock_guard lock(s_->mutex);
    return s_->updated && s_->formAvailable;
}

ConsentStatus SimConsent::GetConsentStatus() const {
    std::lock_guard lock(s_->mutex);
    return s_->status();
}

void SimConsent::LoadConsentForm(FormCallback completion) {
    double when;
    {
        std::lock_guard lock(s_->mutex);
        ++s_->loads;
        when = s_->due();
    }
    auto s = s_;
    s->at(when, [s, completion = std::move(completion)] {
        std::shared_ptr<ConsentForm> form;
        std::optional<FormError> err;
        {
            std::lock_guard lock(s->mutex);
            err = s->takeFailure(ConsentStep::Load, 2);
            // Availability is judged when the load completes, not when it is asked, so an Update
            // that finishes in the meantime counts.
            if (!err && !(s->updated && s->formAvailable)) err = FormError{3, "No consent form is available."};
            if (!err) {
                form = std::make_shared<SimConsentForm>(++s->forms);
                s->lastForm = form;
            }
        }
        if (completion) completion(form, err);
    });
}

void SimConsent::ShowConsentForm(std::shared_ptr<ConsentForm> form, ErrorCallback onDismissed) {
    std::optional<FormError> err;
    double when;
    {
        std::lock_guard lock(s_->mutex);
        ++s_->shows;
        when = s_->engine.realtimeSinceStartup();
        err = s_->takeFailure(ConsentStep::Show, 4);
        if (!err && !form) err = FormError{5, "There is no consent form to show."};
        if (!err && s_->shown) err = FormError{6, "A consent form is already on screen."};
        if (!err) {
            s_->shown = true;
            s_->engine.canvasLayout().setScreenCover(kScreenCover, true, kCoverKind);
            s_->onDismissed = std::move(onDismissed);
            return;
        }
    }
    s_->at(when, [err, cb = std::move(onDismissed)] {
        if (cb) cb(err);
    });
}

}  // namespace sc
