#pragma once
// Particles the window adds to the scene: dust thrown up by the player's
// wheels while they touch the ground, more and bigger the faster it goes, and a
// burst of spray when the vehicle drives into water (a Shape marked `water`).
// Simulated on the CPU in world space, drawn by the SceneRenderer as soft
// sprites facing the eye. Headless runs have none.
#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace sc {
class Object;
class World;
}  // namespace sc

namespace frontend {

struct Particle {
    sc::Vec3 position, velocity;
    float age = 0, life = 1;
    float size = 0.5f, grow = 1;  // metres across, and metres more a second
    sc::Color color{1, 1, 1, 1};  // alpha: the opacity when new
};

class Effects {
public:
    static constexpr std::size_t kMaxParticles = 600;

    // One step of `dt` seconds for the world's player vehicle.
    void update(const sc::World& world, float dt);
    const std::vector<Particle>& particles() const { return particles_; }
    void clear();
    // Once a frame, before update: the game's clock (seconds) and the engine's
    // count of scene loads. Returns the seconds to move on since the last
    // frame; a new scene (a retry's reload of the same one too) or a clock that
    // went back clears every particle first and returns 0, so nothing thrown
    // up in one level shows in the next.
    float since(double time, std::uint64_t sceneLoads);

    // Dust puffs a second from one wheel at a speed in m/s: none when slow.
    static float dustRate(float speed);
    // Spray for a vehicle entering water at `at` with `speed` m/s.
    void splash(sc::Vec3 at, float speed);
    // Dust from a wheel touching the ground at `at`, for `dt` seconds at `speed` m/s.
    void dust(std::size_t wheel, sc::Vec3 at, sc::Vec3 velocity, float speed, float dt);
    // Moves, ages and drops particles.
    void step(float dt);

private:
    float random();
    void add(const Particle& p);

    std::vector<Particle> particles_;
    float carry_[4] = {};  // part of a puff left over per wheel
    bool inWater_ = false;
    sc::Handle<sc::Object> vehicle_;
    sc::Vec3 lastPosition_;
    std::uint32_t seed_ = 12345;
    double lastTime_ = -1;  // the clock at the last frame; -1: none yet
    std::uint64_t sceneLoads_ = 0;
};

}  // namespace frontend
