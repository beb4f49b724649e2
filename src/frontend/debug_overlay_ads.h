#pragma once
// The mediation inspector's window in the debug overlay: draws a
// MediationSnapshot (game/ads/mediation_inspector.h) with Dear ImGui tables.
#include "game/ads/mediation_inspector.h"

namespace frontend {

// Between ImGui::Begin and ImGui::End of the inspector's window.
void drawMediationInspector(const MediationSnapshot& s);

}  // namespace frontend
