// A component's own switches: enabling and disabling (each call delivered once,
// none while its object is inactive), the invokes it can take by name, and the
// sequences it may start.
#include "engine/scene/component.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "engine/engine_test_support.h"
#include "engine/sequence/scheduler.h"

using namespace sc;
using namespace enginetest;

namespace {

class Grumpy : public Component {
public:
    void Explode() { throw std::runtime_error("not today"); }
    void Count() { ++counted; }
    int counted = 0;
    Sequence Waits() {
        co_await NextFrame{};
        journal().push_back("waited");
    }
};

class ComponentTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& r = TypeRegistry::instance();
        if (!r.find("Grumpy"))
            r.add<Grumpy>("Grumpy").handler("Explode", &Grumpy::Explode).handler("Count", &Grumpy::Count);
        loadText(R"({"name":"t","objects":[{"name":"O","components":[{"type":"Recorder"},{"type":"Grumpy"}]}]})");
        rec = find("O")->getComponent<Recorder>();
        grumpy = find("O")->getComponent<Grumpy>();
        frames(1);
        journal().clear();
        Log::clear();
    }
    bool loggedError(const std::string& text) {
        for (const LogLine& l : Log::since(0))
            if (l.level == LogLevel::Error && l.text == text) return true;
        return false;
    }
    Recorder* rec = nullptr;
    Grumpy* grumpy = nullptr;
};

TEST_F(ComponentTest, EachSwitchIsDeliveredOnceAndNoneWhileTheObjectIsInactive) {
    using Lines = std::vector<std::string>;
    Object& o = rec->gameObject();
    struct Step {
        const char* what;
        std::function<void()> act;
        Lines calls;
        bool activeAndEnabled;
    };
    const Step steps[] = {
        {"off", [&] { rec->setEnabled(false); }, {"r.OnDisable"}, false},
        {"off again", [&] { rec->setEnabled(false); }, {}, false},
        {"on", [&] { rec->setEnabled(true); }, {"r.OnEnable"}, true},
        {"on again", [&] { rec->setEnabled(true); }, {}, true},
        {"object off", [&] { o.setActive(false); }, {"r.OnDisable"}, false},
        {"off while inactive", [&] { rec->setEnabled(false); }, {}, false},
        {"object on, component off", [&] { o.setActive(true); }, {}, false},
        {"on under an active object", [&] { rec->setEnabled(true); }, {"r.OnEnable"}, true},
        {"object off, then on while inactive", [&] { o.setActive(false), rec->setEnabled(false), rec->setEnabled(true); },
         {"r.OnDisable"}, false},
        {"object on", [&] { o.setActive(true); }, {"r.OnEnable"}, true},
    };
    for (const Step& s : steps) {
        journal().clear();
        s.act();
        EXPECT_EQ(journal(), s.calls) << s.what;
        EXPECT_EQ(rec->isActiveAndEnabled(), s.activeAndEnabled) << s.what;
    }
    EXPECT_TRUE(rec->awoken());
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "r.Awake"), 0) << "awoken once only";
}

TEST_F(ComponentTest, ADisabledComponentWakesWithItsObjectButIsEnabledOnlyWhenSwitchedOn) {
    Object* late = engine->world().createObject("Late");
    late->setActive(false);
    auto* r = late->addComponent<Recorder>();
    r->label = "late";
    r->setEnabled(false);
    EXPECT_TRUE(journal().empty());
    late->setActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"late.Awake"}));
    frames(2);
    EXPECT_FALSE(r->started()) << "no Start while disabled";
    journal().clear();
    r->setEnabled(true);
    frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"late.OnEnable", "late.Start", "r.Update", "late.Update"}));
}

TEST_F(ComponentTest, AnInvokeCallsANoArgumentHandlerAndLogsWhatItCannotCall) {
    struct Case {
        const char* method;
        const char* error;  // nullptr: called
    };
    const Case cases[] = {
        {"Count", nullptr},
        {"Nope", "Invoke: Grumpy has no method Nope"},
        {"count", "Invoke: Grumpy has no method count"},
        {"Explode", "Exception in Grumpy.Explode: not today"},
    };
    for (const Case& c : cases) {
        Log::clear();
        grumpy->counted = 0;
        grumpy->invoke(c.method, 0.05f);
        frames(2);
        EXPECT_EQ(grumpy->counted, 0) << c.method << ": not before its time";
        frames(3);
        if (!c.error) EXPECT_EQ(grumpy->counted, 1) << c.method;
        else EXPECT_TRUE(loggedError(c.error)) << c.method;
    }
    // A handler that takes an argument cannot be invoked.
    Log::clear();
    rec->runInvoke("Add");
    EXPECT_EQ(rec->value, 0);
    EXPECT_TRUE(loggedError("Invoke: Recorder has no method Add"));
    rec->runInvoke("Poke");
    EXPECT_EQ(journal().back(), "r.Poke");
}

TEST_F(ComponentTest, StartOnInactiveObjectIsRefused) {
    grumpy->gameObject().setActive(false);
    SequenceId id = grumpy->startSequence(grumpy->Waits(), "X");
    EXPECT_FALSE(id.valid());
    EXPECT_EQ(engine->scheduler().runningCount(), 0u);
    bool warned = false;
    for (const LogLine& l : Log::since(0))
        warned = warned || (l.level == LogLevel::Warning && l.text == "Sequence X could not be started: O is inactive");
    EXPECT_TRUE(warned);
    grumpy->gameObject().setActive(true);
    EXPECT_TRUE(grumpy->startSequence(grumpy->Waits(), "X").valid());
    frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.OnDisable", "r.OnEnable", "r.Update", "waited"}));
}

}  // namespace
