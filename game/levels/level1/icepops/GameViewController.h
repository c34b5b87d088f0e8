// The level-1 ice-pop recipe, on "GameView": milking, sugar cane, cooking and
// colour, moulds, fruit pieces, sticks, freezing and unmoulding, wrapping and
// sealing, the decoration bars, and then the shared finale.
//
// The steps live in their own files:
//   GameViewController.cpp   frame: start-up, step switch, developer key
//   IcePopMilking.cpp        the cow and the bucket
//   IcePopHarvest.cpp        machete, sticks, pile and cane press
//   IcePopCooking.cpp        sugar, milk, the pot's switch, the colour machine, mixer
//   IcePopMoulds.cpp         nozzle, moulds and the shared slide-out
//   IcePopFruit.cpp          fruit choice, knife, plates and filling
//   IcePopSticks.cpp         stick choice
//   IcePopFridge.cpp         fridge and hammer
//   IcePopPack.cpp           wrapping and sealing
//   IcePopDecoration.cpp     decoration bars and the eat-scene set-up
#pragma once

#include <array>
#include <string>

#include "engine/core/Reflection.h"
#include "game/gameview/BaseGameViewController.h"

namespace engine {
class Armature;
class SkeletonComponent;
}  // namespace engine

namespace game {
class CollisionTriggerTool;
}

namespace Level1 {

class GameViewController : public game::BaseGameViewController {
public:
    enum class MakeStep {
        Step1Milking = 0,
        Step2Harvest = 1,
        Step3AddTo = 2,
        Step4AddMould = 3,
        Step5Fruit = 4,
        Step6Stick = 5,
        Step7Fridge = 6,
        Step8Dec = 7,
        Step8Pack = 8,
        Step9Eat = 9,
    };

    GameViewController();

    // ---- fields, in declaration order --------------------------------------------------
    engine::Ref<engine::Transform> backGround;  // container/"BackGround"
    engine::Ref<engine::Transform> table;       // backGround/"Table"
    engine::Ref<engine::Transform> milking;
    engine::Ref<engine::Transform> harvest;
    engine::Ref<engine::Transform> stick;       // harvest/"Stick": "Stick1".."Stick3"
    engine::Ref<engine::Transform> pile;        // harvest/"Pile"
    engine::Ref<engine::Transform> salver;      // harvest/"Salver"
    engine::Ref<engine::Transform> addTo;
    engine::Ref<engine::Transform> guo;         // addTo/"Guo": the pot
    engine::Ref<engine::Transform> addMould;
    engine::Ref<engine::Transform> moulds;      // "1".."3"
    engine::Ref<engine::Transform> fruit;
    engine::Ref<engine::Transform> cutFruit;    // the fruit being cut
    engine::Ref<engine::Transform> plates;
    engine::Ref<engine::Transform> fridge;
    engine::Ref<engine::Transform> pack;
    engine::Ref<engine::Transform> bucketTool;  // milking/"Bucket"
    engine::Ref<engine::Transform> macheteTool; // Tools/"MacheteTool"
    engine::Ref<engine::Transform> macheteHint; // Tools/"MacheteHint": the machete the hint hand carries
    engine::Ref<engine::Transform> knifeHint;   // Tools/"KnifeHint": the fruit knife the hint hand carries
    engine::Ref<engine::Transform> guoSwitch;   // Tools/"GuoSwitch": the pot's slider
    engine::Ref<engine::Transform> iceTool;     // Tools/"IceTool"
    engine::Ref<engine::Transform> cup;         // scene data (eat set-up)
    engine::Ref<engine::Transform> stickerPos;  // pack/"Paper4/StickerPos"
    engine::Ref<engine::Transform> figure;      // pack/"Paper4/Figure"
    engine::Ref<engine::GameObject> decTemplate;  // resource "Sticker"
    engine::Ref<engine::SkeletonComponent> cowAni;
    engine::Ref<engine::SkeletonComponent> sugarcaneAni;
    engine::Ref<engine::SkeletonComponent> machineSugarAni;
    engine::Ref<engine::SkeletonComponent> sugarAni;
    engine::Ref<engine::SkeletonComponent> milkAni;
    engine::Ref<engine::SkeletonComponent> mixAni;
    engine::Ref<engine::SkeletonComponent> juiceAni;
    engine::Ref<engine::SkeletonComponent> hammerAni;
    engine::Ref<engine::SkeletonComponent> figureAni;
    engine::Ref<engine::SkeletonComponent> stickerAni;
    engine::Ref<engine::Armature> colorAni;
    engine::Ref<engine::Armature> sealAni;
    MakeStep currentStep = MakeStep::Step1Milking;  // scene data: where the scene starts
    int stickSmallCount = 1;
    bool guoSwithchBool = false;
    std::string numMix = "5";
    engine::Ref<engine::GameObject> go;  // the fruit copy being cut
    std::string fruitName = "Banana";
    std::array<std::string, 4> fruitArray{"", "Banana", "KiwiFruit", "Orange"};
    std::array<std::string, 4> stickArray{"", "stick_6", "stick_7", "stick_8"};
    std::string strStick = "stick_6";

    static void Describe(engine::TypeInfo<GameViewController>& t);

    void Awake() override;
    void Update() override;
    void StartGame() override;

    // ---- messages from the UI controller -------------------------------------------------
    void OnMacheteToolHover(game::CollisionTriggerTool* c);
    void OnKnifeToolHover(game::CollisionTriggerTool* c);
    void OnIceToolHover(game::CollisionTriggerTool* c);
    void OnChangecup(engine::Transform* t);
    void OnChangeFruit(engine::Transform* t);
    void OnChangestick(engine::Transform* t);
    void OnChangefigure(engine::Transform* t);
    void OnChangesticker(engine::Transform* t);
    void OnChangebox(engine::Transform* t);
    void OnChangetape(engine::Transform* t);
    void OnChangeplate(engine::Transform* t);
    void OnChangefruit(engine::Transform* t);

protected:
    void OnAllToolsDone() override {}
    void OnGameDone() override;
    void SubclassEat() override;

private:
    void StartTool();
    void GuoSwitchUpdate();
    // One counted knife hover of the fruit being cut.
    void CountKnifeHover(game::CollisionTriggerTool* c);
    // Where the knife's edge was at its last hover, once it has had one.
    engine::Vector3 knifeLastEdge_;
    bool knifeHovered_ = false;
    void ShowSwitchHint();
    // The double jump of a stage object, then `action` at once: the milking, the
    // pile and the sugar tray lead on without a Next button.
    void HopTwice(engine::Transform* t, Action action);

    // milking
    void MilkingStart();
    void ClickCow();
    void PressCow();
    engine::Routine CowWalksIn();
    engine::Routine ZoomToCow();
    // sugar cane
    void HarvestStart();
    void MacheteToolHover(game::CollisionTriggerTool* c);
    void ShowMacheteHint(engine::Vector3 target);
    // The machete's hint at the cut being made now.
    void ShowMacheteHintAtCut();
    // The hint hand carries `picture` (a copy of `tool`) from the tool to the
    // place where the tool's edge is on `target`, and works it there by `stroke`.
    void ShowToolHint(engine::Transform* tool, engine::Transform* picture, engine::Vector3 target,
                      engine::Vector3 stroke);
    void CarryMacheteStart();
    engine::Routine CaneFalls();
    engine::Routine ChopStick(engine::Ref<engine::Transform> s);
    engine::Routine FeedThePress(engine::Ref<engine::Transform> piece);
    engine::Routine RunThePress();
    engine::Routine MouldIntoFridge(engine::Ref<engine::Transform> mould, int n);
    engine::Routine Freeze();
    engine::Routine KnockIceBlock(int n, engine::Ref<engine::Transform> on);
    engine::Routine ArmPutsOn(engine::Ref<engine::SkeletonComponent> ani, engine::Ref<engine::Transform> target,
                              std::string playAniName, std::string icon, int DecLv, float YNum);
    engine::Routine StickerPutOn(engine::Ref<engine::Transform> icon);
    void ShowDecorationButtons();
    engine::Routine PotIn();
    engine::Routine PourSugar();
    engine::Routine PourMilk();
    engine::Routine Cook();
    engine::Routine ColoursIn();
    engine::Routine ColourMachineRuns();
    engine::Routine PourColour();
    engine::Routine Mix();
    void MachineMacheteSugarStart();
    void MachineMacheteSugarWork();
    // cooking and colour
    void AddToStart();
    void SugarWork();
    void MilkWork();
    void GuoSwitch();
    void LoadBowlSprite(const std::string& num);
    void SelectClipColor();
    void MixWork();
    // moulds
    void AddMould();
    void MouldAddJuice();
    void SlideBox(engine::Transform* trans, Action action, Action callback);
    engine::Routine SlideAway(engine::Ref<engine::Transform> item, Action action, Action callback);
    engine::Routine JuiceInto(engine::Ref<engine::Transform> mould, int n);
    engine::Routine KnobFollowsFinger(engine::Ref<engine::Transform> knob);
    void MouldRidesIn(std::function<void(engine::Transform* mould, int n)> arrived);
    // fruit pieces
    void FruitStart();
    void ShowKnifeHint(const char* piece, engine::Transform* knife);
    engine::Routine CutFruitIn(engine::Ref<engine::Transform> cf);
    engine::Routine WrapOne(int n);
    engine::Routine SealOne(int n);
    engine::Routine FruitToPlate(int n, engine::Ref<engine::Transform> plate);
    engine::Routine FruitToMould(int n, engine::Ref<engine::Transform> mould, engine::Ref<engine::Transform> plate);
    void FruitAddRigidbody2D(const std::string& name);
    void PutFruitToPlate();
    void PutFruitToBox();
    void SetEatIcepop(const std::string& fruitName);
    // sticks
    void StickStart();
    void SetEatIceRod();
    // fridge
    void FridgeStart();
    void FridgeClose();
    void FridgeMould();
    void FridgeOpen();
    void UseHammer();
    void FridgeClose2();
    void ClickFridgaMould();
    // wrap and seal
    void PackStart();
    void LoadPackSprite();
    void PackPaper1();
    void PackReset();
    void SealStart();
    void SealPack();
    void PackSealBefore();
    void PackSealAfter();
    // decoration
    void DecStart();
    void OnChangeAniY(engine::Transform* t, engine::SkeletonComponent* Ani, engine::Transform* targetTrans,
                      const std::string& changeSlot, const std::string& playAniName, float YNum, int DecLv);
    void OnChangeMore(engine::Transform* t, const std::string& strName, engine::Transform* targetTrans,
                      engine::GameObject* Template, engine::Transform* TargetCollider, const std::string& fileName);
    void OnChangeBefore(engine::Transform* t, const std::string& strName, engine::Transform* targetTrans);
    void NexBtnFun();
    void BefBtnFun();
    void CompleteDec();

    // Whether a stick tap may dress mould counterInt: it has arrived under the bar.
    bool m_stickMouldArrived = false;
};

}  // namespace Level1
