/*
 * Merges focus and minimise events into one away flag and reports only its changes: true on
 * leaving, false on returning, nothing when returning to a full-screen ad.
 */
#include "frontend/app_focus.h"

namespace frontend {

std::optional<bool> AppFocus::change(WindowChange c, bool fullScreenAdUp) {
    switch (c) {
        case WindowChange::FocusLost: focused_ = false; break;
        case WindowChange::FocusGained: focused_ = true; break;
        case WindowChange::Minimised: minimised_ = true; break;
        case WindowChange::Restored: minimised_ = false; break;
    }
    bool away = !focused_ || minimised_;
    // Minimising and then losing focus reports once.
    if (away == away_) return std::nullopt;
    away_ = away;
    if (away) return true;
    if (fullScreenAdUp) return std::nullopt;
    return false;
}

}  // namespace frontend
