/*
 * Passes each handler's argument unchanged to the engine, with no range check here, and binds the
 * handlers to the names by which scene data can call them.
 */
#include "game/state/debug_tools.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"

void DebugTools::SetTimeScale(float scale) { sc::engine().setTimeScale(scale); }

void DebugTools::SetVolume(float volume) { sc::engine().audio().setVolume(volume); }

void DebugTools::LogLine(std::string text) { sc::Log::info(text); }

void registerDebugTypes(sc::TypeRegistry& r) {
    r.add<DebugTools>("DebugTools")
        .handler("SetTimeScale", &DebugTools::SetTimeScale)
        .handler("SetVolume", &DebugTools::SetVolume)
        .handler("LogLine", &DebugTools::LogLine);
}
