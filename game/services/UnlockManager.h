// The player's progress in the settings store: the level last launched, the
// story-progress index, the rate flag and the completed-level count. Every write
// saves the store at once, except the count a caller saves with its own keys.
#pragma once

#include <string>

namespace game {

class UnlockManager {
public:
    static UnlockManager* instance();

    // Static fields, per engine.
    static int& currentLv();
    static std::string& downloadLink();
    static inline const char* Level1 = "Level1";
    static inline const char* Level2 = "Level2";
    static inline const char* Level3 = "Level3";
    static inline const char* Level4 = "Level4";
    static inline const char* Level5 = "Level5";
    static inline const char* Level6 = "Level6";

    void Init();
    void SaveCurrentlv();
    int GetUnlockRoleIndex();
    void SetUnlockRoleIndex(int value);
    void ResetUnlockRoleIndex();
    void SaveRateused();
    bool GetRateused();
    void SaveLvCompleteCount();
    // One more completion in the store, left for the caller's save.
    void CountLvComplete();
    int GetLvCompleteCount();
    void ResetLvCompleteCount();
};

}  // namespace game
