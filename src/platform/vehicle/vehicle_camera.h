#pragma once
// The kit's player camera: follows its vehicle from behind (chase), from the
// bonnet (hood) or from high and far behind (far). Without a followed vehicle
// it stays where it is. Enabling it makes it the kit's active player camera.
// The chase view sits high and well back and looks at a point ahead of the
// vehicle (chaseLookAhead metres on, chaseLookHeight up), so the vehicle sits in
// the lower third of the picture and the road ahead fills the rest; the far view
// looks at the vehicle itself.
#include "engine/scene/component.h"
#include "platform/vehicle_kit.h"

namespace sc {

class VehicleCamera : public Component {
public:
    Handle<Object> playerVehicle;  // the followed vehicle
    CameraView view = CameraView::Chase;
    float chaseDistance = 9, chaseHeight = 4.2f;
    float chaseLookAhead = 14, chaseLookHeight = 1.5f;
    float farDistance = 15, farHeight = 7;
    Vec3 hoodOffset{0, 1.5f, 0.6f};
    float smoothing = 6;  // how fast the chase views catch up, per second

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void nextView();
    // Jumps to the view's pose at once (also when the view changes).
    void snap();

private:
    void follow(float blend);
};

}  // namespace sc
