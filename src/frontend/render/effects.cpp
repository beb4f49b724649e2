#include "frontend/render/effects.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/render/render.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle_kit.h"

namespace frontend {

namespace {

// Below this speed (m/s) the wheels throw no dust.
constexpr float kDustFrom = 2.5f;

// The height of the water surface `at` is under (in the volume below one of
// the world's water surfaces), or none.
std::optional<float> waterAbove(const sc::World& world, sc::Vec3 at) {
    std::optional<float> found;
    world.forEachObject(
        [&](sc::Object& o) {
            auto* s = o.getComponent<sc::Shape>();
            if (!s || !s->water || !s->enabled()) return true;
            sc::Vec3 p = o.position(), sc = o.localScale();
            float hx = std::fabs(s->size.x * sc.x) / 2, hz = std::fabs(s->size.z * sc.z) / 2;
            float top = p.y + std::fabs(s->size.y * sc.y) / 2;
            if (std::fabs(at.x - p.x) <= hx && std::fabs(at.z - p.z) <= hz && at.y <= top + 0.2f && at.y >= top - 4) {
                found = top;
                return false;
            }
            return true;
        },
        false);
    return found;
}

}  // namespace

float Effects::random() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void Effects::add(const Particle& p) {
    if (particles_.size() >= kMaxParticles) particles_.erase(particles_.begin());  // the oldest goes
    particles_.push_back(p);
}

void Effects::clear() {
    particles_.clear();
    inWater_ = false;
    vehicle_ = {};
    std::fill(std::begin(carry_), std::end(carry_), 0.0f);
    lastTime_ = -1;
}

float Effects::since(double time, std::uint64_t sceneLoads) {
    if (lastTime_ < 0 || time < lastTime_ || sceneLoads != sceneLoads_) {
        clear();
        lastTime_ = time;
        sceneLoads_ = sceneLoads;
        return 0;
    }
    const auto dt = static_cast<float>(time - lastTime_);
    lastTime_ = time;
    return dt;
}

float Effects::dustRate(float speed) {
    if (!(speed > kDustFrom)) return 0;
    return std::min(14.0f, (speed - kDustFrom) * 1.2f);
}

void Effects::dust(std::size_t wheel, sc::Vec3 at, sc::Vec3 velocity, float speed, float dt) {
    if (wheel >= 4) return;
    carry_[wheel] += dustRate(speed) * dt;
    while (carry_[wheel] >= 1) {
        carry_[wheel] -= 1;
        float k = std::min(1.0f, speed / 20.0f);
        Particle p;
        p.position = at + sc::Vec3{(random() - 0.5f) * 0.4f, 0.1f, (random() - 0.5f) * 0.4f};
        // Thrown back and up a little, then drifting: the vehicle's own speed is mostly left behind.
        p.velocity = velocity * 0.15f + sc::Vec3{(random() - 0.5f) * 1.5f, 0.6f + random() * 1.2f * (0.5f + k), (random() - 0.5f) * 1.5f};
        p.life = 0.8f + 0.8f * k + random() * 0.3f;
        p.size = 0.45f + 0.35f * k;
        p.grow = 0.8f + 0.9f * k;
        // Lighter than the sand it comes from, so it shows against it.
        float shade = 0.94f + random() * 0.06f;
        p.color = {0.98f * shade, 0.94f * shade, 0.86f * shade, 0.55f + 0.3f * k};
        add(p);
    }
}

void Effects::splash(sc::Vec3 at, float speed) {
    speed = std::clamp(std::isfinite(speed) ? speed : 0.0f, 0.0f, 25.0f);
    int n = static_cast<int>(std::clamp(10.0f + speed * 2.0f, 10.0f, 40.0f));
    for (int i = 0; i < n; ++i) {
        float a = random() * 6.2832f, r = 0.6f + random() * 1.6f;
        Particle p;
        p.position = at + sc::Vec3{std::cos(a) * r, 0.2f, std::sin(a) * r};
        float up = 2.5f + random() * (2.0f + speed * 0.25f);
        p.velocity = {std::cos(a) * (1.0f + random() * 2.5f), up, std::sin(a) * (1.0f + random() * 2.5f)};
        p.life = 0.9f + random() * 0.6f;
        p.size = 0.7f + random() * 0.6f;
        p.grow = 1.6f;
        p.color = {0.9f, 0.95f, 1.0f, 0.9f};
        add(p);
    }
}

void Effects::step(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        bool spray = p.color.b > p.color.r;  // water falls back, dust floats
        p.velocity.y -= (spray ? 9.0f : 0.4f) * dt;
        float drag = std::exp(-(spray ? 0.6f : 1.6f) * dt);
        p.velocity = p.velocity * drag;
        p.position = p.position + p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
}

void Effects::update(const sc::World& world, float dt) {
    if (!(dt > 0)) return;
    dt = std::min(dt, 0.1f);
    step(dt);
    sc::Object* v = sc::VehicleKit::instance().playerVehicle();
    if (!v || !v->activeInHierarchy()) {
        vehicle_ = {};
        inWater_ = false;
        return;
    }
    if (vehicle_.get() != v) {  // a new vehicle (or scene): nothing carried over
        vehicle_ = v;
        lastPosition_ = v->position();
        inWater_ = waterAbove(world, v->position()).has_value();
        return;
    }
    sc::Vec3 velocity = (v->position() - lastPosition_) * (1.0f / dt);
    lastPosition_ = v->position();
    // A teleport is no speed: what moved faster than any vehicle drives is left out.
    if (velocity.length() > 60) velocity = {0, 0, 0};
    float speed = std::fabs(sc::VehicleKit::instance().speed(*v)) / 3.6f;
    std::optional<float> surface = waterAbove(world, v->position());
    bool wet = surface.has_value();
    if (wet && !inWater_) {
        sc::Vec3 at = v->position();
        splash({at.x, *surface, at.z}, std::max(speed, velocity.length()));
    }
    inWater_ = wet;
    if (wet) return;
    auto* drive = v->getComponent<sc::VehicleController>();
    if (!drive || drive->wheelsOnGround() == 0) return;
    auto* tuning = v->getComponentInChildren<sc::VehicleTuning>();
    if (!tuning || tuning->wheels.size() < 4) return;
    // From the rear wheels' contact with the ground, a little outside them,
    // where the camera behind the vehicle sees it.
    sc::Vec3 right = v->rotation().rotate({1, 0, 0}), forward = v->rotation().rotate({0, 0, 1});
    for (std::size_t i = 2; i < 4; ++i) {
        sc::Object* w = tuning->wheels[i].get();
        if (!w) continue;
        float side = i == 2 ? -1.0f : 1.0f;
        dust(i, w->position() - sc::Vec3{0, 0.35f, 0} + right * (0.25f * side) - forward * 0.1f, velocity, speed, dt);
    }
}

}  // namespace frontend
