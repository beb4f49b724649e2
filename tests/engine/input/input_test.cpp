// The input axes: zero until set, and back to zero after a reset.
#include "engine/input/input.h"

#include <gtest/gtest.h>

using sc::Input;

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::reset(); }
    void TearDown() override { Input::reset(); }
};

TEST_F(InputTest, AnAxisNeverSetReadsZero) {
    EXPECT_EQ(Input::getAxis("Mouse X"), 0.0f);
    Input::setAxis("Mouse X", 1.5f);
    EXPECT_EQ(Input::getAxis("Mouse X"), 1.5f);
    EXPECT_EQ(Input::getAxis("Mouse Y"), 0.0f);
    Input::reset();
    EXPECT_EQ(Input::getAxis("Mouse X"), 0.0f);
}

}  // namespace
