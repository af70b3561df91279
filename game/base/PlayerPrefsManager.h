#pragma once

#include <string>
#include <string_view>

#include "game/base/PrefsKeys.h"

// Where the player is: level, stage and clean-list mode, and whether the privacy policy was
// accepted. Holds no state of its own; every
// getter and setter goes to the stored preferences, so what was last written is what the
// next launch sees.
class PlayerPrefsManager {
  public:
    PlayerPrefsManager() = delete;

    // Index into the gameplay scene's list of levels.
    static int LevelIndex();
    static void SetLevelIndex(int value);

    // Index into the current level's list of stages: the stage loaded next.
    static int LevelStage();
    static void SetLevelStage(int value);

    // The player is replaying a stage chosen from the clean list.
    static bool IsCleanListActive();
    static void SetIsCleanListActive(bool value);

    // The clean list has been unlocked.
    static bool ActivateCleanList();
    static void SetActivateCleanList(bool value);

    // The level-2 clean-list step runs once per install. Marking it flushes the store at
    // once, so the mark survives even a crash or power cut right after it.
    static bool Level2CleanListExecuted();
    static void MarkLevel2CleanListExecuted();

    // The player accepted the privacy policy (asked on every launch until then).
    static bool PrivacyPolicyAccepted();
    static void SetPrivacyPolicyAccepted(bool accepted);

    // Key of the chosen look for one kind of house part in one level, e.g.
    // SavedSpritesKey("FrontDoor", 0) == "SAVED_SPRITES_FrontDoor_0".
    static std::string SavedSpritesKey(std::string_view spriteTypeName, int levelIndex);

    // Booleans are stored as 1 and 0 and read as true only for 1.
    static bool ReadBool(std::string_view key, bool absentValue);
    static void WriteBool(std::string_view key, bool value);
};
