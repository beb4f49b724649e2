#pragma once
// The components that end a cargo level and carry the player out of it. Each
// trigger component sits on an object with a trigger collider; the other side's
// tag (compared exactly) decides whether a report counts.
//
//   cargodrop     the cargo ("droping") leaves: the level is lost, once (x)
//   drop          the same, every time, and it asks for an interstitial
//   levelcomp     the vehicle ("comleting") stays in the zone: the parking meter
//                 fills to 10 (2 s), then the level is won
//   levelcomplte  the vehicle ("ending_point") stays: the meter fills to 3 (0.6 s),
//                 then the level is won; "end" leaving empties the meter
//   resuming      the pause panel: pause, resume, retry and home
//
// A win stores "level_number" + 1 (while it is 13 or less) the moment it happens.
// Losses and wins do not disarm each other. The meter step adds 5 x the physics
// step's time to the slider, which clamps at its maximum; the meter's range must
// be 0 to the full mark, since completion compares for equality.
#include "engine/audio/audio.h"
#include "engine/scene/component.h"
#include "engine/sequence/sequence.h"
#include "engine/ui/widgets.h"

class cargodrop : public sc::Component {
public:
    sc::Handle<sc::Object> alllevels, time, failpanel, nextcarefull;
    bool x = true;

    void OnTriggerExit(sc::Object& other) override;
    sc::Sequence loading();
};

class drop : public sc::Component {
public:
    sc::Handle<sc::Object> alllevels, failpanel, nextcarefull;

    void OnTriggerExit(sc::Object& other) override;
    sc::Sequence loading();
};

class levelcomp : public sc::Component {
public:
    sc::Handle<sc::Object> loding, cube, wheelcolidrer, dmicollider, timer, Levelcomplet, ParkingBarAct;
    sc::Handle<sc::Slider> ParkingBar;
    bool p = true;
    bool x = true;

    static constexpr float kFull = 10;

    void OnTriggerEnter(sc::Object& other) override;
    void OnTriggerStay(sc::Object& other) override;
    void next();
    sc::Sequence Load();
};

class levelcomplte : public sc::Component {
public:
    sc::Handle<sc::Object> cube, ParkingBarAct, complete_panel, loading;
    sc::Handle<sc::Slider> ParkingBar;
    bool p = true;

    // True once a level-complete panel's next button has been pressed; the cargo
    // menu then opens on its level selection. Never set back during a run.
    static bool isnextclick;

    static constexpr float kFull = 3;

    void OnTriggerEnter(sc::Object& other) override;
    void OnTriggerStay(sc::Object& other) override;
    void OnTriggerExit(sc::Object& other) override;
    void next();
};

class resuming : public sc::Component {
public:
    sc::Handle<sc::AudioSource> click;
    sc::Handle<sc::Object> pausepanel, loading;

    void Puse();
    void resume();
    void retry();
    void home();
};

void registerLevelTriggerTypes(sc::TypeRegistry& r);
