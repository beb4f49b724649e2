#include <gtest/gtest.h>

#include "engine/engine_test_support.h"

using namespace sc;
using namespace enginetest;

namespace {

class HandleTest : public EngineTest {};

TEST_F(HandleTest, HandlesReadEmptyOnceTheirTargetIsDestroyed) {
    loadText(R"({"name":"t","objects":[{"name":"A","components":[{"type":"Recorder"}],
                 "children":[{"name":"Kid","components":[{"type":"Recorder"}]}]}]})");
    Handle<Object> a = find("A");
    Handle<Object> kid = find("Kid");
    Handle<Recorder> rec = find("Kid")->getComponent<Recorder>();
    a->destroy();
    EXPECT_TRUE(a);  // destroy takes effect at the end of the frame
    frames(1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(kid);
    EXPECT_FALSE(rec);
    EXPECT_EQ(a.get(), nullptr);
}

TEST_F(HandleTest, ASlotReusedLaterDoesNotRevive) {
    loadText(R"({"name":"t","objects":[{"name":"A"}]})");
    Handle<Object> old = find("A");
    old->destroy();
    frames(1);
    for (int i = 0; i < 50; ++i) engine->world().createObject("N" + std::to_string(i));
    EXPECT_FALSE(old);
}

TEST_F(HandleTest, DestroyingTwiceOrAnEmptyHandleDoesNothing) {
    loadText(R"({"name":"t","objects":[{"name":"A","components":[{"type":"Recorder","fields":{"label":"a"}}]}]})");
    Object* a = find("A");
    a->destroy();
    a->destroy();
    frames(1);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "a.OnDestroy"), 1);
    Handle<Object> empty;
    if (Object* o = empty.get()) o->destroy();  // what game code does with an empty handle
    frames(1);
}

}  // namespace
