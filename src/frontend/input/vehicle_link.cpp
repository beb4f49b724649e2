#include "frontend/input/vehicle_link.h"

#include <cstdio>

#include "engine/scene/object.h"
#include "platform/vehicle_kit.h"

namespace frontend {

namespace {

ControlScheme toScheme(sc::MobileController c) {
    switch (c) {
        case sc::MobileController::SteeringWheel: return ControlScheme::SteeringWheel;
        case sc::MobileController::Gyro: return ControlScheme::Tilt;
        case sc::MobileController::TouchScreen: return ControlScheme::Buttons;
    }
    return ControlScheme::Buttons;
}

sc::MobileController toController(ControlScheme s) {
    switch (s) {
        case ControlScheme::SteeringWheel: return sc::MobileController::SteeringWheel;
        case ControlScheme::Tilt: return sc::MobileController::Gyro;
        case ControlScheme::Buttons: return sc::MobileController::TouchScreen;
    }
    return sc::MobileController::TouchScreen;
}

class KitTarget final : public DriveTarget {
public:
    bool driving() override { return kit().playerVehicle() != nullptr; }
    ControlScheme scheme() override { return toScheme(kit().mobileController()); }
    void setScheme(ControlScheme scheme) override { kit().setMobileController(toController(scheme)); }

    float steering(const ScreenControls& c) override {
        return kit().steeringFromControls(c.wheelDegrees, c.tiltDegrees, c.left, c.right);
    }

    void apply(const DriveInput& in) override {
        if (sc::Object* v = kit().playerVehicle()) kit().setInputs(*v, {in.throttle, in.brake, in.steer});
    }

    void nextView() override {
        if (sc::Object* cam = kit().activePlayerCamera()) kit().nextView(*cam);
    }

    void debugLines(std::vector<std::string>& out) override {
        sc::VehicleKit& k = kit();
        sc::Object* v = k.playerVehicle();
        if (!v) {
            out.push_back("vehicle: none in this scene");
            return;
        }
        sc::DriveInputs in = k.inputs(*v);
        char buf[200];
        std::snprintf(buf, sizeof buf, "vehicle %s: %.1f km/h, throttle %.2f brake %.2f steer %.2f%s", v->name.c_str(),
                      static_cast<double>(k.speed(*v)), static_cast<double>(in.throttle), static_cast<double>(in.brake),
                      static_cast<double>(in.steer), k.playerAutopilot() ? ", autopilot on" : "");
        out.push_back(buf);
        if (sc::Object* cam = k.activePlayerCamera()) {
            static const char* kViews[] = {"chase", "hood", "far"};
            auto view = static_cast<int>(k.view(*cam));
            out.push_back("camera " + cam->name + ": " + (view >= 0 && view < 3 ? kViews[view] : "?") + " view");
        }
    }

private:
    static sc::VehicleKit& kit() { return sc::VehicleKit::instance(); }
};

}  // namespace

std::unique_ptr<DriveTarget> makeDriveTarget(sc::Engine& engine) {
    (void)engine;
    return std::make_unique<KitTarget>();
}

}  // namespace frontend
