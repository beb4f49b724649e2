/*
 * Holds named axis values in one shared map and delivers drag reports to an object's components.
 * The map has no lock, so calls must not overlap between threads.
 */
#include "engine/input/input.h"

#include <map>

#include "engine/physics/physics.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace sc {

namespace {

// The transparent comparison lets find() take a string_view without building a string.
std::map<std::string, float, std::less<>>& axes() {
    static std::map<std::string, float, std::less<>> a;
    return a;
}

bool hasEnabledCollider(const Object& o) {
    for (const auto& c : o.components()) {
        auto* col = dynamic_cast<const Collider*>(c.get());
        if (col && col->enabled()) return true;
    }
    return false;
}

}  // namespace

float Input::getAxis(std::string_view name) {
    auto it = axes().find(name);
    return it == axes().end() ? 0.0f : it->second;
}

void Input::setAxis(std::string_view name, float value) {
    auto it = axes().find(name);
    if (it == axes().end()) axes().emplace(std::string(name), value);
    else it->second = value;
}

void Input::reset() { axes().clear(); }

bool Input::dragOver(Object& target) {
    if (!target.activeInHierarchy() || target.destroyPending() || !hasEnabledCollider(target)) return false;
    // Collect first: a handler may add or remove components.
    std::vector<Handle<Component>> handlers;
    for (const auto& c : target.components())
        if (c->enabled() && dynamic_cast<DragHandler*>(c.get())) handlers.emplace_back(c.get());
    for (auto& h : handlers) {
        Component* c = h.get();
        // Checked again because an earlier handler may have destroyed or disabled this component.
        if (!c || !c->isActiveAndEnabled()) continue;
        World::guarded("OnMouseDrag", *c, [c] { dynamic_cast<DragHandler*>(c)->OnMouseDrag(); });
    }
    // True means the object could be dragged over, even if it has no handler.
    return true;
}

}  // namespace sc
