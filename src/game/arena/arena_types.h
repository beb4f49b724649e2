#pragma once
// Registration of the arena level's component types, with the physics and
// vehicle-kit types they stand on, for game::registerGameTypes.
namespace sc {
class TypeRegistry;
}

void registerArenaTypes(sc::TypeRegistry& r);
