// The process-wide ad flags and their reset to the start-up values.
#include <gtest/gtest.h>

#include "game/ads/constantss.h"

namespace {

class ConstantssTest : public ::testing::Test {
protected:
    void TearDown() override { Constantss::ResetStatics(); }
};

TEST_F(ConstantssTest, ResetStaticsRestoresTheStartUpDefaults) {
    Constantss::adsRemoteConfigStatus = "0";
    Constantss::isAdPlaying = true;
    Constantss::isGamePaused = true;
    Constantss::showInterstitial = false;
    Constantss::ResetStatics();
    EXPECT_EQ(Constantss::adsRemoteConfigStatus, "1");
    EXPECT_FALSE(Constantss::isAdPlaying);
    EXPECT_FALSE(Constantss::isGamePaused);
    EXPECT_TRUE(Constantss::showInterstitial);
}

}  // namespace
