/*
 * Sets up the ice pop recipe from the scene, enters it at the step held in currentStep, and runs
 * what its fruit stages share: picking a fruit and pouring juice into the mould. StartGame finds
 * the stages, StartTool then finds the tools and animations, and RunEntry comes last because the
 * steps use those refs. A pick runs from PickFruitStart through the character's voice to
 * PickFruit, which clears the pick stage and calls the next action. A pour is a chain of callbacks
 * in JuicePipeWork that ends in IceJuiceStart. The Complete messages lead from one fruit to the
 * next.
 */
#include "game/levels/level3/juiceicepops/GameViewController.h"

#include <exception>

#include "engine/anim/Armature.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"
#include "game/flow/GamePageManager.h"
#include "game/levels/level3/GameUIController.h"
#include "game/levels/common/RecipeNames.h"
#include "game/levels/level3/LevelPageManager.h"
#include "game/services/AudioManager.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/services/SkeletonExtensions.h"
#include "game/tools/CollisionTriggerTool.h"

namespace game::Level3 {

using namespace recipe;

namespace {
constexpr const char* kClass = "Level3.GameViewController";

// A null transform gives a null component, so the result of Find can be passed straight in without
// a test.
template <class T>
T* ComponentOf(Transform* t) {
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}
}  // namespace

// ---- small helpers -----------------------------------------------------------------

Transform* GameViewController::Find(Transform* parent, const std::string& path, const char* what) const {
    // A missing child is logged and returned as null, and a null parent counts as missing too. One
    // absent stage therefore brings several warnings: without "Broken", StartTool adds three more
    // for the animations under it. The text in what serves the warning alone.
    Transform* found = parent ? parent->Find(path) : nullptr;
    if (!found) engine::Debug::LogWarning(std::string(kClass) + ": no \"" + path + "\" under " + what);
    return found;
}

// Sets the x scale of the click arc in no time, so a negative x mirrors it at once, and goes on
// with then. Where there is no arc, then is called directly, so that the caller's chain does not
// stop for want of a hint.
void GameViewController::ArcMirror(float x, Action then) {
    BaseGameUIController* ui = UI();
    if (!ui || !ui->arcClickTip) {
        if (then) then();
        return;
    }
    tween::ScaleX(ui->arcClickTip.get(), x, 0).OnComplete(std::move(then));
}

AudioManager* GameViewController::Audio() { return AudioManager::Instance(); }

// ---- creation and start ------------------------------------------------------------------

GameViewController::GameViewController() {
    // Set in the constructor, so the values stand before a message such as StartGame can arrive.
    style.className = kClass;
    style.packBackground = 1;
    style.sealBackground = 0;
    style.customersVoice = "vocal/30";
    style.logBarIndex = false;
    style.logStickerIndex = true;
    style.logLevelOnCompleteDec = true;
    keepPackedCopies = true;
}

void GameViewController::StartGame() {
    LevelPageManager* page = LevelPageManager::Instance();
    // The drag tools hang under the page's UI and not under the recipe's own stages. Without the
    // page the start goes on, and the tool lookups in StartTool have no parent to search.
    if (page && page->uiController)
        tools = page->uiController->transform()->Find("Tools");
    else
        engine::Debug::LogWarning(std::string(kClass) + ": no level-3 page UI; the drag tools are missing");
    // The stages must be found before StartTool runs, since it searches for the animations beneath
    // them.
    Transform* m = make.get();
    pick = Find(m, "Pick", "Make");
    watermelon = Find(m, "Watermelon", "Make");
    cutWater = Find(m, "CutWater", "Make");
    mould = Find(m, "Mould", "Make");
    fridge = Find(m, "Fridge", "Make");
    coconut = Find(m, "Coconut", "Make");
    washCoconut = Find(m, "WashCoconut", "Make");
    broken = Find(m, "Broken", "Make");
    raspberry = Find(m, "Raspberry", "Make");
    StartTool();
    AddADS();
    RunEntry(currentStep);
}

void GameViewController::StartTool() {
    // Both lambdas give null for a missing object as well as for a missing component, but only the
    // missing object is logged. They differ in the component they fetch, so an animation has to be
    // looked up with the one that fits its type.
    auto skeleton = [this](Transform* parent, const char* name, const char* where) {
        return ComponentOf<engine::SkeletonComponent>(Find(parent, name, where));
    };
    auto armature = [this](Transform* parent, const char* name, const char* where) {
        return ComponentOf<engine::Armature>(Find(parent, name, where));
    };
    knifeTool = Find(tools.get(), "KnifeTool", "Tools");
    knifeHint = Find(tools.get(), "KnifeHint", "Tools");
    juiceTool = Find(tools.get(), "JuiceTool", "Tools");
    watermelonPickAni = armature(pick.get(), "Watermelon", "Pick");
    coconutPickAni = armature(pick.get(), "Coconut", "Pick");
    raspberryPickAni = armature(pick.get(), "Raspberry", "Pick");
    rotateAni = skeleton(watermelon.get(), "Rotate", "Watermelon");
    peelWaterAni = armature(watermelon.get(), "PeelWaterAni", "Watermelon");
    knifeWaterAni = skeleton(cutWater.get(), "KnifeWaterAni", "CutWater");
    stirAni = skeleton(cutWater.get(), "StirAni", "CutWater");
    // This animation, like PipeToMouldAni, lies directly under Make, so hiding a fruit's stage
    // does not hide it.
    waterJuiceAni = skeleton(make.get(), "WaterJuiceAni", "Make");
    peelCoconut = Find(coconut.get(), "PeelCoconut", "Coconut");
    furAni = skeleton(coconut.get(), "FurAni", "Coconut");
    cutCoconutAni = skeleton(coconut.get(), "CutCoconutAni", "Coconut");
    whiteCoconut = Find(coconut.get(), "WhiteCoconut", "Coconut");
    washAni = skeleton(washCoconut.get(), "WashAni", "WashCoconut");
    washPipeAni = skeleton(washCoconut.get(), "WashPipeAni", "WashCoconut");
    fruitPipeAni = skeleton(broken.get(), "FruitPipeAni", "Broken");
    brokenAni = skeleton(broken.get(), "BrokenAni", "Broken");
    mixAni = skeleton(broken.get(), "MixAni", "Broken");
    pipeToMouldAni = skeleton(make.get(), "PipeToMouldAni", "Make");
    berryPipeAni = skeleton(raspberry.get(), "BerryPipeAni", "Raspberry");
    bContainer = Find(raspberry.get(), "Container", "Raspberry");
    berryBlenderAni = skeleton(raspberry.get(), "BerryBlenderAni", "Raspberry");
    sodaAni = skeleton(raspberry.get(), "SodaAni", "Raspberry");
    rod = Find(mould.get(), "Rod", "Mould");
    // dec is not looked up here, nor is make, so both must be set before StartGame. With a null
    // dec these lookups warn and leave their refs null.
    sealAni = skeleton(dec.get(), "SealAni", "Dec");
    pack = Find(make.get(), "Pack", "Make");
    iceCream = Find(dec.get(), "IceCream", "Dec");
    patternAni = skeleton(dec.get(), "PatternAni", "Dec");
    stickerAni = skeleton(dec.get(), "StickerAni", "Dec");
}

// Starts the recipe at a given step; in the run of play the steps follow one another through
// callbacks and the Complete messages. A step without a case starts nothing.
void GameViewController::RunEntry(MakeStep step) {
    switch (step) {
        case MakeStep::Step1Watermelon: WatermelonStart(); break;
        case MakeStep::Step2CutWater: CutWaterStart(); break;
        case MakeStep::Step3Juice: {
            // This step has no start method of its own, so its pour is set up here: the animation
            // is slowed to 0.3 of its speed, and the machine works for a time of 3.
            if (waterJuiceAni) waterJuiceAni->timeScale = 0.3f;
            JuicePipeToMoulds(waterJuiceAni.get(), "Watermelon", 3, "2work", "");
            break;
        }
        case MakeStep::Step4Coconut: CoconutStart(); break;
        case MakeStep::Step5CutCoconut: CutCoconutStart(); break;
        case MakeStep::Step6Wash: WashCoconutStart(); break;
        case MakeStep::Step7Mix: MixStart(); break;
        case MakeStep::Step8Raspberry: RaspberryStart(); break;
        case MakeStep::Step9IceRaspberry: RodStart(); break;
        case MakeStep::Step11Dec: DecStart(); break;
        case MakeStep::Step12Eat:
            bi = 5;
            EatStart();
            break;
        default: break;
    }
}

// ---- the character ------------------------------------------------------------------------

engine::Routine GameViewController::PlayCharacterAniDelay(std::string num, float delay) {
    // num is taken by value because the routine outlives the caller's string during the wait. The
    // character is tested after the wait, as it may have gone by then.
    co_await engine::Seconds(delay);
    if (characterAni) Skeletons::PlayAnimation(characterAni.get(), num, false);
}

void GameViewController::StartAni() {
    AudioManager* audio = AudioManager::Instance();
    audio->PlayMusic("common/walk", 1, true, false);
    StartCoroutine(DelayCallBack(2, [] { AudioManager::Instance()->StopMusicByPath("common/walk"); }));
    // The voices 72 and 73 and their animations below are given the same 4.67 and 9.67, so a
    // change to one list needs the same change in the other. For 71 the voice has 2 while its
    // animation starts at 0.
    audio->PlaySoundEffect("vocal/71", 1, 2);
    audio->PlaySoundEffect("vocal/72", 1, 4.67f);
    audio->PlaySoundEffect("vocal/73", 1, 9.67f);
    StartCoroutine(PlayCharacterAniDelay("71", 0));
    StartCoroutine(PlayCharacterAniDelay("72", 4.67f));
    StartCoroutine(PlayCharacterAniDelay("73", 9.67f));
}

// ---- the juice machine ---------------------------------------------------------------------

void GameViewController::JuicePipeToMoulds(engine::SkeletonComponent* juiceAni, const std::string& juiceName,
                                           float time, const std::string& ranAni, const std::string& stopAni) {
    // The machine is held as a Ref because the callback hides it only at the end of the pour, when
    // it may already be gone.
    engine::Ref<engine::SkeletonComponent> juice = juiceAni;
    JuicePipeWork(juiceAni, juiceName, [juice] {
        if (juice) juice->gameObject()->SetActive(false);
    }, time, ranAni, stopAni);
}

void GameViewController::PickFruitStart(const std::string& name, const engine::Ref<engine::Armature>& pickAni,
                                        Transform* fruit, const std::string& vocal, float delay, bool jumpIn,
                                        Action next) {
    Display(pick.get(), true);
    Display(pickAni, true);
    // The count and the name are set before the voice starts, because PickFruit runs later from
    // its callback and reads the name from currPickName.
    counterInt = 1;
    currPickName = name;
    // The raw pointer and the caller's reference are copied into Refs, which the delayed callback
    // can test after the voice.
    engine::Ref<engine::Armature> picking = pickAni;
    engine::Ref<Transform> stage = fruit;
    PlayCharacterAni(vocal, engine::Bound(this, [this, jumpIn, picking, stage, next] { PickFruit(jumpIn, picking.get(), stage.get(), next); }),
                     delay);
}

void GameViewController::PickFruit(bool jumpIn, engine::Component* pickAni, Transform* fruit, Action next) {
    engine::Ref<engine::Component> picking = pickAni;
    engine::Ref<Transform> stage = fruit;
    // Shared by both ways of bringing the tool. When the pick is done, the fruit's pick animation
    // is destroyed and not just hidden, and next runs only after the fruit's own stage is showing.
    auto ready = engine::Bound(this, [this, picking, stage, next] {
        PickCommonReadyMethod(pick.get(), currPickName, engine::Bound(this, [this, picking, stage, next] {
            if (picking) engine::Object::Destroy(picking->gameObject());
            Display(pick.get(), false);
            Display(stage.get(), true);
            if (next) next();
        }));
    });
    // The tool is found by the fruit's name: "Coconut" gives "CoconutTool".
    Transform* pickTool = Find(pick.get(), currPickName + "Tool", "Pick");
    // Without the jump the tool is shown where it lies and the pick is ready at once; with it,
    // ready waits until the tool has landed.
    if (!jumpIn) {
        Display(pickTool, true);
        ready();
        return;
    }
    if (!pickTool) return;
    ToolJumpIn(pickTool, ready, 0.1f);
}

// The callbacks are built from last to first. They run in this order: the gauge comes in, the
// machine comes in, the animation plays with started and then stopped, and NextStep calls
// afterNext. The strings are taken by value because these callbacks outlive the call.
void GameViewController::JuicePipeWork(engine::SkeletonComponent* juiceAni, std::string juiceName, Action callback,
                                       float time, std::string ranAni, std::string stopAni) {
    if (!juiceAni || !juiceTool) {
        engine::Debug::LogError(std::string(kClass) + ": the juice machine or the juice gauge is missing");
        return;
    }
    engine::Ref<engine::SkeletonComponent> machine = juiceAni;
    // The caller's callback comes first, so the machine can be hidden before the mould is shown
    // with its new layer. The juice's name picks that layer, the picture in the gauge and the
    // particles: "Watermelon" gives "Particles/WatermelonJiang".
    auto afterNext = engine::Bound(this, [this, juiceName, callback] {
        if (callback) callback();
        if (Transform* layer = Find(mould.get(), juiceName, "Mould")) layer->gameObject()->SetActive(true);
        if (juiceTool) juiceTool->gameObject()->SetActive(false);
        // The mould is set to half size and moved to its place before IceJuiceStart takes over.
        if (mould) {
            mould->localScale(Vector3(0.5f, 0.5f, 0.5f));
            mould->localPosition(Vector3(-1.5f, 2, -1));
        }
        IceJuiceStart();
    });
    // The shake and the filling are given the same time as the machine's animation, so the gauge
    // is full when the machine stops. A gauge without an Image skips the filling alone.
    auto started = engine::Bound(this, [this, machine, juiceName, time] {
        if (machine) ShakeEffect(machine->transform(), time);
        Transform* gauge = Find(juiceTool.get(), juiceName, "JuiceTool");
        if (auto* img = ComponentOf<engine::Image>(gauge)) tween::FillAmount(img, 1, time);
    });
    auto stopped = engine::Bound(this, [this, juiceName, afterNext] {
        NextStep(afterNext, 0.3f);
        if (cutWater) PlayParticleByPath("Particles/" + juiceName + "Jiang", cutWater->position());
    });
    // The machine is sent for only when the gauge has come in, and is tested again at each arrival
    // because it may have been destroyed on the way.
    ToolTopDownInNoEase(juiceTool.get(), engine::Bound(this, [this, machine, ranAni, stopAni, time, started, stopped] {
        AudioManager::Instance()->PlaySoundEffect("common/machine_arm", 1, 0);
        if (!machine) return;
        ToolTopDownInNoEase(machine->transform(), engine::Bound(this, [this, machine, ranAni, stopAni, time, started, stopped] {
            if (machine)
                CommonAnimationPlayClick(machine.get(), ranAni, stopAni, "common/stir", time, started, stopped, false);
        }), 0.1f, 2, true);
    }), 0.1f, 1.5f, true);
}

// ---- the juice chain -----------------------------------------------------------------------

void GameViewController::WatermelonComplete() { CoconutStart(); }
// The three messages fix the order of the fruits: watermelon, coconut, raspberry, then the rod. To
// put in another fruit, change the call at the joint.
void GameViewController::CoconutComplete() { RaspberryStart(); }
void GameViewController::RaspberryComplete() { RodStart(); }

// The strings are the names under which the field and the messages are known to the engine. A
// method may be renamed in the code, but its string has to stay as long as something sends that
// name.
void GameViewController::Describe(engine::TypeInfo<GameViewController>& t) {
    t.Field("currentStep", &GameViewController::currentStep);
    t.Message("StartGame", &GameViewController::StartGame)
        .Message("OnChangerod", &GameViewController::OnChangerod)
        .Message("OnKnifeToolHover", &GameViewController::OnKnifeToolHover)
        .Message("OnFaucetToolHover", &GameViewController::OnFaucetToolHover)
        .Message("OnChipToolHover", &GameViewController::OnChipToolHover)
        .Message("WatermelonComplete", &GameViewController::WatermelonComplete)
        .Message("CoconutComplete", &GameViewController::CoconutComplete)
        .Message("RaspberryComplete", &GameViewController::RaspberryComplete);
}

REGISTER_COMPONENT(game::Level3::GameViewController, game::IcePopViewController);

}  // namespace game::Level3
