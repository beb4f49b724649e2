#pragma once
// The cargo level scene's set-up controllers. When the scene starts, each reads
// the saved cargo level index "level_number" and applies the matching row of its
// level table: activate the level's object group, put the player's vehicle at the
// row's start position and heading, then bring in the row's cargo piece.
//
//   gameplay     15 levels with a countdown per level (GameTime); when it runs
//                out, the level is lost (OnGameOver)
//   gameplaying  15 other levels, no countdown
//
// A value outside 0..14 matches no row: nothing is activated, the vehicle stays
// where the scene placed it and no countdown starts. A level group, allowance or
// reference that the scene does not provide stops the set-up at that step (a
// warning goes to the log; the player sees a level that was only partly set up).
// Neither controller touches the vehicle's driving: they move its root object
// before play begins.
#include <array>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/sequence/sequence.h"
#include "engine/ui/widgets.h"

namespace cargo {

inline constexpr int kLevelCount = 15;

// One row of a level table, as plain data (the tools and tests read it too).
struct LevelRow {
    sc::Vec3 position;
    sc::Vec3 heading;   // Euler degrees (x, y, z): z, then x, then y
    const char* cargo;  // the cargo field's name, or the sequence that brings it in
    bool delayed;       // `cargo` names a sequence
};

}  // namespace cargo

class gameplay : public sc::Component {
public:
    sc::Handle<sc::Object> box, bludrum, miltrybox, wood, contaner, sandbag, cementbag, greenbox;
    sc::Handle<sc::Object> textbox, sandbox;
    std::vector<sc::Handle<sc::Object>> Level;
    std::vector<int> GameTime;
    int LevelTime = 0;
    sc::Handle<sc::Object> player;
    sc::Handle<sc::Object> Cube;
    sc::Handle<sc::Object> LevelFailPannel;
    sc::Handle<sc::Text> TimerText;

    static constexpr float kCargoDelay = 0.5f;  // seconds before a delayed piece comes in

    static std::span<const cargo::LevelRow, cargo::kLevelCount> table();

    void Start() override;
    void level();
    void OnGameOver();
    void puse();

    sc::Sequence TimerCo();
    sc::Sequence Load_textbox();
    sc::Sequence Loadsandbox();

private:
    bool applyRow(int n);
};

class gameplaying : public sc::Component {
public:
    sc::Handle<sc::Object> pipe_strarigt, steeelbox, pipe, cover, cover1, olddrum, spool, steelbox, box, oldbox,
        old_box1, moredrum;
    std::vector<sc::Handle<sc::Object>> Level;
    sc::Handle<sc::Object> player;

    static std::span<const cargo::LevelRow, cargo::kLevelCount> table();

    void Start() override;
    void level();

private:
    bool applyRow(int n);
};

void registerLevelSetupTypes(sc::TypeRegistry& r);
