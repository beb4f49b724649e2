#pragma once
// Types shared by the ad facade and its callers that need neither the engine nor
// an ads SDK.
#include <functional>

// The reward callback handed to a rewarded show (`MediationHandler::RewardUserDelegate`):
// no arguments, no result. The ad manager calls the latest one once, on the game
// thread, when the user has earned the reward.
using RewardUserDelegate = std::function<void()>;
