#pragma once
// What the engine's frame loop asks of physics: one fixed step at a time. The
// Engine holds one (Engine::setPhysics); PhysicsWorld is the Bullet one.
#include <cstddef>

namespace sc {

class PhysicsSystem {
public:
    virtual ~PhysicsSystem() = default;
    // One fixed step of `dt` scaled seconds, then its contact callbacks.
    virtual void step(float dt) = 0;
    // Between scenes: gives back what the last scene grew and the next need not
    // keep; returns the bytes given back.
    virtual std::size_t releaseUnusedMemory() { return 0; }
};

}  // namespace sc
