#include "game/cargo/guide_arrow.h"
#include "game/cargo/cargo_types.h"

#include "engine/input/input.h"
#include "engine/render/material.h"
#include "game/cargo/level_setup.h"
#include "game/cargo/level_triggers.h"
#include "game/cargo/menu_widgets.h"
#include "game/cargo/scene_helpers.h"
#include "game/cargo/tractor_backdrop.h"
#include "game/cargo/ui_script.h"

namespace cargo {

void registerCargoTypes(sc::TypeRegistry& r) {
    sc::registerMaterialTypes(r);
    sc::Input::reset();  // a session starts with every axis at rest
    registerUiScriptType(r);
    registerMenuWidgetTypes(r);
    registerTractorBackdropType(r);
    registerLevelSetupTypes(r);
    registerLevelTriggerTypes(r);
    registerCargoSceneHelpers(r);
    registerGuideArrowType(r);
}

}  // namespace cargo
