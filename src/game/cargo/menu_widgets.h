#pragma once
// The cargo menu's small components:
//   sounding         a switch that pauses and resumes all audio (the listener's
//                    pause, not its volume); nothing is stored
//   mov              spins its object about its own z axis, 500 degrees per
//                    second of scaled time
//   MouseDragRotate  turns its object about the world vertical axis through its
//                    own position while the player drags across its collider
#include "engine/input/input.h"
#include "engine/scene/component.h"

class sounding : public sc::Component {
public:
    sc::Handle<sc::Object> soundon, soundoff;
    bool soundct = false;  // true while audio is paused

    void switching();
};

class mov : public sc::Component {
public:
    static constexpr float kDegreesPerSecond = 500;
    void Update() override;
};

class MouseDragRotate : public sc::Component, public sc::DragHandler {
public:
    float rotSpeed = 2;  // degrees per unit of pointer movement

    void OnMouseDrag() override;
};

void registerMenuWidgetTypes(sc::TypeRegistry& r);
