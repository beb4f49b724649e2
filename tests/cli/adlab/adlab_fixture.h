#pragma once
// A scratch folder for the ad lab's tests, runs of the real `sandcrest adlab`,
// and the rows file such a run writes read back. Shared by the tests of the
// command and of the session player, model and report it is built from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/adlab/session_row.h"
#include "support/sandcrest_binary.h"

namespace adlab_testing {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline std::vector<cli::adlab::SessionRow> readRows(const fs::path& p) {
    std::vector<cli::adlab::SessionRow> rows;
    std::istringstream in(slurp(p));
    std::string line, why;
    while (std::getline(in, line)) {
        auto r = cli::adlab::fromJsonLine(line, why);
        EXPECT_TRUE(r) << why;
        if (r) rows.push_back(*r);
    }
    return rows;
}

class Adlab : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sandcrest-adlab-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string file(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    testing_support::BinaryRun adlab(const std::string& args) { return testing_support::runSandcrest("adlab " + args); }
    fs::path dir;
};

}  // namespace adlab_testing
