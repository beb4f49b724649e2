// The runner's `http serve` / `http fail`: what a script sets up is what the
// game's HTTP client answers, byte for byte (binary files included).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "cli/sim/runner.h"
#include "cli/sim/script_run.h"
#include "engine/io/data_dir.h"
#include "engine/io/http.h"

namespace {

namespace fs = std::filesystem;

sc::HttpResult fetch(const std::string& url) {
    auto req = sc::HttpClient::instance().get(url);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!req->done() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(req->done());
    return req->done() ? req->result() : sc::HttpResult{};
}

using SimHttpTest = clitest::ScriptRunTest;

TEST_F(SimHttpTest, ServedFilesAreAnsweredByteForByteAndFailuresWithTheirText) {
    std::string bytes;
    for (int round = 0; round < 2; ++round)
        for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    bytes += "\r\n\x1a\r";
    std::ofstream(dir / "icon.bin", std::ios::binary) << bytes;
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "sub" / "list.json", std::ios::binary) << "{\"Version\": 3}\n";

    ASSERT_EQ(run("http serve https://sandcrest.example/t/icon.png @icon.bin\n"
                  "http serve https://sandcrest.example/t/list.json @sub/list.json\n"
                  "http serve https://sandcrest.example/t/inline.json \"{\\\"Version\\\": 1}\"\n"
                  "http serve https://sandcrest.example/t/replaced \"first\"\n"
                  "http fail https://sandcrest.example/t/replaced \"no route to host\"\n"
                  "expect scene 0\n"),
              0);

    const auto icon = fetch("https://sandcrest.example/t/icon.png");
    EXPECT_TRUE(icon.ok);
    EXPECT_EQ(icon.body.size(), bytes.size());
    EXPECT_EQ(icon.body, bytes);
    EXPECT_EQ(fetch("https://sandcrest.example/t/list.json").body, "{\"Version\": 3}\n");
    EXPECT_EQ(fetch("https://sandcrest.example/t/inline.json").body, "{\"Version\": 1}");
    const auto replaced = fetch("https://sandcrest.example/t/replaced");
    EXPECT_FALSE(replaced.ok);
    EXPECT_EQ(replaced.error, "no route to host");
}

TEST_F(SimHttpTest, ANewRunStartsWithoutTheAnswersOfAnEarlierOne) {
    ASSERT_EQ(run("http fail http://127.0.0.1:9/t/x \"scripted\"\nexpect scene 0\n"), 0);
    EXPECT_EQ(fetch("http://127.0.0.1:9/t/x").error, "scripted");
    ASSERT_EQ(run("expect scene 0\n"), 0);
    EXPECT_NE(fetch("http://127.0.0.1:9/t/x").error, "scripted");
}

struct BadLine {
    const char* name;
    const char* line;
};

TEST_F(SimHttpTest, MalformedLinesStopTheScript) {
    const BadLine cases[] = {
        {"UnknownVerb", "http get https://a.example/ \"x\""},
        {"MissingBody", "http serve https://a.example/"},
        {"NotAnAddress", "http serve a.example/list.json \"x\""},
        {"OtherScheme", "http fail ftp://a.example/ \"x\""},
        {"EmptyError", "http fail https://a.example/ \"\""},
        {"MissingFile", "http serve https://a.example/ @nothing-here.bin"},
    };
    for (const BadLine& c : cases) EXPECT_EQ(run(std::string(c.line) + "\nexpect scene 0\n"), 2) << c.name;
}

}  // namespace
