#pragma once
// The kit's own bookkeeping, shared by its components (not for the game).
namespace sc {
class VehicleCamera;
class VehicleController;
namespace kit_registry {
void cameraEnabled(VehicleCamera& c);
void cameraDisabled(VehicleCamera& c);
void vehicleEnabled(VehicleController& v);
void vehicleDisabled(VehicleController& v);
}  // namespace kit_registry
}  // namespace sc
