// The level-3 juice ice-pop recipe, on "GameView" of the scene "Level5".
//
// Three juices are made one after the other (watermelon, coconut, raspberry),
// each pumped into the one mould by the juice machine and frozen in the fridge,
// so that the ice pop gets three layers; then come the stick, the wrapping,
// the sealing, the decoration and the shared packing, delivery and selling.
// The juice in progress (`currPickName`) decides what follows each fridge: the
// controller's own message currPickName + "Complete".
//
// The steps are split over files by area:
//   GameViewController.cpp             frame, start entries, juice machine, character
//   GameViewControllerWatermelon.cpp   picking, crank, peeling, knife, cutter, stirrer, faucet
//   GameViewControllerFridge.cpp       the juice fridge
//   GameViewControllerCoconut.cpp      picking, fur, chipping, cutting, washing, breaking, mixing
//   GameViewControllerRaspberry.cpp    picking, fruit pipe, blender, soda
//   GameViewControllerDecoration.cpp   the stick choice and the eating hook (the wrapping,
//                                      sealing and decoration are the shared ice-pop chain)
#pragma once

#include <string>

#include "game/levels/common/IcePopViewController.h"
#include "game/tools/StrokeMeter.h"

namespace engine {
class Armature;
class GameObject;
}  // namespace engine

namespace game {
class AudioManager;
class CollisionTriggerTool;
}

namespace game::Level3 {

class GameViewController : public IcePopViewController {
public:
    GameViewController();

    // The recipe's entry points (the names skip a tenth step).
    enum class MakeStep : int {
        Step1Watermelon = 0,
        Step2CutWater = 1,
        Step3Juice = 2,
        Step4Coconut = 3,
        Step5CutCoconut = 4,
        Step6Wash = 5,
        Step7Mix = 6,
        Step8Raspberry = 7,
        Step9IceRaspberry = 8,
        Step11Dec = 9,
        Step12Eat = 10,
    };

    MakeStep currentStep = MakeStep::Step1Watermelon;  // scene data; read once, by StartGame

    // ---- working state ----------------------------------------------------------
    std::string currPickName = "Raspberry";  // the juice in progress

    // ---- stage objects (found by StartGame) -------------------------------------------
    engine::Ref<engine::Transform> pick, watermelon, cutWater, mould, fridge, coconut, washCoconut, broken,
        raspberry;

    // ---- tools and animations (found by StartTool) -------------------------------------
    engine::Ref<engine::Transform> knifeTool, juiceTool;
    engine::Ref<engine::Transform> knifeHint;  // Tools/"KnifeHint": the knife the hint hand carries
    engine::Ref<engine::Armature> watermelonPickAni, coconutPickAni, raspberryPickAni, peelWaterAni;
    engine::Ref<engine::SkeletonComponent> rotateAni, knifeWaterAni, stirAni, waterJuiceAni, furAni, cutCoconutAni,
        washAni, washPipeAni, fruitPipeAni, brokenAni, mixAni, pipeToMouldAni, berryPipeAni, berryBlenderAni,
        sodaAni;
    engine::Ref<engine::Transform> peelCoconut, whiteCoconut, bContainer;
    engine::Ref<engine::RectTransform> mouldHint_;  // the mould's picture the hint hand carries to the fridge

    // Called by the level-3 page once the view has preloaded: finds the stage and
    // runs the entry that `currentStep` names.
    void StartGame() override;
    void Update() override;
    void StartTool();

    // Messages of the drag tools under the UI's "Tools" while they hover a target.
    void OnKnifeToolHover(CollisionTriggerTool* c);
    void OnFaucetToolHover(CollisionTriggerTool* c);
    void OnChipToolHover(CollisionTriggerTool* c);

    // The continuations after each juice's fridge, called by name.
    void WatermelonComplete();
    void CoconutComplete();
    void RaspberryComplete();

    // A tap on an icon of the stick group.
    void OnChangerod(engine::Transform* icon);

    static void Describe(engine::TypeInfo<GameViewController>& t);

protected:
    void SubclassEat() override;

private:
    friend struct GameViewControllerAccess;  // the tests' window onto the steps

    // Where the shell piece being chipped rests, to work it loose from there.
    engine::Vector3 chipPieceRest;
    engine::Vector3 knifeGuideRest;  // where the guide of the line being cut is drawn
    bool knifeHeld = false;
    int knifeHoldStartLine = 0;  // counterInt when the knife was picked up
    // The knife's stroke: its travel along the line, and the direction of a stroke
    // that has already cut its line.
    game::StrokeMeter knifeStroke;
    int knifeSpentDir = 0;
    int knifeLastDir = 0;
    float guideBeat = 0;  // the beat of the guide of the line to cut
    // How many of the line's reports the knife's move since the last report makes.
    int KnifeReports(engine::Transform* knife);
    void PointAtCurrentGuide();

    // ---- frame ----------------------------------------------------------------------
    engine::Routine PlayCharacterAniDelay(std::string num, float delay);
    void StartAni();
    void JuicePipeWork(engine::SkeletonComponent* juiceAni, std::string juiceName, Action callback, float time,
                       std::string ranAni, std::string stopAni);
    // The juice pipe pours `juiceName` into the moulds and is hidden once done.
    void JuicePipeToMoulds(engine::SkeletonComponent* juiceAni, const std::string& juiceName, float time,
                           const std::string& ranAni, const std::string& stopAni);
    // The picking of `currPickName` from its tool (jumping in first, or shown at
    // once): once the pick is done the picking stage and `pickAni` go, `fruit`
    // shows and `next` runs.
    void PickFruit(bool jumpIn, engine::Component* pickAni, engine::Transform* fruit, Action next);
    // A fruit's picking from its start: the picking stage and `pickAni` show, the
    // character says `vocal` and after `delay` the picking of PickFruit begins.
    void PickFruitStart(const std::string& name, const engine::Ref<engine::Armature>& pickAni, engine::Transform* fruit,
                        const std::string& vocal, float delay, bool jumpIn, Action next);
    // Runs the entry for a `currentStep` value; any other value runs nothing.
    void RunEntry(MakeStep step);
    // A slot display change that logs and skips bad scene data instead of aborting.

    // ---- watermelon ---------------------------------------------------------------------
    void WatermelonStart();
    engine::Routine WatermelonPicking();
    void RotateWork();
    engine::Routine CrankTurns();
    void PeelWaterStart();
    void PeelWaterWork();
    engine::Routine PeelPasses();
    void CutWaterStart();
    void KnifeWaterWork();
    void StirAniWork();
    void InstallFaucetStart();
    void FaucetHint();

    // ---- fridge -------------------------------------------------------------------------
    void IceJuiceStart();
    // Brings the mould in and lets the child put it into the fridge.
    void IceJuiceClick(Action loaded);
    void MouldHint(engine::Transform* slot);

    // ---- coconut ------------------------------------------------------------------------
    void CoconutStart();
    void PeelCoconutStart();
    void PeelCoconutWork();
    engine::Routine PeelCoconutPasses();
    void ChipCoconutWhite();
    engine::Routine ShellChipped(engine::Ref<engine::Transform> chip);
    // How many hover reports one move of the chip tool makes: one per step of its travel.
    int ChipReports(engine::Transform* chip);
    void ChipReport();
    void ChipHint();
    game::StrokeMeter chipStroke;
    void KnifeHint();
    void KnifeLetGo();
    engine::Transform* FaucetPlace(float alpha);
    float FreeGuideX() const;
    void LineUnderKnife(engine::Transform* line, engine::Transform* knife);
    ProgressIndicator* ChipBar();
    void CutCoconutStart();
    void CutCoconutWork();
    void LeaveInRow(engine::Transform* from, const std::string& name, int pass, bool hide);
    void PushHint(engine::Transform* nut);
    engine::Routine CutCoconutPasses();
    void WashCoconutStart();
    void WashAniWork();
    void HandWash(engine::Transform* Hand);
    void BrokenStart();
    void FruitPipeAniWork();
    void BrokenAniWork();
    void BrokenAniPipeWork();
    void MixStart();
    void Mix1Work();
    void Mix2Work();
    void Mix3Work();

    // ---- raspberry ----------------------------------------------------------------------
    void RaspberryStart();
    void BerryPipestart();
    void ClickBerryPipe();
    engine::Routine caocaocao();
    engine::Routine OutToBowl(engine::Transform* outTrans, engine::Transform* targetTrans, int counter,
                              Action action);
    void BerryBlender();
    void BerryBlenderWork();
    void BerrySoda();
    engine::Routine SodaWater();
    void IceRaspberry();

    // ---- stick, wrapping, sealing, decoration ---------------------------------------------
    void RodStart();

    // Opens the valve popup, showing what the valve pours (water, or the soda water with
    // `soda`); `then` runs when it has closed.
    void OpenWaterPopup(Action then, bool soda = false);
    void ArcMirror(float x, Action then);
    // Marks pass `pass` done on the machine's row of pass marks ("Progress/1".."3").
    void MarkPass(engine::Transform* machine, int pass);
    engine::Transform* Find(engine::Transform* parent, const std::string& path, const char* what) const;
    void ShowFrame(engine::Transform* t, int frame) const { SetFrame(t, frame); }
    static void Display(engine::Transform* t, bool on) { Show(t, on); }
    template <class C>
    static void Display(const engine::Ref<C>& c, bool on) {
        if (c) c->gameObject()->SetActive(on);
    }
    static AudioManager* Audio();
};

}  // namespace game::Level3
