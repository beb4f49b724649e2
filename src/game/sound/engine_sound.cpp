/*
 * Turns a vehicle's speed, throttle and brake into engine pitch and volume, and into skid, splash
 * and thud sounds. Each update glides the two engine values toward targets computed from the
 * vehicle kit's readings, then decides whether the car is skidding. It also stores the speed that
 * the collision handler reads later. The one-shot clips share one gate that spaces out repeats,
 * with a separate timer for each clip. The countdown beep at the end stands apart from the
 * component and has no such gate.
 */
#include "game/sound/engine_sound.h"

#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/scene/object.h"
#include "platform/vehicle_kit.h"

using namespace sc;

namespace {

constexpr float kGlide = 6;             // per second: how fast pitch and volume follow
constexpr float kSlideMs = 4;           // sideways m/s that is a slide
constexpr float kHardBrakeKmh = 25;     // braking hard above this speed skids
constexpr float kSkidGap = 0.45f;       // s: the skid clip's length
constexpr float kThudGap = 0.35f;
constexpr float kSplashGap = 1.0f;

float approach(float from, float to, float dt) {
    float k = 1 - std::exp(-kGlide * std::max(0.0f, dt));
    return from + (to - from) * k;
}

}  // namespace

float EngineSound::targetPitch(float speedKmh, float throttle) const {
    // The floor of 1 keeps a zero topSpeed from dividing by zero. At half of topSpeed with full
    // throttle the pitch is idlePitch + 0.6 + 0.25.
    float s = std::clamp(std::fabs(speedKmh) / std::max(1.0f, topSpeed), 0.0f, 1.0f);
    return idlePitch + 1.2f * s + 0.25f * std::clamp(throttle, 0.0f, 1.0f);
}

float EngineSound::targetVolume(float speedKmh, float throttle) const {
    float s = std::clamp(std::fabs(speedKmh) / std::max(1.0f, topSpeed), 0.0f, 1.0f);
    return std::min(1.0f, idleVolume + 0.35f * std::clamp(throttle, 0.0f, 1.0f) + 0.3f * s);
}

void EngineSound::Awake() {
    pitch = idlePitch;
    volume = idleVolume;
    // Scene data may put it on an object that is no vehicle: said once, and it stays quiet.
    const auto& parts = gameObject().components();
    bool vehicle = std::any_of(parts.begin(), parts.end(), [](const auto& c) { return c->type().name == "VehicleController"; });
    if (!vehicle) {
        Log::warning(gameObject().path() + " has an EngineSound but is no vehicle; it stays silent");
        setEnabled(false);
    }
}

void EngineSound::Update() {
    VehicleKit& kit = VehicleKit::instance();
    const Object& self = gameObject();
    speed = kit.speed(self);
    DriveInputs in = kit.inputs(self);
    float dt = engine().deltaTime();
    pitch = approach(pitch, targetPitch(speed, in.throttle), dt);
    volume = approach(volume, targetVolume(speed, in.throttle), dt);

    float sideways = 0;
    // Fallback for a vehicle without a rigid body; otherwise the body's full velocity, converted
    // from m/s to km/h, replaces it.
    lastKmh_ = std::fabs(speed);
    if (auto* body = self.getComponent<RigidBody>()) {
        sideways = std::fabs(Vec3::dot(body->velocity(), self.right()));
        lastKmh_ = body->velocity().length() * 3.6f;
    }
    // The brake test uses signed speed, so braking in reverse does not count, while sliding counts
    // in both directions.
    skidding = (std::fabs(speed) > 15 && sideways > kSlideMs) || (in.brake > 0.5f && speed > kHardBrakeKmh);
    if (skidding) playOnce(skid, nextSkid_, kSkidGap);
}

void EngineSound::OnTriggerEnter(Object& other) {
    if (other.tag == "Water") playOnce(splash, nextSplash_, kSplashGap);
}

void EngineSound::OnCollisionEnter(Object&) {
    const Object& self = gameObject();
    auto* body = self.getComponent<RigidBody>();
    float kmh = body ? body->velocity().length() * 3.6f : std::fabs(VehicleKit::instance().speed(self));
    // The impact may already have slowed the body, so the speed from the last update counts too.
    if (std::max(kmh, lastKmh_) >= hardHit) playOnce(thud, nextThud_, kThudGap);
}

void EngineSound::playOnce(const AssetRef& clip, double& nextAllowed, double gap) {
    double now = engine().realtimeSinceStartup();
    // An empty clip returns before the timer moves.
    if (clip.empty() || now < nextAllowed) return;
    nextAllowed = now + gap;
    engine().audio().recordPlay(clip.path, gameObject().name, now);
}

void countdownBeep(int secondsShown, const Object& from) {
    if (secondsShown < 1 || secondsShown > 5) return;
    engine().audio().recordPlay(kCountdownBeep, from.name, engine().realtimeSinceStartup());
}

void registerSoundTypes(TypeRegistry& r) {
    r.add<EngineSound>("EngineSound")
        .field("pitch", &EngineSound::pitch)
        .field("volume", &EngineSound::volume)
        .field("speed", &EngineSound::speed)
        .field("skidding", &EngineSound::skidding)
        .field("idlePitch", &EngineSound::idlePitch)
        .field("idleVolume", &EngineSound::idleVolume)
        .field("topSpeed", &EngineSound::topSpeed)
        .field("hardHit", &EngineSound::hardHit)
        .field("loop", &EngineSound::loop)
        .field("skid", &EngineSound::skid)
        .field("splash", &EngineSound::splash)
        .field("thud", &EngineSound::thud);
}
