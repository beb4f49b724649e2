#pragma once
// The mediation debugger's window in the debug overlay: draws a
// MediationSnapshot (game/ads/mediation_debugger.h) with Dear ImGui tables.
#include "game/ads/mediation_debugger.h"

namespace frontend {

// Between ImGui::Begin and ImGui::End of the debugger's window.
void drawMediationDebugger(const MediationSnapshot& s);

}  // namespace frontend
