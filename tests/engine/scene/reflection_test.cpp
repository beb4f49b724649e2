// The type builder's computed fields (a getter and a setter in place of a
// member) and its tables of fields and handlers.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/reflection.h"

using namespace sc;

namespace {

// Holds its level in tenths; the reflection shows whole units.
class Gauge : public Component {
public:
    int tenths = 0;
    int setterCalls = 0;
    bool armed = false;
    bool ready = false;
    std::string label;
    int presses = 0;
    void Press() { ++presses; }
    void Reset() { presses = 0; }
};

int g_classWide = 0;
int g_resets = 0;

const TypeInfo& gaugeType() {
    auto& r = TypeRegistry::instance();
    if (const TypeInfo* t = r.find("ReflectionGauge")) return *t;
    static const TypeBuilder<Gauge>::Named<bool> kSwitches[] = {{"armed", &Gauge::armed}, {"ready", &Gauge::ready}};
    static const TypeBuilder<Gauge>::NamedHandler kHandlers[] = {{"Press", &Gauge::Press}, {"Reset", &Gauge::Reset}};
    r.add<Gauge>("ReflectionGauge")
        .computed(
            "units", [](const Gauge& g) { return g.tenths / 10; },
            [](Gauge& g, const int& v) {
                g.tenths = v * 10;
                ++g.setterCalls;
            })
        .computed("empty", [](const Gauge& g) { return g.tenths == 0; })
        .computed("label", [](const Gauge& g) { return g.label; }, [](Gauge& g, const std::string& v) { g.label = v; })
        .staticComputed("classWide", [] { return g_classWide; }, [] { ++g_resets; })
        .fields(kSwitches)
        .handlers(kHandlers)
        .handler("Add", ArgKind::Int, [](Gauge& g, const Value& v) { g.tenths += std::get<int>(v); });
    return *r.find("ReflectionGauge");
}

TEST(ComputedField, ReadsThroughTheGetterAndWritesThroughTheSetter) {
    const TypeInfo& t = gaugeType();
    Gauge g;
    g.tenths = 42;
    const FieldInfo* units = t.findField("units");
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->kind, FieldKind::Int);
    EXPECT_EQ(std::get<int>(units->get(&g, 0)), 4);
    EXPECT_TRUE(units->set(&g, 0, Value{7}));
    EXPECT_EQ(g.tenths, 70);
    EXPECT_EQ(g.setterCalls, 1);

    // A value of the wrong kind is refused before the setter sees it.
    EXPECT_FALSE(units->set(&g, 0, Value{std::string("seven")}));
    EXPECT_EQ(g.tenths, 70);
    EXPECT_EQ(g.setterCalls, 1);

    const FieldInfo* label = t.findField("label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->kind, FieldKind::String);
    EXPECT_TRUE(label->set(&g, 0, Value{std::string("fuel")}));
    EXPECT_EQ(g.label, "fuel");
    EXPECT_EQ(std::get<std::string>(label->get(&g, 0)), "fuel");
}

TEST(ComputedField, WithoutASetterRefusesWritesAndWithoutAnOwnerReadsTheDefault) {
    const TypeInfo& t = gaugeType();
    Gauge g;
    const FieldInfo* empty = t.findField("empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->kind, FieldKind::Bool);
    EXPECT_TRUE(std::get<bool>(empty->get(&g, 0)));
    g.tenths = 5;
    EXPECT_FALSE(std::get<bool>(empty->get(&g, 0)));
    EXPECT_FALSE(empty->set(&g, 0, Value{true}));
    EXPECT_EQ(g.tenths, 5);

    EXPECT_FALSE(std::get<bool>(empty->get(nullptr, 0)));
    EXPECT_EQ(std::get<int>(t.findField("units")->get(nullptr, 0)), 0);
    EXPECT_FALSE(t.findField("units")->set(nullptr, 0, Value{3}));
}

TEST(ComputedField, ClassWideOneIsReadOnlyAndResetsThroughItsReset) {
    const TypeInfo& t = gaugeType();
    const FieldInfo* f = t.findStatic("classWide");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(t.findField("classWide"), nullptr);
    g_classWide = 12;
    EXPECT_EQ(std::get<int>(f->get(nullptr, 0)), 12);
    EXPECT_FALSE(f->set(nullptr, 0, Value{3}));
    EXPECT_EQ(g_classWide, 12);
    ASSERT_TRUE(f->reset);
    const int before = g_resets;
    f->reset();
    EXPECT_EQ(g_resets, before + 1);
}

TEST(TypeBuilderTables, RegisterEveryRowUnderItsName) {
    const TypeInfo& t = gaugeType();
    Gauge g;
    ASSERT_NE(t.findField("armed"), nullptr);
    ASSERT_NE(t.findField("ready"), nullptr);
    EXPECT_TRUE(t.findField("ready")->set(&g, 0, Value{true}));
    EXPECT_TRUE(g.ready);
    EXPECT_FALSE(g.armed);

    const HandlerInfo* press = t.findHandler("Press");
    const HandlerInfo* reset = t.findHandler("Reset");
    ASSERT_NE(press, nullptr);
    ASSERT_NE(reset, nullptr);
    press->call(g, {});
    press->call(g, {});
    EXPECT_EQ(g.presses, 2);
    reset->call(g, {});
    EXPECT_EQ(g.presses, 0);

    const HandlerInfo* add = t.findHandler("Add");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->arg, ArgKind::Int);
    add->call(g, Value{3});
    EXPECT_EQ(g.tenths, 3);
}

}  // namespace
