// Audio sources play clips through the engine's output; tests read what was played.
#include <gtest/gtest.h>

#include "../Probe.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

using namespace engine;

namespace {
// An output that only counts, to show that a host's output takes the place of the default.
class CountingOutput final : public AudioOutput {
public:
    // Play and Stop ignore the source id, so these totals cover the sources of the whole engine; a
    // test that needs to tell two sources apart can't use this output.
    int plays = 0;
    int stops = 0;
    void Play(ObjectId, const AudioClip&, bool) override { ++plays; }
    void Stop(ObjectId) override { ++stops; }
    void SetVolume(ObjectId, float) override {}
};
} // namespace

TEST(AudioSource, PlayedClipsAreRecordedWithTheirSourceAndTime)
{
    Engine e({}, {});
    // The length of 0.5 s is chosen to span exactly two of the 0.25 s steps below.
    const AudioClip hit{"hit", "sounds/hit.wav", 0.5f};
    auto& source = GameObject::Create("speaker").AddComponent<AudioSource>();
    source.clip = &hit;
    // This step comes before Play, so the play is recorded at time 0.25 and not at 0. One more
    // step leaves 0.25 s of the clip to run; the one after that uses up the full 0.5 s, and
    // isPlaying turns false.
    e.Step(0.25f);
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    e.Step(0.25f);
    EXPECT_TRUE(source.isPlaying());
    e.Step(0.25f);
    EXPECT_FALSE(source.isPlaying());

    // The cast holds only because no other output was set on this engine; after SetAudioOutput
    // with another type it would be undefined behaviour.
    const auto& played = static_cast<RecordingAudioOutput&>(e.audio()).played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "hit");
    EXPECT_EQ(played[0].sourceId, source.instanceId());
    EXPECT_DOUBLE_EQ(played[0].time, 0.25);
}

TEST(AudioSource, PlayOnAwakeStartsWhenShownAndHidingStops)
{
    Engine e({}, {});
    auto output = std::make_unique<CountingOutput>();
    // The reference is taken before the move, because output is empty afterwards. The engine owns
    // the object from then on.
    CountingOutput& counting = *output;
    e.SetAudioOutput(std::move(output));
    const AudioClip music{"theme", "sounds/theme.wav", 60.0f};
    auto& o = GameObject::Create("music");
    // Hidden before the source is added, so that clip, playOnAwake and loop are all set by the
    // time the object is first shown.
    o.SetActive(false);
    auto& source = o.AddComponent<AudioSource>();
    source.clip = &music;
    source.playOnAwake = true;
    source.loop = true;
    EXPECT_EQ(counting.plays, 0);
    o.SetActive(true);
    EXPECT_EQ(counting.plays, 1);
    EXPECT_TRUE(source.isPlaying());
    o.SetActive(false);
    EXPECT_EQ(counting.stops, 1);
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSource, WithoutAClipNothingPlays)
{
    Engine e({}, {});
    auto& source = GameObject::Create("speaker").AddComponent<AudioSource>();
    // With clip still null, Play neither marks the source as playing nor reaches the output's
    // record.
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(static_cast<RecordingAudioOutput&>(e.audio()).played().empty());
}

TEST(AudioSource, PlaysAtItsVolumeTimesItsGroupsAndFollowsTheMixerAtOnce)
{
    Engine e({}, {});
    const AudioClip theme{"theme", "sounds/theme.wav", 10.0f};
    auto& music = GameObject::Create("music").AddComponent<AudioSource>();
    music.clip = &theme;
    music.loop = true;
    music.outputAudioMixerGroup = "Music";
    music.volume = 0.5f;
    auto& click = GameObject::Create("click").AddComponent<AudioSource>();
    click.clip = &theme;
    click.outputAudioMixerGroup = "UI";
    // Music plays at 0.5 * 0.8 = 0.4. No volume is ever set for the "UI" group, so click takes the
    // fallback: 1.0 * 0.25 = 0.25.
    e.mixer().SetVolume("Music", 0.8f);
    e.mixer().SetFallbackVolume(0.25f);
    music.Play();
    click.Play();
    auto& output = static_cast<RecordingAudioOutput&>(e.audio());
    EXPECT_FLOAT_EQ(output.VolumeOf(music.instanceId()), 0.4f);
    EXPECT_FLOAT_EQ(output.VolumeOf(click.instanceId()), 0.25f); // a group without its own volume

    // Already playing, both follow a change once it is applied.
    e.mixer().SetVolume("Music", 0.0f);
    e.mixer().SetFallbackVolume(2.0f); // clamped
    // No frame is stepped here, so ApplyMixer itself must reach the playing sources: 0.5 * 0.0
    // gives 0 for music, and 1.0 * 1.0 gives 1 for click.
    e.ApplyMixer();
    EXPECT_FLOAT_EQ(output.VolumeOf(music.instanceId()), 0.0f);
    EXPECT_FLOAT_EQ(output.VolumeOf(click.instanceId()), 1.0f);
}
