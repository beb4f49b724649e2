// The debug log: lines read by index from a mark, each kept as one line
// whatever it quotes, the echo and the listeners hearing every line (the echo in
// the log's own order, from many writing threads at once), and listeners that
// may use the log themselves.
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/utf8.h"

using sc::Log;
using sc::LogLevel;
using sc::LogLine;

namespace {

std::vector<std::string> texts(const std::vector<LogLine>& lines) {
    std::vector<std::string> out;
    for (const LogLine& l : lines) out.push_back(l.text);
    return out;
}

TEST(LogTest, LinesAreReadByIndexFromAMark) {
    Log::clear();
    EXPECT_EQ(Log::size(), 0u);
    Log::info("one");
    const std::size_t mark = Log::size();
    Log::warning("two");
    Log::error("three");
    Log::write(LogLevel::Info, "four");
    const auto after = Log::since(mark);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(texts(after), (std::vector<std::string>{"two", "three", "four"}));
    EXPECT_EQ(after[0].level, LogLevel::Warning);
    EXPECT_EQ(after[1].level, LogLevel::Error);
    EXPECT_EQ(after[2].level, LogLevel::Info);
    EXPECT_EQ(Log::since(0).size(), 4u);
    EXPECT_TRUE(Log::since(4).empty());
    EXPECT_TRUE(Log::since(400).empty());
    Log::clear();
    EXPECT_EQ(Log::size(), 0u);
    EXPECT_TRUE(Log::since(mark).empty());
}

TEST(LogTest, ALineQuotingControlsStaysOneLineForTheLogTheEchoAndTheListeners) {
    Log::clear();
    std::string echoed, heard;
    Log::setEcho([&](const LogLine& l) { echoed = l.text; });
    const int id = Log::addListener([&](const LogLine& l) { heard = l.text; });
    const std::string quoted = "Download failed: \"a\nFAKE LINE\x1b[2J\xff\"";
    Log::warning(quoted);
    Log::setEcho(nullptr);
    Log::removeListener(id);
    const std::string kept = Log::since(0).at(0).text;
    EXPECT_EQ(kept, sc::escapeControls(quoted));
    EXPECT_EQ(kept.find_first_of("\n\r\x1b"), std::string::npos) << kept;
    EXPECT_EQ(echoed, kept);
    EXPECT_EQ(heard, kept);
}

TEST(LogTest, EchoAndListenersHearEveryLineFromManyThreads) {
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    Log::clear();
    std::vector<std::string> echoed;  // under the log's lock
    std::mutex heardMutex;
    std::vector<std::string> heard;
    Log::setEcho([&](const LogLine& l) { echoed.push_back(l.text); });
    const int id = Log::addListener([&](const LogLine& l) {
        std::lock_guard lock(heardMutex);
        heard.push_back(l.text);
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) Log::info(std::to_string(t) + ":" + std::to_string(i));
        });
    for (auto& w : writers) w.join();
    Log::setEcho(nullptr);
    Log::removeListener(id);
    Log::info("after");

    const auto lines = texts(Log::since(0));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kEach + 1));
    EXPECT_EQ(echoed, std::vector<std::string>(lines.begin(), lines.end() - 1)) << "the echo runs in the log's order";
    std::vector<int> next(kThreads, 0);
    bool inOrder = true;
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
        const int t = std::stoi(lines[k]);
        inOrder = inOrder && lines[k] == std::to_string(t) + ":" + std::to_string(next[t]++);
    }
    EXPECT_TRUE(inOrder) << "each writer's lines in the order it wrote them";
    auto sortedHeard = heard;
    auto sortedLines = std::vector<std::string>(lines.begin(), lines.end() - 1);
    std::sort(sortedHeard.begin(), sortedHeard.end());
    std::sort(sortedLines.begin(), sortedLines.end());
    EXPECT_EQ(sortedHeard, sortedLines) << "a listener hears every line once, and none once removed";
}

// A listener runs outside the log's lock: it may read the log and write to it.
TEST(LogTest, AListenerMayUseTheLogItself) {
    Log::clear();
    std::size_t seenSize = 0;
    const int id = Log::addListener([&](const LogLine& l) {
        if (l.text != "ping") return;
        seenSize = Log::size();
        Log::info("pong");
    });
    std::promise<void> wrote;
    auto done = wrote.get_future();
    std::thread writer([&] {
        Log::info("ping");
        wrote.set_value();
    });
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        writer.detach();
        FAIL() << "a listener using the log blocks the writer";
    }
    writer.join();
    Log::removeListener(id);
    EXPECT_EQ(seenSize, 1u);
    EXPECT_EQ(texts(Log::since(0)), (std::vector<std::string>{"ping", "pong"}));
}

}  // namespace
