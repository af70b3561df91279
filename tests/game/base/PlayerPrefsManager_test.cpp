/*
 * Checks how progress, flags and settings are stored: under which keys, with which defaults, and
 * which stored numbers count as true. Most tests use an in-memory store and look at it both
 * through the accessors and directly, so that a wrong key or value cannot hide behind a matching
 * getter and setter. Sound state is cached, so that cache is reset whenever the store changes
 * underneath it. The last test uses a real file and a child process that is killed just after
 * writing.
 */
#include "game/base/PlayerPrefsManager.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/prefs/prefs_store.h"
#include "game/base/PrefsKeys.h"
#include "game/base/SettingsState.h"

namespace {

using engine::Prefs;
using engine::PrefsStore;

// Each test starts from a fresh install: an empty store and no cached settings.
class PlayerPrefsManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Prefs::Use(store_.get());
        SettingsState::ResetCacheForTests();
    }
    void TearDown() override {
        // Prefs holds a plain pointer to the store, so it is cleared before the fixture destroys
        // the store.
        Prefs::Use(nullptr);
        SettingsState::ResetCacheForTests();
    }

    std::unique_ptr<PrefsStore> store_ = PrefsStore::OpenInMemory();
};

TEST_F(PlayerPrefsManagerTest, AFreshInstallStartsAtLevelZeroStageZeroWithEverythingOff) {
    EXPECT_EQ(PlayerPrefsManager::LevelIndex(), 0);
    EXPECT_EQ(PlayerPrefsManager::LevelStage(), 0);
    EXPECT_FALSE(PlayerPrefsManager::IsCleanListActive());
    EXPECT_FALSE(PlayerPrefsManager::ActivateCleanList());
    EXPECT_FALSE(PlayerPrefsManager::Level2CleanListExecuted());
    // Sound and haptics are the exceptions: they are on until the player turns them off.
    EXPECT_TRUE(SettingsState::SoundState());
    EXPECT_TRUE(SettingsState::HapticState());
    EXPECT_FALSE(SettingsState::IsRated());
}

TEST_F(PlayerPrefsManagerTest, KeysOwnedByOtherComponentsAreAbsentOnAFreshInstall) {
    // Their readers use these defaults (or test for the key first).
    for (std::string_view key :
         {PrefsKeys::CurrentTaskId, PrefsKeys::AcceptPrivacy, PrefsKeys::UmpManager,
          PrefsKeys::FirstOpenEvent, PrefsKeys::Level2CleanListExecuted}) {
        // Checked separately from the value, because a stored 0 and a missing key both read as 0.
        EXPECT_FALSE(Prefs::HasKey(key)) << key;
        EXPECT_EQ(Prefs::GetInt(key), 0) << key;
    }
    EXPECT_FALSE(Prefs::HasKey(PrefsKeys::ScrollPosition));
    const std::string sprites = PlayerPrefsManager::SavedSpritesKey("FrontDoor", 0);
    EXPECT_FALSE(Prefs::HasKey(sprites));
    EXPECT_EQ(Prefs::GetInt(sprites), 0);
}

// Each flag with its stored key, so a misspelt key shows up here.
struct BoolProperty {
    // Written out as text and not taken from PrefsKeys, so that a changed constant would fail the
    // test instead of losing players' saved values.
    const char* key;
    std::function<bool()> get;
    std::function<void(bool)> set;
};

std::vector<BoolProperty> BoolProperties() {
    return {
        {"isCleanListActivated", PlayerPrefsManager::IsCleanListActive,
         PlayerPrefsManager::SetIsCleanListActive},
        {"ActivateCleanList", PlayerPrefsManager::ActivateCleanList,
         PlayerPrefsManager::SetActivateCleanList},
        {"HapticsState", SettingsState::HapticState, SettingsState::SetHapticState},
        {"Rated", SettingsState::IsRated, SettingsState::SetIsRated},
        {"SoundState", SettingsState::SoundState, SettingsState::SetSoundState},
    };
}

TEST_F(PlayerPrefsManagerTest, FlagsAreStoredAsOneAndZeroUnderTheirKeys) {
    for (const BoolProperty& property : BoolProperties()) {
        SCOPED_TRACE(property.key);
        property.set(true);
        // The default of -1 tells a missing key from a stored 0.
        EXPECT_EQ(store_->GetInt(property.key, -1), 1);
        EXPECT_TRUE(property.get());
        property.set(false);
        EXPECT_EQ(store_->GetInt(property.key, -1), 0);
        EXPECT_FALSE(property.get());
    }
}

TEST_F(PlayerPrefsManagerTest, OnlyAStoredOneReadsAsTrue) {
    for (const BoolProperty& property : BoolProperties()) {
        // 2 and -1 would be true under a plain non-zero test; here only 1 is.
        for (int stored : {1, 0, 2, -1}) {
            SCOPED_TRACE(std::string(property.key) + " = " + std::to_string(stored));
            // Written straight to the store, because the setters can only produce 1 and 0.
            store_->SetInt(property.key, stored);
            SettingsState::ResetCacheForTests();  // the sound setting is read at launch
            EXPECT_EQ(property.get(), stored == 1);
        }
    }
    for (int stored : {1, 0, 2}) {
        // Kept out of the table above because this flag is set by a one-way mark and not by a
        // setter taking a bool.
        store_->SetInt("Level2CleanListExecuted", stored);
        EXPECT_EQ(PlayerPrefsManager::Level2CleanListExecuted(), stored == 1) << stored;
    }
}

TEST_F(PlayerPrefsManagerTest, ProgressIsStoredUnderItsKeys) {
    PlayerPrefsManager::SetLevelIndex(2);
    PlayerPrefsManager::SetLevelStage(5);
    EXPECT_EQ(store_->GetInt("LEVEL_INDEX"), 2);
    EXPECT_EQ(store_->GetInt("LEVEL_STAGE"), 5);
    // Nothing is cached: a write by anyone else is seen at once.
    store_->SetInt("LEVEL_STAGE", 6);
    EXPECT_EQ(PlayerPrefsManager::LevelStage(), 6);
}

TEST_F(PlayerPrefsManagerTest, SavedSpritesKeysNameTheSpriteTypeAndTheLevel) {
    EXPECT_EQ(PlayerPrefsManager::SavedSpritesKey("FrontDoor", 0), "SAVED_SPRITES_FrontDoor_0");
    EXPECT_EQ(PlayerPrefsManager::SavedSpritesKey("BathTub", 12), "SAVED_SPRITES_BathTub_12");
    // The same kind of part in two levels keeps two choices.
    const std::string level0 = PlayerPrefsManager::SavedSpritesKey("Wall", 0);
    const std::string level2 = PlayerPrefsManager::SavedSpritesKey("Wall", 2);
    // The level number at the end keeps them apart: SAVED_SPRITES_Wall_0 and SAVED_SPRITES_Wall_2.
    EXPECT_NE(level0, level2);
    Prefs::SetInt(level0, 1);
    Prefs::SetInt(level2, 3);
    EXPECT_EQ(Prefs::GetInt(level0), 1);
    EXPECT_EQ(Prefs::GetInt(level2), 3);
}

// Uses a directory on disk, since an in-memory store would vanish with the process that is killed.
class Level2CleanListCrashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "level2_flush_XXXXXX").string();
        // mkdtemp replaces the X characters in place, so afterwards pattern holds the name of the
        // directory created.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        Prefs::Use(nullptr);
        // With an error code, remove_all reports a failure there instead of throwing during
        // clean-up.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::filesystem::path dir_;
};

TEST_F(Level2CleanListCrashTest, TheMarkSurvivesACrashAndALostJournal) {
    const std::filesystem::path file = dir_ / "prefs.db";
    // The child does the writing so that it can die without ending the test run.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = PrefsStore::Open(file);
        Prefs::Use(store.get());
        PlayerPrefsManager::MarkLevel2CleanListExecuted();
        // SIGKILL cannot be caught, so no destructor runs and the store is never closed properly.
        raise(SIGKILL);
        // Reached only if the signal failed. _exit skips the exit handlers inherited from the
        // parent.
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Makes sure the child was killed; an exit with code 3 would not test a crash.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    // Without the flush the mark would only be in the journal; losing the journal (as an
    // unsynced file can be lost in a power cut) must not lose it.
    std::filesystem::remove(file.string() + "-wal");
    // The shared-memory file goes with its journal, leaving only what has reached prefs.db itself.
    std::filesystem::remove(file.string() + "-shm");
    auto store = PrefsStore::Open(file);
    Prefs::Use(store.get());
    EXPECT_TRUE(PlayerPrefsManager::Level2CleanListExecuted());
    // Also read directly by its literal key, so the mark is known to be stored as 1 under that
    // name.
    EXPECT_EQ(store->GetInt("Level2CleanListExecuted"), 1);
}

}  // namespace
