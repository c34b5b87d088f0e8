// The level-2 fruit ice-pop recipe, on "GameView" of the scene "Level3".
//
// One chain of steps, each ending through the Next button or by starting the next
// entry: colour board, fruit picking, the fruit truck, berry cutting, berries into
// bowls, pineapple, kiwi, the fruit fridge, the juice machine with the five fruits,
// the juice into the moulds, the stick, the juice fridge and the unmoulding; the
// wrapping, sealing, decoration and finale are the shared ice-pop chain.
// `currentStep` (scene data) names the entry that StartGame runs.
#pragma once

#include <string>
#include <vector>

#include "game/levels/common/IcePopViewController.h"

namespace engine {
class Armature;
}

namespace game {
class CollisionTriggerTool;
}

namespace game::Level2 {

class GameViewController : public IcePopViewController {
public:
    enum class MakeStep {
        Step1Color = 0,
        Step2Pick,
        Step3FruitCar,
        Step4CutBerry,
        Step5AddBerryToBowl,
        Step6CutPineapple,
        Step7CutKiwi,
        Step8IceFruit,
        Step9AddMachine,
        Step10Juice,
        Step11Dec,
        Step12Eat,
    };

    GameViewController();

    MakeStep currentStep = MakeStep::Step1Color;  // scene data, read once by StartGame
    std::vector<engine::Vector3> pathPos;           // the pineapples' path (scene points first)

    // ---- stage objects (found by StartGame) ----
    engine::Ref<engine::Transform> table, color, pick, car, cutBerry, cutPineapple, addToBowl, bowl,
        cutKiwi, fridge, iceFruit, addMachine, addTarget, addStrawberry, addBlueberry, addGrape, addKiwiFruit,
        addPineapple, juice, juiceMould, rodIce, fridgeJuice;
    // ---- tools and animations (found by StartTool) ----
    engine::Ref<engine::Transform> toolTarget, colorTool, juiceTool, lemon;
    engine::Ref<engine::Armature> strawberryAni, kiwiFruitAni, grapeAni, blueberryAni, pineappleAni, washAni, peelAni;
    engine::Ref<engine::SkeletonComponent> berryAni, pipeAni, cutPineappleAni, pullleaveAni, waterPipeAni,
        addPipeAni, arrowsAni, juicePipeAni, scissorsAni, knifeLemonAni, squeezeAni, saltAni, YogurtAni, creamAni;

    // ---- working state ----
    std::string currPickName = "Strawberry";
    int randNum = 3;
    std::vector<std::string> clickFruitLizi{"", "StrawberryP", "PineappleP", "KiwiFruitP", "BlueberryP", "GrapeP"};
    std::vector<std::string> fruitsArray{"Blueberry", "Grape", "KiwiFruit", "Strawberry", "Pineapple"};
    std::vector<std::string> JuiceArray{"Blueberry", "Grape", "KiwiFruit", "Pineapple", "Strawberry"};
    std::vector<engine::Ref<engine::Transform>> PineappleList;

    // Looks the stage up, sets the tools up and runs the entry `currentStep` names.
    void StartGame() override;
    void StartTool();

    // ---- messages ----
    void OnPineappleToolHover(CollisionTriggerTool* tool);
    void OnChangerod(engine::Transform* icon);

    static void Describe(engine::TypeInfo<GameViewController>& t);

private:
    // colour board
    void ColorStart();
    void SlideColor();
    void MouldFruit();
    void ClickColor();
    // picking
    void PickStart();
    void StrawberryStart();
    void KiwiFruitStart();
    void BlueberryStart();
    void GrapeStart();
    void PineappleStart();
    void PlantStart(const std::string& fruit, const std::string& voice, Action endAction);
    void PickReadyMethod(const std::string& pickName, Action endAction);
    void PickEffectMethod(engine::Transform* trans, engine::Transform* targetTrans, Action endAction);
    void PineappleEffect(engine::Transform* tran, engine::Transform* path, Action endAction);
    engine::Routine PineapplePath(std::vector<engine::Ref<engine::Transform>> liset, Action endAction);
    void ShowHintOnFirstSlot(const std::string& pickName);
    std::vector<engine::Transform*> Slots(const std::string& pickName) const;
    void DisableSlotTaps(const std::string& pickName);
    // truck
    void FruitCarStart();
    void CarryBasketHover(engine::GameObject* g1, engine::GameObject* g2);
    void PresentBasket(bool first);
    // berries
    void CutBerryStart();
    engine::Routine CutBerryMethod(Action action, bool isJump);
    void LanZiDongHua(engine::Transform* tran, Action callBack, bool isJump);
    void BerryAniMethod(Action action);
    void AddBerryToBowlStart();
    engine::Routine BerryTOBowl(Action action);
    engine::Routine OutToBowl(engine::Ref<engine::Transform> outTrans, engine::Ref<engine::Transform> targetTrans,
                              Action action);
    void SpriteLoaderBowl(const std::string& fruitName);
    void SprietNullBowl();
    void SetPipeSlots(int index);
    // pineapple
    void CutPineappleStart();
    engine::Routine PullleaveWork();
    // kiwi
    engine::Routine CutKiwiStart();
    engine::Routine WaterPipeWork();
    void WashWork();
    void HandWashKiwi(engine::Transform* hand, engine::Transform* target);
    engine::Routine WashComplete();
    void PeelStart();
    engine::Routine PeelWork();
    void CutPeelKiwi();
    engine::Routine KiwiTOBowl();
    // fruit fridge
    void IceFruitStart();
    void IceFruitClick(Action loaded);
    // juice machine
    void AddMachineStart();
    void FruitEntry(const std::string& fruit, engine::Transform* stage, Action firstExtra);
    void AddStrawberryStart();
    void AddBlueberryStart();
    void AddKiwiFruitStart();
    void AddGrapeStart();
    void AddPineappleStart();
    void ChangeSlotPipeAni(int number);
    engine::Routine BowlAddInMachine(std::string fruitName, engine::Ref<engine::Transform> pos,
                                     engine::Ref<engine::Transform> target, Action action);
    engine::Routine AddPipeAniClick(Action actionEnd, Action action);
    void Juicing(std::vector<std::string> shrink, engine::Transform* stage, Action next, bool advert);
    engine::Routine StrawberryLemon();
    void StrawberrySqueeze();
    void StarwberryBanana();
    void PeelingBanana(engine::Transform* banana);
    void CutBanana();
    void BananaAddToMachine();
    void Squeezer(Action after);
    void Shaker(engine::SkeletonComponent* shaker, int slotIndex, const std::string& voice, const std::string& sound,
                const std::string& grows, bool growOutBack, Action after, Action ended = nullptr);
    void GrowExtra(const std::string& name, float scale, float seconds, bool outBack);
    void BlueberrySqueeze();
    void BlueberrySalt();
    void KiwiFruitSalt();
    engine::Routine KiwiFruitYogurt();
    engine::Routine GrapeCoconut();
    engine::Routine GrapeCream();
    void PineappleSalt();
    void PineappleSyrup();
    // moulds, stick, juice fridge
    void JuiceStart();
    engine::Routine JuicePipeWork();
    int JuiceIndexOf(int mould) const;
    void RodDec();
    void IceJuiceStart();
    engine::Routine DragRodIce(Action action);

    engine::Ref<engine::Transform> StageTool(engine::Transform* stage, const std::string& name);
    bool pineappleTapsClosed_ = false;
    // Where the belt stands for the baskets (the scene's height); the peeler
    // lifts it and the kiwi cutting puts it back there.
    float beltRestY_ = 0;
};

}  // namespace game::Level2
