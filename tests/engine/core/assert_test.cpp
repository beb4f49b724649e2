// A programmer's mistake stops the program, in release builds too, with the
// place, the condition and what was meant; a condition that holds is
// evaluated once and the program goes on.
#include "engine/core/assert.h"

#include <gtest/gtest.h>

namespace {

TEST(AssertDeathTest, AFailedAssertStopsTheProgramSayingWhereAndWhat) {
    const int wheels = 3;
    EXPECT_DEATH(SC_ASSERT(wheels == 4, "a truck has four wheels"),
                 "assert_test\\.cpp:[0-9]+: assertion failed: wheels == 4 \\(a truck has four wheels\\)");
    int evaluated = 0;
    SC_ASSERT(++evaluated == 1, "evaluated once");
    EXPECT_EQ(evaluated, 1);
}

}  // namespace
