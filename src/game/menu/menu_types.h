#pragma once
// Registration of the main menu's component types (MainMenu) and of the
// analytics start-up (FirebaseSetup), for game::registerGameTypes.
namespace sc {
class TypeRegistry;
}

void registerMenuTypes(sc::TypeRegistry& r);
