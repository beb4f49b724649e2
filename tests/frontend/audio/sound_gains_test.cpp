// Music by the music volume, everything else by the effects volume.
#include <gtest/gtest.h>

#include "frontend/audio/sound_gains.h"

namespace {

TEST(SoundGains, MusicAndEffectsEachFollowTheirOwnVolume) {
    DesktopSettings::Values v;
    v.music = 0.25f;
    v.effects = 0.5f;
    struct Case {
        const char* clip;
        float gain;
    };
    const Case cases[] = {
        {"music/theme.ogg", 0.25f},      {"sounds/music/menu.wav", 0.25f}, {"sounds/click.wav", 0.5f},
        {"sounds/musical_box.wav", 0.5f}, {"musicbox.wav", 0.5f},          {"", 0.5f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(frontend::clipGain(c.clip, v), c.gain) << c.clip;
}

}  // namespace
