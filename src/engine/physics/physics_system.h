#pragma once
// What the engine's frame loop asks of physics: one fixed step at a time. The
// Engine holds one (Engine::setPhysics); PhysicsWorld is the Bullet one.
namespace sc {

class PhysicsSystem {
public:
    virtual ~PhysicsSystem() = default;
    // One fixed step of `dt` scaled seconds, then its contact callbacks.
    virtual void step(float dt) = 0;
};

}  // namespace sc
