#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "support/temp_assets.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class AudioClipTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(AudioSystem::Get().EnsureOpen());
        AudioClip::ClearCache();
    }
    void TearDown() override { AudioClip::ClearCache(); }
};

// Every recipe the build bakes must give a clip of the length the recipe asks for.
TEST_F(AudioClipTest, EveryBakedSoundLoadsWithItsRecipeLength) {
    const fs::path recipes = fs::path(TIDYVALE_SOURCE_ASSETS) / "sounds";
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(recipes)) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = "sounds/" + entry.path().stem().string();
        SCOPED_TRACE(name);
        nlohmann::json recipe = nlohmann::json::parse(std::ifstream(entry.path()));
        AudioClipPtr clip = AudioClip::Load(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), name);
        EXPECT_NEAR(clip->length(), recipe.at("duration").get<float>(), 0.002f);
        ++checked;
    }
    EXPECT_GE(checked, 14);
}

TEST_F(AudioClipTest, OneClipIsSharedByEveryLoadOfItsName) {
    AudioClipPtr first = AudioClip::Load("sounds/pop");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AudioClip::Load("sounds/pop"), first);
    EXPECT_NE(AudioClip::Load("sounds/click"), first);
}

// A release lets go of a clip only the cache holds, once the mixer is no longer playing it; one
// that something holds, or that is still being heard, stays the same clip.
TEST_F(AudioClipTest, AReleaseLetsGoOfAClipNothingHoldsOnceItIsNoLongerPlaying) {
    AudioClipPtr held = AudioClip::Load("sounds/pop");
    ASSERT_NE(held, nullptr);
    const std::weak_ptr<const AudioClip> clip = held;
    AudioClip::ReleaseUnused();
    EXPECT_EQ(AudioClip::Load("sounds/pop"), held);

    const Voice voice = AudioSystem::Get().Start(held->chunk(), /*loop=*/true, 64, "sounds/pop");
    ASSERT_TRUE(AudioSystem::Get().IsPlaying(voice));
    held.reset();
    AudioClip::ReleaseUnused();
    EXPECT_FALSE(clip.expired());  // still being heard

    AudioSystem::Get().Stop(voice);
    AudioClip::ReleaseUnused();
    EXPECT_TRUE(clip.expired());
    EXPECT_NE(AudioClip::Load("sounds/pop"), nullptr);  // read again when asked for
}

struct BadSound {
    const char* label;
    const char* name;
    const char* file;      // written under the asset root, or null for none
    const char* contents;  // bytes of that file
    const char* logged;    // the log line must name this
};

class AudioClipBadFileTest : public AudioClipTest,
                             public ::testing::WithParamInterface<BadSound> {};

TEST_P(AudioClipBadFileTest, GivesNullWithOneLineNamingTheFile) {
    const BadSound& c = GetParam();
    testing_support::TempAssets assets;
    if (c.file) assets.Write(c.file, c.contents);
    LogCapture log;
    EXPECT_EQ(AudioClip::Load(c.name), nullptr);
    EXPECT_EQ(AudioClip::Load(c.name), nullptr);  // asked again: no second line
    ASSERT_EQ(log.Lines().size(), 1u) << log.Joined();
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find(c.logged), std::string::npos) << log.Joined();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioClipBadFileTest,
    ::testing::Values(BadSound{"Missing", "sounds/lost", nullptr, "", "sounds/lost.wav"},
                      BadSound{"NotAWave", "sounds/broken", "sounds/broken.wav",
                               "this is not a RIFF file", "sounds/broken.wav"},
                      BadSound{"Empty", "sounds/empty", "sounds/empty.wav", "", "sounds/empty.wav"},
                      BadSound{"CutShort", "sounds/cut", "sounds/cut.wav",
                               "RIFF\x24\x08\0\0WAVEfmt ", "sounds/cut.wav"},
                      BadSound{"RefusedName", "../sounds/pop", nullptr, "",
                               "Refused resource name"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
