#pragma once
// Runs the real `sandcrest` binary of this build, for tests of what a user types.
#include <gtest/gtest.h>

#include <string>

namespace testing_support {

struct BinaryRun {
    int code = -1;    // exit code; -1 when the process did not exit normally
    std::string out;  // stdout and stderr together
};

// `args` is appended to the quoted path of the binary as shell words.
BinaryRun runSandcrest(const std::string& args);
// The same, with shell words before the binary: commands that set up the shell
// ("ulimit -f 4;"), then a command that runs it ("timeout 60", "env -u DISPLAY").
BinaryRun runSandcrestAfter(const std::string& before, const std::string& args);
// A command line refused as malformed: exit code 2 and one line, which starts
// with `reason`.
::testing::AssertionResult refusedInOneLine(const std::string& args, const std::string& reason);

}  // namespace testing_support
