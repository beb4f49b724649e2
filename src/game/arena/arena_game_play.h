#pragma once
// ArenaGamePlay: the controller of one arena level, on the player's vehicle
// object (the one with the vehicle's rigid body). At start it draws day or
// night, shows the chosen level's root, puts the vehicle on the level's start
// pose, collects the level's checkpoint chain, starts the countdown "TimerCo"
// and asks for the top banner. The vehicle's trigger entries count checkpoints,
// reach the finish or end in water.
//
// Two end sequences: complete (the finish) and fail (countdown over, water, or a
// fail object). Both freeze the vehicle, show the bottom-right banner and an
// interstitial behind the AdLoad overlay, and end on their result panel with the
// game nearly stopped (time scale 0.0001). `fail` lets the first of finish,
// countdown and water win; fail objects call OnGameOver without consulting it,
// but once the complete sequence has begun a fail object no longer ends the level.
//
// Scene data it relies on (content errors if missing, not guarded): one
// "CheckPoints" object under the shown level root whose children are the chain
// (tagged "CheckPoints", the finish tagged "comleting" last, only the first
// active), an active "P1", and per-level entries in Level, SetLevelTime and
// PlayerStartingPoint for every level index.
//
// A win also goes to the level's records (level_records.h): its time, from the
// start-up to the finish in scaled seconds, and its stars.
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/handle.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/sequence/sequence.h"
#include "engine/ui/widgets.h"

namespace sc {
class TypeRegistry;
}

class ArenaGamePlay : public sc::Component {
public:
    sc::Handle<sc::Object> LevelCompletePanel;
    sc::Handle<sc::Object> LevelFailPanel;
    sc::Handle<sc::Object> NextBtn;
    sc::Handle<sc::Object> RainParticles;
    sc::Handle<sc::Object> AdLoad;
    sc::Handle<sc::Text> TimerText;
    sc::Handle<sc::Text> CheckText;
    // The result panels' lines: the coins earned and the time left; why it failed.
    sc::Handle<sc::Text> CompleteText;
    sc::Handle<sc::Text> FailText;
    // The complete panel's line of records: this win's time, the level's best, the stars.
    sc::Handle<sc::Text> RecordText;
    std::vector<sc::Handle<sc::Object>> Level;

private:
    int LevelTime = 0;

public:
    std::vector<int> SetLevelTime;

private:
    int LevelCheck = 0;

public:
    std::vector<sc::Handle<sc::Object>> PlayerStartingPoint;
    std::vector<sc::Handle<sc::Object>> CheckPoint;

private:
    int i = 0;
    int TotalCheckPoints = 0;
    sc::Handle<sc::Object> CPs;
    int counter = 0;
    int count = 0;
    sc::Handle<sc::Object> target;

public:
    sc::Handle<sc::Object> Arrow;
    sc::Handle<sc::Object> ChaseCamera;
    static bool StopCo;

private:
    bool ArrowOn = true;
    bool fail = true;
    bool x = true;
    bool levelComplete = false;  // the complete sequence has begun: fail objects no longer end the level

public:
    sc::AssetRef CpSound;
    sc::AssetRef Complete_Sound;
    sc::Handle<sc::AudioSource> Source;
    static sc::Handle<ArenaGamePlay> ins;
    sc::AssetRef Night1;
    sc::AssetRef Day;
    sc::Color NightColor{0.15f, 0.17f, 0.25f, 1};
    sc::Color DayColor{0.8f, 0.78f, 0.7f, 1};

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(sc::Object& other) override;

    void OnGameOver();
    // What the fail panel will say went wrong (the first reason given wins).
    void failBecause(const std::string& why);
    void OnLevelComplete();
    void OnGameComplete();

    sc::Sequence TimerCo();
    sc::Sequence LevelCompleteCo();
    sc::Sequence LevelFailCo();

    // What the guide arrow points at (the next checkpoint, or "P1" before the first).
    sc::Object* guideTarget() const { return target.get(); }

private:
    friend void registerArenaTypes(sc::TypeRegistry& r);
    void drawDayOrNight();
    void collectCheckPoints();
    void refreshCheckText();
    void freezeVehicle();
    void keepRecord(int level, float seconds);
    std::string failReason_;
    double startedAt_ = 0;  // scaled seconds, at start-up
};
