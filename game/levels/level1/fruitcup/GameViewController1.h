// The level-1 fruit ice-cream cup recipe, on the scene object "GameView".
//
// The child chooses orange, banana or strawberry; every later step works on that
// fruit (`useFruit`): picking into a basket, the fruit car, the leaves machine,
// washing, peeling (knife for oranges, skinning machine for bananas, none for
// strawberries), cutting, the batter, the glass-box freezer, the ice-cream
// machine, labelling, the decoration bars and packing, after which the shared
// finale's delivery truck takes over.
//
// The steps live in their own files:
//   GameViewController1.cpp           set-up, step jump, developer key, belt
//   GameViewController1Pick.cpp       fruit choice, picking, fruit car
//   GameViewController1Machines.cpp   leaves, washing, peeling, cutting
//   GameViewController1Stir.cpp       batter stirring
//   GameViewController1Freeze.cpp     glass box, ice-cream machine, sorting
//   GameViewController1Dec.cpp        decoration bars, packing, eat set-up
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "game/gameview/BaseGameViewController.h"

namespace engine {
class GameObject;
class SkeletonComponent;
class Transform;
}  // namespace engine

namespace game {
class CollisionTriggerTool;
class CanvasDrag;
}

namespace Level1 {

class GameViewController1 : public game::BaseGameViewController {
public:
    enum class MakeStep : int {
        Step1SelectFruit = 0,
        Step2FruitCar = 1,
        Step3Machining = 2,
        Step4Wash = 3,
        Step5Chip = 4,
        Step6Cut = 5,
        Step7Stir = 6,
        Step8Ice = 7,
        Step9Cream = 8,
        Step10Sort = 9,
        Step8Dec = 10,
        Step9Eat = 11,
    };

    GameViewController1();

    // ---- fields, in declaration order ------------------------------------------
    engine::Ref<engine::Transform> backGround;   // container/"BackGround"
    engine::Ref<engine::Transform> plate;        // backGround/"Table"
    engine::Ref<engine::Transform> selectFruit;  // make/"SelectFruit"
    engine::Ref<engine::Transform> fruitCar;     // make/"FruitCar"
    engine::Ref<engine::Transform> car;          // make/"Car"
    engine::Ref<engine::Transform> pick;
    engine::Ref<engine::Transform> wash;
    engine::Ref<engine::Transform> chip;
    engine::Ref<engine::Transform> cut;
    engine::Ref<engine::Transform> stir;
    engine::Ref<engine::Transform> ice;
    engine::Ref<engine::Transform> cream;
    engine::Ref<engine::Transform> sort;
    engine::Ref<engine::Transform> basketTool;   // selectFruit/"Basket" + fruit after the choice
    engine::Ref<engine::Transform> needleTool;
    engine::Ref<engine::Transform> KnefeTool;    // the UI tool "Tools/KnefeTool"
    engine::Ref<engine::Transform> conduitTool;
    engine::Ref<engine::Transform> saltTool;
    engine::Ref<engine::Transform> sugarTool;
    engine::Ref<engine::Transform> clipLeft;
    engine::Ref<engine::Transform> clipRight;
    engine::Ref<engine::Transform> iceTool;
    engine::Ref<engine::Transform> cup;          // dec/"Cup"
    engine::Ref<engine::Transform> lid;          // cup/"Lid"
    engine::Ref<engine::Transform> cupMask;      // cup/"CupMask"
    engine::Ref<engine::Transform> stickersPos;  // cup/"StickersPos"
    engine::Ref<engine::Transform> package;      // dec/"Package" (hides the base field of that name)
    engine::Ref<engine::GameObject> decTemplate; // the resource object "Sticker"
    engine::Ref<engine::SkeletonComponent> scissorsAni;
    engine::Ref<engine::SkeletonComponent> conveyorAni;  // make/"Conveyor" (hides the base belt)
    engine::Ref<engine::SkeletonComponent> LeavesAni;
    engine::Ref<engine::SkeletonComponent> washAni;
    engine::Ref<engine::SkeletonComponent> skinningAni;
    engine::Ref<engine::SkeletonComponent> cutMachineAni;
    engine::Ref<engine::SkeletonComponent> juiceAni;
    engine::Ref<engine::SkeletonComponent> butterAni;
    engine::Ref<engine::SkeletonComponent> eggAni;
    engine::Ref<engine::SkeletonComponent> milkAni;
    engine::Ref<engine::SkeletonComponent> blenderAni;
    engine::Ref<engine::SkeletonComponent> glassBoxAni;
    engine::Ref<engine::SkeletonComponent> iceCreamAni;
    engine::Ref<engine::SkeletonComponent> sortAni;
    engine::Ref<engine::SkeletonComponent> candyAni;
    engine::Ref<engine::SkeletonComponent> sugarAni;
    engine::Ref<engine::SkeletonComponent> lidAni;
    engine::Ref<engine::SkeletonComponent> boxAni;       // dec/"Box" (hides the base field of that name)
    engine::Ref<engine::SkeletonComponent> stickersAni;
    MakeStep currentStep = MakeStep::Step1SelectFruit;   // scene data: where the scene starts
    std::string useFruit;                                // "Orange", "Banana" or "StrawBerry"
    bool IsFruitSelect = false;
    int pluckCount = 0;
    std::vector<engine::Ref<engine::Transform>> pluckTrans;  // cut oranges, in cutting order
    int CarryBasketCount = 1;
    int FruitCount = 1;
    engine::Vector3 leavePos;
    int knefeNum = 0;
    std::string iceSlot;
    int iceSlotNum = 0;
    int iceCreamCount = 1;
    engine::Ref<engine::Transform> aPiece;       // dec/"ShowSprinkle/APiece"
    engine::Ref<engine::Transform> sParent;      // dec/"ShowSprinkle/Sparent"
    engine::Ref<engine::Transform> sugarParent;  // dec/"ShowSprinkle/SugarParent"

    static void Describe(engine::TypeInfo<GameViewController1>& t);

    // ---- start-up ------------------------------------------------------------------
    // Finds the stage parts, shows the interstitial advert and jumps to `currentStep`.
    void StartGame() override;
    void StartTool();

    // ---- the recipe's own belt (make/"Conveyor", sound "sound/track") -----------------
    // Shows the belt at once and runs it after `delay`. A stop inside that delay
    // does not cancel the start.
    void ConveyorStar(float delay);
    // Freezes the belt where it stands and stops its sound.
    void ConveyorStop();

    // ---- messages by composed name ----------------------------------------------------
    void SelectOnClick(engine::Transform* tran);
    void OnKnefeToolHover(game::CollisionTriggerTool* c);
    void OnChangesprinkle(engine::Transform* t);
    void OnChangesugar(engine::Transform* t);
    void OnChangelid(engine::Transform* t);
    void OnChangebox(engine::Transform* t);
    void OnChangestickers(engine::Transform* t);

    // The step entries, public so that a scene can be started at any of them.
    void SelectFruitStart();
    void FruitCarStart();
    void MachiningPick();
    void WashStart();
    void ChipStart();
    void CutStart();
    void StirStart();
    void IceStart();
    void CreamStart();
    void SortStart();
    void DecStart();
    void CompleteDec();

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

protected:
    void OnAllToolsDone() override {}
    void OnGameDone() override { game::BaseGameViewController::OnGameDone(); }
    void SubclassEat() override;
    // Once the bite picture stands in for the cup, the cup's own pictures go.
    engine::Routine HideCupUnderBitePicture();
    // After the delivery truck the cup goes to its eat scene, not to the selling table.
    void OnTransPortEnd() override { OpenLidEat(); }

private:
    // The picture path "Make1/<fruit>/<fruit>" + suffix.
    std::string FruitPicture(const std::string& suffix) const;

    // fruit choice and picking
    engine::Routine LoopShowClickHand();
    void FruitHint(bool byTouchEnabled);
    void PluckStart();
    void OrangePluck(engine::Transform* tran);
    engine::Routine OrangeSnip(engine::Ref<engine::Transform> orange);
    void BasketOrange(engine::Transform* tran);
    void OrangeBasketHint();
    void BananaPluck(engine::Transform* tran);
    engine::Routine BananaCatch(engine::Ref<engine::Transform> banana);
    void StrawBerryPluck(engine::Transform* tran);
    void PluckEnd();
    void ShowBlackBGInCanvas();
    void CloseBlackBGInCanvas();
    void ShowFruitBasket();
    void CloseFruitBasket();
    // fruit car
    void CarryBasketHover(engine::GameObject* g1, engine::GameObject* g2);
    // leaves and washing
    void PickStart();
    void FruitMove(Action action);
    void LeavesWork();
    engine::Routine LeavesPull(int n);
    void LeftHandFunc();
    void ArmWashHandle(const char* handle, const char* slot, Action then);
    void WashWork();
    engine::Routine WashIn();
    engine::Routine WashOut(engine::Tween lastFade);
    // peeling
    void NextFruitOrNext(int n, Action nextFruit, Action afterNext);
    void PrickOrange();
    void ShowPeelHint();
    bool peelingOrange_ = false;  // an orange is up under the knife, peel still on it
    // The rub over the lifted orange, by the knife or by a finger that starts
    // anywhere on the orange: each frame the finger moves over it is one stroke.
    void PeelRub();
    // While a rub goes on, the knife stands beside the orange, not over it.
    void KnifeBesideOrange();
    void KnifeUnderFinger(engine::RectTransform* knife, game::CanvasDrag* drag);
    bool peelRubbing_ = false;     // a touch that rubs the orange is down
    bool peelRubOnOrange_ = false;  // ... and it began on the orange, not on the knife
    engine::Vector3 peelRubAt_;     // the finger's last point
    int peelStrokeFrame_ = -1;      // the frame of the last stroke counted
    float peelIdle_ = 0;            // seconds with peel left and no stroke
    engine::Ref<engine::Transform> peelPiece_;  // the peel piece the knife works on
    bool peelKnifeWasOn_ = false;               // the held knife lay over a piece last frame
    // A picture of `of` in the hint hand's layer, kept in `slot`, for the hand to carry.
    engine::Transform* HandPicture(engine::Ref<engine::RectTransform>& slot, engine::Transform* of, const char* name);
    engine::Ref<engine::RectTransform> knifeHint_, orangeHint_;
    engine::Routine PrickOrangeUp(int n, engine::Ref<engine::Transform> orange);
    void PutOrange();
    engine::Routine PutOrangeDown(int n, engine::Ref<engine::Transform> orange);
    void SkinningBanana();
    void PeeledToCut(int n, Action nextFruit);
    engine::Routine IBananaSkinning();
    // cutting
    void CutConveyorStart(Action action);
    void CutMachineFunc();
    engine::Routine CutFruit(int n, engine::Ref<engine::Transform> fruit);
    // batter
    engine::Routine StirConduit();
    engine::Routine StirConduitStart(Action action);
    void StirJuice();
    void StirSalt();
    void StirSugar();
    engine::Routine StirSugarPour();
    void StirButter();
    engine::Routine StirButterPats();
    void StirEgg();
    engine::Routine StirEggTurn();
    void StirClip();
    engine::Routine StirCrack();
    void StirMilk();
    engine::Routine StirMilkPour();
    void StirBlender();
    engine::Routine StirBlend();
    void PourShaker(engine::Transform* shaker, const char* particle, const char* boxSprite, Action done);
    // glass box, cream, sorting
    void IceIceTool();
    engine::Routine IceFreeze();
    void IceGlassBox();
    void CreamIceCream();
    void IceCreamStart();
    struct GlassFill {
        float y;       // the filling's local y in its cup
        float scaleY;  // and its height as a scale
    };
    static GlassFill GlassLevel(engine::Transform* fill, int thirds);
    engine::Routine IceCreamFill();
    // The three cups of the ice-cream machine as marks over it: the ones done
    // stand full, the one under the machine fills with it, the rest wait empty.
    void ShowCupMarks(int thirds);
    void SortMachine();
    engine::Routine SortCup();
    // decoration and packing
    void MachineStart(engine::Transform* icon, engine::SkeletonComponent* machine, const char* slot);
    void StampOnCup(engine::Transform* icon, const std::string& group, engine::Transform* target);
    engine::Routine Stamp(engine::Ref<engine::SkeletonComponent> machine, std::string group, std::string iconName,
                          engine::Ref<engine::Transform> target);
    void PourOnCup(engine::Transform* icon, engine::SkeletonComponent* machine, const char* slot, float inX, int count,
                   const std::string& pieces, bool randomSuffix, engine::Transform* parent, bool firstBar);
    engine::Routine PourPieces(engine::Ref<engine::SkeletonComponent> machine, float inX, int count, std::string pieces,
                               bool randomSuffix, engine::Ref<engine::Transform> parent, bool firstBar);
    engine::Routine StickOn(engine::Ref<engine::Transform> icon);
    int ChooseOnBar(engine::Transform* icon);
    void OfferBarButtons(bool before);
    void MachineGone(bool before);
    engine::Routine CreateSprinkle(int createCount, std::string sprinkleName, bool isBandom,
                                   engine::Ref<engine::Transform> Parent, Action action);
    void OnChangeMore(engine::Transform* t, const std::string& strName, engine::Transform* targetTrans,
                      engine::GameObject* templateObject, engine::Transform* TargetCollider);
    void NexBtnFun();
    void BefBtnFun();
    void ShowBar();
    void CupDropStart();
    void OnCupHover(engine::GameObject* g1, engine::GameObject* g2);
    engine::Routine PackCup(engine::Ref<engine::Transform> cupCopy, engine::Ref<engine::GameObject> box);
};

}  // namespace Level1
