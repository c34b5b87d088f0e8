// The map view: the walk-in of the character after Play, the idle map with its
// music, the rate prompt after every third finished recipe, and the launch of
// a recipe from its level icon (with the sparkle, the level animation and an
// advert when the loading starts).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "game/flow/BaseView.h"

namespace game {

class MapPageViewController : public BaseView {
public:
    static constexpr const char* kMyPlayTimeKey = "myplaytime";
    static constexpr const char* kIsMapAniKey = "IsMapAni";
    static constexpr const char* kSparkleLoop = "magic/lizilingling";

    engine::Ref<engine::SkeletonComponent> mainAnimation;
    engine::Ref<engine::SkeletonComponent> character;
    engine::Ref<engine::GameObject> container;
    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::GameObject> chooseParent;
    engine::Ref<engine::GameObject> choosePartical;
    engine::Ref<engine::ParticleSystem> lvP;
    std::vector<std::string> bgmusic{"bg_map1", "bg_map2", "bg_map3", "bg_map4"};
    int a = 0;
    bool _isAds = false;
    float PressTime = 0;
    int m_NextLv = 0;
    int i = 0;
    int index = 0;

    void Init() {}
    // Starts the intro sounds, the advert of a repeated intro and the map music.
    void ShowAnim();
    // Launch from an icon named by its level number: stores the level, shows an
    // advert when the loading starts, opens "Level1" .. "Level6".
    void LoadLevel(engine::GameObject* icon);
    // The other launch: a pulse and a sparkle on the icon, then "Level1" .. "Level5".
    void Choose(engine::GameObject* icon);
    // Connects an icon's ToolIconButton to Choose (through a message by name).
    void addListeners(engine::GameObject* icon);
    // Opens the rate popup on every second call.
    void rateus();
    void PlayRandomSounds(std::string name);

    void Awake() override;
    void Update() override;
    static void Describe(engine::TypeInfo<MapPageViewController>& t);

    // Runs on the view: the character walks in with voice "vocal/" + num after
    // `delay`, input blocked and the map darkened until it has walked off.
    void PlayCharacterAni(std::string num, std::function<void()> callBack, float delay);

private:
    void IntroStep();
    void IdleStart();
    engine::Routine ShowAnimRoutine();
    engine::Routine ChooseRoutine(int level);
    engine::GameObject* Black();
};

}  // namespace game
