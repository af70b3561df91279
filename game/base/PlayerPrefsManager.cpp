/*
 * Turns each piece of saved progress into one read or write of the preferences store under a fixed
 * key. Level and stage go through as plain integers, 0 when absent, and are stored as given with
 * no range check. Flags pass through ReadBool and WriteBool, except the level-2 mark, which deals
 * with its 1 itself.
 */
#include "game/base/PlayerPrefsManager.h"

#include "engine/prefs/prefs_store.h"

using engine::Prefs;

int PlayerPrefsManager::LevelIndex() {
    return Prefs::GetInt(PrefsKeys::LevelIndex, 0);
}
void PlayerPrefsManager::SetLevelIndex(int value) {
    Prefs::SetInt(PrefsKeys::LevelIndex, value);
}

int PlayerPrefsManager::LevelStage() {
    return Prefs::GetInt(PrefsKeys::LevelStage, 0);
}
void PlayerPrefsManager::SetLevelStage(int value) {
    Prefs::SetInt(PrefsKeys::LevelStage, value);
}

bool PlayerPrefsManager::IsCleanListActive() {
    return ReadBool(PrefsKeys::IsCleanListActivated, false);
}
void PlayerPrefsManager::SetIsCleanListActive(bool value) {
    WriteBool(PrefsKeys::IsCleanListActivated, value);
}

bool PlayerPrefsManager::PrivacyPolicyAccepted() {
    return ReadBool(PrefsKeys::AcceptPrivacy, false);
}
void PlayerPrefsManager::SetPrivacyPolicyAccepted(bool accepted) {
    WriteBool(PrefsKeys::AcceptPrivacy, accepted);
}

bool PlayerPrefsManager::ActivateCleanList() {
    return ReadBool(PrefsKeys::ActivateCleanList, false);
}
void PlayerPrefsManager::SetActivateCleanList(bool value) {
    WriteBool(PrefsKeys::ActivateCleanList, value);
}

bool PlayerPrefsManager::Level2CleanListExecuted() {
    return Prefs::GetInt(PrefsKeys::Level2CleanListExecuted, 0) == 1;
}

void PlayerPrefsManager::MarkLevel2CleanListExecuted() {
    Prefs::SetInt(PrefsKeys::Level2CleanListExecuted, 1);
    Prefs::Flush();
}

// The prefix already ends in an underscore, so only the one between type name and index is added
// here.
std::string PlayerPrefsManager::SavedSpritesKey(std::string_view spriteTypeName, int levelIndex) {
    std::string key(PrefsKeys::SavedSpritesPrefix);
    key += spriteTypeName;
    key += '_';
    key += std::to_string(levelIndex);
    return key;
}

// The default is turned into 1 or 0 so that it meets the same test as a stored number: a stored 2
// reads as false even when absentValue is true.
bool PlayerPrefsManager::ReadBool(std::string_view key, bool absentValue) {
    return Prefs::GetInt(key, absentValue ? 1 : 0) == 1;
}

void PlayerPrefsManager::WriteBool(std::string_view key, bool value) {
    Prefs::SetInt(key, value ? 1 : 0);
}
