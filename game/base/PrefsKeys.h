#pragma once

#include <string_view>

// Every key the game keeps in the stored preferences, spelled exactly as stored (the mixed
// styles are part of the saved data, so they must never be "tidied").
namespace PrefsKeys {

// Where the player is (PlayerPrefsManager).
inline constexpr std::string_view LevelIndex = "LEVEL_INDEX";
inline constexpr std::string_view LevelStage = "LEVEL_STAGE";
inline constexpr std::string_view IsCleanListActivated = "isCleanListActivated";
inline constexpr std::string_view ActivateCleanList = "ActivateCleanList";
inline constexpr std::string_view Level2CleanListExecuted = "Level2CleanListExecuted";

// Player settings and one-time flags (SettingsState).
inline constexpr std::string_view SoundState = "SoundState";
inline constexpr std::string_view HapticsState = "HapticsState";
inline constexpr std::string_view Rated = "Rated";

// Read and written directly by the component that owns them.
inline constexpr std::string_view ScrollPosition = "ScrollPosition";  // CleanListHandler
inline constexpr std::string_view CurrentTaskId = "CURRENT_TASK_ID";  // Task, VehicleView
inline constexpr std::string_view AcceptPrivacy = "AcceptPrivacy";    // PlayerPrefsManager
inline constexpr std::string_view UmpManager = "UMP_MANAGER";         // UmpManager
inline constexpr std::string_view FirstOpenEvent = "FirstOpenEvent";  // analytics

// Prefix of the chosen-look keys: SAVED_SPRITES_<sprite type>_<level index>.
inline constexpr std::string_view SavedSpritesPrefix = "SAVED_SPRITES_";

}  // namespace PrefsKeys
