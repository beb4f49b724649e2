#pragma once
// A UI event binding: "call handler H of component type T on object O", with a
// fixed argument from the scene file, or the widget's own value (a slider's
// float, an input field's text) when the handler takes that kind and no fixed
// argument is given. Widgets also accept listeners added at run time.
#include <functional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/scene/value.h"

namespace sc {

class Object;
struct TypeInfo;
struct HandlerInfo;

struct Binding {
    Handle<Object> target;
    const TypeInfo* type = nullptr;
    const HandlerInfo* handler = nullptr;
    Value arg;             // monostate: use the widget's value, if any
    bool hasArg = false;
};

struct Event {
    std::vector<Binding> bindings;                        // from the scene
    std::vector<std::function<void(const Value&)>> listeners;  // added at run time

    // Calls every binding, then every listener. A binding whose target is gone
    // is skipped with a warning; an exception in a handler is logged.
    void fire(const Value& widgetValue = {}) const;
    void addListener(std::function<void(const Value&)> fn) { listeners.push_back(std::move(fn)); }
    void removeAllListeners() { listeners.clear(); }
};

}  // namespace sc
