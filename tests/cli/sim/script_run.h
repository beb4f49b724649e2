#pragma once
// A temporary folder for scenario scripts, and a run of one script through the
// runner on the real content, quietly; `prepare` (or the fixture's `prepareRunner`,
// where a run names none) may add to the runner's tables. What the run printed
// (its failed expectations, its summary) is kept in `out`.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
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
        testing::internal::CaptureStdout();
        int code = 0;
        {
            cli::Runner runner(o);
            if (prepare) prepare(runner);
            else if (prepareRunner) prepareRunner(runner);
            code = runner.run({path.string()});
        }
        out = testing::internal::GetCapturedStdout();
        return code;
    }
    // The exit code, and that the output holds every fragment (a failed
    // expectation's line, the closing "N passed, N failed").
    ::testing::AssertionResult runSays(const std::string& script, int code,
                                       std::initializer_list<std::string> fragments,
                                       const std::function<void(cli::Runner&)>& prepare = {}) {
        const int got = run(script, prepare);
        bool all = got == code;
        std::string wanted;
        for (const std::string& f : fragments) {
            all = all && out.find(f) != std::string::npos;
            wanted += " \"" + f + "\"";
        }
        if (all) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "exit " << got << " (wanted " << code << " and" << wanted << ") for\n"
                                             << script << "printed:\n" << out;
    }
    ::testing::AssertionResult runSays(const std::string& script, int code, const std::string& fragment,
                                       const std::function<void(cli::Runner&)>& prepare = {}) {
        return runSays(script, code, {fragment}, prepare);
    }
    // A table case: a script, its exit code, a line it must print and, where
    // more than one line checks, the closing "N passed, N failed".
    struct Case {
        const char* name;
        const char* text;
        int code;
        const char* fragment;
        const char* summary = "";
    };
    ::testing::AssertionResult runSays(const Case& c, const std::string& before = {}) {
        return runSays(before + c.text, c.code, {c.fragment, c.summary});
    }
    std::filesystem::path dir;
    std::string out;
    std::function<void(cli::Runner&)> prepareRunner;
};

}  // namespace clitest
