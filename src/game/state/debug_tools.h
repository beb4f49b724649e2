#pragma once
// Developer tools for the "Lab" scene: handlers a tester can reach from a
// button or a script to put the engine into states the game reaches in play
// (a near-stopped time scale, silence), without going through a whole level.
#include "engine/scene/component.h"

class DebugTools : public sc::Component {
public:
    void SetTimeScale(float scale);
    void SetVolume(float volume);
    void LogLine(std::string text);
};

void registerDebugTypes(sc::TypeRegistry& r);
