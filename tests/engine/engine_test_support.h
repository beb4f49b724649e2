/*
 * Lets a test load a scene, step the engine and check which lifecycle calls were made, in what
 * order. The recording component appends each call to one shared journal, which SetUp empties
 * before every test. A test normally calls loadText first, then frames, then compares the journal
 * or looks up an object by name.
 */
#pragma once
// A bare engine with a few recording components, for engine unit tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_file.h"
#include "engine/sequence/sequence.h"

namespace enginetest {

// Every lifecycle call lands here as "name.Call".
inline std::vector<std::string>& journal() {
    // An inline function's static is one object across all source files, so components and tests
    // see the same vector.
    static std::vector<std::string> j;
    return j;
}

class Recorder : public sc::Component {
public:
    std::string label = "r";
    int value = 0;
    void Awake() override { journal().push_back(label + ".Awake"); }
    void OnEnable() override { journal().push_back(label + ".OnEnable"); }
    void OnDisable() override { journal().push_back(label + ".OnDisable"); }
    void Start() override { journal().push_back(label + ".Start"); }
    void Update() override { journal().push_back(label + ".Update"); }
    void OnApplicationPause(bool p) override { journal().push_back(label + (p ? ".Pause" : ".Resume")); }
    void OnDestroy() override { journal().push_back(label + ".OnDestroy"); }
    void Poke() { journal().push_back(label + ".Poke"); }
    // Writes no journal line; the sum in value is the only trace of the call.
    void Add(int n) { value += n; }
};

void registerTestTypes();

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void loadText(const std::string& json);
    // Every tick gets the same slot, so frames(30) hands the engine 30 * 1/60 = 0.5 in total.
    void frames(int n, double slot = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine->tick(slot);
    }
    sc::Object* find(const std::string& name) { return engine->world().findAny(name); }
    std::unique_ptr<sc::Engine> engine;
    std::filesystem::path dir;
};

}  // namespace enginetest
