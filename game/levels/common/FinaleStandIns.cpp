// Stand-ins for finale operations that another branch defines; the real
// definitions replace these at link time. Removed once the finale is merged.
#include "engine/core/Debug.h"
#include "game/gameview/BaseGameViewController.h"

namespace game {
#define ICEPOP_STAND_IN(sig, name) \
    __attribute__((weak)) void BaseGameViewController::sig { engine::Debug::LogError(name " is not built yet"); }
ICEPOP_STAND_IN(DecPackage(), "DecPackage")
ICEPOP_STAND_IN(EatStart(), "EatStart")
ICEPOP_STAND_IN(PlayNPCWalk(), "PlayNPCWalk")
ICEPOP_STAND_IN(TransPortStart(), "TransPortStart")
ICEPOP_STAND_IN(PackageStart(engine::Transform*, engine::Transform*, Action), "PackageStart")
ICEPOP_STAND_IN(PlayCharacterAni(std::string, Action, float), "PlayCharacterAni")
#undef ICEPOP_STAND_IN
}  // namespace game
