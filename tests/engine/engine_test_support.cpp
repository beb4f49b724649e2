/*
 * Gives each test a fresh engine on its own data folder: SetUp registers the types before the
 * engine is built, and loadText replaces the loaded scene with one parsed from a JSON string.
 */
#include "engine/engine_test_support.h"

#include "engine/io/data_dir.h"

namespace enginetest {

void registerTestTypes() {
    auto& r = sc::TypeRegistry::instance();
    sc::registerEngineTypes(r);
    r.add<Recorder>("Recorder")
        .field("label", &Recorder::label)
        .field("value", &Recorder::value)
        .handler("Poke", &Recorder::Poke)
        .handler("Add", &Recorder::Add);
}

void EngineTest::SetUp() {
    registerTestTypes();
    dir = sc::makeTempDataDir();
    engine = std::make_unique<sc::Engine>(sc::EngineConfig{SANDCREST_CONTENT_DIR, dir});
    journal().clear();
    sc::Log::clear();
}

void EngineTest::TearDown() {
    // The engine goes before its folder does, and the error code keeps a failed delete from
    // throwing.
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

void EngineTest::loadText(const std::string& json) {
    sc::SceneError err;
    auto desc = sc::parseScene(json, "test.json", err);
    // ASSERT leaves only this function: on a parse error the old scene stays loaded and the
    // calling test carries on.
    ASSERT_TRUE(desc) << err.message();
    engine->world().unloadScene();
    engine->instantiate(*desc);
}

}  // namespace enginetest
