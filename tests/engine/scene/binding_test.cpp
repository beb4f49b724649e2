// A UI event: its scene bindings run in order with their own argument or the
// widget's value, then the listeners; a binding that cannot run, or a handler
// that throws, is logged and the rest still run; what a handler changes in the
// event takes effect from the next fire.
#include "engine/scene/binding.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/engine_test_support.h"

using namespace sc;
using namespace enginetest;

namespace {

// Handlers that misbehave: one throws, one rewrites the event being fired.
class Meddler : public Component {
public:
    inline static Event* event = nullptr;
    void Explode() { throw std::runtime_error("bad wiring"); }
    void Rewire() {
        journal().push_back("rewire");
        Binding add = event->bindings.front();
        add.handler = TypeRegistry::instance().get<Recorder>().findHandler("Add");
        add.arg = 5;
        add.hasArg = true;
        event->bindings.back() = add;                                   // in place
        for (int k = 0; k < 100; ++k) event->bindings.push_back(add);  // and past its room
        event->removeAllListeners();
        event->addListener([](const Value&) { journal().push_back("new listener"); });
    }
};

class BindingTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& r = TypeRegistry::instance();
        if (!r.find("Meddler"))
            r.add<Meddler>("Meddler").handler("Explode", &Meddler::Explode).handler("Rewire", &Meddler::Rewire);
        loadText(R"({"name":"t","objects":[{"name":"Ctl","components":[{"type":"Recorder","fields":{"label":"ctl"}},
                   {"type":"Meddler"}]},{"name":"Bare"}]})");
        journal().clear();
        Log::clear();
    }
    template <class T>
    Binding to(const char* object, const char* handler) {
        const TypeInfo& t = TypeRegistry::instance().get<T>();
        return Binding{find(object), &t, t.findHandler(handler), {}, false};
    }
    Binding with(Binding b, Value arg) {
        b.arg = std::move(arg);
        b.hasArg = true;
        return b;
    }
    int logged(LogLevel level, const std::string& text) {
        int n = 0;
        for (const LogLine& l : Log::since(0)) n += l.level == level && l.text == text;
        return n;
    }
    Recorder* ctl() { return find("Ctl")->getComponent<Recorder>(); }
};

TEST_F(BindingTest, BindingsRunInOrderWithTheirOwnArgumentOrTheWidgetsThenTheListeners) {
    Event e;
    e.bindings = {with(to<Recorder>("Ctl", "Add"), 4), to<Recorder>("Ctl", "Add"), to<Recorder>("Ctl", "Poke")};
    std::vector<Value> heard;
    e.addListener([&](const Value& v) {
        journal().push_back("listener");
        heard.push_back(v);
    });
    e.fire(Value{10});
    EXPECT_EQ(ctl()->value, 14) << "4 of its own, then the widget's 10";
    EXPECT_EQ(journal(), (std::vector<std::string>{"ctl.Poke", "listener"}));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], Value{10});

    // Without a value from the widget, a fixed argument still holds.
    e.fire();
    EXPECT_EQ(ctl()->value, 18);
    EXPECT_EQ(heard.back(), Value{});
    e.removeAllListeners();
    e.fire();
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(BindingTest, WhatCannotRunIsLoggedAndTheRestStillRun) {
    Event e;
    e.bindings = {to<Recorder>("Ctl", "Poke"), to<Recorder>("Bare", "Poke"), to<Meddler>("Ctl", "Explode"),
                  to<Recorder>("Ctl", "Poke")};
    Binding gone = to<Recorder>("Ctl", "Poke");
    Object* doomed = engine->world().createObject("Doomed");
    gone.target = doomed;
    doomed->destroy();
    frames(1);
    e.bindings.insert(e.bindings.begin() + 1, gone);
    e.addListener([](const Value&) { throw std::runtime_error("listener broke"); });
    e.addListener([](const Value&) { journal().push_back("second listener"); });
    journal().clear();
    e.fire();
    EXPECT_EQ(journal(), (std::vector<std::string>{"ctl.Poke", "ctl.Poke", "second listener"}));
    EXPECT_EQ(logged(LogLevel::Warning, "UI binding skipped: its target object is gone"), 1);
    EXPECT_EQ(logged(LogLevel::Warning, "UI binding skipped: Bare has no Recorder"), 1);
    EXPECT_EQ(logged(LogLevel::Error, "Exception in Meddler.Explode: bad wiring"), 1);
    EXPECT_EQ(logged(LogLevel::Error, "Exception in a UI listener: listener broke"), 1);
}

TEST_F(BindingTest, AHandlerRewritingItsEventChangesTheNextFireNotThisOne) {
    Event e;
    Meddler::event = &e;
    e.bindings = {to<Recorder>("Ctl", "Poke"), to<Meddler>("Ctl", "Rewire"), to<Recorder>("Ctl", "Poke")};
    e.addListener([](const Value&) { journal().push_back("old listener"); });
    e.fire();
    EXPECT_EQ(journal(), (std::vector<std::string>{"ctl.Poke", "rewire", "ctl.Poke", "old listener"}));
    EXPECT_EQ(ctl()->value, 0) << "the bindings added or changed wait for the next fire";
    EXPECT_EQ(e.bindings.size(), 103u);
    EXPECT_EQ(e.listeners.size(), 1u);
    journal().clear();
    e.fire();
    EXPECT_EQ(ctl()->value, 5 * 101);
    EXPECT_EQ(journal(), (std::vector<std::string>{"ctl.Poke", "rewire", "new listener"}));
    Meddler::event = nullptr;
}

}  // namespace
