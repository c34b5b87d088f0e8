// The frame of the level-3 cup recipe: set-up, the step entries and the
// every-frame handler (developer speed key and the mat's freezing bar).
#include "game/levels/level3/cupicecream/GameViewController1.h"

#include "engine/core/Debug.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/io/Resources.h"
#include "engine/time/Time.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/ProgressIndicator.h"
#include "game/tools/CollisionTriggerTool.h"
#include "game/levels/level3/cupicecream/GameViewController1Helpers.h"
#include "game/services/AudioManager.h"
#include "game/services/SkeletonExtensions.h"

namespace game::Level3 {

using engine::Transform;
using namespace cup;

GameViewController1::GameViewController1() : BaseGameViewController() {}

void GameViewController1::Awake() {
    BaseView::Awake();
    // Without a container from the scene, this object's own transform serves. It has to be settled
    // first, because the three stage roots below are looked up under it.
    if (!container) container = transform();
    InitalGameTool();
    backGround = Need(container.get(), "BackGround");
    make = Need(container.get(), "Make");
    dec = Need(container.get(), "Dec");
    // The particle object is optional: when it is absent, the three references stay as they were
    // and no error is logged here.
    if (engine::GameObject* particles = engine::GameObject::Find("Particles")) {
        partparent = particles->transform();
        tool_small = ParticleOf(particles->transform()->Find("Tool_Small"));
        tool_full = ParticleOf(particles->transform()->Find("Tool_Full"));
    }
    stickerTemplate = engine::Resources::Load<engine::GameObject>("Sticker");
    if (!stickerTemplate) engine::Debug::LogError(std::string(kClass) + ": the template \"Sticker\" is missing");
}

// Returns null while there is no UI or it has no child of that name, so a caller has to check the
// result.
Transform* GameViewController1::Tools() const {
    game::BaseGameUIController* ui = UI();
    return ui ? ui->transform()->Find("Tools") : nullptr;
}

// Finds the stage objects from the outside in, then enters the recipe. Parents come before
// children: Mat is looked up under Stir, and StartTool searches below the objects found here, so
// it must run after them and before any step entry uses its references.
void GameViewController1::StartGame() {
    tools = Tools();
    if (!tools) engine::Debug::LogError(std::string(kClass) + ": the UI has no \"Tools\"");
    mix = Need(make.get(), "Mix");
    bowl = Need(make.get(), "Bowl");
    select = Need(make.get(), "Select");
    putMat = Need(make.get(), "PutMat");
    stir = Need(make.get(), "Stir");
    mat = Need(stir.get(), "Mat");
    shovel = Need(make.get(), "Shovel");
    StartTool();
    AddADS();
    // The switch only chooses where the chain is entered; the steps then call each other, as
    // MixStart reaches BowlStart through MixOn1 and MixOn2. An entry past the cup colour keeps the
    // default numMix: entering at Step4Straw, "5" is parsed to 5 and the straw's juice slot gets
    // index 4.
    switch (currentStep) {
        case MakeStep::Step1Mix: MixStart(); break;
        case MakeStep::Step2Bowl: BowlStart(); break;
        case MakeStep::Step3Select: SelectStart(); break;
        case MakeStep::Step4Straw: StrawStart(); break;
        case MakeStep::Step5Water: WaterStart(); break;
        case MakeStep::Step6PutMat: PutMatStart(); break;
        case MakeStep::Step7Stir: StirStart(); break;
        case MakeStep::Step8FruitSelect: FruitSelect(); break;
        case MakeStep::Step9Shovel: ShovelStart(); break;
        case MakeStep::Step11Dec: DecStart(); break;
        case MakeStep::Step12Eat: TransPortStart(); break;
        default: break;  // outside the table: the stage is found and stays idle
    }
}

void GameViewController1::StartTool() {
    conveyorAni = SkeletonOf(Need(make.get(), "Conveyor"));
    mixMachineAni = SkeletonOf(Need(mix.get(), "MixMachine"));
    blenderTool = Need(select.get(), "Blender");
    clipColor = Need(select.get(), "ClipColor");
    clipMilk = Need(select.get(), "ClipMilk");
    lidTool = Need(tools.get(), "LidTool");
    if (Transform* straw = Need(make.get(), "Straw")) strawAni = straw->gameObject()->GetComponent<engine::Armature>();
    water = Need(make.get(), "Water");
    pipeAni = SkeletonOf(Need(water.get(), "Pipe"));
    iceBox = Need(water.get(), "Box");
    brokenAni = SkeletonOf(Need(water.get(), "Box/Broken"));
    matTool = Need(tools.get(), "MatTool");
    fruitBar = Need(tools.get(), "FruitBar");
    fruitSelect = Need(stir.get(), "FruitSelect");
    cutFruit = Need(make.get(), "CutFruit");
    iceCream1 = Need(stir.get(), "IceCream1");
    iceCream2 = Need(stir.get(), "IceCream2");
    iceCream3 = Need(stir.get(), "IceCream3");
    chocolateClick = Need(make.get(), "ChocolateClick");
    shovelTool = Need(tools.get(), "ShovelTool");
    shovelBar = Need(tools.get(), "ShovelBar");
    volumeTool = Need(tools.get(), "VolumeTool");
    // The hint spoon is a sibling of Tools, not a child, so the search starts from the parent of
    // Tools.
    shovelHint = Need(tools ? tools->parent() : nullptr, "ShovelHint");
    shovelCup = Need(shovel.get(), "Cup");
    cup = Need(dec.get(), "Cup");
    cream = Need(cup.get(), "Cream");
    box = Need(cup.get(), "Box");
    lid = Need(cup.get(), "Lid");
    cupMask = Need(cup.get(), "CupMask");
    candy = Need(cup.get(), "Candy");
    cookies = Need(cup.get(), "Cookies");
    stickersPos = Need(cup.get(), "StickersPos");
    aPiece = Need(dec.get(), "ShowSprinkle/APiece");
    sParent = Need(dec.get(), "ShowSprinkle/Sparent");
    // The decoration names occur twice: under Cup they are the parts on the cup itself, here
    // directly under Dec they are the skeletons of the machines. Swapping the two parents would
    // mix up target and machine.
    creamAni = SkeletonOf(Need(dec.get(), "Cream"));
    candyAni = SkeletonOf(Need(dec.get(), "Candy"));
    cookiesAni = SkeletonOf(Need(dec.get(), "Cookies"));
    lidAni = SkeletonOf(Need(dec.get(), "Lid"));
    boxAni = SkeletonOf(Need(dec.get(), "Box"));
    sprinkleAni = SkeletonOf(Need(dec.get(), "Sprinkle"));
    stickersAni = SkeletonOf(Need(dec.get(), "Stickers"));
    package = Need(dec.get(), "Package");
}

void GameViewController1::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::D)) engine::Time::timeScale(2);
    if (engine::Input::GetKeyUp(engine::KeyCode::D)) engine::Time::timeScale(1);
    // matIceTime is both the switch and the duration in seconds: zero means that no freezing is
    // running, and the test also keeps the division valid. With a value of 5, a frame of 0.02 s
    // adds 0.004, so the bar fills in about 5 s. The timer is not reset here, so whoever starts
    // another run has to clear it.
    if (matIceTime != 0) {
        timer += engine::Time::deltaTime() / matIceTime;
        if (indicator) indicator->setProgress("Mat", timer);
        // The limit just below 1 allows for rounding in the summed fractions. The bar has already
        // been given this last value, which may be slightly over 1.
        if (timer >= 0.999f) matIceTime = 0;
    }
}

void GameViewController1::OnGameDone() { BaseGameViewController::OnGameDone(); }

// Shows the belt at once, but starts its music and motion only after the delay. BowlLeaves passes
// 0.5 to match the 0.5 s delay of the bowl's move, so both set off together. ConveyorStop does not
// cancel a start that is still waiting, so the delay must be shorter than the ride before the
// stop: BowAdd waits 0.1 s and stops after 2.3 s.
void GameViewController1::ConveyorStar(float delay) {
    if (!conveyorAni) return;
    conveyorAni->gameObject()->SetActive(true);
    StartCoroutine(DelayCallBack(delay, engine::Bound(this, [this] {
        if (!conveyorAni) return;
        game::AudioManager::Instance()->PlayMusic(kTrack, 1, true, false);
        // ConveyorStop leaves the time scale at 0, so without this the animation would be set but
        // stand still.
        conveyorAni->timeScale = 1;
        Skeletons::PlayAnimation(conveyorAni.get(), "1standby", true);
    })));
}

// Freezes the belt in its current pose and leaves it visible; the ends of passes 1 and 3 hide it
// themselves.
void GameViewController1::ConveyorStop() {
    game::AudioManager::Instance()->StopMusicByPath(kTrack);
    if (conveyorAni) conveyorAni->timeScale = 0;
}

// Looks a picture up in the cache shared between scenes and never loads it. A key whose entry is
// empty counts as missing too: both cases log the key and return null. Keys are built from the
// chosen colour, so numMix "5" asks for "Make3/Atlas_Bowl/mix5".
engine::Sprite* GameViewController1::Cached(const std::string& key) const {
    auto& table = game::BasePageManager::cachedSprite();
    auto it = table.find(key);
    if (it == table.end() || !it->second) {
        engine::Debug::LogError(std::string(kClass) + ": the picture \"" + key + "\" is not in the sprite cache");
        return nullptr;
    }
    return it->second.get();
}

// Binds fields and handlers to names given as strings. The strings are independent of the C++
// names, so after renaming a method its string must stay the same for existing references to
// match.
void GameViewController1::Describe(engine::TypeInfo<GameViewController1>& t) {
    t.Field("currentStep", &GameViewController1::currentStep)
        .Field("table", &GameViewController1::table)
        .Message("StartGame", &GameViewController1::StartGame)
        .Message("OnChangecup", &GameViewController1::OnChangecup)
        .Message("OnLidToolHover", &GameViewController1::OnLidToolHover)
        .Message("OnMatToolHover", &GameViewController1::OnMatToolHover)
        .Message("OnKnifeToolHover", &GameViewController1::OnKnifeToolHover)
        .Message("OnSpoonToolHover", &GameViewController1::OnSpoonToolHover)
        .Message("OnShovelToolHover", &GameViewController1::OnShovelToolHover)
        .Message("OnShovelTool2Hover", &GameViewController1::OnShovelTool2Hover)
        .Message("OnVolumeHover", &GameViewController1::OnVolumeHover)
        .Message("OnChangecream", &GameViewController1::OnChangecream)
        .Message("OnChangesprinkle", &GameViewController1::OnChangesprinkle)
        .Message("OnChangecandy", &GameViewController1::OnChangecandy)
        .Message("OnChangecookies", &GameViewController1::OnChangecookies)
        .Message("OnChangelid", &GameViewController1::OnChangelid)
        .Message("OnChangebox", &GameViewController1::OnChangebox)
        .Message("OnChangestickers", &GameViewController1::OnChangestickers)
        .Message("DecStart", &GameViewController1::DecStart);
}

}  // namespace game::Level3

REGISTER_COMPONENT(game::Level3::GameViewController1, game::BaseGameViewController);
