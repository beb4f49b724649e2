// Reading the stand-ins' records back from a mark.
#include "platform/sim/recorded.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RecordedSince, GivesTheRecordsFromTheMarkOnAndNoneAtOrPastTheEnd) {
    const std::vector<std::string> all = {"a", "b", "c"};
    const std::pair<std::size_t, std::vector<std::string>> cases[] = {
        {0, {"a", "b", "c"}}, {1, {"b", "c"}}, {2, {"c"}}, {3, {}}, {4, {}}, {static_cast<std::size_t>(-1), {}},
    };
    for (const auto& [from, want] : cases) EXPECT_EQ(sc::recordedSince(all, from), want) << from;
    EXPECT_TRUE(sc::recordedSince(std::vector<int>{}, 0).empty());
}

}  // namespace
