// A plain game view a scene can carry in place of a recipe: the base view's
// operations plus an encouragement voice a scene control can trigger.
#pragma once

#include <array>
#include <string>

#include "game/gameview/BaseGameViewController.h"

namespace game {

class MyTools : public BaseGameViewController {
public:
    std::array<std::string, 13> encourageSoundName{"yummy",  "tasty",   "sweet",     "delicious", "wonderful",
                                                  "surprise", "perfect", "shining",   "great",     "good",
                                                  "fantastic", "beautiful", "cool"};

    // Plays one of the words, drawn uniformly, as "vocal/<word>".
    void PlayRandomSound();

    static void Describe(engine::TypeInfo<MyTools>& t);

protected:
    void OnAllToolsDone() override {}
};

}  // namespace game
