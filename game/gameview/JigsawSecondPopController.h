// A jigsaw popup: the picture's parts fly apart to scattered points, the child
// drags each back onto its slot, and when the last one is placed the finished
// picture fades in, the popup closes and the game view hears "On<Name>Done".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/flow/BasePopUp.h"

namespace engine {
class Image;
class ParticleSystem;
class Text;
}  // namespace engine

namespace game {

class CollisionTriggerTool;

class JigsawSecondPopController : public BasePopUp {
public:
    engine::Ref<engine::Transform> topPartsPoints;
    engine::Ref<engine::Transform> topParts;
    engine::Ref<engine::Transform> bottomPartsPoints;
    engine::Ref<engine::Image> part1, part2, part3, part4, part5;
    engine::Ref<engine::Image> maskLight;
    std::vector<engine::Ref<engine::Image>> maskLights;
    int m_Count = 0;
    engine::Ref<engine::Transform> handTip;
    std::vector<engine::Ref<engine::Transform>> m_Childs;
    engine::Ref<engine::Text> currentText, totalText;
    engine::Ref<engine::Image> doneImage;
    engine::Event<> OnFinished;
    engine::Ref<engine::ParticleSystem> doneParticle;
    std::string crackSoundName = "UI/puzzle";
    std::string placeSoundName;
    bool finishShowDoneImage = true;
    engine::Event<> jigsawFinishedEvent;

    void OnPartHover(CollisionTriggerTool* tool);
    void ShowLight();
    void HideLight();

    static void Describe(engine::TypeInfo<JigsawSecondPopController>& t);

protected:
    void OnStart() override;
    void OnShow() override;

private:
    engine::Routine Scatter();
    engine::Routine Completion();
    void Placed(engine::Transform* part);
    void SortParts();
    void SetDrags(bool on);
    void FadeLights(float alpha, float delay);
};

}  // namespace game
