#include "frontend/audio/sound_loops.h"

#include "engine/app/engine.h"
#include "engine/scene/object.h"
#include "frontend/audio/sound.h"
#include "game/sound/engine_sound.h"
#include "game/sound/music_player.h"
#include "platform/vehicle_kit.h"

namespace frontend {

void feedLoops(Sound& sound, sc::Engine& engine, float gain) {
    const EngineSound* car = nullptr;
    if (sc::Object* v = sc::VehicleKit::instance().playerVehicle()) car = v->getComponent<EngineSound>();
    if (car && car->isActiveAndEnabled()) sound.setLoop(Sound::Loop::Engine, car->loop.path, car->pitch, car->volume * gain);
    else sound.setLoop(Sound::Loop::Engine, "", 1, 0);
    bool rain = engine.render().rain;
    sound.setLoop(Sound::Loop::Rain, rain ? kRainLoop : "", 1, kRainVolume * gain);
    sound.setLoop(Sound::Loop::Wind, rain ? kWindLoop : "", 1, kWindVolume * gain);
    const MusicPlayer* music = engine.world().findComponent<MusicPlayer>();
    if (music && !music->playing.empty()) {
        sound.setLoop(Sound::Loop::Music, music->playing.path, 1, music->volume);
        sound.holdLoop(Sound::Loop::Music, music->paused);
    } else {
        sound.setLoop(Sound::Loop::Music, "", 1, 0);
    }
}

}  // namespace frontend
