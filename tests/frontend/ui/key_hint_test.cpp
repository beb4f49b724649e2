// The keys' hint: over the first arena level only, for its first seconds.
#include <gtest/gtest.h>

#include "frontend/ui/key_hint.h"

namespace {

TEST(KeyHint, ShowsOverTheFirstArenaLevelForItsFirstSeconds) {
    using frontend::KeyHint;
    struct Case {
        const char* scene;
        int level;
        double seconds;
        bool shows;
    };
    const Case cases[] = {
        {"Arena", 0, 0, true},
        {"Arena", 0, KeyHint::kSeconds - 0.1, true},
        {"Arena", 0, KeyHint::kSeconds, false},
        {"Arena", 1, 1, false},  // a later level: the player knows the keys
        {"Main", 0, 1, false},
        {"Gameplay", 0, 1, false},  // the cargo levels keep their own index
        {"Arena", 0, -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyHint::shows(c.scene, c.level, c.seconds), c.shows) << c.scene << " " << c.level << " " << c.seconds;
    EXPECT_NE(std::string(KeyHint::kText).find("W A S D"), std::string::npos);
}

}  // namespace
