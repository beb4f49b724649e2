#pragma once
// EngineSound: the sound of a vehicle, on the vehicle's object.
//
// - The engine: a loop whose pitch and volume follow the engine's speed and the
//   throttle. At a standstill with no throttle it idles (idlePitch, idleVolume);
//   the pitch climbs with the speed up to topSpeed and a little more with the
//   throttle (revving), the volume with both. Both glide toward where they are
//   going (a few tenths of a second), as an engine does, in scaled time. The
//   front-end plays `loop` looped at this pitch and volume.
// - The tyres: a skid while the vehicle slides sideways or brakes hard at speed,
//   again and again while it goes on (`skidding` says so).
// - A splash on entering water (a trigger tagged "Water"), a thud on a hard
//   collision (at a speed of hardHit km/h or more).
// One-shot sounds are played through the engine's audio (what Audio records and
// the front-end makes real); none repeats faster than its clip lasts.
#include "engine/scene/component.h"
#include "engine/scene/reflection.h"

class EngineSound : public sc::Component {
public:
    // What the engine sounds like now (the front-end's loop follows these).
    float pitch = 1;
    float volume = 0;
    float speed = 0;  // km/h (negative reversing), what the pitch follows
    bool skidding = false;

    float idlePitch = 0.8f;
    float idleVolume = 0.35f;
    float topSpeed = 120;  // km/h where the pitch tops out
    float hardHit = 18;    // km/h
    sc::AssetRef loop{"sounds/engine.wav"};
    sc::AssetRef skid{"sounds/skid.wav"};
    sc::AssetRef splash{"sounds/splash.wav"};
    sc::AssetRef thud{"sounds/thud.wav"};

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(sc::Object& other) override;
    void OnCollisionEnter(sc::Object& other) override;

    // Where pitch and volume head for at a speed (km/h, either way) and throttle (0..1).
    float targetPitch(float speedKmh, float throttle) const;
    float targetVolume(float speedKmh, float throttle) const;

private:
    void playOnce(const sc::AssetRef& clip, double& nextAllowed, double gap);
    double nextSkid_ = 0, nextThud_ = 0, nextSplash_ = 0;
    float lastKmh_ = 0;  // the body's speed in the last frame, before a hit slowed it
};

// The countdown's beep: one for each of its last five seconds (the number shown
// being 5, 4, 3, 2 or 1), played as if from `from`.
constexpr const char* kCountdownBeep = "sounds/countdown.wav";
void countdownBeep(int secondsShown, const sc::Object& from);

void registerSoundTypes(sc::TypeRegistry& r);
