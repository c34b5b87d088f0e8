/*
 * Sets up the ice pop recipe and starts it at the step held in currentStep. Awake prepares what
 * does not depend on the step, then StartGame finds the stage roots under make, StartTool finds
 * the tools and animations below those roots, and a switch enters the stage. The stage methods
 * rely on these stored references, so the lookups have to come before the switch. Update runs the
 * per-frame work, and Describe publishes the fields and message handlers by name.
 */
#include "game/levels/level1/icepops/GameViewController.h"

#include "engine/input/Input.h"
#include "engine/io/Resources.h"
#include "engine/time/Time.h"
#include "game/levels/level1/icepops/IcePopShared.h"
#include "game/tools/CollisionTriggerTool.h"

namespace Level1 {

using namespace icepop;

// Each pop packed stays in its place in the package, decorations and all, so
// the child sees one, two, then three go in before it closes.
GameViewController::GameViewController() { keepPackedCopies = true; }

void GameViewController::Awake() {
    BaseGameViewController::Awake();
    InitalGameTool();
    backGround = Child(container.get(), "BackGround");
    // Loaded once and kept as the template for decorations. A missing resource is logged and the
    // setup still goes on.
    decTemplate = engine::Resources::Load<engine::GameObject>("Sticker");
    if (!decTemplate) engine::Debug::LogError("Level1: the resource object \"Sticker\" is missing");
}

void GameViewController::StartGame() {
    if (LevelPageManager* page = LevelPageManager::Require("GameViewController.StartGame"); page && page->uiController)
        tools = Child(page->uiController->transform(), "Tools");
    table = Child(backGround.get(), "Table");
    Transform* m = make.get();
    milking = Child(m, "Milking");
    harvest = Child(m, "Harvest");
    addTo = Child(m, "AddTo");
    addMould = Child(m, "AddMould");
    moulds = Child(m, "Moulds");
    fruit = Child(m, "Fruit");
    plates = Child(m, "Plates");
    fridge = Child(m, "Fridge");
    pack = Child(m, "Pack");
    // Has to follow the lookups above, since it searches inside milking, harvest, addTo and the
    // other roots just stored.
    StartTool();
    // Any step can be the entry point, and a step entered this way starts without the earlier ones
    // having run. A new step needs its own case here, as there is no default.
    switch (currentStep) {
        case MakeStep::Step1Milking: MilkingStart(); break;
        case MakeStep::Step2Harvest: HarvestStart(); break;
        case MakeStep::Step3AddTo: AddToStart(); break;
        case MakeStep::Step4AddMould: AddMould(); break;
        case MakeStep::Step5Fruit: FruitStart(); break;
        case MakeStep::Step6Stick: StickStart(); break;
        case MakeStep::Step7Fridge: FridgeStart(); break;
        case MakeStep::Step8Dec: DecStart(); break;
        case MakeStep::Step8Pack: PackStart(); break;
        case MakeStep::Step9Eat:
            bi = 7;
            EatStart();
            break;
    }
}

// Gathers the references the stages share, whichever step is entered. The lookups go by child name
// or path, such as "Paper4/Figure" under pack, so a rename in the scene must be repeated here.
void GameViewController::StartTool() {
    cowAni = SkeletonOf(Child(milking.get(), "Cow"));
    bucketTool = Child(milking.get(), "Bucket");
    sugarcaneAni = SkeletonOf(Child(harvest.get(), "Sugarcane"));
    macheteTool = Child(tools.get(), "MacheteTool");
    macheteHint = Child(tools.get(), "MacheteHint");
    knifeHint = Child(tools.get(), "KnifeHint");
    stick = Child(harvest.get(), "Stick");
    pile = Child(harvest.get(), "Pile");
    machineSugarAni = SkeletonOf(Child(harvest.get(), "MachineSugar"));
    salver = Child(harvest.get(), "Salver");
    guo = Child(addTo.get(), "Guo");
    sugarAni = SkeletonOf(Child(addTo.get(), "Sugar"));
    milkAni = SkeletonOf(Child(addTo.get(), "Milk"));
    mixAni = SkeletonOf(Child(addTo.get(), "Mix"));
    guoSwitch = Child(tools.get(), "GuoSwitch");
    colorAni = ArmatureOf(Child(addTo.get(), "Color"));
    juiceAni = SkeletonOf(Child(addMould.get(), "Juice"));
    hammerAni = SkeletonOf(Child(fridge.get(), "Hammer"));
    iceTool = Child(tools.get(), "IceTool");
    sealAni = ArmatureOf(Child(make.get(), "Seal"));
    figureAni = SkeletonOf(Child(dec.get(), "Figure"));
    stickerAni = SkeletonOf(Child(dec.get(), "Sticker"));
    stickerPos = Child(pack.get(), "Paper4/StickerPos");
    figure = Child(pack.get(), "Paper4/Figure");
}

void GameViewController::Update() {
    // The developer's speed-up key.
    if (engine::Input::GetKeyDown(engine::KeyCode::D)) engine::Time::timeScale(2);
    // Releasing the key sets the scale to 1 outright; a different scale set before the press is
    // not restored.
    if (engine::Input::GetKeyUp(engine::KeyCode::D)) engine::Time::timeScale(1);
    // The flag keeps the per-frame switch handling off except while a stage has it set.
    if (guoSwithchBool) GuoSwitchUpdate();
}

// Chains two equal jumps: the second starts from the first one's callback, and action is handed to
// the second alone, so it runs once, at the end. The Ref covers the object going away in between,
// in which case neither the second jump nor action follows.
void GameViewController::HopTwice(Transform* t, Action action) {
    engine::Ref<Transform> rt = t;
    Jump(t, engine::Bound(this, [this, rt, action] {
        if (rt) Jump(rt.get(), action, true, 1.1f, 0.5f, 1, 0.5f);
    }), false, 1.1f, 0.5f, 1, 0.5f);
}

void GameViewController::OnGameDone() { BaseGameViewController::OnGameDone(); }

void GameViewController::Describe(engine::TypeInfo<GameViewController>& t) {
    using C = GameViewController;
    t.Field("cup", &C::cup).Field("currentStep", &C::currentStep);
    // Handlers are registered under these exact strings, and case matters: "OnChangeFruit" and
    // "OnChangefruit" are two messages with two handlers.
    t.Message("OnMacheteToolHover", &C::OnMacheteToolHover)
        .Message("OnKnifeToolHover", &C::OnKnifeToolHover)
        .Message("OnIceToolHover", &C::OnIceToolHover)
        .Message("OnChangecup", &C::OnChangecup)
        .Message("OnChangeFruit", &C::OnChangeFruit)
        .Message("OnChangestick", &C::OnChangestick)
        .Message("OnChangefigure", &C::OnChangefigure)
        .Message("OnChangesticker", &C::OnChangesticker)
        .Message("OnChangebox", &C::OnChangebox)
        .Message("OnChangetape", &C::OnChangetape)
        .Message("OnChangeplate", &C::OnChangeplate)
        .Message("OnChangefruit", &C::OnChangefruit);
}

REGISTER_COMPONENT(Level1::GameViewController, game::BaseGameViewController);

}  // namespace Level1
