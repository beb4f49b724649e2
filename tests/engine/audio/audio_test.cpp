// The listener and the record of what sounded: the volume held between silence
// and full, a pause that silences the sound but keeps the record, a record that
// keeps the latest plays; and the audio sources that write into it.
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include "engine/engine_test_support.h"

using namespace sc;
using namespace enginetest;

namespace {

TEST(AudioTest, VolumeIsHeldBetweenSilenceAndFull) {
    const struct {
        float asked, kept;
    } cases[] = {{-0.5f, 0}, {0, 0}, {0.3f, 0.3f}, {1, 1}, {7, 1}};
    for (const auto& c : cases) {
        Audio a;
        a.setVolume(c.asked);
        EXPECT_FLOAT_EQ(a.volume(), c.kept) << c.asked;
    }
}

TEST(AudioTest, APausedListenerKeepsTheRecordButSoundsNothing) {
    Audio a;
    std::vector<std::pair<std::string, float>> heard;
    a.onPlay = [&](const std::string& clip, float volume) { heard.emplace_back(clip, volume); };
    a.setVolume(0.25f);
    a.recordPlay("click.wav", "Button", 1.5);
    a.setPaused(true);
    a.recordPlay("coin.wav", "Coin", 2.0);
    a.setPaused(false);
    a.recordPlay("horn.wav", "Truck", 2.5);
    ASSERT_EQ(a.played().size(), 3u);
    EXPECT_EQ(a.played()[1].clip, "coin.wav");
    EXPECT_EQ(a.played()[1].object, "Coin");
    EXPECT_DOUBLE_EQ(a.played()[1].realTime, 2.0);
    using Heard = std::vector<std::pair<std::string, float>>;
    EXPECT_EQ(heard, (Heard{{"click.wav", 0.25f}, {"horn.wav", 0.25f}}));
}

TEST(AudioTest, TheRecordKeepsTheLatestPlays) {
    Audio a;
    for (int k = 0; k < 10000; ++k) a.recordPlay(std::to_string(k), "o", k);
    EXPECT_EQ(a.played().size(), 10000u) << "ten thousand are kept whole";
    a.recordPlay("10000", "o", 10000);
    ASSERT_EQ(a.played().size(), 5001u) << "past that the older half goes";
    EXPECT_EQ(a.played().front().clip, "5000");
    EXPECT_EQ(a.played().back().clip, "10000");
}

class AudioSourceTest : public EngineTest {
protected:
    AudioSource* source(const std::string& fields) {
        loadText(R"({"name":"t","objects":[{"name":"Horn","components":[{"type":"AudioSource","fields":{)" + fields +
                 "}}]}]}");
        return find("Horn")->getComponent<AudioSource>();
    }
    std::vector<std::string> clips() const {
        std::vector<std::string> out;
        for (const auto& p : engine->audio().played()) out.push_back(p.object + ":" + p.clip);
        return out;
    }
};

TEST_F(AudioSourceTest, PlaysItsClipUnlessMutedOrEmptyAndOneShotsTakeAnother) {
    using Clips = std::vector<std::string>;
    struct Case {
        const char* fields;
        Clips onAwake;   // recorded as the scene loads
        bool playing;    // after Play()
        Clips afterAll;  // after Play() and a one-shot of other.wav
    };
    const Case cases[] = {
        {R"("clip":"sounds/horn.wav","playOnAwake":true)", {"Horn:sounds/horn.wav"}, true,
         {"Horn:sounds/horn.wav", "Horn:sounds/horn.wav", "Horn:sounds/other.wav"}},
        {R"("clip":"sounds/horn.wav")", {}, true, {"Horn:sounds/horn.wav", "Horn:sounds/other.wav"}},
        {R"("clip":"sounds/horn.wav","playOnAwake":true,"mute":true)", {}, true, {}},
        {R"("playOnAwake":true)", {}, false, {"Horn:sounds/other.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        engine->world().unloadScene();
        const std::size_t before = engine->audio().played().size();
        AudioSource* s = source(c.fields);
        auto since = [&] {
            Clips all = clips();
            return Clips(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        };
        EXPECT_EQ(since(), c.onAwake);
        s->Play();
        EXPECT_EQ(s->isPlaying(), c.playing);
        s->playOneShot(AssetRef{"sounds/other.wav"});
        s->playOneShot(AssetRef{});
        EXPECT_EQ(since(), c.afterAll);
        s->Stop();
        EXPECT_FALSE(s->isPlaying());
    }
}

TEST_F(AudioSourceTest, APlayIsRecordedAtTheRealTime) {
    engine->setTimeScale(0.25f);
    frames(30, 0.1);
    AudioSource* s = source(R"("clip":"sounds/horn.wav")");
    s->Play();
    ASSERT_FALSE(engine->audio().played().empty());
    EXPECT_NEAR(engine->audio().played().back().realTime, engine->realtimeSinceStartup(), 1e-9);
    EXPECT_GT(engine->audio().played().back().realTime, engine->time() + 1) << "real time, not scaled time";
}

}  // namespace
