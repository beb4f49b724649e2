// The program's own command line: its help, its version, and a command it does
// not know, through the real `sandcrest` binary (each command's options are
// tested beside that command).
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/sandcrest_binary.h"

namespace {

using ProcessRun = testing_support::BinaryRun;
ProcessRun sandcrest(const std::string& args) { return testing_support::runSandcrest(args); }

TEST(Main, HelpDocumentsTheCommands) {
    ProcessRun main = sandcrest("--help");
    EXPECT_EQ(main.code, 0);
    for (const char* w : {"play", "sim", "prefs", "soak", "--data-dir", "--version"})
        EXPECT_NE(main.out.find(w), std::string::npos) << w;
    EXPECT_EQ(sandcrest("help").out, main.out);
    EXPECT_EQ(sandcrest("-h").out, main.out);
    ProcessRun bare = sandcrest("");
    EXPECT_EQ(bare.code, 2);
    EXPECT_EQ(bare.out, main.out);
    ProcessRun sim = sandcrest("sim --help");
    for (const char* w : {"--seed", "--fps", "--quiet", "--stats", "until CHECK", "log-order", "@player"})
        EXPECT_NE(sim.out.find(w), std::string::npos) << w;
    // Every command answers --help, -h and `help COMMAND` alike, each with its own options.
    struct {
        const char* command;
        const char* option;
    } commands[] = {{"sim", "--fps N"}, {"prefs", "--data-dir D"}, {"soak", "--kills N"}, {"play", "--verbose"}};
    for (auto& c : commands) {
        const std::string name = c.command;
        ProcessRun help = sandcrest(name + " --help");
        EXPECT_EQ(help.code, 0) << name << help.out;
        EXPECT_NE(help.out.find("Usage: sandcrest " + name + " [OPTIONS]"), std::string::npos) << help.out;
        EXPECT_NE(help.out.find(c.option), std::string::npos) << help.out;
        EXPECT_EQ(sandcrest(name + " -h").out, help.out) << name;
        ProcessRun viaHelp = sandcrest("help " + name);
        EXPECT_EQ(viaHelp.code, 0) << name;
        EXPECT_EQ(viaHelp.out, help.out) << name;
    }
}

TEST(Main, VersionIsOneLine) {
    ProcessRun v = sandcrest("--version");
    EXPECT_EQ(v.code, 0);
    EXPECT_TRUE(std::regex_match(v.out, std::regex("sandcrest [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << v.out;
}

TEST(Main, ACommandItDoesNotKnowIsRefusedWithExitCodeTwoAndOneLine) {
    struct {
        const char* args;
        const char* reason;
    } cases[] = {
        {"frob", "sandcrest: unknown command \"frob\""},
        {"--frob", "sandcrest: "},
        {"help frob", "sandcrest: no command is named \"frob\""},
    };
    for (auto& c : cases) EXPECT_TRUE(testing_support::refusedInOneLine(c.args, c.reason));
}

}  // namespace
