// The analytics tests' fixture: a game session whose simulated analytics SDK
// records what was sent, read back as "name" or "name{parameter=value}".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/analytics/firebase_setup.h"
#include "support/game_fixture.h"

namespace analytics_test {

using testing_support::GameFixture;

class FirebaseSetupTest : public GameFixture {
protected:
    FirebaseSetup* setup() { return find("Firebase")->getComponent<FirebaseSetup>(); }
    std::vector<std::string> eventNames() {
        std::vector<std::string> out;
        for (auto& e : session->analytics().events()) out.push_back(e.parameter ? e.name + "{" + *e.parameter + "=" + std::to_string(e.value) + "}" : e.name);
        return out;
    }
    bool logged(sc::LogLevel level, const std::string& text) {
        for (auto& l : sc::Log::since(0))
            if (l.level == level && l.text == text) return true;
        return false;
    }
};

}  // namespace analytics_test
