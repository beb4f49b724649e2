// Leaving the window sends the app to the background; coming back returns it,
// unless a full-screen ad holds it there.
#include <gtest/gtest.h>

#include "frontend/app_focus.h"

namespace {

using frontend::AppFocus;
using frontend::WindowChange;
using Want = std::optional<bool>;

// A request of true sends the app to the background, false brings it back and an empty one asks
// for nothing.
TEST(AppFocus, TheWindowsStateDecidesTheAppsPlace) {
    struct Step {
        WindowChange change;
        bool adUp;
        Want request;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Focus and minimising count separately: after both, regaining focus alone asks nothing, and
    // only the restore brings the app back. In the ad case the return is held back while the ad is
    // up, yet the next loss of focus asks for the background again.
    const Case cases[] = {
        {"focus lost and back", {{WindowChange::FocusLost, false, true}, {WindowChange::FocusGained, false, false}}},
        {"minimised and restored", {{WindowChange::Minimised, false, true}, {WindowChange::Restored, false, false}}},
        {"minimising an unfocused window asks nothing more",
         {{WindowChange::FocusLost, false, true},
          {WindowChange::Minimised, false, {}},
          {WindowChange::FocusGained, false, {}},  // still minimised
          {WindowChange::Restored, false, false}}},
        {"a repeated event asks nothing", {{WindowChange::FocusGained, false, {}}, {WindowChange::Restored, false, {}}}},
        {"an ad on screen keeps the app in the background",
         {{WindowChange::FocusLost, false, true}, {WindowChange::FocusGained, true, {}}, {WindowChange::FocusLost, false, true}}},
    };
    for (const Case& c : cases) {
        // A new object for each case, since its answer depends on the changes it has seen before.
        AppFocus f;
        int i = 0;
        for (const Step& s : c.steps) {
            EXPECT_EQ(f.change(s.change, s.adUp), s.request) << c.name << ", step " << i;
            ++i;
        }
    }
}

}  // namespace
