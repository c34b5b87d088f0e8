/*
 * Turns a scene message into a voice clip by picking an index into a fixed word list.
 */
#include "game/gameview/MyTools.h"

#include "engine/core/Random.h"
#include "game/services/AudioManager.h"

namespace game {

void MyTools::PlayRandomSound() {
    // Relies on Range leaving out its upper bound, as 13 would lie past the last entry.
    const int i = engine::Random::Range(0, static_cast<int>(encourageSoundName.size()));
    AudioManager::Instance()->PlaySoundEffect("vocal/" + encourageSoundName[i], 1.0f, 0.0f);
}

void MyTools::Describe(engine::TypeInfo<MyTools>& t) { t.Message("PlayRandomSound", &MyTools::PlayRandomSound); }

}  // namespace game

REGISTER_COMPONENT(game::MyTools, game::BaseGameViewController);
