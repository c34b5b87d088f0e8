// The farm cup's frame: creation, the stage and part look-ups, the start at the
// scene's step, the every-frame handler (developer key, freezing bar) and the
// mincer's piece-dropping routine.
#include "game/levels/level2/farmcup/GameViewController1.h"

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/time/Time.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/ProgressIndicator.h"
#include "game/levels/level2/farmcup/GameViewController1Steps.h"
#include "game/tools/CollisionTriggerTool.h"

namespace engine {
// The numbers repeat the order of MakeStep by hand, so a step inserted in the enum has to be
// inserted here as well, with the later numbers moved up.
template <>
struct EnumNames<game::Level2::GameViewController1::MakeStep> {
    static const std::vector<std::pair<const char*, int>>* names() {
        // Static, so the table is built once and the returned pointer stays valid after the call.
        static const std::vector<std::pair<const char*, int>> n{
            {"Step1Farm", 0},   {"Step2CowWork", 1}, {"Step3Stir", 2},      {"Step4EggTube", 3},
            {"Step5AddMilk", 4}, {"Step6Cook", 5},    {"Step7MilkStir", 6},  {"Step8Minced", 7},
            {"Step9Stir2", 8},  {"Step10IceCream", 9}, {"Step11Dec", 10},    {"Step12Eat", 11}};
        return &n;
    }
};
}  // namespace engine

namespace game::Level2 {

using namespace cupsteps;

GameViewController1::GameViewController1() {
    // The base constructor has run by now (C++ order); the counters keep their
    // initial values of 1 and the base's counterInt is 1 as well.
    eggTubeCount = foodAniNum = iceCreamCount = IceCount = 1;
}

// The background is bound here, ahead of StartGame, which looks for the table under it.
void GameViewController1::Awake() {
    if (!container) container = transform();
    InitalGameTool();
    backGround = Child(container, "BackGround");
}

void GameViewController1::OnGameDone() { BaseGameViewController::OnGameDone(); }

void GameViewController1::StartGame() {
    BaseGameUIController* ui = UI();
    // Without a UI, or without its "Tools" child, the start still goes on after the warning; the
    // lid and cream tools are the parts looked up under this root.
    tools = ui ? ui->transform()->Find("Tools") : nullptr;
    if (!tools) engine::Debug::LogWarning("Level2.GameViewController1: the UI has no \"Tools\"");

    table = Child(backGround, "Table");
    farm = Child(make, "Farm");
    cowWork = Child(make, "CowWork");
    egg = Child(make, "Egg");
    car = Child(make, "Car");
    articleCar = Child(make, "ArticleCar");
    stir = Child(make, "Stir");
    eggTube = Child(make, "EggTube");
    addMilk = Child(make, "AddMilk");
    cook = Child(make, "Cook");
    milkStir = Child(make, "MilkStir");
    minced = Child(make, "Minced");
    stir2 = Child(make, "Stir2");
    iceCream = Child(make, "IceCream");
    ice = Child(container, "Ice");

    // The order matters: StartTool searches under the stage roots bound above, and the step
    // entered last works with the parts StartTool binds.
    StartTool();
    EnterStep(currentStep);
}

void GameViewController1::StartTool() {
    if (Transform* p = Child(cowWork, "Pipe/Pipe")) pipe = p->gameObject()->GetComponent<engine::Armature>();
    pipeSmallTool = Child(cowWork, "Pipe/PipeSmall");
    henHouse = Child(egg, "HenHouse");
    boxEggTool = Child(egg, "BoxEgg");
    lidTool = Child(tools, "LidTool");
    conveyorAni = SkeletonOf(Child(make, "Conveyor"));
    bowlTool = Child(stir, "Bowl");
    milkAni = SkeletonOf(Child(stir, "Milk"));
    blenderAni = SkeletonOf(Child(stir, "Blender"));
    clipLeft = Child(stir, "ClipLeft");
    clipRight = Child(stir, "ClipRight");
    coneMachineAni = SkeletonOf(Child(eggTube, "ConeMachine"));
    coneClip = Child(eggTube, "ConeClip");
    creamTool = Child(tools, "CreamTool");
    jarAni = SkeletonOf(Child(addMilk, "Jar"));
    jarMilkAni = SkeletonOf(Child(addMilk, "JarMilk"));
    cookPipeAni = SkeletonOf(Child(cook, "CookPipe"));
    potAni = SkeletonOf(Child(cook, "Pot"));
    stirAni = SkeletonOf(Child(milkStir, "Stir"));
    stirBlenderAni = SkeletonOf(Child(milkStir, "Blender"));
    mincedAni = SkeletonOf(Child(minced, "Minced"));
    banTool = Child(minced, "Ban");
    stir2Ani = SkeletonOf(Child(stir2, "Stir2Machine"));
    stir2BlenderAni = SkeletonOf(Child(stir2, "Blender"));
    iceMachineAni = SkeletonOf(Child(iceCream, "IceMachine"));
    iceClip = Child(iceCream, "IceClip");
    // Bound before the box, lid, fruit and cream further down, which are looked up under it.
    cup = Child(dec, "Cup");
    aPiece = Child(dec, "ShowSprinkle/APiece");
    sParent = Child(dec, "ShowSprinkle/Sparent");
    box = Child(cup, "Box");
    lid = Child(cup, "Lid");
    fruit = Child(cup, "Fruit");
    cream = Child(cup, "Cream");
    sprinkleAni = SkeletonOf(Child(dec, "Sprinkle"));
    // Fruit, lid, box and cream each occur twice: the transforms above are parts of the cup, while
    // these skeletons directly under `dec` are the machines that bring them.
    fruitAni = SkeletonOf(Child(dec, "Fruit"));
    lidAni = SkeletonOf(Child(dec, "Lid"));
    boxAni = SkeletonOf(Child(dec, "Box"));
    creamAni = SkeletonOf(Child(dec, "Cream"));
    package = Child(dec, "Package");
}

// Picks only where the chain begins; later steps are started by the callbacks of the step before.
// The entry can differ from the step's name: Step2CowWork begins at the eggs, since the milking
// follows from FarmStart, and Step12Eat begins with CompleteDec.
void GameViewController1::EnterStep(MakeStep step) {
    switch (step) {
        case MakeStep::Step1Farm: FarmStart(); break;
        case MakeStep::Step2CowWork: EggStart(); break;
        case MakeStep::Step3Stir: StirStart(); break;
        case MakeStep::Step4EggTube: EggTubeStart(); break;
        case MakeStep::Step5AddMilk: AddMilkStart(); break;
        case MakeStep::Step6Cook: CookStart(); break;
        case MakeStep::Step7MilkStir: MilkStirStart(); break;
        case MakeStep::Step8Minced: MincedStart(); break;
        case MakeStep::Step9Stir2: Stir2Start(); break;
        case MakeStep::Step10IceCream: IceCreamStart(); break;
        case MakeStep::Step11Dec: DecStart(); break;
        case MakeStep::Step12Eat: CompleteDec(); break;
        default: break;  // a value outside the steps starts nothing
    }
}

void GameViewController1::Update() {
    using engine::Input;
    using engine::KeyCode;
    // Holding D doubles the time scale; letting go sets it to 1, whatever it was before.
    if (Input::GetKeyDown(KeyCode::D)) engine::Time::timeScale(2);
    if (Input::GetKeyUp(KeyCode::D)) engine::Time::timeScale(1);
    if (IceTime == 0) return;
    // `timer` is a fraction, not seconds: with IceTime at 10, a frame of 0.02 s adds 0.002, so the
    // bar ends after about 9.9 s. It keeps its value at the end, so a new bar needs `timer` set
    // back to 0 along with its IceTime, or it would finish on its first frame.
    timer += engine::Time::deltaTime() / IceTime;
    if (indicator) indicator->setProgress("ice", timer);
    // The bar counts as full slightly early. Setting IceTime to 0 makes the handler idle again, so
    // hideProgress is called once per bar, and the count ends even without an indicator.
    if (timer >= 0.99f) {
        if (indicator) indicator->hideProgress();
        IceTime = 0;
    }
}

std::string GameViewController1::Flavour() const { return useFood.empty() ? std::string("vanilla") : useFood; }

// An overload of the batter step's StirStart(), told apart by its argument. `action` is held by
// value because it has to survive the waits. A missing bowl or piece skips the copies but not the
// waits, so `action` still runs and the chain goes on.
engine::Routine GameViewController1::StirStart(Action action) {
    Transform* bowl = Child(minced, "Bowl");
    Transform* piece = Child(minced, "Bowl/1");
    // Read once, so all seven pieces share one flavour even if `useFood` changes during the drop.
    const std::string flavour = Flavour();
    for (int i = 1; i <= 7; ++i) {
        if (bowl && piece) {
            engine::GameObject* copy = engine::Instantiate(piece->gameObject(), bowl, false);
            Transform* ct = copy->transform();
            // The piece number picks the picture: with no flavour chosen, the third copy takes
            // "Make2/bowl/vanilla3".
            SetPicture(ct, "Make2/bowl/" + flavour + std::to_string(i));
            if (minced) ct->position(minced->position() + Vector3(-0.3f, 0, -0.8f));
            // Made dynamic after the copy has been placed, so that physics takes over from the
            // spot at the mincer and not from the template's place.
            if (auto* body = copy->GetComponent<engine::Rigidbody2D>()) body->bodyType(engine::RigidbodyType2D::Dynamic);
        }
        // The wait also follows the last piece, so `action` comes roughly 2.1 to 4.2 s after the
        // start.
        co_await engine::Seconds(engine::Random::Range(0.3f, 0.6f));
    }
    if (action) action();
}

// Messages are bound by string, so renaming a method leaves its message name as it was, and
// senders depend on that name. An overloaded method such as StirStart would need a cast here to
// say which version is meant.
void GameViewController1::Describe(engine::TypeInfo<GameViewController1>& t) {
    using C = GameViewController1;
    t.Field("currentStep", &C::currentStep);
    t.Message("StartGame", &C::StartGame)
        .Message("OnLidToolHover", &C::OnLidToolHover)
        .Message("OnCreamToolHover", &C::OnCreamToolHover)
        .Message("OnSugarToolHover", &C::OnSugarToolHover)
        .Message("OnChangesprinkle", &C::OnChangesprinkle)
        .Message("OnChangecream", &C::OnChangecream)
        .Message("OnChangefruit", &C::OnChangefruit)
        .Message("OnChangelid", &C::OnChangelid)
        .Message("OnChangebox", &C::OnChangebox)
        .Message("DecStart", &C::DecStart)
        .Message("OpenLidEat", &C::OpenLidEat);
}

}  // namespace game::Level2

REGISTER_COMPONENT(game::Level2::GameViewController1, game::BaseGameViewController);
