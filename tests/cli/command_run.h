#pragma once
// Runs the real `sandcrest` binary as a user's shell would, with no display, in
// a temporary folder that holds the scripts and a data folder: for tests of what
// the process as a whole does (its streams, its exit code, the data folder it
// holds). Standard output and standard error are read apart.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/io/data_dir.h"

namespace clitest {

inline std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline long lineCount(const std::string& s) { return std::count(s.begin(), s.end(), '\n'); }

struct CommandRun {
    int code = -1;  // -1: not a normal exit
    std::string out, err;
};

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = sc::makeTempDataDir();
        data = dir / "data";
        std::filesystem::create_directory(data);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string script(const std::string& name, const std::string& text) {
        const std::filesystem::path p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
    // `sandcrest ARGS` with no display; stdout to `stdoutTo` (a file of its own by default).
    CommandRun sandcrest(const std::string& args, const std::string& stdoutTo = "") {
        const std::filesystem::path out = dir / "out.txt", err = dir / "err.txt";
        const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY \"" SANDCREST_BINARY "\" " + args + " > " +
                                (stdoutTo.empty() ? out.string() : stdoutTo) + " 2> " + err.string();
        const int status = std::system(cmd.c_str());
        CommandRun r;
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = stdoutTo.empty() ? readText(out) : "";
        r.err = readText(err);
        return r;
    }
    // The exit status of `sh -c SCRIPT` with the binary as $0.
    static int shell(const std::string& script) {
        const std::string cmd = "sh -c '" + script + "' \"" SANDCREST_BINARY "\"";
        return std::system(cmd.c_str());
    }
    std::filesystem::path dir, data;
};

}  // namespace clitest
