#include "platform/sim/sim_consent.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "support/pipe_watchdog.h"

namespace {

constexpr const char* kTestDevice = "B3F1C2D4E5A60718293A4B5C6D7E8F90";

class SimConsentTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = sc::makeTempDataDir();
        engine = std::make_unique<sc::Engine>(sc::EngineConfig{dir, dir});
        consent = std::make_unique<sc::SimConsent>(*engine);
    }
    void TearDown() override {
        consent.reset();
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void run(double seconds) {
        long n = std::lround(seconds * 60);
        for (long i = 0; i < n; ++i) engine->tick(1.0 / 60);
    }
    static sc::ConsentRequestParameters params(std::string device, sc::DebugGeography g = sc::DebugGeography::EEA) {
        sc::ConsentRequestParameters p;
        p.debugSettings.geography = g;
        p.debugSettings.testDeviceHashedIds = {std::move(device)};
        return p;
    }
    // Runs an update; returns its error text ("" for none).
    std::string update(const sc::ConsentRequestParameters& p) {
        std::optional<std::string> got;
        consent->Update(p, [&](std::optional<sc::FormError> e) { got = e ? e->message : ""; });
        run(0.6);
        EXPECT_TRUE(got) << "the update never completed";
        return got.value_or("?");
    }
    // Shows a form and refuses consent on it: a choice made, and written.
    void refuseOnAForm() {
        std::shared_ptr<sc::ConsentForm> form;
        consent->LoadConsentForm([&](std::shared_ptr<sc::ConsentForm> f, std::optional<sc::FormError>) { form = f; });
        run(0.6);
        consent->ShowConsentForm(form, [](std::optional<sc::FormError>) {});
        ASSERT_TRUE(consent->refuse());
        run(0.1);
    }
    // The warnings logged since `from`.
    static std::vector<std::string> warningsSince(std::size_t from) {
        std::vector<std::string> out;
        for (const sc::LogLine& l : sc::Log::since(from))
            if (l.level == sc::LogLevel::Warning) out.push_back(l.text);
        return out;
    }
    std::filesystem::path dir;
    std::unique_ptr<sc::Engine> engine;
    std::unique_ptr<sc::SimConsent> consent;
};

TEST_F(SimConsentTest, StatusFollowsRegionDebugSettingsAndDismissal) {
    struct Case {
        const char* name;
        bool regionRequires;
        std::string listedDevice;
        sc::DebugGeography geography;
        sc::ConsentStatus want;
    };
    // The first two rows differ in the listed device alone: "0000" is not the simulated device's
    // id, so the EEA setting has no effect and the region decides. The second and third rows both
    // list the default id and differ in geography alone.
    const Case cases[] = {
        {"outside the EEA", false, "0000", sc::DebugGeography::EEA, sc::ConsentStatus::NotRequired},
        {"this device listed, EEA geography", false, sc::SimConsent::kDefaultDeviceId, sc::DebugGeography::EEA,
         sc::ConsentStatus::Required},
        {"this device listed, geography off", false, sc::SimConsent::kDefaultDeviceId,
         sc::DebugGeography::Disabled, sc::ConsentStatus::NotRequired},
        {"region requires it", true, "0000", sc::DebugGeography::EEA, sc::ConsentStatus::Required},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a fresh object because the status has to start at Unknown again.
        consent = std::make_unique<sc::SimConsent>(*engine);
        consent->setRequired(c.regionRequires);
        EXPECT_EQ(consent->GetConsentStatus(), sc::ConsentStatus::Unknown) << "nothing is known before an update";
        EXPECT_FALSE(consent->IsConsentFormAvailable());
        EXPECT_EQ(update(params(c.listedDevice, c.geography)), "");
        EXPECT_EQ(consent->GetConsentStatus(), c.want);
        // A successful update makes a form available even in the rows where consent is not
        // required.
        EXPECT_TRUE(consent->IsConsentFormAvailable());
    }
}

TEST_F(SimConsentTest, FormShowsUntilDismissedAndDismissalDecidesTheStatus) {
    // The same id is given to the object and listed in the parameters, which makes the EEA debug
    // geography apply and brings the status to Required.
    consent->setDeviceId(kTestDevice);
    update(params(kTestDevice));
    ASSERT_EQ(consent->GetConsentStatus(), sc::ConsentStatus::Required);

    std::shared_ptr<sc::ConsentForm> form;
    std::thread::id loadedOn;
    consent->LoadConsentForm([&](std::shared_ptr<sc::ConsentForm> f, std::optional<sc::FormError> e) {
        EXPECT_FALSE(e);
        form = f;
        loadedOn = std::this_thread::get_id();
    });
    run(0.6);
    ASSERT_TRUE(form);
    // The callback ran on another thread, yet form and loadedOn are plain locals read without a
    // lock, so the test relies on run returning after the callback is done.
    EXPECT_NE(loadedOn, std::this_thread::get_id());
    EXPECT_EQ(consent->lastLoadedForm(), form);

    int dismissed = 0;
    consent->ShowConsentForm(form, [&](std::optional<sc::FormError> e) {
        EXPECT_FALSE(e);
        ++dismissed;
    });
    run(2);
    EXPECT_TRUE(consent->formShown()) << "the form waits for the user";
    EXPECT_EQ(dismissed, 0);
    EXPECT_TRUE(consent->dismiss(/*stillRequired=*/true));
    run(0.1);
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(consent->formShown());
    EXPECT_EQ(consent->GetConsentStatus(), sc::ConsentStatus::Required);
    EXPECT_FALSE(consent->dismiss()) << "nothing on screen to dismiss";

    consent->ShowConsentForm(form, [&](std::optional<sc::FormError>) { ++dismissed; });
    // No tick lies between show and dismiss: the form counts as on screen as soon as
    // ShowConsentForm returns. The one loaded form serves both shows, hence two shows and one load
    // below.
    EXPECT_TRUE(consent->dismiss());
    run(0.1);
    EXPECT_EQ(dismissed, 2);
    EXPECT_EQ(consent->GetConsentStatus(), sc::ConsentStatus::Obtained);
    EXPECT_EQ(consent->shows(), 2);
    EXPECT_EQ(consent->loads(), 1);
}

TEST_F(SimConsentTest, AChoiceEitherWayIsRememberedAcrossRuns) {
    consent->setDeviceId(kTestDevice);
    update(params(kTestDevice));
    ASSERT_EQ(consent->GetConsentStatus(), sc::ConsentStatus::Required);
    // Held by the test as well, so the form survives the reset below and can be shown on the next
    // instance without another load.
    std::shared_ptr<sc::ConsentForm> form;
    consent->LoadConsentForm([&](std::shared_ptr<sc::ConsentForm> f, std::optional<sc::FormError>) { form = f; });
    run(0.6);
    consent->ShowConsentForm(form, [](std::optional<sc::FormError>) {});
    EXPECT_TRUE(consent->refuse());
    run(0.1);
    EXPECT_EQ(consent->choice(), sc::SimConsent::Choice::Refused);
    EXPECT_EQ(consent->GetConsentStatus(), sc::ConsentStatus::Obtained) << "a refusal is a choice made";
    EXPECT_FALSE(consent->refuse()) << "nothing on screen to refuse";

    // The next run on this device: the choice is there before any form.
    consent.reset();
    consent = std::make_unique<sc::SimConsent>(*engine);
    consent->setDeviceId(kTestDevice);
    EXPECT_EQ(consent->choice(), sc::SimConsent::Choice::Refused);
    update(params(kTestDevice));
    EXPECT_EQ(consent->GetConsentStatus(), sc::ConsentStatus::Obtained);

    // Changed on a form shown again, and remembered so.
    consent->ShowConsentForm(form, [](std::optional<sc::FormError>) {});
    EXPECT_TRUE(consent->dismiss());
    run(0.1);
    consent.reset();
    consent = std::make_unique<sc::SimConsent>(*engine);
    // The stored choice can be read straight after construction, before a device id is set or an
    // update is run.
    EXPECT_EQ(consent->choice(), sc::SimConsent::Choice::Given);

    // A damaged file is no choice: consent is asked again.
    for (const char* text : {"", "{\"choice\": 3}", "not json", "{\"choice\": \"maybe\"}"}) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the new object is built. The texts cover an empty file, a choice of the
        // wrong type, text that is not JSON and an unknown word.
        std::ofstream(dir / sc::SimConsent::kFileName, std::ios::trunc) << text;
        consent.reset();
        consent = std::make_unique<sc::SimConsent>(*engine);
        consent->setDeviceId(kTestDevice);
        EXPECT_EQ(consent->choice(), sc::SimConsent::Choice::None) << text;
        update(params(kTestDevice));
        EXPECT_EQ(consent->GetConsentStatus(), sc::ConsentStatus::Required) << text;
    }
}

TEST_F(SimConsentTest, ScriptedErrorsHitTheirStepOnce) {
    consent->setRequired(true);
    consent->failNext(sc::ConsentStep::Update, "update down");
    EXPECT_EQ(update(params("x")), "update down");
    EXPECT_EQ(consent->GetConsentStatus(), sc::ConsentStatus::Unknown) << "a failed update leaves nothing current";
    EXPECT_EQ(update(params("x")), "") << "errors are one-shot";

    consent->failNext(sc::ConsentStep::Load, "load down");
    std::string loadError;
    consent->LoadConsentForm([&](std::shared_ptr<sc::ConsentForm> f, std::optional<sc::FormError> e) {
        EXPECT_FALSE(f);
        loadError = e ? e->message : "";
    });
    run(0.6);
    EXPECT_EQ(loadError, "load down");

    std::shared_ptr<sc::ConsentForm> form;
    consent->LoadConsentForm([&](std::shared_ptr<sc::ConsentForm> f, std::optional<sc::FormError>) { form = f; });
    run(0.6);
    ASSERT_TRUE(form);
    consent->failNext(sc::ConsentStep::Show, "show down");
    // Starts empty so that the outcomes differ: "" if the callback never came, "none" if it came
    // without an error, and the message otherwise.
    std::string showError;
    consent->ShowConsentForm(form, [&](std::optional<sc::FormError> e) { showError = e ? e->message : "none"; });
    EXPECT_FALSE(consent->formShown());
    run(0.1);
    EXPECT_EQ(showError, "show down");
}

TEST_F(SimConsentTest, LoadingWithoutAnAvailableFormFails) {
    consent->setFormAvailable(false);
    update(params("x"));
    EXPECT_FALSE(consent->IsConsentFormAvailable());
    // Stays empty both when no callback comes and when one comes without an error, so the ASSERT
    // rules out both before the message is read.
    std::optional<sc::FormError> err;
    consent->LoadConsentForm([&](std::shared_ptr<sc::ConsentForm>, std::optional<sc::FormError> e) { err = e; });
    run(0.6);
    ASSERT_TRUE(err);
    EXPECT_EQ(err->message, "No consent form is available.");
}

// What is at consent.json but no small regular file is no choice, with one
// warning: it never hangs the start (a pipe), throws (a folder) or is parsed
// whole (a file of megabytes, here holding a valid choice past the cap).
TEST_F(SimConsentTest, AConsentFileThatIsNoSmallRegularFileIsNoChoiceAndOneWarning) {
    const std::filesystem::path file = dir / sc::SimConsent::kFileName;
    const std::string padded = "{\"choice\": \"given\", \"pad\": \"" + std::string(20 << 20, 'x') + "\"}";
    struct {
        const char* what;
        std::function<void()> make;
        const char* why;
    } cases[] = {
        {"a folder", [&] { std::filesystem::create_directory(file); }, "not a regular file (a folder)"},
        {"20 MiB", [&] { std::ofstream(file, std::ios::binary) << padded; }, "larger than the cap of 65536 bytes"},
        {"a pipe", [] {}, "not a regular file (a pipe)"},
    };
    for (const auto& c : cases) {
        consent.reset();
        std::filesystem::remove_all(file);
        std::optional<testing_support::PipeWatchdog> pipe;
        if (std::string(c.what) == "a pipe") pipe.emplace(file);
        c.make();
        const std::size_t from = sc::Log::size();
        ASSERT_NO_THROW(consent = std::make_unique<sc::SimConsent>(*engine)) << c.what;
        EXPECT_FALSE(pipe && pipe->fired()) << "the start waited for a writer of the pipe";
        EXPECT_EQ(consent->choice(), sc::SimConsent::Choice::None) << c.what;
        const auto warnings = warningsSince(from);
        ASSERT_EQ(warnings.size(), 1u) << c.what;
        EXPECT_EQ(warnings[0], "Consent: " + file.string() + " is refused: " + c.why + "; it is taken as missing");
    }
}

// A choice is written as a new consent.json: never into what a symlink there points
// to, and never as half a file.
TEST_F(SimConsentTest, AChoiceIsNeverWrittenThroughASymlink) {
    const std::filesystem::path file = dir / sc::SimConsent::kFileName;
    const std::filesystem::path target = dir / "elsewhere.txt";
    std::ofstream(target) << "keep me";
    std::filesystem::create_symlink(target, file);
    consent->setDeviceId(kTestDevice);
    update(params(kTestDevice));
    const std::size_t from = sc::Log::size();
    refuseOnAForm();
    EXPECT_EQ(consent->choice(), sc::SimConsent::Choice::Refused) << "the choice holds for this run";
    std::ifstream in(target);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "keep me");
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    const auto warnings = warningsSince(from);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("cannot write " + file.string() + " (not a regular file (a symbolic link), which is "
                               "never written through); the choice lasts for this run only"),
              std::string::npos)
        << warnings[0];

    // A plain file is replaced whole, with no part left beside it.
    std::filesystem::remove(file);
    consent->ShowConsentForm(consent->lastLoadedForm(), [](std::optional<sc::FormError>) {});
    ASSERT_TRUE(consent->refuse());
    run(0.1);
    std::ifstream written(file);
    std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "{\"choice\":\"refused\"}\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "consent.json.part"));
}

}  // namespace
