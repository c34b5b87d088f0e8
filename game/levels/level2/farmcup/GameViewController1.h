// The level-2 farm ice-cream cup recipe, on the scene object "GameView".
//
// A fixed chain of steps: the farm and the cow milking, the eggs and the egg
// truck, the batter, the cone machine, the milk jar and the cooking pot, the milk
// stirring, the flavour mincer, the second stir, the ice-cream machine, the cup
// decoration bars with the freezer box between them, the package, and then the
// shared finale (truck, eat scene, back to the map). Each step's last callback
// starts the next entry; `currentStep` (scene data) names the entry StartGame
// begins with.
//
// The steps live in their own files:
//   GameViewController1.cpp          frame: look-ups, start, every-frame handler, piece drop
//   GameViewController1Farm.cpp      farm, cows and milking; eggs and the egg truck
//   GameViewController1Batter.cpp    batter stirring; cone machine
//   GameViewController1Milk.cpp      milk jar and cooking pot; milk stirring
//   GameViewController1Flavour.cpp   flavour mincer; second stir; ice-cream machine
//   GameViewController1Dec.cpp       cup decoration bars; freezer box; package and eat hook
#pragma once

#include <string>

#include "engine/anim/Armature.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/time/Routine.h"
#include "game/gameview/BaseGameViewController.h"

namespace game {
class CollisionTriggerTool;
}

namespace game::Level2 {

class GameViewController1 : public BaseGameViewController {
public:
    enum class MakeStep : int32_t {
        Step1Farm = 0,
        Step2CowWork,
        Step3Stir,
        Step4EggTube,
        Step5AddMilk,
        Step6Cook,
        Step7MilkStir,
        Step8Minced,
        Step9Stir2,
        Step10IceCream,
        Step11Dec,
        Step12Eat,
    };

    GameViewController1();

    // ---- scene data -------------------------------------------------------------------
    MakeStep currentStep = MakeStep::Step1Farm;

    // ---- stage roots ------------------------------------------------------------------
    engine::Ref<engine::Transform> backGround, table;
    engine::Ref<engine::Transform> farm, cowWork, egg, car, articleCar, stir, eggTube, addMilk, cook, milkStir,
        minced, stir2, iceCream, ice;

    // ---- parts, tools and animations (StartTool) ----------------------------------------
    engine::Ref<engine::Armature> pipe;
    engine::Ref<engine::Transform> pipeSmallTool;
    engine::Ref<engine::Transform> henHouse, boxEggTool, lidTool;
    engine::Ref<engine::Transform> bowlTool;
    engine::Ref<engine::SkeletonComponent> milkAni, blenderAni;
    engine::Ref<engine::Transform> clipLeft, clipRight;
    engine::Ref<engine::SkeletonComponent> coneMachineAni;
    engine::Ref<engine::Transform> coneClip, creamTool;
    engine::Ref<engine::SkeletonComponent> jarAni, jarMilkAni, cookPipeAni, potAni;
    engine::Ref<engine::SkeletonComponent> stirAni, stirBlenderAni;
    engine::Ref<engine::SkeletonComponent> mincedAni;
    engine::Ref<engine::Transform> banTool;
    engine::Ref<engine::SkeletonComponent> stir2Ani, stir2BlenderAni;
    engine::Ref<engine::SkeletonComponent> iceMachineAni;
    engine::Ref<engine::Transform> iceClip;
    engine::Ref<engine::Transform> cup, aPiece, sParent;
    engine::Ref<engine::Transform> box, lid, fruit, cream;
    // The decoration machines; `boxAni` hides the base field of that name (the
    // base's box skeleton belongs to the ice-pop finale).
    engine::Ref<engine::SkeletonComponent> sprinkleAni, fruitAni, lidAni, boxAni, creamAni;

    // ---- counters and state ---------------------------------------------------------------
    int eggTubeCount = 1;
    // The cone mouth's own scale, kept while its tap beat dips it.
    engine::Vector3 coneMouthRest;
    bool coneMouthRestKept = false;
    std::string useFood;
    int foodAniNum = 1;
    int iceCreamCount = 1;
    int IceCount = 1;
    float IceTime = 0;  // length of the freezing bar; 0: idle
    float timer = 0;    // fraction of the freezing bar reached

    // ---- entry from the page ----------------------------------------------------------
    // Binds the stage and runs the entry of `currentStep`.
    void StartGame() override;
    void StartTool();

    // ---- messages from the UI -------------------------------------------------------------
    void OnLidToolHover(CollisionTriggerTool* tool);
    void OnCreamToolHover(CollisionTriggerTool* tool);
    void OnSugarToolHover(CollisionTriggerTool* c);
    void OnChangesprinkle(engine::Transform* t);
    void OnChangecream(engine::Transform* t);
    void OnChangefruit(engine::Transform* t);
    void OnChangelid(engine::Transform* t);
    void OnChangebox(engine::Transform* t);
    void OnChangeAniX(engine::Transform* t, engine::SkeletonComponent* Ani, engine::Transform* targetTrans,
                      std::string changeSlot, std::string playAniName);
    void OnChangeAniY(engine::Transform* t, engine::SkeletonComponent* Ani, engine::Transform* targetTrans,
                      std::string changeSlot, std::string playAniName, float YNum);
    void DecStart();

    // ---- truck effects (the part of the egg step's truck, below, hides the base's) ---------
    void CarStart(engine::Transform* truck, Action action = nullptr);
    void CarStop(engine::Transform* truck);

    void Update() override;
    static void Describe(engine::TypeInfo<GameViewController1>& t);

protected:
    void Awake() override;
    void OnAllToolsDone() override {}
    void OnGameDone() override;
    void SubclassEat() override;
    // After the truck this recipe goes on to its eat scene.
    void OnTransPortEnd() override;

    // Routine: seven pieces of the chosen flavour fall into the mincer's bowl, then `action`.
    engine::Routine StirStart(Action action);

private:
    // Farm, cows and milking.
    void FarmStart();
    // Routine: after 4 s the farm takes its tap, the view zooms in, and the screen
    // wave leads to the milking.
    engine::Routine FarmToMilking();
    void CowBehavior(engine::Transform* cow);
    void CowWorkStart();
    // Routine: the milking machine slides in and the small pipes are armed.
    engine::Routine MilkingMachineIn(engine::Transform* machine);
    void OnPipeSamllHover(engine::GameObject* pipeObject, engine::GameObject* target);
    void OnPipeWork();
    // Routine: the switch `on` starts six seconds of milking; the machine moves
    // aside and hops, and Next leads to the eggs.
    engine::Routine Milking(engine::Transform* on);
    // Eggs and the egg truck.
    void EggStart();
    // Routine: the hen house, then the egg box, slide in; the eggs are armed.
    engine::Routine HenHouseIn();
    void OnEggHover(engine::GameObject* eggObject, engine::GameObject* target);
    // Routine: the closed egg box goes down, hops and squashes; Next leads to the truck.
    engine::Routine BoxToTheTruck();
    void CarStart();
    // Routine: the truck drives in and stops; its two loads slide in.
    engine::Routine TruckArrives();
    void OnArticleCar(engine::GameObject* load, engine::GameObject* target);
    // Routine: the loaded truck drives off; Next leads to the batter.
    engine::Routine TruckLeaves();
    // Batter.
    void StirStart();
    // Routine: the bowl rides in on the belt, the flour box comes down, and its
    // button's tap starts the flour.
    engine::Routine BowlToTheFlour();
    void StirFlour(engine::Transform* flour);
    // Routine: the flour heap grows in the bowl; the box goes up and the milk comes.
    engine::Routine FlourIntoTheBowl(engine::Transform* flour, engine::Transform* layer);
    void StirMilk(engine::Transform* milk);
    void StirEgg();
    // Routine: the two egg clamps slide in; the right one's button cracks the egg.
    engine::Routine ClipsIn();
    void StirClip();
    // Routine: the egg runs into the bowl, the clamps leave and the blender comes down.
    engine::Routine EggIntoTheBowl(engine::SpriteRenderer* broken);
    void StirBlender(engine::Transform* blender);
    // Routine: a press on `on` blends for 5 s; the blender goes up, the bowl hops,
    // and Next leads to the cones.
    engine::Routine Blend(engine::Transform* blender, engine::Transform* on);
    // Cones.
    void EggTubeStart();
    // Routine: the cone machine slides in and the batter tool jumps in.
    engine::Routine ConeMachineIn();
    // Routine: the batter tool pours over the machine for 3 s; the machine is
    // lowered and the clamp comes in.
    engine::Routine BatterIntoTheMachine(engine::Ref<CollisionTriggerTool> tool, engine::Vector3 above);
    void EggTubeConeMachine();
    void StopTapBeat(engine::Transform* on, engine::Transform* rings);
    // Routine: one cone: the handle's tap, the baking, the cone onto the clamp;
    // the clamp carries it off and the next cycle begins, or Next after the third.
    engine::Routine BakeCone(engine::Transform* on);
    // Milk jar and cooking pot.
    // The object of `ani` moves in and waits; then `then` gets it.
    void BringIn(engine::SkeletonComponent* ani, void (GameViewController1::*then)(engine::Transform*));
    // The valve of a can or pipe: a tap on its "On" opens the valve popup; once
    // that has closed, the valve opens (`ani`'s "2work", held at its end; the
    // wheel turns with `turnValve`) and the stream "P" and the water run while
    // `fill` fills the target. `fill`'s call ends the pour: the valve stands by,
    // the water and the stream stop, and `poured` runs.
    void PourThroughValve(engine::Transform* source, engine::SkeletonComponent* ani, bool turnValve,
                          std::function<void(Action)> fill, Action poured);
    // Routine: a tap on the valve `valve` of `source`, then the popup; once it has
    // closed, the valve opens and `fill` runs until its call ends the pour.
    engine::Routine PourValve(engine::Transform* source, engine::Transform* valve, engine::SkeletonComponent* ani,
                              bool turnValve, std::function<void(Action)> fill, Action poured);
    void AddMilkStart();
    void JarMilk(engine::Transform* can);
    void Jar(engine::Transform* jar);
    // Routine: the jar's handle pours the milk; Next leads to the pot.
    engine::Routine JarHandle(engine::Transform* on);
    void CookStart();
    void CookPipe(engine::Transform* pipeObject);
    void CookOpenFire(engine::Transform* pot);
    // Routine: the fire burns 5 s before the knob takes its second tap.
    engine::Routine FireBurns(engine::Transform* pot);
    void CookCloseFire(engine::Transform* pot);
    void CookPump(engine::Transform* pot);
    // Routine: the pot's pump empties it; Next leads to the milk stirring.
    engine::Routine PotPump(engine::Transform* pot, engine::Transform* pump);
    // The pot's fire knob "On1": a tap turns the fire on (`lit`) or off, the
    // steam rises, then `then` gets the pot.
    void TurnFireKnob(engine::Transform* pot, bool lit, std::function<void(engine::Transform*)> then);
    engine::Routine FireKnob(engine::Transform* pot, engine::Transform* knob, bool lit,
                             std::function<void(engine::Transform*)> then);
    // A tank's valve `valveName`: a tap plays `anim` on the tank (at `speed`; a
    // negative one keeps the tank's speed) with the water loop `loop`, which
    // stops when it ends; then `then`.
    void TankValve(engine::SkeletonComponent* tank, const std::string& valveName, const std::string& anim,
                   const std::string& loop, float speed, Action then);
    engine::Routine OpenTankValve(engine::SkeletonComponent* tank, engine::Transform* valve, std::string anim,
                                  std::string loop, float speed, Action then);
    // Milk stirring.
    void MilkStirStart();
    // Routine: the tank fills with milk, then its switch is armed.
    engine::Routine MilkIntoTheTank();
    // Routine: the switch's tap brings the blender down; it blends at least 5 s.
    engine::Routine TankBlenderOn(engine::Transform* on);
    // Routine: the switch's second tap stops the blender, which goes up.
    engine::Routine TankBlenderOff(engine::Transform* on);
    void MilkStirBlender();
    void MilkStirCloseBlender();
    void MilkStirPump();
    // Flavour mincer.
    void MincedStart();
    // Routine: the mincer comes down, then the flavour tray and its wandering hint.
    engine::Routine MincerDown();
    engine::Routine LoopShowClickHand(engine::Transform* tran);
    void SelectFood(engine::Transform* tran);
    // Routine: the mincer is lowered onto the dropped pieces and the bowl slides in under it.
    engine::Routine BowlUnderTheMincer(engine::Transform* machine);
    void MincedMachine(engine::Transform* tran);
    // Routine: the handle's tap minces seven pieces into the bowl; Next leads to the second stir.
    engine::Routine Mince(engine::Transform* handle);
    // Second stir.
    void Stir2Start();
    void Stir2AddMlik();
    void Stir2AddFood();
    // Routine: the valve's tap opens the crank popup; once it has closed, the
    // flavour runs into the tank and the sugar jumps in.
    engine::Routine FlavourThroughTheValve(engine::Transform* valve);
    // Routine: the sugar tool pours over the tank for 3.5 s and jumps away.
    engine::Routine SugarIntoTheTank(engine::Ref<CollisionTriggerTool> tool, engine::Vector3 base);
    void Stir2Blender();
    // Routine: the blender comes down; a 5-s press blends the sugar in, and it goes up.
    engine::Routine SecondBlend();
    void Stir2Pump();
    // Ice-cream machine.
    void IceCreamStart();
    void IceMachine();
    // Routine: one portion: the clip comes in, the button fills its cone and the
    // clip carries it off; the next portion follows, or Next after the third.
    engine::Routine OnePortion();
    // Decoration bars, freezer box, package.
    engine::Routine CreateSprinkle(int createCount, std::string sprinkleName, bool isBandom, engine::Transform* Parent,
                                   Action action);
    void NexBtnFun();
    void BefBtnFun();
    // Reads n from an icon named group + "_" + n; false (logged) for a malformed name.
    bool IconNumber(engine::Transform* icon, std::string& group, int& n) const;
    // The decoration picture of an icon from the cross-scene sprite cache.
    engine::Sprite* DecorationSprite(const std::string& group, const std::string& iconName) const;
    // What every decoration icon does first: the Next and Back buttons and the
    // picked image go; then the icon's group and number, false (logged) for a
    // malformed name.
    bool DecIconStart(engine::Transform* icon, std::string& group, int& n);
    // Back (when `withBefore`) and Next, to leave the choice made.
    void OfferChoiceButtons(bool withBefore);
    // Input blocked and the bar closed, the machine `ani` shows pick `n` on its
    // slot and moves along x (or y) to `to`; `arrived` runs there.
    void MachineIn(engine::SkeletonComponent* ani, const std::string& slot, int n, bool alongX, float to, Action arrived);
    // The machine of a bar dresses the cup: one from the side (x) sprays the
    // decoration on, one from above (y) comes down on the cup; pick 0 clears it.
    void DressCupByMachine(engine::Transform* t, engine::SkeletonComponent* Ani, engine::Transform* targetTrans,
                           const std::string& changeSlot, const std::string& playAniName, bool alongX, float to);
    // Routine: the machine `ani` comes to the cup, puts pick `n` of `group` on
    // `target`, and goes back; then Next (and Back where `before`).
    engine::Routine DressTheCup(engine::SkeletonComponent* ani, engine::Transform* target, std::string changeSlot,
                                std::string playAniName, std::string group, std::string iconName, int n, bool alongX,
                                float to, bool before);
    // Routine: the sprinkle machine comes, pours ten sprinkles of pick `n` and goes back.
    engine::Routine SprinkleTheCup(int n);
    void IceStart();
    void IceClose(engine::Transform* tran);
    // Routine: the door's tap opens the freezer; the cup goes in and its holder away.
    engine::Routine CupIntoTheFreezer(engine::Transform* door);
    void IceOpen(engine::Transform* tran);
    // Routine: the door's tap closes the freezer, which freezes the cup for 10 s.
    engine::Routine Freeze(engine::Transform* door);
    void IceClose2(engine::Transform* tran);
    // Routine: the door's tap opens the freezer on the frozen cup; Next brings it
    // back along the belt to the bars.
    engine::Routine CupOutOfTheFreezer(engine::Transform* door);
    void CompleteDec();
    void CupDropStart();
    // Routine: the copy rides the belt to the middle, where it can be dragged.
    engine::Routine CupAlongTheBelt(engine::Ref<engine::Transform> copy);
    void OnCupHover(engine::GameObject* g1, engine::GameObject* g2);
    // Routine: a copy settles into the package; after the third the package
    // closes and Next leads to the truck.
    engine::Routine CupIntoThePackage(engine::Transform* copy, engine::Ref<engine::Transform> pack, engine::Vector3 to);

    // The flavour the later steps read; a start past the mincer has none and takes
    // vanilla, the flavour with the plainest pictures.
    std::string Flavour() const;
    void EnterStep(MakeStep step);
};

}  // namespace game::Level2
