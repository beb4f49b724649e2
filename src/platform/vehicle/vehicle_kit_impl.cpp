// The vehicle kit on the physics layer: the global settings, the camera
// registry, the autopilot's target sources, and the kit's component types.
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/kit_registry.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle_kit.h"

namespace sc {

// The kit's global settings, as static fields so a launch starts from the defaults
// and scripts can read them (VehicleKitSettings.mobileController).
class VehicleKitSettings : public Component {
public:
    static MobileController mobileController;
    static bool playerAutopilot;
    static AutopilotStyle playerAutopilotStyle;
};
MobileController VehicleKitSettings::mobileController = MobileController::TouchScreen;
bool VehicleKitSettings::playerAutopilot = false;
AutopilotStyle VehicleKitSettings::playerAutopilotStyle = AutopilotStyle::Careful;

namespace {

// Cameras in the order they were enabled, newest last. The handles do not own the cameras, so
// readers must allow for null. A function-local static is built on first use, which avoids
// depending on initialisation order between source files.
std::vector<Handle<VehicleCamera>>& cameras() {
    static std::vector<Handle<VehicleCamera>> list;
    return list;
}

// Enabled vehicles, in the order they were enabled (scene order within a scene).
std::vector<Handle<VehicleController>>& vehicles() {
    static std::vector<Handle<VehicleController>> list;
    return list;
}

// Finds the kit component an operation needs. A missing one is logged and returned as null; the
// callers then do nothing or answer with a default, such as zero inputs, speed 0 or the chase
// view.
template <class C>
C* componentOn(const Object& o, const char* what) {
    C* c = o.getComponent<C>();
    if (!c) Log::warning(o.path() + " carries no " + what + " of the vehicle kit");
    return c;
}

class Kit final : public VehicleKit {
public:
    void setMobileController(MobileController type) override { VehicleKitSettings::mobileController = type; }
    MobileController mobileController() const override { return VehicleKitSettings::mobileController; }

    // Maps the active control to -1..1 and ignores the others. A wheel at 135 degrees gives 0.5, a
    // tilt of -45 is held at -1, and both buttons together cancel to 0.
    float steeringFromControls(float wheelDegrees, float tiltDegrees, bool left, bool right) const override {
        // NaN would pass through std::clamp, so a bad sensor reading counts as centred.
        auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
        switch (VehicleKitSettings::mobileController) {
            case MobileController::SteeringWheel: return std::clamp(finite(wheelDegrees) / 270.0f, -1.0f, 1.0f);
            case MobileController::Gyro: return std::clamp(finite(tiltDegrees) / 30.0f, -1.0f, 1.0f);
            case MobileController::TouchScreen: return (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
        }
        return 0;
    }

    // The controller clamps the values and keeps them until the next call, so a front-end has to
    // send zeros to release the pedals.
    void setInputs(Object& vehicle, DriveInputs in) override {
        if (auto* v = componentOn<VehicleController>(vehicle, "VehicleController")) v->setInputs(in);
    }
    DriveInputs inputs(const Object& vehicle) const override {
        auto* v = componentOn<VehicleController>(vehicle, "VehicleController");
        return v ? v->inputs() : DriveInputs{};
    }
    float speed(const Object& vehicle) const override {
        auto* v = componentOn<VehicleController>(vehicle, "VehicleController");
        return v ? v->speed : 0.0f;
    }
    Object* playerVehicle() const override {
        // Scanned from the front, so the vehicle enabled earliest wins. Dead handles and vehicles
        // that are not players are passed over.
        for (auto& h : vehicles()) {
            VehicleController* v = h.get();
            if (v && v->isPlayer && v->isActiveAndEnabled()) return &v->gameObject();
        }
        return nullptr;
    }

    Object* activePlayerCamera() const override {
        auto& list = cameras();
        // Scanned from the back, so the newest camera wins. When it is disabled, the one enabled
        // before it takes over again.
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            VehicleCamera* c = it->get();
            if (c && c->isActiveAndEnabled()) return &c->gameObject();
        }
        return nullptr;
    }
    void nextView(Object& camera) override {
        if (auto* c = componentOn<VehicleCamera>(camera, "VehicleCamera")) c->nextView();
    }
    CameraView view(const Object& camera) const override {
        auto* c = componentOn<VehicleCamera>(camera, "VehicleCamera");
        return c ? c->view : CameraView::Chase;
    }
    void setFollowedVehicle(Object& camera, Object* vehicle) override {
        if (auto* c = componentOn<VehicleCamera>(camera, "VehicleCamera")) c->playerVehicle = vehicle;
    }
    Object* followedVehicle(const Object& camera) const override {
        auto* c = componentOn<VehicleCamera>(camera, "VehicleCamera");
        return c ? c->playerVehicle.get() : nullptr;
    }

    void setPlayerAutopilot(bool on) override { VehicleKitSettings::playerAutopilot = on; }
    bool playerAutopilot() const override { return VehicleKitSettings::playerAutopilot; }
    void setPlayerAutopilotStyle(AutopilotStyle style) override { VehicleKitSettings::playerAutopilotStyle = style; }
    AutopilotStyle playerAutopilotStyle() const override { return VehicleKitSettings::playerAutopilotStyle; }
    void setAutopilotTargetSource(const std::string& name, std::function<Object*()> source) override {
        if (source) sources_[name] = std::move(source);
        else sources_.erase(name);
    }
    Object* autopilotTarget() const override {
        for (auto& [name, source] : sources_)
            if (Object* o = source()) return o;
        return nullptr;
    }

private:
    std::map<std::string, std::function<Object*()>> sources_;
};

}  // namespace

// Built on the first call and then shared, so target sources stay registered until they are
// removed or the program ends.
VehicleKit& VehicleKit::instance() {
    static Kit kit;
    return kit;
}

namespace kit_registry {

// Removing the camera before appending it prevents duplicates and moves it to the end. With A and
// B listed, enabling A again gives B, A, and A becomes the active player camera. Dead handles are
// dropped in the same pass.
void cameraEnabled(VehicleCamera& c) {
    auto& list = cameras();
    std::erase_if(list, [&](const Handle<VehicleCamera>& h) { return !h.get() || h.get() == &c; });
    list.push_back(&c);
}

void cameraDisabled(VehicleCamera& c) {
    std::erase_if(cameras(), [&](const Handle<VehicleCamera>& h) { return !h.get() || h.get() == &c; });
}

// The same remove and append as for cameras, but playerVehicle reads from the front. With A and B
// listed, switching A off and on gives B, A, so B becomes the player vehicle.
void vehicleEnabled(VehicleController& v) {
    auto& list = vehicles();
    std::erase_if(list, [&](const Handle<VehicleController>& h) { return !h.get() || h.get() == &v; });
    list.push_back(&v);
}

void vehicleDisabled(VehicleController& v) {
    // Other vehicles keep their relative order, so disabling the first one promotes the next
    // enabled player vehicle.
    std::erase_if(vehicles(), [&](const Handle<VehicleController>& h) { return !h.get() || h.get() == &v; });
}

}  // namespace kit_registry

void registerVehicleTypes(TypeRegistry& r) {
    r.add<VehicleKitSettings>("VehicleKitSettings")
        .staticField("mobileController", &VehicleKitSettings::mobileController, MobileController::TouchScreen)
        .staticField("playerAutopilot", &VehicleKitSettings::playerAutopilot, false)
        .staticField("playerAutopilotStyle", &VehicleKitSettings::playerAutopilotStyle, AutopilotStyle::Careful);
    r.add<VehicleTuning>("VehicleTuning")
        .field("speed", &VehicleTuning::speed)
        .field("acceleration", &VehicleTuning::acceleration)
        .field("power", &VehicleTuning::power)
        .field("mass", &VehicleTuning::mass)
        .field("wheels", &VehicleTuning::wheels);
    r.add<VehicleController>("VehicleController")
        .field("isPlayer", &VehicleController::isPlayer)
        .field("canControl", &VehicleController::canControl)
        .field("throttleInput", &VehicleController::throttleInput)
        .field("brakeInput", &VehicleController::brakeInput)
        .field("steerInput", &VehicleController::steerInput)
        .field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .field("speed", &VehicleController::speed);
    r.add<VehicleCamera>("VehicleCamera")
        .field("playerVehicle", &VehicleCamera::playerVehicle)
        .field("view", &VehicleCamera::view)
        .field("chaseDistance", &VehicleCamera::chaseDistance)
        .field("chaseHeight", &VehicleCamera::chaseHeight)
        .field("chaseLookAhead", &VehicleCamera::chaseLookAhead)
        .field("chaseLookHeight", &VehicleCamera::chaseLookHeight)
        .field("farDistance", &VehicleCamera::farDistance)
        .field("farHeight", &VehicleCamera::farHeight)
        .field("hoodOffset", &VehicleCamera::hoodOffset)
        .field("smoothing", &VehicleCamera::smoothing)
        .handler("nextView", &VehicleCamera::nextView);
    r.add<Autopilot>("Autopilot").field("target", &Autopilot::target).field("cruiseSpeed", &Autopilot::cruiseSpeed);
}

}  // namespace sc
