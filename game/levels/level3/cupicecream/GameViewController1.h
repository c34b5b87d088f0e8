// The level-3 cup ice-cream recipe, on the scene object "GameView" of "Level6".
//
// A fixed chain of steps: the mixing machine and three bowls on the recipe's own
// conveyor (three passes: syrup, blend, straw), the cup colour and the blender,
// water frozen and crushed, the freezing mat, a fruit topping prepared by its
// kind, shovel stirring and scoops, the volume cup, seven decoration bars, the
// cups into the package and the shared delivery finale, after which the cup is
// eaten. `currentStep` (scene data) names the step `StartGame` enters.
//
// The steps live in their own files:
//   GameViewController1.cpp          frame: set-up, entry table, every-frame handler
//   GameViewController1Bowls.cpp     conveyor, mixing machine, bowl passes, cup colour
//   GameViewController1Ice.cpp       water and crushed ice, the freezing mat
//   GameViewController1Topping.cpp   fruit topping by kind
//   GameViewController1Shovel.cpp    stirring, scoops and the volume cup
//   GameViewController1Dec.cpp       cup decoration, packing and the eat hook
#pragma once

#include <string>

#include "engine/anim/Armature.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/tools/StrokeMeter.h"

namespace engine {
class BoxCollider2D;
}

namespace game {
class SpriteDrag;
class CollisionTriggerTool;
}

namespace game::Level3 {

class GameViewController1 : public game::BaseGameViewController {
public:
    enum class MakeStep : int {
        Step1Mix = 0,
        Step2Bowl = 1,
        Step3Select = 2,
        Step4Straw = 3,
        Step5Water = 4,
        Step6PutMat = 5,
        Step7Stir = 6,
        Step8FruitSelect = 7,
        Step9Shovel = 8,
        Step11Dec = 9,
        Step12Eat = 10,
    };

    GameViewController1();

    // ---- stage objects ------------------------------------------------------------
    engine::Ref<engine::Transform> backGround, mix, bowl, select, putMat, stir, mat, shovel;
    // The recipe's own belt: hides the base field of the same name, so that the
    // shared finale keeps using the base one.
    engine::Ref<engine::SkeletonComponent> conveyorAni;
    engine::Ref<engine::SkeletonComponent> mixMachineAni;
    engine::Ref<engine::Transform> blenderTool, clipColor, clipMilk, lidTool;
    engine::Ref<engine::Armature> strawAni;
    engine::Ref<engine::Transform> water;
    engine::Ref<engine::SkeletonComponent> pipeAni, brokenAni;
    engine::Ref<engine::Transform> iceBox, matTool, fruitBar, fruitSelect, cutFruit;
    engine::Ref<engine::Transform> iceCream1, iceCream2, iceCream3, chocolateClick;
    engine::Ref<engine::Transform> shovelTool, shovelBar, volumeTool, shovelCup;
    engine::Ref<engine::Transform> shovelTool2;  // Tools/"ShovelTool2", found when the packs begin
    engine::Ref<engine::Transform> shovelHint;  // Canvas/"ShovelHint": the spoon the packs' hint hand carries
    float lastPackStroke_ = 0;                  // game time of the last counted stroke along a pack
    bool stillHint_ = false;                    // the packs' hint is up because the held spoon stopped
    float lastStirStroke_ = 0;                  // game time of the last counted stirring stroke
    // A spoon stroke's travel (the packs and the stirring).
    game::StrokeMeter spoonStroke_;
    engine::Ref<engine::Transform> cup, cream, box, lid, cupMask, candy, cookies, stickersPos;
    engine::Ref<engine::Transform> aPiece, sParent, candyParent, table;
    engine::Ref<engine::SkeletonComponent> creamAni, candyAni, cookiesAni, lidAni, sprinkleAni, stickersAni;
    engine::Ref<engine::SkeletonComponent> boxAni;  // hides the base field
    engine::Ref<engine::Transform> package;         // hides the base field
    engine::Ref<engine::GameObject> stickerTemplate;  // the resource template "Sticker"

    // ---- recipe state ----------------------------------------------------------------
    MakeStep currentStep = MakeStep::Step1Mix;  // scene data
    int BowlCount = 1;
    std::string numMix = "5";
    int numMixInt = 0;
    int forceIce = 1;
    float matIceTime = 0;
    float timer = 0;
    std::string fruitName;
    int clickCount = 1;
    float shovelNum = 0;
    int shovelCount = 1;
    int IceCount = 1;

    static void Describe(engine::TypeInfo<GameViewController1>& t);

    // ---- frame ---------------------------------------------------------------------------
    void Awake() override;
    void Update() override;
    // Enters the recipe at `currentStep` (the page calls it once the view has preloaded).
    void StartGame() override;
    void StartTool();
    void OnGameDone() override;
    void ConveyorStar(float delay);  // hides the base operation
    void ConveyorStop();             // hides the base operation

    // ---- mixing machine, bowls, cup colour --------------------------------------------------
    void MixStart();
    engine::Routine MixOn1();
    engine::Routine MixOn2();
    void BowlStart();
    void Mix2Start();
    void StrawStart();
    void SelectStart();
    void OnChangecup(engine::Transform* t);
    void LoadBowlSprite(const std::string& num);
    engine::Routine SelectClipColor();
    engine::Routine SelectClipMilk();
    engine::Routine SelectBlenderOn();
    void OnLidToolHover(game::CollisionTriggerTool* c);

    // ---- water, ice, mat --------------------------------------------------------------------
    void WaterStart();
    engine::Routine WaterPipe();
    engine::Routine WaterFreezing();
    engine::Routine WaterBroken(engine::Ref<engine::Transform> crusher);
    void WaterSwitch2(engine::Transform* tran);
    void PutMatStart();
    void OnMatToolHover(game::CollisionTriggerTool* c);
    engine::Routine StirMat();
    engine::Routine MatStraw();

    // ---- topping ------------------------------------------------------------------------------
    void FruitSelect();
    void SelectClickFunc(const std::string& Name);
    void DetermineFruit();
    void CutFruit(const std::string& Name);
    engine::Routine CuttingBoardIn();
    void ClickFruit(const std::string& Name);
    void DigFruit(const std::string& Name);
    void ChocolateClick();
    void OnKnifeToolHover(game::CollisionTriggerTool* c);
    void OnSpoonToolHover(game::CollisionTriggerTool* c);
    engine::Routine ScoopTopping(engine::Ref<engine::Transform> spoon, engine::Ref<engine::Transform> dug,
                                 engine::Ref<engine::Transform> target);
    engine::Routine ClickFruitTouch();
    void ChocolateTouch(engine::Transform* tran);
    void EndSelect();

    // ---- stirring, scoops, volume cup -----------------------------------------------------------
    void OnShovelToolHover(game::CollisionTriggerTool* c);
    void OnShovelTool2Hover(game::CollisionTriggerTool* c);
    void OnVolumeHover(game::CollisionTriggerTool* c);
    engine::Routine GlassFull();

    // ---- decoration -------------------------------------------------------------------------------
    void DecStart();
    void OnChangecream(engine::Transform* t);
    void OnChangesprinkle(engine::Transform* t);
    void OnChangecandy(engine::Transform* t);
    void OnChangecookies(engine::Transform* t);
    void OnChangelid(engine::Transform* t);
    void OnChangebox(engine::Transform* t);
    void OnChangestickers(engine::Transform* t);
    engine::Routine SwapByMachine(engine::Ref<engine::SkeletonComponent> ani, std::string slot, int n,
                                  engine::Ref<engine::Transform> target, engine::Ref<engine::Sprite> pic,
                                  std::string playAniName);
    void OnChangeAniX(engine::Transform* t, engine::SkeletonComponent* Ani, engine::Transform* targetTrans,
                      const std::string& changeSlot, const std::string& playAniName);
    void OnChangeAniY(engine::Transform* t, engine::SkeletonComponent* Ani, engine::Transform* targetTrans,
                      const std::string& changeSlot, const std::string& playAniName, float YNum);

protected:
    void OnAllToolsDone() override {}
    void SubclassEat() override;
    // After the delivery the cup is eaten: its lid opens on a tap, then the eat scene.
    void OnTransPortEnd() override;

private:
    // Bowl passes: one pattern, three sets of values.
    engine::Routine BowAdd();
    void MixAdd(engine::Transform* tran);
    engine::Routine Bow2Add();
    void Mix2Add(engine::Transform* tran);
    engine::Routine Bow3Add();
    void StrawAdd(engine::Transform* tran);
    void BowlLeaves(engine::Transform* theBowl, bool countNow, Action nextBowl, Action passEnd);
    engine::Transform* CurrentBowl() const;
    void BowlsBack(bool emptyJuice);

    engine::Routine CreateIceCube(engine::Ref<engine::Transform> prefeb, engine::Ref<engine::Transform> tranParent);

    void StirStart();
    void StirIceCream1();
    void ShowStirProgress();
    void ShowScoopHand(engine::Transform* tool, engine::Transform* bar);
    void ShovelToolStart();
    void ShovelToolEnd();
    void ShovelStart();
    void ShovelTool2Start() {}
    void ShowPackHint();
    // How many reports a spoon's move counts for: one, or as many as its travel
    // over `area` in steps of `step` (only up and down when `alongOnly`).
    int StrokeReports(engine::Transform* tool, engine::Transform* area, float step, bool alongOnly);
    engine::Routine WatchPacks();
    engine::Routine WatchStirring();
    void StartCup();

    engine::Routine Frosting(int n);
    engine::Routine DropPieces(engine::Ref<engine::SkeletonComponent> ani, std::string slot, int n, int count,
                               std::string picture, bool isBandom, engine::Ref<engine::Transform> parent,
                               bool praiseAtStart);
    engine::Routine CreateSprinkle(int createCount, std::string sprinkleName, bool isBandom,
                                   engine::Ref<engine::Transform> Parent, Action action);
    void OnChangeMore(engine::Transform* t, const std::string& strName, engine::Transform* targetTrans,
                      engine::GameObject* templ, engine::Transform* TargetCollider);
    void NexBtnFun();
    void BefBtnFun();
    // Shared start of the machine handlers: buttons hidden, icon marked; returns
    // the icon's number (0 for the none icon, -1 for a malformed name).
    int DecIconStart(engine::Transform* t);
    // DecIconStart for a machine that leaves a picture on `targetTrans`: the
    // none icon (0) clears it and offers both buttons; for 1 or more `picture`
    // is the icon's decoration.
    int MachinePick(engine::Transform* t, engine::Transform* targetTrans, engine::Sprite*& picture);
    // For n of 1 or more: block, bar out, slot n - 1, arm sound, machine in.
    void MachineIn(engine::SkeletonComponent* ani, const std::string& slot, int n, bool alongX, float to,
                   Action arrived);
    void OfferBeforeAndNext();
    // A machine that drops `count` pieces of `group` (its pick n's pictures) on
    // the cup into `parent`, praising as it sets off or once the pieces are down;
    // the none icon sweeps `parent` clear.
    void DropPiecesByMachine(engine::Transform* t, engine::SkeletonComponent* Ani, const std::string& slot,
                             const std::string& group, int count, bool isBandom, engine::Transform* parent,
                             bool praiseAtStart);
    void OpenBar();
    void CompleteDec();
    void CupDropStart();
    void OnCupHover(engine::GameObject* g1, engine::GameObject* g2);
    // Sizes a packing copy's pick-up area to all the copy draws.
    static void FitToDrawnCup(engine::Transform* copy, engine::BoxCollider2D* area);

    // Pictures: the cross-scene cache (an absent key is logged) and the resource folder.
    engine::Sprite* Cached(const std::string& key) const;
    std::string ToppingKey(const std::string& suffix) const;
    engine::Sprite* Topping(const std::string& suffix) const;
    engine::Transform* Tools() const;
    bool scooping_ = false;  // the spoon is on its way with a scoop

    // The drag hint for a UI tool: the hand carries a picture of the tool from
    // where it lies to `place` (and rubs it there by ±`stroke`, `strokes` times).
    void ShowToolHint(engine::Transform* tool, engine::Vector3 place, engine::Vector3 stroke = {}, int strokes = 0);
    void ShowStirHint();
    engine::Ref<engine::RectTransform> toolHint_;  // the carried picture

    // A tap on one of the recipe's buttons, with its tapping hint: a press let go
    // over the button counts however long it was held.
    void TapMethod(engine::Transform* on, Action action, bool IsPlayParticle);
};

}  // namespace game::Level3
