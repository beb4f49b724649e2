#include "game/sound/music_player.h"

#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/audio/audio.h"
#include "engine/io/preference_store.h"
#include "engine/ui/canvas_layout.h"

using namespace sc;

bool fullScreenAdOnScreen() {
    // What covers the screen says what it is: the music dips under an ad or a
    // video, not under the consent form.
    return engine().canvasLayout().screenCoveredBy(CanvasLayout::CoverKind::Ad);
}

float MusicPlayer::volumeSetting() {
    PreferenceStore& p = PreferenceStore::current();
    if (!p.has(kVolumeKey)) return 1;
    float v = p.getFloat(kVolumeKey);
    return std::isnan(v) ? 1.0f : std::clamp(v, 0.0f, 1.0f);
}

void MusicPlayer::Start() {
    if (sc::Slider* s = volumeSlider.get()) s->setValueWithoutNotify(volumeSetting());
    refresh();
}

void MusicPlayer::SetMusicVolume(float v) {
    if (std::isnan(v)) return;
    PreferenceStore::current().setFloat(kVolumeKey, std::clamp(v, 0.0f, 1.0f));
    refresh();
}

void MusicPlayer::Update() { refresh(); }

void MusicPlayer::OnApplicationPause(bool) { refresh(); }

void MusicPlayer::refresh() {
    playing = clip;
    if (!levelClips.empty()) {
        const long long n = static_cast<long long>(levelClips.size());
        long long k = PreferenceStore::current().getInt(levelKey) % n;
        if (k < 0) k += n;
        playing = levelClips[static_cast<std::size_t>(k)];
    }
    ducked = fullScreenAdOnScreen();
    volume = volumeSetting() * (ducked ? std::clamp(duck, 0.0f, 1.0f) : 1.0f);
    const Audio& audio = engine().audio();
    paused = audio.paused() || (engine().inBackground() && !ducked) || engine().timeScale() < kPausedScale;
    audible = paused || playing.empty() ? 0.0f : volume * std::clamp(audio.volume(), 0.0f, 1.0f);
}

void registerMusicTypes(TypeRegistry& r) {
    r.add<MusicPlayer>("MusicPlayer")
        .field("clip", &MusicPlayer::clip)
        .field("levelClips", &MusicPlayer::levelClips)
        .field("levelKey", &MusicPlayer::levelKey)
        .field("duck", &MusicPlayer::duck)
        .field("volumeSlider", &MusicPlayer::volumeSlider)
        .field("playing", &MusicPlayer::playing)
        .field("volume", &MusicPlayer::volume)
        .field("ducked", &MusicPlayer::ducked)
        .field("paused", &MusicPlayer::paused)
        .field("audible", &MusicPlayer::audible)
        .handler("SetMusicVolume", &MusicPlayer::SetMusicVolume);
}
