/*
 * Tests a source by what it reports about itself and by what the mixer really puts out. MakeSource
 * gives a source that stays quiet until Play, and the fixture's meter then takes the loudest
 * sample of the next few buffers. The two answer different questions: isPlaying() speaks for the
 * source's own clip, muted or not, while the meter hears whatever is sounding. A peak of 0 means
 * the mixer ran and was silent, but -1 means it stalled, so a comparison with 0 also catches a
 * dead mixer. The last tests build the source from JSON assets.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "audio_fixture.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_event.h"
#include "engine/core/log.h"
#include "support/temp_assets.h"

using namespace engine;
using testing_support::AudioTest;

namespace {

constexpr const char* kShort = "sounds/pop";         // 0.14 s
constexpr const char* kLoop = "sounds/blower_loop";  // a seamless loop

using AudioSourceTest = AudioTest;

// Judged by how much sound the mixer has sent out, not by the wall clock, so a loaded machine
// (a late test thread or a late mixing thread) changes nothing: the source reports playing
// until the clip's last sample has gone out, and stopped within a buffer or two of it.
TEST_F(AudioSourceTest, PlaysUntilTheClipEndsThenReportsStopped) {
    AudioSource* source = MakeSource(kShort, false);
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_FALSE(source->isPlaying());
    // alen is in bytes, the same unit as the meter's count, so the two can be compared directly:
    // 0.14 s at 44100 * 2 * 2 bytes a second is about 24,700 bytes.
    const long long clipBytes = source->clip()->chunk()->alen;
    // Waiting for one buffer comes first because the meter's buffer size stays 0 until a buffer
    // has been mixed.
    ASSERT_GT(meter->PeakOver(1), -1) << "the mixer is not mixing";
    const long long buffer = meter->bufferBytes();
    ASSERT_GT(buffer, 0);

    // Play takes the mixer's lock, so of what is counted from here at most one buffer was
    // mixed before the clip started.
    const long long start = meter->bytesMixed();
    source->Play();
    bool stopped = false;
    // If the mixer stalls while the source reports playing, the byte count stands still and the
    // check below cannot fail, so this deadline ends the loop.
    const Uint32 deadline = SDL_GetTicks() + 10000;
    while (!stopped && !SDL_TICKS_PASSED(SDL_GetTicks(), deadline)) {
        // The mixer may move on between these calls, so the count is read on both sides of
        // isPlaying(). The earlier, lower count is held to the upper limit and the later, higher
        // one to the lower limit, so a buffer mixed in between cannot fail either check.
        const long long before = meter->bytesMixed();
        const bool playing = source->isPlaying();
        const long long after = meter->bytesMixed();
        if (playing) {
            ASSERT_LT(before - start, clipBytes + 3 * buffer)
                << "still reported playing well after the clip's last sample went out";
        } else {
            ASSERT_GE(after - start, clipBytes)
                << "reported stopped after " << after - start << " of " << clipBytes << " bytes";
            stopped = true;
        }
        SDL_Delay(1);
    }
    EXPECT_TRUE(stopped) << "a one-shot clip never finished";
    EXPECT_EQ(meter->PeakOver(), 0) << "nothing should sound once the clip has ended";
}

TEST_F(AudioSourceTest, LoopPlaysOnUntilStopped) {
    AudioSource* source = MakeSource(kShort, true);
    source->Play();
    // Waits past the clip's first end: 0.14 s gives 140 + 100 = 240 ms, by when a sound that did
    // not loop would have stopped.
    SDL_Delay(static_cast<Uint32>(source->clip()->length() * 1000) + 100);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GT(meter->PeakOver(), 0);

    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(meter->PeakOver(), 0);
}

// A looping clip is needed here: a leftover one-shot would soon fall silent by itself, while a
// leftover loop goes on after Stop and is heard by the meter.
TEST_F(AudioSourceTest, PlayAgainRestartsInsteadOfLayering) {
    AudioSource* source = MakeSource(kLoop, true);
    source->Play();
    source->Play();
    source->Stop();
    EXPECT_EQ(meter->PeakOver(), 0) << "a second Play left the first sound running";
}

TEST_F(AudioSourceTest, MutedSourceKeepsPlayingSilentlyAndResumesWhenUnmuted) {
    AudioSource* source = MakeSource(kLoop, true);
    source->SetVolume(0.8f);
    source->Play();
    ASSERT_GT(meter->PeakOver(), 0);

    source->SetMute(true);
    EXPECT_TRUE(source->mute());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume(), 0.8f);
    EXPECT_EQ(meter->PeakOver(), 0);

    source->SetMute(false);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GT(meter->PeakOver(), 0);
}

TEST_F(AudioSourceTest, SourceMutedBeforePlayStartsSilent) {
    AudioSource* source = MakeSource(kLoop, true);
    // Nothing is playing yet, so Play itself has to apply the mute to the sound it starts.
    source->SetMute(true);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(meter->PeakOver(), 0);
}

TEST_F(AudioSourceTest, VolumeScalesTheOutput) {
    AudioSource* source = MakeSource(kShort, true);
    source->Play();
    // Listen over a whole turn of the looped clip, so both levels are measured on the same
    // waveform.
    const int buffers = static_cast<int>(source->clip()->length() * 44100 / 1024) + 2;
    // For 0.14 s the count is 0.14 * 44100 / 1024 = 6.03, cut to 6, plus 2 to cover the lost
    // fraction: 8 buffers.
    const int full = meter->PeakOver(buffers);
    source->SetVolume(0.25f);
    const int quarter = meter->PeakOver(buffers);
    EXPECT_GT(quarter, 0);
    EXPECT_LT(quarter, full / 2);
    source->SetVolume(3.0f);  // out of range: clamped, not louder than full
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
}

TEST_F(AudioSourceTest, MasterMuteSilencesEverySourceWithoutStoppingIt) {
    AudioSource* first = MakeSource(kLoop, true);
    AudioSource* second = MakeSource("sounds/water_spray_loop", true);
    first->Play();
    // One source is already playing when the switch goes and the other starts afterwards, so both
    // ways to silence are covered: turning down a running sound and starting one silent.
    AudioSystem::Get().SetMasterMute(true);
    second->Play();  // started while the switch is off

    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    EXPECT_FALSE(first->mute()) << "the master switch is not the source's own mute";
    EXPECT_EQ(meter->PeakOver(), 0);

    AudioSystem::Get().SetMasterMute(false);
    EXPECT_GT(meter->PeakOver(), 0);
}

TEST_F(AudioSourceTest, WhileMutedOneShotsAreNotStartedAndOnlyHeardSoundsAreLogged) {
    AudioSource* tap = MakeSource("sounds/pop", false);
    LogCapture log;
    AudioSystem::Get().SetMasterMute(true);
    // Under the master mute a one-shot is dropped outright, where a loop starts silently and is
    // heard once the switch is back. So isPlaying() is false here and no "Sound: " line appears.
    tap->Play();
    EXPECT_FALSE(tap->isPlaying());
    EXPECT_FALSE(log.Contains("Sound: "));

    AudioSystem::Get().SetMasterMute(false);
    tap->Play();
    EXPECT_TRUE(tap->isPlaying());
    EXPECT_TRUE(log.Contains("Sound: sounds/pop"));
}

TEST_F(AudioSourceTest, PlayOnAwakeSoundsEachTimeTheObjectIsSwitchedOn) {
    GameObject* tool = world.CreateObject("ToolAudio");
    tool->SetActive(false);
    // Built by hand because MakeSource turns playOnAwake off and this test relies on its default
    // being on. The object is already inactive, so adding the component starts nothing before the
    // clip is set.
    auto* source = tool->AddComponent<AudioSource>();
    source->SetClip(AudioClip::Load(kLoop));
    source->SetLoop(true);
    EXPECT_FALSE(source->isPlaying());

    tool->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    tool->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(meter->PeakOver(), 0) << "switching the object off must silence it";
    tool->SetActive(true);
    EXPECT_TRUE(source->isPlaying());

    AudioSource* quiet = MakeSource(kLoop, true);  // playOnAwake off
    quiet->gameObject().SetActive(false);
    quiet->gameObject().SetActive(true);
    EXPECT_FALSE(quiet->isPlaying());
}

TEST_F(AudioSourceTest, DisablingOrDestroyingStopsTheClipAndItsOneShots) {
    AudioSource* source = MakeSource(kLoop, true);
    source->Play();
    source->PlayOneShot(AudioClip::Load("sounds/success_chime"));
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    // isPlaying() says nothing about the one-shot, so the meter has to show that it stopped too.
    EXPECT_EQ(meter->PeakOver(), 0);

    source->SetEnabled(true);
    source->Play();
    source->PlayOneShot(AudioClip::Load("sounds/success_chime"));
    world.Destroy(&source->gameObject());
    // The tick lets the world finish the destruction. The source must not be used after it, so
    // only the meter is asked.
    world.Tick(1.0 / 90);
    EXPECT_EQ(meter->PeakOver(), 0);
}

TEST_F(AudioSourceTest, InactiveSourceRefusesToPlay) {
    AudioSource* source = MakeSource(kLoop, true);
    source->gameObject().SetActive(false);
    LogCapture log;
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log.ContainsLevel(LogLevel::Warning, "'Speaker' cannot play while it is inactive"));
}

TEST_F(AudioSourceTest, OneShotsLeaveTheClipAlone) {
    AudioSource* source = MakeSource(kShort, false);
    source->PlayOneShot(AudioClip::Load(kLoop));  // not looped, whatever the clip
    EXPECT_FALSE(source->isPlaying()) << "a one-shot is not the source's clip";
    source->Play();
    source->PlayOneShot(AudioClip::Load("sounds/success_chime"));
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip()->name(), kShort);
    source->Stop();
    EXPECT_EQ(meter->PeakOver(), 0) << "Stop must take the one-shots with it";
}

// Channels are reused: a source whose sound ended must not reach the next sound on its
// channel.
TEST_F(AudioSourceTest, FinishedSourceCannotStopTheSoundThatTookItsChannel) {
    AudioSource* first = MakeSource(kShort, false);
    AudioSource* second = MakeSource(kLoop, true);
    first->Play();
    ASSERT_TRUE(WaitUntil([&] { return !first->isPlaying(); }));
    second->Play();

    first->Stop();
    // If the source still acted on its old channel, Stop would halt the second sound and this mute
    // would silence it. The meter is needed for the mute, which isPlaying() would not show.
    first->SetMute(true);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    EXPECT_GT(meter->PeakOver(), 0);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheOldOne) {
    AudioSource* source = MakeSource(kLoop, true);
    source->Play();
    source->SetClip(AudioClip::Load("sounds/water_spray_loop"));
    // The new clip does not start by itself: Play has to be called again.
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(meter->PeakOver(), 0);
}

// Assets name the clip; scene events call the source's methods.
TEST_F(AudioSourceTest, BuiltFromATemplateAndDrivenByASceneEvent) {
    testing_support::TempAssets assets;
    std::filesystem::create_directories(assets.root() / "sounds");
    std::filesystem::copy_file(std::filesystem::path(TIDYVALE_BUILT_ASSETS) / "sounds/pop.wav",
                               assets.root() / "sounds/pop.wav");
    // Other tests use "sounds/pop" too, so the cache is emptied here to make the template load the
    // temporary copy, and again at the end so that later tests do not get that copy.
    AudioClip::ClearCache();
    assets.Write("hud/Bell.json", R"({"objects": [{"id": 1, "name": "Bell", "components": [
        {"type": "AudioSource", "fields": {"clip": "sounds/pop", "loop": true, "volume": 0.5,
                                           "mute": true, "playOnAwake": true}}]}]})");
    GameObject* bell = Instantiate("hud/Bell");
    ASSERT_NE(bell, nullptr);
    auto* source = bell->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_EQ(source->clip()->name(), "sounds/pop");
    EXPECT_TRUE(source->loop());
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    EXPECT_TRUE(source->mute());
    EXPECT_TRUE(source->isPlaying()) << "playOnAwake from the asset";
    EXPECT_EQ(meter->PeakOver(), 0) << "muted in the asset";

    SceneEvent onTap;
    ASSERT_TRUE(onTap.AddCall(*source, "Stop"));
    onTap.Invoke();
    EXPECT_FALSE(source->isPlaying());

    SceneEvent onRing;
    MethodArg arg;
    arg.kind = ArgKind::String;
    arg.s = "sounds/pop";
    ASSERT_TRUE(onRing.AddCall(*source, "PlayOneShot", arg));
    ASSERT_TRUE(onRing.AddCall(*source, "Play"));
    source->SetMute(false);
    onRing.Invoke();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GT(meter->PeakOver(1), 0);
    AudioClip::ClearCache();
}

TEST_F(AudioSourceTest, TemplateWithARefusedClipNameIsALoadError) {
    testing_support::TempAssets assets;
    assets.Write("hud/Bad.json", R"({"objects": [{"id": 1, "components": [
        {"type": "AudioSource", "fields": {"clip": "../secrets"}}]}]})");
    LogCapture log;
    // A refused name fails the whole template, so Load gives null. A name whose file is merely
    // missing, as in the next test, costs only the clip.
    EXPECT_EQ(Resources::Load("hud/Bad"), nullptr);
    EXPECT_TRUE(log.Contains("hud/Bad")) << log.Joined();
    EXPECT_TRUE(log.Contains("refused sound name")) << log.Joined();
}

TEST_F(AudioSourceTest, TemplateWithAMissingClipStillBuildsTheObject) {
    testing_support::TempAssets assets;
    AudioClip::ClearCache();
    assets.Write("hud/Mute.json", R"({"objects": [{"id": 1, "name": "Mute", "components": [
        {"type": "AudioSource", "fields": {"clip": "sounds/lost"}}]}]})");
    LogCapture log;
    GameObject* go = Instantiate("hud/Mute");
    ASSERT_NE(go, nullptr);
    auto* source = go->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip(), nullptr);
    EXPECT_FALSE(source->isPlaying());
    source->Play();  // nothing to play, nothing breaks
    // The asset gives the name without an extension, but the log names the file looked for:
    // "sounds/lost" shows up as "sounds/lost.wav".
    EXPECT_TRUE(log.Contains("sounds/lost.wav")) << log.Joined();
    AudioClip::ClearCache();
}

}  // namespace
