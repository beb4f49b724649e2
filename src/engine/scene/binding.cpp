/*
 * Runs an event's scene bindings in order, then its run-time listeners, handing on the widget's
 * value.
 */
#include "engine/scene/binding.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"

namespace sc {

void Event::fire(const Value& widgetValue) const {
    // Copy first: a handler may change the bindings or load a scene.
    std::vector<Binding> calls = bindings;
    auto fns = listeners;
    for (const Binding& b : calls) {
        // The handle is resolved at the binding's turn, so a target lost during an earlier call is
        // noticed here.
        Object* o = b.target.get();
        if (!o) {
            Log::warning("UI binding skipped: its target object is gone");
            continue;
        }
        Component* c = o->getComponent(b.type->type);
        if (!c) {
            Log::warning("UI binding skipped: " + o->name + " has no " + b.type->name);
            continue;
        }
        // hasArg decides, not the content of arg, so a fixed argument wins over the widget's
        // value.
        const Value& arg = b.hasArg ? b.arg : widgetValue;
        // Each call has its own try, so a std::exception from one does not stop those after it.
        try {
            b.handler->call(*c, arg);
        } catch (const std::exception& e) {
            Log::error("Exception in " + b.type->name + "." + b.handler->name + ": " + e.what());
        }
    }
    for (auto& fn : fns) {
        try {
            fn(widgetValue);
        } catch (const std::exception& e) {
            Log::error(std::string("Exception in a UI listener: ") + e.what());
        }
    }
}

}  // namespace sc
