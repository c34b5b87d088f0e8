/*
 * Keeps the player's progress as integers in PlayerPrefs, with the current level also held in
 * memory per engine. Init copies the stored level into memory, and SaveCurrentlv writes it back;
 * the other values are read straight from the store.
 */
#include "game/services/UnlockManager.h"

#include "engine/core/PerEngine.h"
#include "engine/io/PlayerPrefs.h"

namespace game {

using engine::PlayerPrefs;

namespace {
struct UnlockState {
    UnlockManager manager;
    int currentLv = 1;
    std::string downloadLink;
};
UnlockState& S() { return engine::PerEngine<UnlockState>(); }
}  // namespace

UnlockManager* UnlockManager::instance() { return &S().manager; }
// Hands out a reference, so an assignment changes memory alone until SaveCurrentlv runs.
int& UnlockManager::currentLv() { return S().currentLv; }
std::string& UnlockManager::downloadLink() { return S().downloadLink; }

void UnlockManager::Init() { currentLv() = PlayerPrefs::GetInt("CurrentLv", 1); }

void UnlockManager::SaveCurrentlv() {
    PlayerPrefs::SetInt("CurrentLv", currentLv());
    PlayerPrefs::Save();
}

int UnlockManager::GetUnlockRoleIndex() { return PlayerPrefs::GetInt("UnlockRoleIndex", 0); }

// Only ever raises the index: with 3 stored, 2 is ignored and 5 is saved.
void UnlockManager::SetUnlockRoleIndex(int value) {
    if (GetUnlockRoleIndex() < value) {
        PlayerPrefs::SetInt("UnlockRoleIndex", value);
        PlayerPrefs::Save();
    }
}

// Writes 1 directly because SetUnlockRoleIndex can't lower a value. Memory is reset too, or a
// later SaveCurrentlv would bring the old level back.
void UnlockManager::ResetUnlockRoleIndex() {
    PlayerPrefs::SetInt("UnlockRoleIndex", 1);
    currentLv() = 1;
    PlayerPrefs::SetInt("CurrentLv", 1);
    PlayerPrefs::Save();
}

void UnlockManager::SaveRateused() {
    PlayerPrefs::SetInt("rate_us", 1);
    PlayerPrefs::Save();
}

bool UnlockManager::GetRateused() { return PlayerPrefs::GetInt("rate_us", 0) == 1; }

void UnlockManager::SaveLvCompleteCount() {
    CountLvComplete();
    PlayerPrefs::Save();
}

void UnlockManager::CountLvComplete() { PlayerPrefs::SetInt("lv_complete_count", GetLvCompleteCount() + 1); }

int UnlockManager::GetLvCompleteCount() { return PlayerPrefs::GetInt("lv_complete_count", 0); }

void UnlockManager::ResetLvCompleteCount() {
    PlayerPrefs::SetInt("lv_complete_count", 0);
    PlayerPrefs::Save();
}

}  // namespace game
