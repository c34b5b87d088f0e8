/*
 * Binds the stage objects of the cup recipe and starts it at the step held in currentStep. Awake
 * finds what hangs under the container, StartGame finds the UI tools and the step roots, and
 * StartTool then finds the parts beneath them, so each stage relies on the one before. The same
 * class runs the belt, builds the fruit picture paths, polls the peeling rub each frame and
 * describes the fields and messages that are reached by name.
 */
#include "game/levels/level1/fruitcup/GameViewController1.h"

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/io/Resources.h"
#include "engine/time/Time.h"
#include "game/levels/level1/GameUIController.h"
#include "game/levels/level1/fruitcup/GameViewController1Helpers.h"
#include "game/levels/level1/LevelPageManager.h"
#include "game/tools/CollisionTriggerTool.h"

namespace Level1 {

using namespace game;
using namespace cup;

// Gives a scene that starts after the fruit choice a fruit to work on, since FruitPicture builds
// its paths from this name.
GameViewController1::GameViewController1() : useFruit("Banana") {}

void GameViewController1::Awake() {
    InitalGameTool();
    backGround = Kid(container, "BackGround");
    // The base fields again, as InitalGameTool binds them.
    make = Kid(container, "Make");
    dec = Kid(container, "Dec");
    // In a scene without "Particles" the three particle fields are left untouched.
    if (engine::GameObject* particles = engine::GameObject::Find("Particles")) {
        partparent = particles->transform();
        tool_small = ParticleOf(Kid(partparent, "Tool_Small"));
        tool_full = ParticleOf(Kid(partparent, "Tool_Full"));
    }
    decTemplate = engine::Resources::Load<engine::GameObject>("Sticker");
}

void GameViewController1::StartGame() {
    // Without a page or its UI controller, tools becomes null, and so does KnefeTool in StartTool,
    // but the recipe still starts.
    LevelPageManager* page = LevelPageManager::Require("GameViewController1");
    GameUIController* ui = page ? page->uiController.get() : nullptr;
    tools = ui ? ui->transform()->Find("Tools") : nullptr;
    plate = Kid(backGround, "Table");
    selectFruit = Kid(make, "SelectFruit");
    fruitCar = Kid(make, "FruitCar");
    car = Kid(make, "Car");
    pick = Kid(make, "Pick");
    wash = Kid(make, "Wash");
    chip = Kid(make, "Chip");
    cut = Kid(make, "Cut");
    stir = Kid(make, "Stir");
    ice = Kid(make, "Ice");
    cream = Kid(make, "Cream");
    sort = Kid(make, "Sort");
    // Must follow the look-ups above, whose results it searches under, and come before the switch,
    // so that the parts are bound when a step begins.
    StartTool();
    AddADS();
    // The numbers in the step names repeat, so go by the enumerator: value 7 is Step8Ice and runs
    // IceStart, while value 10 is Step8Dec and runs DecStart.
    switch (currentStep) {
        case MakeStep::Step1SelectFruit: SelectFruitStart(); break;
        case MakeStep::Step2FruitCar: FruitCarStart(); break;
        case MakeStep::Step3Machining: MachiningPick(); break;
        case MakeStep::Step4Wash: WashStart(); break;
        case MakeStep::Step5Chip: ChipStart(); break;
        case MakeStep::Step6Cut: CutStart(); break;
        case MakeStep::Step7Stir: StirStart(); break;
        case MakeStep::Step8Ice: IceStart(); break;
        case MakeStep::Step9Cream: CreamStart(); break;
        case MakeStep::Step10Sort: SortStart(); break;
        case MakeStep::Step8Dec: DecStart(); break;
        case MakeStep::Step9Eat: CompleteDec(); break;
        default: break;  // an unknown step starts nothing
    }
}

void GameViewController1::StartTool() {
    basketTool = Kid(selectFruit, "Basket");
    scissorsAni = SkeletonOf(Kid(selectFruit, "Scissors"));
    conveyorAni = SkeletonOf(Kid(make, "Conveyor"));
    LeavesAni = SkeletonOf(Kid(pick, "Leaves"));
    washAni = SkeletonOf(Kid(wash, "WashMachine"));
    needleTool = Kid(chip, "Needle");
    KnefeTool = Kid(tools, "KnefeTool");
    skinningAni = SkeletonOf(Kid(chip, "Skinning"));
    cutMachineAni = SkeletonOf(Kid(cut, "CutMachine"));
    conduitTool = Kid(stir, "Conduit");
    juiceAni = SkeletonOf(Kid(stir, "Juice"));
    saltTool = Kid(stir, "Salt");
    sugarTool = Kid(stir, "Sugar");
    butterAni = SkeletonOf(Kid(stir, "Butter"));
    eggAni = SkeletonOf(Kid(stir, "Egg"));
    clipLeft = Kid(stir, "ClipLeft");
    clipRight = Kid(stir, "ClipRight");
    milkAni = SkeletonOf(Kid(stir, "Milk"));
    blenderAni = SkeletonOf(Kid(stir, "Blender"));
    glassBoxAni = SkeletonOf(Kid(ice, "GlassBox"));
    iceTool = Kid(ice, "IceTool");
    iceCreamAni = SkeletonOf(Kid(cream, "IceCream"));
    sortAni = SkeletonOf(Kid(sort, "SortMachine"));
    // Bound before lid, cupMask and stickersPos, which are searched for under it and would
    // otherwise come out null.
    cup = Kid(dec, "Cup");
    aPiece = Kid(dec, "ShowSprinkle/APiece");
    sParent = Kid(dec, "ShowSprinkle/Sparent");
    sugarParent = Kid(dec, "ShowSprinkle/SugarParent");
    // The lid on the cup itself; lidAni below is a separate skeleton directly under dec.
    lid = Kid(cup, "Lid");
    cupMask = Kid(cup, "CupMask");
    stickersPos = Kid(cup, "StickersPos");
    candyAni = SkeletonOf(Kid(dec, "Candy"));
    sugarAni = SkeletonOf(Kid(dec, "Sugar"));
    lidAni = SkeletonOf(Kid(dec, "Lid"));
    boxAni = SkeletonOf(Kid(dec, "Box"));
    stickersAni = SkeletonOf(Kid(dec, "Stickers"));
    package = Kid(dec, "Package");
}

void GameViewController1::Update() {
    // Holding D runs the game at double speed. Both lines set fixed values, so releasing the key
    // gives 1 whatever the scale was before.
    if (engine::Input::GetKeyDown(engine::KeyCode::D)) engine::Time::timeScale(2);
    if (engine::Input::GetKeyUp(engine::KeyCode::D)) engine::Time::timeScale(1);
    PeelRub();
}

// Runs after the frame's Update, so the knife is placed once PeelRub has handled the finger.
void GameViewController1::LateUpdate() { KnifeBesideOrange(); }

void GameViewController1::ConveyorStar(float delay) {
    if (!conveyorAni) return;
    Show(conveyorAni->transform());
    // The delayed call keeps its own reference and tests it again, because the belt may be gone
    // when the delay ends.
    engine::Ref<engine::SkeletonComponent> belt = conveyorAni;
    StartCoroutine(DelayCallBack(delay, [belt] {
        if (!belt) return;
        Loop("sound/track");
        // ConveyorStop leaves this at 0, so without the reset a restarted belt would stand still.
        belt->timeScale = 1;
        Skeletons::PlayAnimation(belt.get(), "1standby", true);
    }));
}

void GameViewController1::ConveyorStop() {
    // The sound is stopped even when no belt was found.
    StopLoop("sound/track");
    if (conveyorAni) conveyorAni->timeScale = 0;
}

// With useFruit "Orange" and suffix "_1" this gives "Make1/Orange/Orange_1", so the fruit must be
// spelled just as its pictures are.
std::string GameViewController1::FruitPicture(const std::string& suffix) const {
    return "Make1/" + useFruit + "/" + useFruit + suffix;
}

void GameViewController1::Describe(engine::TypeInfo<GameViewController1>& t) {
    using C = GameViewController1;
    // Start step and fruit are the only described fields; the stage references are found by path
    // in code.
    t.Field("currentStep", &C::currentStep).Field("useFruit", &C::useFruit);
    // The strings are what senders look up, so a renamed method must keep its string or its
    // messages no longer arrive.
    t.Message("SelectOnClick", &C::SelectOnClick)
        .Message("OnKnefeToolHover", &C::OnKnefeToolHover)
        .Message("OnChangesprinkle", &C::OnChangesprinkle)
        .Message("OnChangesugar", &C::OnChangesugar)
        .Message("OnChangelid", &C::OnChangelid)
        .Message("OnChangebox", &C::OnChangebox)
        .Message("OnChangestickers", &C::OnChangestickers)
        .Message("StartGame", &C::StartGame);
}

}  // namespace Level1

REGISTER_COMPONENT(Level1::GameViewController1, game::BaseGameViewController);
