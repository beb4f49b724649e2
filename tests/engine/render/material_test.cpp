// A material: its main texture painted onto the shapes it names, its other
// textures kept but never drawn.
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include "engine/engine_test_support.h"
#include "engine/render/render.h"

using namespace enginetest;

namespace {

class MaterialTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        sc::registerMaterialTypes(sc::TypeRegistry::instance());
    }
};

TEST_F(MaterialTest, AMaterialKeepsOtherPropertiesButDrawsOnlyItsMainTexture) {
    loadText(R"({"name":"t","objects":[
        {"name":"A","components":[{"type":"Shape"}]},
        {"name":"M","components":[{"type":"Material","fields":{"mainTexture":"textures/paint_red.png",
                                                               "renderers":["/A"]}}]}]})");
    auto* shape = find("A")->getComponent<sc::Shape>();
    auto* mat = find("M")->getComponent<sc::Material>();
    EXPECT_EQ(shape->texture.path, "textures/paint_red.png");  // applied when it wakes
    mat->setTexture("_BumpMap", {"textures/paint_blue.png"});
    EXPECT_EQ(mat->getTexture("_BumpMap").path, "textures/paint_blue.png");
    EXPECT_EQ(shape->texture.path, "textures/paint_red.png");
    EXPECT_TRUE(mat->getTexture("_Other").empty());
    mat->setTexture("_MainTex", {"textures/paint_green.png"});
    EXPECT_EQ(shape->texture.path, "textures/paint_green.png");
    EXPECT_EQ(mat->mainTexture.path, "textures/paint_green.png");
}

}  // namespace
