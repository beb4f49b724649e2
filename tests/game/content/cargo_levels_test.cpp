#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "game/cargo/level_setup.h"
#include "game/cargo/level_triggers.h"
#include "game/cargo/scene_helpers.h"
#include "support/game_fixture.h"

// The cargo level scenes as shipped: what the controllers and the triggers need
// is there, each level is complete, the ground meets the level tables' start
// poses, and every delivery and loss variant is played.
namespace {

using testing_support::GameFixture;

class CargoContentTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(engine().loadBuildList());
    }
    void open(const std::string& scene) {
        prefs().setInt("level_number", 99);  // no level set up: everything stays as the file has it
        engine().loadScene(scene);
        runFrames(1);
        ASSERT_EQ(engine().activeSceneName(), scene);
    }
    sc::Terrain* terrain() { return engine().world().findComponent<sc::Terrain>(); }

    // What one level group holds.
    struct Level {
        std::string delivery;  // "levelcomp" or "levelcomplte"
        std::string loss;      // the trailer's cargo area it shows
        sc::Object* zone = nullptr;
        sc::Object* route = nullptr;
    };
    Level inspect(sc::Object& group) {
        Level l;
        for (auto& child : group.children()) {
            if (child->getComponent<levelcomp>()) l.delivery = "levelcomp", l.zone = child.get();
            if (child->getComponent<levelcomplte>()) l.delivery = "levelcomplte", l.zone = child.get();
            if (child->name == "Route") l.route = child.get();
        }
        if (auto* link = group.getComponent<LevelLink>()) {
            for (auto& h : link->show) {
                if (!h) continue;
                if (h->getComponent<cargodrop>()) l.loss += "cargodrop";
                if (h->getComponent<drop>()) l.loss += "drop";
            }
        }
        return l;
    }
};

float flat(sc::Vec3 a, sc::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST_F(CargoContentTest, EveryLevelHasAZoneARouteToItAndOneLossVariant) {
    struct Scene {
        const char* name;
        const char* controller;
    } scenes[] = {{"Gameplay", "gameplay"}, {"Gameplay2", "gameplaying"}};
    for (const Scene& s : scenes) {
        SCOPED_TRACE(s.name);
        open(s.name);
        std::vector<sc::Handle<sc::Object>> levels;
        if (auto* g = engine().world().findComponent<gameplay>(false)) levels = g->Level;
        if (auto* g = engine().world().findComponent<gameplaying>(false)) levels = g->Level;
        ASSERT_EQ(levels.size(), 15u);
        std::set<std::string> variants;
        for (int n = 0; n < 15; ++n) {
            SCOPED_TRACE(n);
            ASSERT_TRUE(levels[n]);
            EXPECT_FALSE(levels[n]->activeSelf());
            Level l = inspect(*levels[n]);
            ASSERT_NE(l.zone, nullptr);
            ASSERT_NE(l.route, nullptr);
            EXPECT_TRUE(l.loss == "cargodrop" || l.loss == "drop") << l.loss;
            variants.insert(l.delivery);
            variants.insert(l.loss);
            auto* box = l.zone->getComponent<sc::BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isTrigger);
            // The route starts near the start pose, passes the zone and ends beyond it.
            auto start = s.controller == std::string("gameplay") ? gameplay::table()[n] : gameplaying::table()[n];
            ASSERT_GE(l.route->childCount(), 3);
            EXPECT_LT(flat(l.route->child(0)->position(), start.position), 15.0f);
            sc::Vec3 last = l.route->child(l.route->childCount() - 1)->position();
            float best = 1e9f;
            for (auto& w : l.route->children()) best = std::min(best, flat(w->position(), l.zone->position()));
            EXPECT_LT(best, 6.0f);
            EXPECT_GT(flat(last, l.zone->position()), 10.0f);
            // The meters' range is 0 to the full mark, or the meter never completes.
            if (auto* c = l.zone->getComponent<levelcomp>()) {
                ASSERT_TRUE(c->ParkingBar);
                EXPECT_EQ(c->ParkingBar->minValue, 0.0f);
                EXPECT_EQ(c->ParkingBar->maxValue, levelcomp::kFull);
                EXPECT_TRUE(c->Levelcomplet && c->ParkingBarAct && c->wheelcolidrer && c->dmicollider && c->cube);
            }
            if (auto* c = l.zone->getComponent<levelcomplte>()) {
                ASSERT_TRUE(c->ParkingBar);
                EXPECT_EQ(c->ParkingBar->minValue, 0.0f);
                EXPECT_EQ(c->ParkingBar->maxValue, levelcomplte::kFull);
                EXPECT_TRUE(c->complete_panel && c->ParkingBarAct && c->cube && c->loading);
            }
        }
        EXPECT_EQ(variants, (std::set<std::string>{"cargodrop", "drop", "levelcomp", "levelcomplte"}));
    }
}

TEST_F(CargoContentTest, TheGroundMeetsEveryStartPose) {
    struct Scene {
        const char* name;
        std::span<const cargo::LevelRow, cargo::kLevelCount> table;
    } scenes[] = {{"Gameplay", gameplay::table()}, {"Gameplay2", gameplaying::table()}};
    for (const Scene& s : scenes) {
        open(s.name);
        sc::Terrain* t = terrain();
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->gameObject().getComponent<sc::HeightfieldCollider>());
        for (int n = 0; n < 15; ++n) {
            SCOPED_TRACE(std::string(s.name) + " level " + std::to_string(n));
            const cargo::LevelRow& row = s.table[static_cast<std::size_t>(n)];
            // The three starts of "Gameplay2" that share one pad (see cargo_start_poses.scn).
            bool shared = std::string(s.name) == "Gameplay2" && (n == 3 || n == 9 || n == 11);
            float tol = shared ? 0.55f : 0.02f;
            EXPECT_NEAR(t->heightAt(row.position.x, row.position.z), row.position.y, tol);
            // Under the wheels the ground is the plane square to the start's up.
            sc::Quat q = sc::Quat::euler(row.heading);
            sc::Vec3 up = q.rotate(sc::Vec3::up());
            for (sc::Vec3 local : {sc::Vec3{-1, 0, 2.4f}, {1, 0, 2.4f}, {-1, 0, -3.6f}, {1, 0, -3.6f}}) {
                sc::Vec3 w = row.position + q.rotate(local);
                float plane = row.position.y - (up.x * (w.x - row.position.x) + up.z * (w.z - row.position.z)) / up.y;
                EXPECT_NEAR(t->heightAt(w.x, w.z), plane, shared ? 0.55f : 0.05f);
            }
        }
    }
}

TEST_F(CargoContentTest, TheTractorCarriesTheTagsTheTriggersCompare) {
    for (const char* scene : {"Gameplay", "Gameplay2"}) {
        SCOPED_TRACE(scene);
        open(scene);
        sc::Object* tractor = engine().world().findAny("Tractor");
        ASSERT_NE(tractor, nullptr);
        EXPECT_EQ(tractor->tag, "ending_point");
        ASSERT_NE(tractor->getComponent<sc::RigidBody>(), nullptr);
        for (auto [name, tag] : {std::pair{"CompletingProbe", "comleting"}, {"EndProbe", "end"}}) {
            sc::Object* probe = tractor->findChild(name);
            ASSERT_NE(probe, nullptr) << name;
            EXPECT_EQ(probe->tag, tag);
            auto* body = probe->getComponent<sc::RigidBody>();
            ASSERT_NE(body, nullptr);
            EXPECT_TRUE(body->isKinematic);  // rides along, pushed by nothing
        }
        // Every cargo piece is a free body tagged for the loss triggers, put on the seat when brought in.
        sc::Object* cargo = engine().world().findAny("Cargo");
        ASSERT_NE(cargo, nullptr);
        for (auto& piece : cargo->children()) {
            SCOPED_TRACE(piece->name);
            EXPECT_FALSE(piece->activeSelf());
            EXPECT_EQ(piece->tag, "droping");
            auto* body = piece->getComponent<sc::RigidBody>();
            ASSERT_NE(body, nullptr);
            EXPECT_FALSE(body->isKinematic);
            auto* seat = piece->getComponent<CargoSeat>();
            ASSERT_NE(seat, nullptr);
            EXPECT_EQ(seat->seat.get(), tractor->findChild("Seat"));
        }
    }
}

TEST_F(CargoContentTest, TheTimedSceneAllowsEveryLevelSomeTime) {
    open("Gameplay");
    auto* g = engine().world().findComponent<gameplay>(false);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->GameTime.size(), 15u);
    for (int t : g->GameTime) EXPECT_GT(t, 0);
    EXPECT_TRUE(g->player && g->Cube && g->LevelFailPannel && g->TimerText);
    for (const sc::Handle<sc::Object>* piece : {&g->box, &g->bludrum, &g->miltrybox, &g->wood, &g->contaner, &g->sandbag,
                                                &g->cementbag, &g->greenbox, &g->textbox, &g->sandbox})
        EXPECT_TRUE(*piece);
    auto* h = engine().world().findComponent<gameplaying>(false);
    EXPECT_EQ(h, nullptr);
    open("Gameplay2");
    auto* p = engine().world().findComponent<gameplaying>(false);
    ASSERT_NE(p, nullptr);
    for (const sc::Handle<sc::Object>* piece : {&p->pipe_strarigt, &p->steeelbox, &p->pipe, &p->cover, &p->cover1,
                                                &p->olddrum, &p->spool, &p->steelbox, &p->box, &p->oldbox,
                                                &p->old_box1, &p->moredrum})
        EXPECT_TRUE(*piece);
    EXPECT_NE(p->steeelbox.get(), p->steelbox.get());
}

}  // namespace
