#pragma once
// Registration of the cargo mode's component types (menu, level set-up,
// triggers, scene helpers) and of the engine pieces only this mode uses.
#include "engine/scene/reflection.h"

namespace cargo {
void registerCargoTypes(sc::TypeRegistry& r);
}
