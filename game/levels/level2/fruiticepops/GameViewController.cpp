// The recipe's frame: stage look-ups, the tool set-up, the entry by `currentStep`
// and the developer speed key.
#include "game/levels/level2/fruiticepops/GameViewController.h"

#include "engine/anim/Armature.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "game/tools/CollisionTriggerTool.h"
#include "game/levels/level2/GameUIController.h"
#include "game/levels/level2/LevelPageManager.h"

namespace game::Level2 {

using engine::Transform;

namespace {
// A missing parent, child or component each gives null, so StartTool can look everything up
// without checking the stage first.
engine::Armature* ArmatureAt(Transform* parent, const char* name) {
    Transform* t = parent ? parent->Find(name) : nullptr;
    return t ? t->gameObject()->GetComponent<engine::Armature>() : nullptr;
}
}  // namespace

GameViewController::GameViewController() {
    style.className = "Level2.GameViewController";
    style.stackSealedPops = true;
}

// The order matters: the stages are found first, StartTool then searches beneath them, and the
// entry step runs last because it uses both. Without a page or its UI controller nothing is looked
// up and no step starts.
void GameViewController::StartGame() {
    LevelPageManager* page = LevelPageManager::Instance();
    if (!page || !page->uiController) {
        engine::Debug::LogError("Level2.GameViewController: no level-2 page to start from");
        return;
    }
    // The tools hang under the page's UI, while the stages below are children of `make`.
    tools = Child(page->uiController->transform(), "Tools");
    table = Child(backGround.get(), "Table");
    using C = GameViewController;
    const std::pair<engine::Ref<Transform> C::*, const char*> stages[] = {
        {&C::color, "Color"}, {&C::pick, "Pick"}, {&C::car, "Car"}, {&C::cutBerry, "CutBerry"},
        {&C::cutPineapple, "CutPineapple"}, {&C::addToBowl, "AddToBowl"}, {&C::bowl, "Bowl"},
        {&C::cutKiwi, "CutKiwi"}, {&C::fridge, "Fridge"}, {&C::iceFruit, "IceFruit"}, {&C::addMachine, "AddMachine"},
        {&C::addStrawberry, "AddStrawberry"}, {&C::addBlueberry, "AddBlueberry"}, {&C::addGrape, "AddGrape"},
        {&C::addKiwiFruit, "AddKiwiFruit"}, {&C::addPineapple, "AddPineapple"}, {&C::juice, "Juice"},
        {&C::fridgeJuice, "FridgeJuice"}, {&C::pack, "Pack"}};
    // Writes each child of `make` into the field its pair names. A new stage needs its field in
    // the header and one row here; a child that is not found leaves its field null.
    for (auto [field, name] : stages) this->*field = Child(make.get(), name);
    // These look-ups have to follow the loop, because their parents `addMachine` and `juice` are
    // filled by it.
    addTarget = Child(addMachine.get(), "AddTarget");
    juiceMould = Child(juice.get(), "JuiceMould");
    rodIce = Child(juice.get(), "RodIce");
    iceCream = Child(dec.get(), "IceCream");
    StartTool();

    // The value picks just the point of entry; each step leads on to the next by itself.
    // Step7CutKiwi, for example, enters at the peeling, and Step10Juice enters at the stick with
    // the moulds already behind it.
    switch (currentStep) {
        case MakeStep::Step1Color: ColorStart(); break;
        case MakeStep::Step2Pick: PickStart(); break;
        case MakeStep::Step3FruitCar: FruitCarStart(); break;
        case MakeStep::Step4CutBerry: CutBerryStart(); break;
        case MakeStep::Step5AddBerryToBowl: AddBerryToBowlStart(); break;
        case MakeStep::Step6CutPineapple: CutPineappleStart(); break;
        case MakeStep::Step7CutKiwi: PeelStart(); break;
        case MakeStep::Step8IceFruit: IceFruitStart(); break;
        case MakeStep::Step9AddMachine: AddMachineStart(); break;
        case MakeStep::Step10Juice: RodDec(); break;
        case MakeStep::Step11Dec: PackStart(); break;
        case MakeStep::Step12Eat:
            bi = 5;
            EatStart();
            break;
        default: break;  // the scene stays as authored
    }
}

// Collects the tools that belong to one stage for the whole recipe. The knife, squeezer, salt,
// yogurt and cream fields are left out, since the juice steps set them when a fruit's stage begins
// and several fruits reuse the same field.
void GameViewController::StartTool() {
    Transform* t = tools.get();
    toolTarget = Child(t, "ToolTarget");
    colorTool = Child(t, "ColorTool");
    juiceTool = Child(t, "JuiceTool");
    strawberryAni = ArmatureAt(pick.get(), "Strawberry");
    kiwiFruitAni = ArmatureAt(pick.get(), "KiwiFruit");
    grapeAni = ArmatureAt(pick.get(), "Grape");
    blueberryAni = ArmatureAt(pick.get(), "Blueberry");
    pineappleAni = ArmatureAt(pick.get(), "Pineapple");
    berryAni = SkeletonAt(cutBerry.get(), "BerryAni");
    pipeAni = SkeletonAt(addToBowl.get(), "Pipe");
    cutPineappleAni = SkeletonAt(cutPineapple.get(), "CutPineappleAni");
    pullleaveAni = SkeletonAt(cutPineapple.get(), "Pullleave");
    waterPipeAni = SkeletonAt(cutKiwi.get(), "WaterPipeAni");
    washAni = ArmatureAt(cutKiwi.get(), "WashAni");
    peelAni = ArmatureAt(cutKiwi.get(), "PeelAni");
    addPipeAni = SkeletonAt(addMachine.get(), "AddPipeAni");
    // The arrows lie under the strawberry's stage because they guide the peeling of its banana.
    arrowsAni = SkeletonAt(addStrawberry.get(), "Arrows");
    juicePipeAni = SkeletonAt(juice.get(), "JuicePipe");
    rod = Child(juice.get(), "Rod");
    scissorsAni = SkeletonAt(pick.get(), "Scissors");
    patternAni = SkeletonAt(dec.get(), "PatternAni");
    stickerAni = SkeletonAt(dec.get(), "StickerAni");
}

// Like Child, but a missing tool is logged with the class name from `style`. The result can still
// be null, so callers have to check it and choose their own way on.
engine::Ref<Transform> GameViewController::StageTool(Transform* stage, const std::string& name) {
    Transform* t = Child(stage, name);
    if (!t) engine::Debug::LogWarning(std::string(style.className) + ": no tool \"" + name + "\"");
    return t;
}

// Makes the two scene fields and four methods reachable by name. The strings are the link to data
// and senders outside the class, so renaming a member in C++ must leave them as they are.
void GameViewController::Describe(engine::TypeInfo<GameViewController>& t) {
    using C = GameViewController;
    t.Field("currentStep", &C::currentStep).Field("pathPos", &C::pathPos);
    t.Message("StartGame", &C::StartGame)
        .Message("StartTool", &C::StartTool)
        .Message("OnPineappleToolHover", &C::OnPineappleToolHover)
        .Message("OnChangerod", &C::OnChangerod);
}

}  // namespace game::Level2

// The base class is named as well, and both names are fully qualified because this line stands
// outside the namespace.
REGISTER_COMPONENT(game::Level2::GameViewController, game::IcePopViewController);
