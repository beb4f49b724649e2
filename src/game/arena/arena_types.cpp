#include "game/arena/arena_types.h"

#include "engine/physics/physics.h"
#include "engine/scene/reflection.h"
#include "game/arena/arena_companions.h"
#include "game/arena/arena_game_play.h"
#include "game/arena/pause_game.h"
#include "platform/vehicle_kit.h"

using namespace sc;

void registerArenaTypes(TypeRegistry& r) {
    registerPhysicsTypes(r);
    registerVehicleTypes(r);
    r.add<ArenaGamePlay>("ArenaGamePlay")
        .field("LevelCompletePanel", &ArenaGamePlay::LevelCompletePanel)
        .field("LevelFailPanel", &ArenaGamePlay::LevelFailPanel)
        .field("NextBtn", &ArenaGamePlay::NextBtn)
        .field("RainParticles", &ArenaGamePlay::RainParticles)
        .field("AdLoad", &ArenaGamePlay::AdLoad)
        .field("CompleteText", &ArenaGamePlay::CompleteText)
        .field("FailText", &ArenaGamePlay::FailText)
        .field("RecordText", &ArenaGamePlay::RecordText)
        .field("TimerText", &ArenaGamePlay::TimerText)
        .field("CheckText", &ArenaGamePlay::CheckText)
        .field("Level", &ArenaGamePlay::Level)
        .field("LevelTime", &ArenaGamePlay::LevelTime)
        .field("SetLevelTime", &ArenaGamePlay::SetLevelTime)
        .field("LevelCheck", &ArenaGamePlay::LevelCheck)
        .field("PlayerStartingPoint", &ArenaGamePlay::PlayerStartingPoint)
        .field("CheckPoint", &ArenaGamePlay::CheckPoint)
        .field("i", &ArenaGamePlay::i)
        .field("TotalCheckPoints", &ArenaGamePlay::TotalCheckPoints)
        .field("CPs", &ArenaGamePlay::CPs)
        .field("counter", &ArenaGamePlay::counter)
        .field("count", &ArenaGamePlay::count)
        .field("target", &ArenaGamePlay::target)
        .field("Arrow", &ArenaGamePlay::Arrow)
        .field("ChaseCamera", &ArenaGamePlay::ChaseCamera)
        .staticField("StopCo", &ArenaGamePlay::StopCo, false)
        .field("ArrowOn", &ArenaGamePlay::ArrowOn)
        .field("fail", &ArenaGamePlay::fail)
        .field("x", &ArenaGamePlay::x)
        .field("CpSound", &ArenaGamePlay::CpSound)
        .field("Complete_Sound", &ArenaGamePlay::Complete_Sound)
        .field("Source", &ArenaGamePlay::Source)
        .staticField("ins", &ArenaGamePlay::ins, Handle<ArenaGamePlay>{})
        .field("Night1", &ArenaGamePlay::Night1)
        .field("Day", &ArenaGamePlay::Day)
        .field("NightColor", &ArenaGamePlay::NightColor)
        .field("DayColor", &ArenaGamePlay::DayColor)
        .handler("OnGameOver", &ArenaGamePlay::OnGameOver)
        .handler("OnLevelComplete", &ArenaGamePlay::OnLevelComplete)
        .handler("OnGameComplete", &ArenaGamePlay::OnGameComplete);
    r.add<CarActive>("CarActive").field("Car", &CarActive::Car);
    r.add<ArenaLevelFail>("ArenaLevelFail").field("flag", &ArenaLevelFail::flag);
    r.add<OffGame>("OffGame").field("FireObj", &OffGame::FireObj);
    r.add<RainFall>("RainFall");
    r.add<PauseGame>("PauseGame")
        .field("Paused", &PauseGame::Paused)
        .field("LoadingAd", &PauseGame::LoadingAd)
        .field("tillt", &PauseGame::tillt)
        .field("ster", &PauseGame::ster)
        .field("Both", &PauseGame::Both)
        .field("SettingPannel", &PauseGame::SettingPannel)
        .handler("Steer", &PauseGame::Steer)
        .handler("Tilt", &PauseGame::Tilt)
        .handler("BothWay", &PauseGame::BothWay)
        .handler("OpenSettingPannel", &PauseGame::OpenSettingPannel)
        .handler("CloseSettingPannel", &PauseGame::CloseSettingPannel)
        .handler("PauesGame", &PauseGame::PauesGame)
        .handler("ResumeGame", &PauseGame::ResumeGame)
        .handler("RetryGame", &PauseGame::RetryGame)
        .handler("Home", &PauseGame::Home)
        .handler("Next", &PauseGame::Next)
        .handler("OpenUrl", &PauseGame::OpenUrl)
        .handler("ChangeCamera", &PauseGame::ChangeCamera);
}
