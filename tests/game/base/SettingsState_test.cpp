/*
 * Pins down which settings are held in memory and which are read from the store at every call. The
 * fixture puts a fresh in-memory store behind the static Prefs calls and empties the static cache
 * before each test, so no key is set and the defaults show: sound and haptics on, rated off. Tests
 * write through the setter or straight to Prefs, then empty the cache to stand in for a restart.
 */
#include "game/base/SettingsState.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/prefs/prefs_store.h"

namespace {

using engine::Prefs;
using engine::PrefsStore;

class SettingsStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Prefs::Use(store_.get());
        SettingsState::ResetCacheForTests();
    }
    void TearDown() override {
        // Prefs was given a plain pointer, so it is detached before the fixture destroys the
        // store.
        Prefs::Use(nullptr);
        SettingsState::ResetCacheForTests();
    }

    // What the next launch of the game does: forget the cache, keep the store.
    static void NextLaunch() { SettingsState::ResetCacheForTests(); }

    std::unique_ptr<PrefsStore> store_ = PrefsStore::OpenInMemory();
};

TEST_F(SettingsStateTest, TheSoundSetterIsSeenAtOnceAndStored) {
    SettingsState::SetSoundState(!SettingsState::SoundState());  // the toggle
    EXPECT_FALSE(SettingsState::SoundState());
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(store_->GetInt("SoundState", -1), 0);
    NextLaunch();
    EXPECT_FALSE(SettingsState::SoundState());
    SettingsState::SetSoundState(!SettingsState::SoundState());
    EXPECT_TRUE(SettingsState::SoundState());
}

TEST_F(SettingsStateTest, ADirectWriteOfTheSoundKeyIsOnlySeenOnTheNextLaunch) {
    EXPECT_TRUE(SettingsState::SoundState());
    Prefs::SetInt("SoundState", 0);
    EXPECT_TRUE(SettingsState::SoundState());
    NextLaunch();
    EXPECT_FALSE(SettingsState::SoundState());
}

TEST_F(SettingsStateTest, TheSoundCacheIsFilledByTheFirstUseOfAnySetting) {
    // Reading the haptics setting is a use of the class, so it loads the sound setting too.
    EXPECT_TRUE(SettingsState::HapticState());
    Prefs::SetInt("SoundState", 0);
    EXPECT_TRUE(SettingsState::SoundState());
}

TEST_F(SettingsStateTest, AStoredTwoMeansSoundOff) {
    // A plain non-zero check would take 2 for on.
    Prefs::SetInt("SoundState", 2);
    NextLaunch();
    EXPECT_FALSE(SettingsState::SoundState());
}

TEST_F(SettingsStateTest, HapticsAndRatedAreNotCached) {
    EXPECT_TRUE(SettingsState::HapticState());
    EXPECT_FALSE(SettingsState::IsRated());
    Prefs::SetInt("HapticsState", 0);
    Prefs::SetInt("Rated", 1);
    EXPECT_FALSE(SettingsState::HapticState());
    EXPECT_TRUE(SettingsState::IsRated());
}

}  // namespace
