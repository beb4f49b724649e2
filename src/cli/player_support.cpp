#include "cli/player_support.h"

#include <stdexcept>

#include "cli/sim/runner.h"

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"

namespace cli {

std::optional<sc::Value> fieldOf(sc::Component* c, const char* name) {
    if (!c) return std::nullopt;
    const sc::FieldInfo* f = sc::TypeRegistry::field(c->type(), name);
    if (!f || f->isList) return std::nullopt;
    return f->get(c, 0);
}

bool boolField(sc::Component* c, const char* name, bool fallback) {
    auto v = fieldOf(c, name);
    const bool* b = v ? std::get_if<bool>(&*v) : nullptr;
    return b ? *b : fallback;
}

bool objectFieldVisible(sc::Component* c, const char* name) {
    auto v = fieldOf(c, name);
    const auto* h = v ? std::get_if<sc::Handle<sc::Object>>(&*v) : nullptr;
    sc::Object* o = h ? h->get() : nullptr;
    return o && o->activeInHierarchy();
}

sc::Component* liveInstance(const char* type) {
    const sc::TypeInfo* t = sc::TypeRegistry::instance().find(type);
    const sc::FieldInfo* f = t ? sc::TypeRegistry::staticField(*t, "ins") : nullptr;
    if (!f) return nullptr;
    sc::Value v = f->get(nullptr, 0);
    const auto* h = std::get_if<sc::Handle<sc::Object>>(&v);
    sc::Object* o = h ? h->get() : nullptr;
    return o ? o->getComponent(t->type) : nullptr;
}

std::uint64_t idOf(const sc::Handled* h) {
    return h ? (static_cast<std::uint64_t>(h->handleIndex()) << 32) | h->handleGeneration() : 0;
}

void runCommand(Runner& runner, const std::string& name, std::initializer_list<const char*> words) {
    auto it = runner.extensions().commands.find(name);
    if (it == runner.extensions().commands.end())
        throw std::runtime_error("the runner has no \"" + name + "\" command");
    Args args;
    for (const char* w : words) args.push_back(Token{w, false});
    it->second(runner, args);
}

}  // namespace cli
