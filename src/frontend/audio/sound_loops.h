#pragma once
// What the loops play each frame: the engine of the vehicle the player drives
// (its EngineSound's clip, pitch and volume; silent with none), and rain and
// wind while it rains (the night's weather), and the scene's music as its
// MusicPlayer says (clip, volume, held while the game is paused).
namespace sc {
class Engine;
}

namespace frontend {

class Sound;

inline constexpr const char* kRainLoop = "sounds/rain.wav";
inline constexpr const char* kWindLoop = "sounds/wind.wav";
inline constexpr float kRainVolume = 0.45f;
inline constexpr float kWindVolume = 0.35f;

void feedLoops(Sound& sound, sc::Engine& engine, float gain = 1);

}  // namespace frontend
