// The terrain's height: the grid read row by row from its low-z edge, centred on
// its object, bilinear between the points, the object's height outside it, and
// an edge point for any column or row past the grid.
#include "engine/render/render.h"

#include <gtest/gtest.h>

#include "engine/engine_test_support.h"

using namespace enginetest;

namespace {

class TerrainTest : public EngineTest {
protected:
    sc::Terrain& terrain(const std::string& fields) {
        loadText(R"({"name":"t","objects":[{"name":"G","position":[100,5,50],
                     "components":[{"type":"Terrain","fields":)" + fields + "}]}]}");
        return *find("G")->getComponent<sc::Terrain>();
    }
};

TEST_F(TerrainTest, HeightsAreBilinearOverTheGridCentredOnItsObject) {
    // Three columns over x (20 wide), two rows over z (10 deep).
    sc::Terrain& t = terrain(R"({"columns":3,"rows":2,"size":[20,0,10],"heights":[0,2,4,6,8,10]})");
    struct Case {
        float x, z, height;
    };
    const Case cases[] = {
        {90, 45, 5},     // the first point, at the low-x, low-z corner
        {110, 45, 9},    // the last column of the first row
        {90, 55, 11},    // the first column of the second row
        {110, 55, 15},   // the far corner
        {100, 50, 10},   // the middle: between 2 and 8
        {95, 47.5f, 7.5f},  // a quarter in on both axes
        {89.9f, 50, 5},  // outside the grid: the object's own height
        {100, 55.1f, 5},
    };
    for (const Case& c : cases) EXPECT_NEAR(t.heightAt(c.x, c.z), c.height, 1e-4f) << c.x << ", " << c.z;
}

TEST_F(TerrainTest, SamplesPastTheGridReadItsEdgeAndMissingHeightsReadZero) {
    sc::Terrain& t = terrain(R"({"columns":3,"rows":2,"size":[20,0,10],"heights":[0,2,4,6,8]})");
    EXPECT_EQ(t.sample(-1, 0), 0);
    EXPECT_EQ(t.sample(7, 0), 4);
    EXPECT_EQ(t.sample(1, 9), 8);
    EXPECT_EQ(t.sample(2, 1), 0) << "the sixth height is missing";
    sc::Terrain& line = terrain(R"({"columns":1,"rows":2,"size":[20,0,10],"heights":[3,3]})");
    EXPECT_EQ(line.heightAt(100, 50), 5) << "a grid of one column has no surface";
    sc::Terrain& flat = terrain(R"({"columns":2,"rows":2,"size":[0,0,10],"heights":[3,3,3,3]})");
    EXPECT_EQ(flat.heightAt(100, 50), 5) << "nor one of no width";
}

}  // namespace
