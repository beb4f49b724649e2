/*
 * Sets up a cargo level from fixed tables, one for each of two controllers. The stored
 * level_number picks a row, and the row drives the steps in order: switch on the level's group,
 * place the player, bring in the cargo the row names. A step that finds its object missing logs a
 * warning and ends the set-up. gameplay then runs a countdown that ends in the fail panel, and it
 * can bring cargo in after a delay; gameplaying has neither.
 */
#include "game/cargo/level_setup.h"

#include <string>
#include <string_view>
#include <utility>

#include "engine/app/engine.h"
#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "game/cargo/cargo_common.h"
#include "game/sound/engine_sound.h"
#include "game/state/scenes.h"

using namespace sc;
using cargo::LevelRow;

namespace {

// The row index is the level number, so reordering rows changes which level a saved number gets.
// For level 4 the vehicle goes to (335, 56, 283), turns to the second triple and miltrybox is
// shown. In the rows flagged true, the name picks a sequence in applyRow instead of a piece.
constexpr std::array<LevelRow, cargo::kLevelCount> kGameplayTable{{
    {{156, 23, 8}, {0, 12, 0}, "box", false},
    {{359, 24, 211}, {0, 14, 0}, "bludrum", false},
    {{493, 11, 416}, {0, -43, 0}, "sandbag", false},
    {{489, 24, 327}, {0, -89, 0}, "cementbag", false},
    {{335, 56, 283}, {-4, -211, -2}, "miltrybox", false},
    {{307, 18, 373}, {-5, 27, -3}, "Load_textbox", true},
    {{213, 25, 304}, {0, -14, 0}, "contaner", false},
    {{34, 18, 143}, {0, -46, 0}, "wood", false},
    {{297, 25, 446}, {0, 109, 0}, "greenbox", false},
    {{193, 26, 62}, {-4, -16, 0}, "wood", false},
    {{32, 20, 46}, {0, 136, 0}, "Loadsandbox", true},
    {{359, 24, 211}, {0, 14, 0}, "box", false},
    {{156, 23, 8}, {0, 12, 0}, "bludrum", false},
    {{156, 23, 8}, {0, 12, 0}, "contaner", false},
    {{307, 18, 373}, {-5, 27, -3}, "Load_textbox", true},
}};

// Every flag here is false, and gameplaying::applyRow does not look at it: a delayed row would
// have its name looked up as an ordinary piece.
constexpr std::array<LevelRow, cargo::kLevelCount> kGameplayingTable{{
    {{65, 35, 9}, {0, 31, 0}, "pipe_strarigt", false},
    {{250, 40, 143}, {0, -27, 0}, "steeelbox", false},
    {{85, 13, 479}, {0, -119, 0}, "pipe", false},
    {{457, 25, 149}, {0, -19, 0}, "cover", false},
    {{459, 38, 132}, {0, 167, 0}, "cover1", false},
    {{314, 38, 129}, {0, -160, 0}, "olddrum", false},
    {{47, 48, 207}, {0, 56, 0}, "spool", false},
    {{241, 47, 456}, {0, 42, 0}, "steelbox", false},
    {{85, 58, 342}, {0, -45, 0}, "box", false},
    {{455, 24, 149}, {0, -10, 0}, "oldbox", false},
    {{82, 36, 23}, {0, 93, 0}, "old_box1", false},
    {{457, 25, 149}, {0, -19, 0}, "moredrum", false},
    {{89, 43, 198}, {-7, -118, 4}, "pipe_strarigt", false},
    {{442, 38, 388}, {0, 19, 0}, "steeelbox", false},
    {{250, 40, 143}, {0, -27, 0}, "pipe", false},
}};

// A pointer to a member of C, which lets a constant table refer to a field without having an
// object; applyRow joins it to this with the ->* operator.
template <class C>
using Piece = Handle<Object> C::*;

constexpr std::pair<std::string_view, Piece<gameplay>> kGameplayPieces[] = {
    {"box", &gameplay::box},           {"bludrum", &gameplay::bludrum},     {"miltrybox", &gameplay::miltrybox},
    {"wood", &gameplay::wood},         {"contaner", &gameplay::contaner},   {"sandbag", &gameplay::sandbag},
    {"cementbag", &gameplay::cementbag}, {"greenbox", &gameplay::greenbox},
};

// steeelbox and steelbox are two different pieces, so a spelling tidied in only one of the tables
// would pick another piece or none.
constexpr std::pair<std::string_view, Piece<gameplaying>> kGameplayingPieces[] = {
    {"pipe_strarigt", &gameplaying::pipe_strarigt}, {"steeelbox", &gameplaying::steeelbox},
    {"pipe", &gameplaying::pipe},                   {"cover", &gameplaying::cover},
    {"cover1", &gameplaying::cover1},               {"olddrum", &gameplaying::olddrum},
    {"spool", &gameplaying::spool},                 {"steelbox", &gameplaying::steelbox},
    {"box", &gameplaying::box},                     {"oldbox", &gameplaying::oldbox},
    {"old_box1", &gameplaying::old_box1},           {"moredrum", &gameplaying::moredrum},
};

// The cargo field a table row names (the tables name only fields that exist).
template <class C, std::size_t N>
Piece<C> pieceField(const std::pair<std::string_view, Piece<C>> (&pieces)[N], std::string_view name) {
    for (const auto& [n, field] : pieces)
        if (n == name) return field;
    SC_ASSERT(false, "a level table names a cargo piece the controller does not have");
    // Reached only if the assertion lets execution go on; the first listed piece is then used in
    // place of the unknown one.
    return pieces[0].second;
}

int storedLevel() { return cargo::prefs().getInt(cargo::kLevelNumber); }

// Steps 1 to 3 of a row, shared by both controllers: the level group, then the
// vehicle's pose. False (and a warning) when the scene lacks what a step needs.
bool placeLevel(const char* who, const std::vector<Handle<Object>>& levels, const Handle<Object>& player, int n,
                const LevelRow& row) {
    // Only the upper bound is tested, as both controllers pass n from a loop that starts at 0.
    Object* group = n < static_cast<int>(levels.size()) ? levels[static_cast<std::size_t>(n)].get() : nullptr;
    if (!group) {
        Log::warning(std::string(who) + ": the scene has no Level group " + std::to_string(n) + "; the level is not set up");
        return false;
    }
    // Other groups are not switched off here, so they must already be inactive in the scene. If
    // the player is missing, this group stays on.
    group->setActive(true);
    Object* vehicle = player.get();
    if (!vehicle) {
        Log::warning(std::string(who) + ": the scene sets no player; level " + std::to_string(n) + " is only partly set up");
        return false;
    }
    vehicle->setPosition(row.position);
    vehicle->setRotation(Quat::euler(row.heading));
    return true;
}

bool activateCargo(const char* who, const Handle<Object>& piece, const char* name) {
    Object* o = piece.get();
    if (!o) {
        Log::warning(std::string(who) + ": the scene sets no cargo piece " + name);
        return false;
    }
    o->setActive(true);
    return true;
}

}  // namespace

// ---------------------------------------------------------------- gameplay

std::span<const LevelRow, cargo::kLevelCount> gameplay::table() { return kGameplayTable; }

void gameplay::Start() {
    // OnGameOver leaves the time scale at 0.0001; without this the countdown of the next try would
    // barely move.
    cargo::setTimeScale(1);
    if (AdmobAdsManager* a = cargo::ads()) a->HideBottomRightLargeBanner();
    level();
}

// For a stored 3, rows 0 to 2 are passed over, row 3 is applied and GameTime[3] starts the clock.
// A row that fails returns at once, so a half-built level gets no countdown. A number outside the
// table applies no row and goes on to the GameTime check.
void gameplay::level() {
    for (int n = 0; n < cargo::kLevelCount; ++n) {
        if (storedLevel() != n) continue;
        if (!applyRow(n)) return;
    }
    int n = storedLevel();
    if (n < 0 || n >= static_cast<int>(GameTime.size())) {
        Log::warning("gameplay: no time allowance for level_number " + std::to_string(n) + "; no countdown runs");
        return;
    }
    LevelTime = GameTime[static_cast<std::size_t>(n)];
    startSequence(TimerCo(), "TimerCo");
}

bool gameplay::applyRow(int n) {
    const LevelRow& row = kGameplayTable[static_cast<std::size_t>(n)];
    if (!placeLevel("gameplay", Level, player, n, row)) return false;
    // This path returns true without waiting for the piece, so the countdown starts regardless,
    // and a piece that turns out to be missing is only logged. A delayed row with a name other
    // than Load_textbox goes to Loadsandbox.
    if (row.delayed) {
        if (std::string_view(row.cargo) == "Load_textbox") startSequence(Load_textbox(), "Load_textbox");
        else startSequence(Loadsandbox(), "Loadsandbox");
        return true;
    }
    return activateCargo("gameplay", this->*pieceField<gameplay>(kGameplayPieces, row.cargo), row.cargo);
}

// A starting value of 3 shows 3, 2 and 1 at one second steps and fails as 1 appears, three seconds
// in; 0 is never shown. An allowance of 0 or less fails at once with no wait.
Sequence gameplay::TimerCo() {
    if (LevelTime <= 0) {
        OnGameOver();
        co_return;
    }
    co_await WaitForSeconds{1};
    while (true) {
        if (Text* t = TimerText.get()) t->text = std::to_string(LevelTime);
        countdownBeep(LevelTime, gameObject());
        LevelTime -= 1;
        if (LevelTime <= 0) {
            OnGameOver();
            co_return;
        }
        co_await WaitForSeconds{1};
    }
}

Sequence gameplay::Load_textbox() {
    co_await WaitForSeconds{kCargoDelay};
    activateCargo("gameplay", textbox, "textbox");
}

Sequence gameplay::Loadsandbox() {
    co_await WaitForSeconds{kCargoDelay};
    activateCargo("gameplay", sandbox, "sandbox");
}

// Can also be called by name while TimerCo still runs; it does not stop that sequence, but the
// time scale of 0.0001 stretches each remaining second to 10000.
void gameplay::OnGameOver() {
    cargo::sayWhyFailed(LevelFailPannel, "Time is up");
    cargo::setActive(LevelFailPannel, true);
    cargo::setActive(Cube, false);
    cargo::setVolume(0);
    cargo::setTimeScale(0.0001f);
}

// Leaves for the menu instead of pausing; level_number is not changed here, so the level is
// neither lost nor advanced.
void gameplay::puse() { engine().loadScene(std::string(scenes::kCargoMenu)); }

// ---------------------------------------------------------------- gameplaying

std::span<const LevelRow, cargo::kLevelCount> gameplaying::table() { return kGameplayingTable; }

void gameplaying::Start() {
    cargo::setTimeScale(1);
    level();
}

// No countdown follows, and a stored number outside the table leaves the scene as it is, without a
// warning.
void gameplaying::level() {
    for (int n = 0; n < cargo::kLevelCount; ++n) {
        if (storedLevel() != n) continue;
        if (!applyRow(n)) return;
    }
}

bool gameplaying::applyRow(int n) {
    const LevelRow& row = kGameplayingTable[static_cast<std::size_t>(n)];
    if (!placeLevel("gameplaying", Level, player, n, row)) return false;
    return activateCargo("gameplaying", this->*pieceField<gameplaying>(kGameplayingPieces, row.cargo), row.cargo);
}

// ---------------------------------------------------------------- registration

void registerLevelSetupTypes(TypeRegistry& r) {
    // textbox and sandbox are registered like the other pieces although kGameplayPieces lacks
    // them, since only the delayed sequences use them. A new piece that a row is to name needs an
    // entry both here and in that lookup table.
    r.add<gameplay>("gameplay")
        .field("box", &gameplay::box)
        .field("bludrum", &gameplay::bludrum)
        .field("miltrybox", &gameplay::miltrybox)
        .field("wood", &gameplay::wood)
        .field("contaner", &gameplay::contaner)
        .field("sandbag", &gameplay::sandbag)
        .field("cementbag", &gameplay::cementbag)
        .field("greenbox", &gameplay::greenbox)
        .field("textbox", &gameplay::textbox)
        .field("sandbox", &gameplay::sandbox)
        .field("Level", &gameplay::Level)
        .field("GameTime", &gameplay::GameTime)
        .field("LevelTime", &gameplay::LevelTime)
        .field("player", &gameplay::player)
        .field("Cube", &gameplay::Cube)
        .field("LevelFailPannel", &gameplay::LevelFailPannel)
        .field("TimerText", &gameplay::TimerText)
        .handler("level", &gameplay::level)
        .handler("OnGameOver", &gameplay::OnGameOver)
        .handler("puse", &gameplay::puse);
    r.add<gameplaying>("gameplaying")
        .field("pipe_strarigt", &gameplaying::pipe_strarigt)
        .field("steeelbox", &gameplaying::steeelbox)
        .field("pipe", &gameplaying::pipe)
        .field("cover", &gameplaying::cover)
        .field("cover1", &gameplaying::cover1)
        .field("olddrum", &gameplaying::olddrum)
        .field("spool", &gameplaying::spool)
        .field("steelbox", &gameplaying::steelbox)
        .field("box", &gameplaying::box)
        .field("oldbox", &gameplaying::oldbox)
        .field("old_box1", &gameplaying::old_box1)
        .field("moredrum", &gameplaying::moredrum)
        .field("Level", &gameplaying::Level)
        .field("player", &gameplaying::player)
        .handler("level", &gameplaying::level);
}
