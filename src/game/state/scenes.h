#pragma once
// Scene identifiers: the arena flow loads by build index, the cargo flow by name.
namespace scenes {
constexpr int kLaunch = 0;
constexpr int kMainMenu = 1;  // named "Main"
constexpr int kArena = 2;
constexpr const char* kMainMenuName = "Main";
constexpr const char* kCargoLoader = "CargoLoader";
constexpr const char* kCargoMenu = "ui";
constexpr const char* kCargoLevel = "Gameplay";
}  // namespace scenes
