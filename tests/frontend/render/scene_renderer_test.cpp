// The 3D scene as the window draws it: the sky, shapes, terrain, lighting,
// textures and models, read back from real frames.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/render/render.h"
#include "frontend/window_fixture.h"

namespace {

using frontend_test::boxScene;
using frontend_test::kH;
using frontend_test::kW;
using frontend_test::Render;
using frontend_test::Rgb;

TEST_F(Render, TheCameraSeesItsShapeAgainstTheDaySky) {
    show(boxScene());
    EXPECT_TRUE(reddish(at(kW / 2, kH / 2))) << "the box in the middle";
    Rgb sky = at(4, 4);
    EXPECT_GT(sky.b, sky.r + 30) << "a blue day sky above";
    EXPECT_GT(luma(sky), 120);
    EXPECT_FALSE(reddish(at(kW / 2, 4)));
}

TEST_F(Render, TheSkyIsDrawnAboveTheHorizonHoweverTheCameraTurns) {
    // A day sky is far bluer towards the zenith than at the horizon, whose
    // colour the empty screen below the horizon keeps.
    auto skyward = [](Rgb c) { return c.b - c.r > 90; };
    struct Case {
        const char* rotation;
        const char* why;
        bool topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {"[0, 0, 0]", "level: sky above, none below", true, true, false, false},
        {"[-80, 0, 0]", "looking up: sky everywhere", true, true, true, true},
        {"[80, 0, 0]", "looking down: no sky at all", false, false, false, false},
        {"[0, 0, 90]", "rolled left on its side: the sky is on the right", false, true, false, true},
    };
    for (const Case& c : cases) {
        show(std::string(R"({ "name": "Sky", "objects": [ { "name": "Eye", "rotation": )") + c.rotation +
             R"(, "components": [ { "type": "Camera" } ] } ] })");
        const int m = 6;
        bool tl = skyward(at(m, m)), tr = skyward(at(kW - m, m)), bl = skyward(at(m, kH - m)), br = skyward(at(kW - m, kH - m));
        EXPECT_EQ(tl, c.topLeft) << c.why;
        EXPECT_EQ(tr, c.topRight) << c.why;
        EXPECT_EQ(bl, c.bottomLeft) << c.why;
        EXPECT_EQ(br, c.bottomRight) << c.why;
    }
}

TEST_F(Render, ANightSkyboxDarkensTheSky) {
    show(boxScene());
    int day = luma(at(4, 4));
    engine().render().skybox.path = "skyboxes/Night_Desert";
    shoot();
    EXPECT_LT(luma(at(4, 4)), 40);
    EXPECT_LT(luma(at(4, 4)) * 3, day);
}

// At night what is near the eye (the player's car under the chase camera, a
// gate ahead) is lit softly from the eye, not a black shape; far off it fades.
TEST_F(Render, AtNightAShapeNearTheEyeIsLitNotBlack) {
    show(boxScene());
    engine().render().skybox.path = "skyboxes/Night_Desert";
    engine().render().ambientLight = {0.16f, 0.18f, 0.3f, 1};
    shoot();
    Rgb near = at(kW / 2, kH / 2);
    EXPECT_GT(near.r, 60) << near.r << " " << near.g << " " << near.b << ": the red box reads as red";
    EXPECT_TRUE(reddish(near));
}

TEST_F(Render, AmbientLightBrightensShapes) {
    show(boxScene());
    engine().render().ambientLight = {0, 0, 0, 1};
    shoot();
    int dark = at(kW / 2, kH / 2).r;
    EXPECT_GT(dark, 40) << "the face toward the camera still gets the sun";
    engine().render().ambientLight = {1, 1, 1, 1};
    shoot();
    EXPECT_GT(at(kW / 2, kH / 2).r, dark + 40);
}

TEST_F(Render, TheEnabledCameraWithTheHighestDepthDraws) {
    show(boxScene(R"(,
      { "name": "FarEye", "position": [0, 1, 45], "components": [ { "type": "Camera", "fields": { "depth": 3 } } ] },
      { "name": "BlueBox", "position": [0, 1, 50], "components": [ { "type": "Shape", "fields": { "size": [2, 2, 2], "color": [0.1, 0.1, 0.9, 1] } } ] })"));
    EXPECT_TRUE(bluish(at(kW / 2, kH / 2)));
    find("FarEye")->getComponent<sc::Camera>()->setEnabled(false);
    shoot();
    EXPECT_TRUE(reddish(at(kW / 2, kH / 2)));
}

TEST_F(Render, HiddenShapesAndInactiveObjectsAreNotDrawn) {
    show(boxScene());
    ASSERT_TRUE(reddish(at(kW / 2, kH / 2)));
    find("Box")->getComponent<sc::Shape>()->visible = false;
    shoot();
    EXPECT_FALSE(reddish(at(kW / 2, kH / 2)));
    find("Box")->getComponent<sc::Shape>()->visible = true;
    find("Box")->setActive(false);
    shoot();
    EXPECT_FALSE(reddish(at(kW / 2, kH / 2)));
}

TEST_F(Render, ShapesTakeTheScaleOfTheirParents) {
    // A 1 m box 5 m away covers about 31 px across in this window; under a
    // parent scaled 2 along x it covers twice that.
    const char* scene = R"({ "name": "Scaled", "objects": [
      { "name": "Eye", "position": [0, 0, -5], "components": [ { "type": "Camera" } ] },
      { "name": "Parent", "scale": [2, 1, 1], "children": [
        { "name": "Box", "components": [ { "type": "Shape", "fields": { "color": [0.9, 0.1, 0.1, 1] } } ] } ] } ] })";
    show(scene);
    EXPECT_TRUE(reddish(at(kW / 2 + 24, kH / 2)));
    EXPECT_FALSE(reddish(at(kW / 2 + 40, kH / 2)));
    find("Parent")->setLocalScale({1, 1, 1});
    shoot();
    EXPECT_FALSE(reddish(at(kW / 2 + 24, kH / 2)));
    EXPECT_TRUE(reddish(at(kW / 2 + 10, kH / 2)));
}

TEST_F(Render, EveryShapeKindDrawsSeenFromAbove) {
    for (const char* kind : {"Box", "Sphere", "Cylinder", "Plane", "Arrow"}) {
        show(std::string(R"({ "name": "Kinds", "objects": [
          { "name": "Eye", "position": [0, 4, 0], "rotation": [90, 0, 0], "components": [ { "type": "Camera" } ] },
          { "name": "It", "components": [ { "type": "Shape", "fields": { "kind": ")") + kind +
             R"(", "color": [0.9, 0.1, 0.1, 1] } } ] } ] })");
        EXPECT_TRUE(reddish(at(kW / 2, kH / 2))) << kind;
        EXPECT_FALSE(reddish(at(4, 4))) << kind;
    }
}

TEST_F(Render, TerrainIsDrawnInItsColourUnderTheCamera) {
    show(R"({ "name": "Ground", "objects": [
      { "name": "Eye", "position": [0, 30, 0], "rotation": [90, 0, 0], "components": [ { "type": "Camera" } ] },
      { "name": "Land", "position": [0, -2, 0], "components": [ { "type": "Terrain", "fields": {
          "columns": 3, "rows": 3, "size": [200, 0, 200], "heights": [0, 1, 0, 1, 2, 1, 0, 1, 0], "color": [0.2, 0.7, 0.2, 1] } } ] } ] })");
    Rgb c = at(kW / 2, kH / 2);
    EXPECT_GT(c.g, c.r + 40);
    EXPECT_GT(c.g, c.b + 40);
    Rgb corner = at(2, 2);
    EXPECT_GT(corner.g, corner.r) << "the grid reaches the corners of the view";
    // Raise the middle sample: the mesh is rebuilt and the middle now comes out lighter or darker.
    find("Land")->getComponent<sc::Terrain>()->heights[4] = 25;
    shoot();
    Rgb raised = at(kW / 2 + 20, kH / 2);
    EXPECT_NE(luma(raised), luma(c)) << "the slope faces the light differently";
}

// Sand in full sun under the arena's day ambient reads as sand: warm and well
// short of white (it once came out at about 237 of 255), and not murky either.
TEST_F(Render, DaylightSandIsNotBurntOut) {
    std::string flat = "0";
    for (int i = 1; i < 81; ++i) flat += ",0";
    show(R"({ "name": "Sand", "objects": [
      { "name": "Eye", "position": [0, 12, -20], "rotation": [35, 0, 0], "components": [ { "type": "Camera" } ] },
      { "name": "Land", "components": [ { "type": "Terrain", "fields": {
          "columns": 9, "rows": 9, "size": [160, 0, 160], "heights": [)" +
         flat + R"(], "color": [0.78, 0.64, 0.43, 1] } } ] } ] })");
    engine().render().ambientLight = {0.82f, 0.78f, 0.68f, 1};
    shoot();
    long sum = 0;
    int n = 0;
    for (int y = kH * 2 / 3; y < kH; y += 3)
        for (int x = 0; x < kW; x += 3) sum += luma(at(x, y)), ++n;
    const long mean = sum / n;
    EXPECT_LT(mean, 215);
    EXPECT_GT(mean, 130);
    Rgb c = at(kW / 2, kH - 10);
    EXPECT_GT(c.r, c.b + 30) << "warm";
}

TEST_F(Render, ALargeBumpyTerrainHasNoHolesNearOrFar) {
    // 129 x 129 samples over 1 km, seen from 120 m up near one edge: the middle
    // of the picture from 10 degrees below the horizon down reaches from under
    // the eye to 700 m away, through patches at all three levels of detail, and
    // every pixel there is ground, none is sky.
    std::string heights;
    for (int r = 0; r < 129; ++r)
        for (int c = 0; c < 129; ++c)
            heights += (r || c ? "," : "") + std::to_string(4 * std::sin(c * 0.9) * std::cos(r * 0.7) + 2 * std::sin(r * 1.3));
    show(R"({ "name": "Wide", "objects": [
      { "name": "Eye", "position": [0, 120, -480], "rotation": [20, 0, 0], "components": [ { "type": "Camera", "fields": { "farClip": 1500 } } ] },
      { "name": "Land", "components": [ { "type": "Terrain", "fields": {
          "columns": 129, "rows": 129, "size": [1000, 0, 1000], "color": [0.2, 0.7, 0.2, 1], "heights": [)" + heights + "] } } ] } ] }");
    int sky = 0;
    for (int y = kH / 3; y < kH; ++y)
        for (int x = kW / 3; x < kW * 2 / 3; ++x) {
            Rgb c = at(x, y);
            sky += !(c.g > c.r && c.g > c.b);
        }
    EXPECT_EQ(sky, 0) << "pixels below the horizon that are not ground";
}

TEST_F(Render, SeeThroughShapesBlendWithWhatIsBehind) {
    show(boxScene(R"(,
      { "name": "Glass", "position": [0, 1, -2], "components": [ { "type": "Shape", "fields": { "size": [2, 2, 0.1], "color": [1, 1, 1, 0.5] } } ] })"));
    Rgb c = at(kW / 2, kH / 2);
    EXPECT_GT(c.g, 60) << "white mixed in";
    EXPECT_GT(c.r, c.g + 30) << "the red box still shows through";
}

// Two see-through panes in front of the red box: drawn farthest first, the
// near blue one lies over the far green one, which still shows through it.
TEST_F(Render, SeeThroughShapesBlendFarthestFirst) {
    show(boxScene(R"(,
      { "name": "Near", "position": [0, 1, -3], "components": [ { "type": "Shape", "fields": { "size": [2, 2, 0.1], "color": [0.1, 0.1, 1, 0.5] } } ] },
      { "name": "Far", "position": [0, 1, -1.5], "components": [ { "type": "Shape", "fields": { "size": [2, 2, 0.1], "color": [0.1, 1, 0.1, 0.5] } } ] })"));
    Rgb c = at(kW / 2, kH / 2);
    EXPECT_GT(c.b, c.g + 20) << c.r << " " << c.g << " " << c.b << ": the near pane over the far one";
    EXPECT_GT(c.g, 30) << c.r << " " << c.g << " " << c.b << ": the far pane shows through the near one";
}

TEST_F(Render, ATexturePaintsTheShapeAndAMissingOneLeavesItsColour) {
    show(boxScene("", R"(, "texture": "textures/paint_blue.png")"));
    EXPECT_TRUE(bluish(at(kW / 2, kH / 2))) << "the blue paint over the red colour";
    find("Box")->getComponent<sc::Shape>()->texture.path = "textures/no_such_paint.png";
    shoot();
    EXPECT_TRUE(reddish(at(kW / 2, kH / 2)));
    find("Box")->getComponent<sc::Shape>()->texture.path = "";
    shoot();
    EXPECT_TRUE(reddish(at(kW / 2, kH / 2)));
}

// A model replaces its shape's look: a barrel (its paint the shape's colour, its
// bands steel) in place of a cube, so the cube's top corner area is empty. A
// model file that is missing or broken logs one error and leaves the shape.
TEST_F(Render, AModelIsDrawnInPlaceOfItsShapeAndABadOneLeavesTheShape) {
    auto errors = [] {
        int n = 0;
        for (auto& l : sc::Log::since(0)) n += l.level == sc::LogLevel::Error && l.text.rfind("Model ", 0) == 0;
        return n;
    };
    sc::Log::clear();
    show(boxScene("", R"(, "model": "models/barrel.gltf")"));
    // 1 m is about 31 pixels here: the paint above the barrel's middle band,
    // and 0.8 m to the side, inside the 2 m cube but outside the 1.2 m barrel.
    const int paintY = kH / 2 - 12, side = kW / 2 + 25;
    EXPECT_TRUE(reddish(at(kW / 2, paintY))) << "the barrel's paint is the shape's red";
    EXPECT_FALSE(reddish(at(side, paintY))) << "no cube where the barrel is narrower";
    EXPECT_EQ(errors(), 0);
    for (const char* bad : {"models/no_such_model.gltf", "textures/paint_blue.png"}) {
        find("Box")->getComponent<sc::Shape>()->model.path = bad;
        shoot();
        shoot();  // logged once, however often it is drawn
        EXPECT_TRUE(reddish(at(side, paintY))) << bad << ": the cube is back";
    }
    EXPECT_EQ(errors(), 2);
}

// The loader's test models (tests/fixtures/models/, in glTF's right-handed
// space) seen 3 m away, level with their origin: from the front (the camera
// at +Z looking back along -Z, so world -x is on the screen's right) or from
// behind. A pixel is covered when it differs from the same view without the model.
class ModelRender : public Render {
protected:
    static constexpr float kPxPerMetre = 155.9f / 3;  // 60 degrees of view over 180 pixels, 3 m away

    void look(const std::string& file, bool fromFront = true, const std::string& fields = "") {
        std::string camera = fromFront ? R"("position": [0, 0, 3], "rotation": [0, 180, 0])" : R"("position": [0, 0, -3])";
        front_ = fromFront;
        show(R"({ "name": "Empty", "objects": [ { "name": "Eye", )" + camera + R"(, "components": [ { "type": "Camera" } ] } ] })");
        empty_ = shot_;
        std::string path = (std::filesystem::path(SANDCREST_TEST_DIR) / "fixtures" / "models" / file).string();
        show(R"({ "name": "Model", "objects": [ { "name": "Eye", )" + camera + R"(, "components": [ { "type": "Camera" } ] },
          { "name": "Model", "components": [ { "type": "Shape", "fields": { "color": [1, 1, 1, 1], "model": ")" + path + "\"" +
             fields + " } } ] } ] }");
    }
    // The pixel where world point (x, y, 0) is seen.
    Rgb seen(float x, float y) const { return at(px(x), py(y)); }
    int px(float x) const { return static_cast<int>(std::lround(kW / 2.0f + (front_ ? -x : x) * kPxPerMetre)); }
    static int py(float y) { return static_cast<int>(std::lround(kH / 2.0f - y * kPxPerMetre)); }
    bool covered(float x, float y) const {
        const auto* a = &empty_.rgba[static_cast<std::size_t>((py(y) * kW + px(x)) * 4)];
        Rgb b = seen(x, y);
        return std::abs(a[0] - b.r) + std::abs(a[1] - b.g) + std::abs(a[2] - b.b) > 40;
    }
    // Faces towards +Z are in the shade here: colours are dark but clear.
    static bool shaded(Rgb c, int Rgb::*k) {
        int v = c.*k, others = c.r + c.g + c.b - v;
        return v > 25 && v > others;
    }
    static bool red(Rgb c) { return shaded(c, &Rgb::r); }
    static bool green(Rgb c) { return shaded(c, &Rgb::g); }
    static bool blue(Rgb c) { return shaded(c, &Rgb::b); }

    frontend_test::Picture empty_;
    bool front_ = true;
};

TEST_F(ModelRender, TheTexturedQuadShowsItsPictureUprightFromEachSource) {
    for (const char* file : {"textured_quad.gltf", "textured_quad.glb", "textured_quad_jpeg.gltf"}) {
        look(file);
        // World +x is the viewer's left seen from the front: the picture's left.
        EXPECT_TRUE(red(seen(0.25f, 0.25f))) << file << ": red at the top left";
        EXPECT_TRUE(green(seen(-0.25f, 0.25f))) << file << ": green at the top right";
        EXPECT_TRUE(blue(seen(0.25f, -0.25f))) << file << ": blue at the bottom left";
        Rgb white = seen(-0.25f, -0.25f);
        EXPECT_TRUE(white.r > 40 && std::abs(white.r - white.g) < 12 && std::abs(white.r - white.b) < 12) << file << ": white at the bottom right";
    }
}

TEST_F(ModelRender, TheChiralityTriangleHasItsRightAngleOnTheLowerLeft) {
    look("chirality.gltf");
    // glTF's (1, 0, 0) is on the viewer's right seen from the front, as in any viewer.
    EXPECT_TRUE(covered(-0.2f, 0.2f)) << "inside, by the right angle";
    EXPECT_FALSE(covered(0.2f, 0.2f)) << "its mirror image would be here";
    EXPECT_FALSE(covered(-0.7f, 0.7f)) << "beyond the long side";
}

TEST_F(ModelRender, BothBoxesOfTheNegativeScaleNodeShowTheirRedFrontFromOutside) {
    look("negative_scale.gltf");
    // Inside out, the box would show the inside of its blue back face.
    EXPECT_TRUE(red(seen(1.2f, 0))) << "the plain box (glTF -x) on the left";
    EXPECT_TRUE(red(seen(-1.2f, 0))) << "the mirrored box on the right";
}

// An object scaled by -1 along x shows the model's mirror image, its faces
// still turned out: the triangle swaps sides and is not culled.
TEST_F(ModelRender, AMirroringObjectScaleShowsTheMirrorImageFrontOut) {
    look("chirality.gltf", true, "");
    ASSERT_TRUE(covered(-0.2f, 0.2f));
    std::string path = (std::filesystem::path(SANDCREST_TEST_DIR) / "fixtures" / "models" / "chirality.gltf").string();
    show(R"({ "name": "Model", "objects": [ { "name": "Eye", "position": [0, 0, 3], "rotation": [0, 180, 0], "components": [ { "type": "Camera" } ] },
      { "name": "Model", "scale": [-1, 1, 1], "components": [ { "type": "Shape", "fields": { "color": [1, 1, 1, 1], "model": ")" + path + R"(" } } ] } ] })");
    EXPECT_TRUE(covered(0.2f, 0.2f)) << "the mirror image, front out";
    EXPECT_FALSE(covered(-0.2f, 0.2f));
}

TEST_F(ModelRender, ADoubleSidedTriangleShowsFromBehindAndTheOtherDoesNot) {
    look("double_sided.gltf");
    EXPECT_TRUE(green(seen(-0.6f, -0.2f))) << "from the front: the double-sided one on the right";
    EXPECT_TRUE(covered(0.6f, -0.2f)) << "and the one-sided one on the left";
    look("double_sided.gltf", false);
    EXPECT_TRUE(green(seen(-0.6f, -0.2f))) << "from behind, the double-sided one is there";
    EXPECT_FALSE(covered(0.6f, -0.2f)) << "the one-sided one shows its back: culled";
}

TEST_F(ModelRender, StripsFansAndSparseStepsDrawWhole) {
    look("strip_fan.gltf");
    for (float x : {-0.6f, 0.0f, 0.6f}) EXPECT_TRUE(covered(x, -0.6f)) << "the strip at x " << x;
    EXPECT_TRUE(covered(0, 0.4f)) << "the fan's centre";
    EXPECT_TRUE(covered(0.3f, 0.4f));
    EXPECT_TRUE(covered(-0.3f, 0.4f));
    EXPECT_FALSE(covered(0, -0.2f)) << "between them";
    look("sparse.gltf");
    // Columns 2, 3 and 6, 7 of eight (glTF x -1 + 0.25 k, world the other way) are lifted by 0.6 m.
    EXPECT_TRUE(covered(-(-1 + 0.25f * 2.5f), 0.25f)) << "the first step";
    EXPECT_TRUE(covered(-(-1 + 0.25f * 6.5f), 0.25f)) << "the second step";
    EXPECT_FALSE(covered(-(-1 + 0.25f * 4.5f), 0.25f)) << "between the steps";
    EXPECT_TRUE(covered(-(-1 + 0.25f * 4.5f), -0.35f)) << "the strip under it";
}

TEST_F(ModelRender, AlphaModesCutBlendOrIgnoreTheOpacity) {
    look("alpha_modes.gltf");
    Rgb opaque = seen(-1.2f, 0), mask = seen(-0.25f, 0), blend = seen(1.2f, 0);
    EXPECT_TRUE(covered(-1.2f, 0)) << "OPAQUE ignores its alpha of 0.2";
    EXPECT_TRUE(covered(-0.25f, 0)) << "MASK keeps the opaque half of its picture";
    EXPECT_FALSE(covered(0.25f, 0)) << "and cuts the clear half";
    EXPECT_LT(std::abs(opaque.r - mask.r) + std::abs(opaque.b - mask.b), 40) << "both solid";
    EXPECT_TRUE(covered(1.2f, 0)) << "BLEND shows";
    EXPECT_GT(std::abs(opaque.b - blend.b), 30) << "BLEND lets the sky through";
}

TEST_F(ModelRender, AnEmissiveLampGlowsAtItsStrength) {
    look("emissive_lamp.gltf");
    Rgb lamp = seen(0, 0.1f);
    // (1, 0.5, 0) at strength 2: red and green saturate; at strength 1 green would be half.
    EXPECT_GT(lamp.r, 240);
    EXPECT_GT(lamp.g, 220);
    EXPECT_LT(lamp.b, 90);
}

// A model refused for its data logs one short line and leaves the shape.
TEST_F(ModelRender, AHostileModelLogsOneShortLineAndLeavesItsShape) {
    std::filesystem::path file = dataDir / "liar.gltf";
    std::ofstream(file) << R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":99999999,"uri":"data:application/octet-stream;base64,)"
                        << std::string(3u << 20, 'A') << "\"}]}";
    sc::Log::clear();
    show(boxScene("", R"(, "model": ")" + file.string() + "\""));
    EXPECT_TRUE(reddish(at(kW / 2, kH / 2))) << "the shape is drawn";
    int lines = 0;
    for (auto& l : sc::Log::since(0)) {
        if (l.text.find("liar") == std::string::npos) continue;
        ++lines;
        EXPECT_LE(l.text.size(), 400u) << l.text.substr(0, 500);
    }
    EXPECT_EQ(lines, 1);
}

}  // namespace
