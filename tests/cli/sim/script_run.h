#pragma once
// A temporary folder for scenario scripts, and a run of one script through the
// runner on the real content, quietly; `prepare` may add to the runner's tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "cli/sim/runner.h"
#include "engine/io/data_dir.h"

namespace clitest {

class ScriptRunTest : public ::testing::Test {
protected:
    void SetUp() override { dir = sc::makeTempDataDir(); }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // The runner's exit code.
    int run(const std::string& script, const std::function<void(cli::Runner&)>& prepare = {}) {
        const std::filesystem::path path = dir / "s.scn";
        std::ofstream(path) << script;
        cli::RunnerOptions o;
        o.contentDir = SANDCREST_CONTENT_DIR;
        o.quiet = true;
        cli::Runner runner(o);
        if (prepare) prepare(runner);
        return runner.run({path.string()});
    }
    std::filesystem::path dir;
};

}  // namespace clitest
