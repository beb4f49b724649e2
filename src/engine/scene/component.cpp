#include "engine/scene/component.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/sequence/scheduler.h"

namespace sc {

Component::~Component() {
    // object_ stays null until an owner is set, and then there is no world to tell.
    if (object_) object_->world().forget(*this);
}

Handle<Object> Component::objectHandle() const { return Handle<Object>(object_); }

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

void Component::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    // Under an inactive object only the flag changes, and the world is not involved.
    if (!object_->activeInHierarchy()) return;
    World& w = object_->world();
    if (e) {
        w.beginBatch();
        w.pendingWake_.push_back(this);
        w.endBatch();
    } else {
        w.disable(*this);
    }
}

SequenceId Component::startSequence(Sequence seq, std::string name) {
    // Tests the object alone, so a disabled component on an active object can still start a
    // sequence.
    if (!object_->activeInHierarchy()) {
        Log::warning("Sequence " + (name.empty() ? std::string("(unnamed)") : name) +
                     " could not be started: " + object_->name + " is inactive");
        return {};
    }
    return Scheduler::current().start(std::move(seq), this, std::move(name));
}

void Component::stopSequence(std::string_view name) { Scheduler::current().stopByName(this, name); }
void Component::stopAllSequences() { Scheduler::current().stopAllOf(this); }
void Component::invoke(std::string_view method, float seconds) {
    Scheduler::current().invoke(this, std::string(method), seconds);
}
void Component::cancelInvoke(std::string_view method) { Scheduler::current().cancelInvoke(this, method); }

void Component::runInvoke(const std::string& method) {
    const HandlerInfo* h = TypeRegistry::handler(type(), method);
    if (!h || h->arg != ArgKind::None) {
        Log::error("Invoke: " + type().name + " has no method " + method);
        return;
    }
    try {
        h->call(*this, Value{});
    } catch (const std::exception& ex) {
        Log::error("Exception in " + type().name + "." + method + ": " + ex.what());
    }
}

}  // namespace sc
