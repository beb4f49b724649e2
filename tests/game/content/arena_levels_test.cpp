// The fifteen arena levels as the scene ships them: the first three leave the
// driving line clear, the hazards grow with the level, and no two levels in a
// row look alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "game/arena/arena_companions.h"
#include "game/arena/arena_game_play.h"
#include "support/game_fixture.h"

namespace {

struct Point {
    float x, z;
};

float segmentDistance(Point p, Point a, Point b) {
    float dx = b.x - a.x, dz = b.z - a.z;
    float l2 = dx * dx + dz * dz;
    float t = l2 == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / l2, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * dx), p.z - (a.z + t * dz));
}

struct Hazard {
    float distance;  // from the line to the nearest edge of its volume
    bool water;
};

struct Level {
    std::vector<Point> line;  // start, then every gate in driving order
    std::vector<Hazard> hazards;
    sc::Color ground;
    std::vector<float> pondDepths;  // water surface over the ground at each pond's middle
};

class ArenaLevelsTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(engine().loadBuildList());
        engine().loadScene(2);
        runFrames(1);
        for (int k = 1; k <= 15; ++k) levels.push_back(read(k));
    }

    Level read(int number) {
        Level level;
        sc::Object* levelsRoot = engine().world().find("Levels");
        sc::Object* root = levelsRoot ? levelsRoot->findChild("Level" + std::to_string(number)) : nullptr;
        EXPECT_NE(root, nullptr) << number;
        if (!root) return level;
        auto at = [](const sc::Object& o) { return Point{o.position().x, o.position().z}; };
        level.line.push_back(at(*root->findChild("Start")));
        for (auto& gate : root->findChild("CheckPoints")->children()) level.line.push_back(at(*gate));
        const sc::Terrain* terrain = root->findChild("Terrain")->getComponent<sc::Terrain>();
        level.ground = terrain->color;
        for (auto& o : root->children()) {
            bool water = o->tag == "Water";
            if (!water && !o->getComponent<ArenaLevelFail>()) continue;
            const sc::BoxCollider* box = o->getComponent<sc::BoxCollider>();
            float reach = box ? std::max(box->size.x, box->size.z) / 2 : 0;
            level.hazards.push_back({lineDistance(level, at(*o)) - reach, water});
            if (sc::Object* surface = water ? o->findChild("Surface") : nullptr)
                level.pondDepths.push_back(surface->position().y - terrain->heightAt(o->position().x, o->position().z));
        }
        return level;
    }

    static float lineDistance(const Level& level, Point p) {
        float best = 1e9f;
        for (std::size_t k = 0; k + 1 < level.line.size(); ++k)
            best = std::min(best, segmentDistance(p, level.line[k], level.line[k + 1]));
        return best;
    }

    static float nearest(const Level& level) {
        float best = 1e9f;
        for (const Hazard& h : level.hazards) best = std::min(best, h.distance);
        return best;
    }

    std::vector<Level> levels;
};

TEST_F(ArenaLevelsTest, TheFirstThreeLevelsKeepWaterAndFailObjectsFarFromTheLine) {
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("level " + std::to_string(k + 1));
        const Level& level = levels[k];
        ASSERT_FALSE(level.hazards.empty());
        EXPECT_TRUE(std::any_of(level.hazards.begin(), level.hazards.end(), [](const Hazard& h) { return h.water; }));
        EXPECT_GE(nearest(level), 25.0f);
    }
}

TEST_F(ArenaLevelsTest, HazardsGrowWithTheLevel) {
    for (int k = 1; k < 15; ++k) {
        SCOPED_TRACE("level " + std::to_string(k + 1));
        EXPECT_GE(levels[k].hazards.size(), levels[k - 1].hazards.size());
    }
    EXPECT_GT(levels[14].hazards.size(), 2 * levels[0].hazards.size());
    // From level 4 on something lies near the line, nearer on the last levels.
    float level4 = nearest(levels[3]);
    EXPECT_LT(level4, 20.0f);
    for (int k = 12; k < 15; ++k) EXPECT_LT(nearest(levels[k]), level4 - 4) << "level " << k + 1;
}

TEST_F(ArenaLevelsTest, PondsAreShallowEnoughForACarToStandHalfOutOfThem) {
    for (int k = 0; k < 15; ++k) {
        ASSERT_FALSE(levels[k].pondDepths.empty()) << "level " << k + 1;
        for (float depth : levels[k].pondDepths) {
            EXPECT_GT(depth, 0.5f) << "level " << k + 1;
            EXPECT_LT(depth, 1.0f) << "level " << k + 1;
        }
    }
}

TEST_F(ArenaLevelsTest, NoTwoLevelsInARowShareAGround) {
    auto key = [](const sc::Color& c) { return std::make_tuple(c.r, c.g, c.b); };
    std::set<std::tuple<float, float, float>> grounds;
    for (int k = 0; k < 15; ++k) {
        grounds.insert(key(levels[k].ground));
        if (k > 0) {
            EXPECT_NE(key(levels[k].ground), key(levels[k - 1].ground)) << "levels " << k << " and " << k + 1;
        }
    }
    EXPECT_GE(grounds.size(), 5u);
}

TEST_F(ArenaLevelsTest, TheGuideArrowShowsOverTheCarClearOfTheHudAndTheTopBanner) {
    for (int level : {0, 7, 14}) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        prefs().setInt("Level", level);
        engine().loadScene(2);
        runSeconds(2);
        ArenaGamePlay* play = ArenaGamePlay::ins.get();
        ASSERT_NE(play, nullptr);
        sc::Object* arrow = play->Arrow.get();
        sc::Object* cam = play->ChaseCamera.get();
        ASSERT_TRUE(arrow && cam);
        ASSERT_TRUE(arrow->activeInHierarchy());
        // Where a point shows on a 60-degree picture: -1 bottom .. 1 top.
        auto height = [&](sc::Vec3 p) {
            sc::Vec3 d = p - cam->position();
            sc::Quat r = cam->rotation();
            return sc::Vec3::dot(d, r.rotate(sc::Vec3{0, 1, 0})) / sc::Vec3::dot(d, r.rotate(sc::Vec3::forward())) /
                   std::tan(30 * sc::kDeg2Rad);
        };
        float car = height(play->gameObject().position());
        float top = -1;
        for (const auto& part : arrow->children()) top = std::max(top, height(part->position()));
        EXPECT_GT(top, car) << "over the car";
        // The timer and the counter take the top tenth of the screen, a top banner an eighth.
        EXPECT_LT(top, 0.5f);
    }
}

}  // namespace
