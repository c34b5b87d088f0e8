// The cold and juice steps of the fruit ice-pop recipe: the fruit fridge, the
// juice machine with each fruit's extras, the moulds, the stick, the juice fridge
// and the unmoulding.
#include <map>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/SlideRoundPopUp.h"
#include "game/levels/level2/fruiticepops/GameViewController.h"
#include "game/services/AudioManager.h"
#include "game/services/SpriteLoader.h"

namespace game::Level2 {

using engine::Ease;
using engine::Transform;
using engine::Vector3;
namespace tween = engine::tween;
// ---- fruit fridge -------------------------------------------------------------------------------

void GameViewController::IceFruitStart() {
    // Describes the fridge visit as a set of callbacks and hands them to RunFridge, which decides
    // when each one runs. `load` and `showOff` get a completion that they have to call for the
    // visit to go on.
    Show(iceFruit.get(), true);
    Show(conveyorAni.get(), true);
    // `counterInt` is shared by many steps, so it is set anew here. It runs from 1 to 5 and names
    // both the pop under `iceFruit` and its place in the fridge.
    counterInt = 1;
    FridgeRun run;
    run.fridge = fridge;
    run.load = engine::Bound(this, [this] (Action loaded) { IceFruitClick(loaded); });
    run.onFreeze = engine::Bound(this, [this] {
        Sfx("vocal/16");
        // The ice layers of the five pops fade in together over 3 s; a pop without an "Ice"
        // renderer is passed over.
        for (int n = 1; n <= 5; ++n)
            if (auto* r = RendererOf(Child(iceFruit.get(), std::to_string(n) + "/Ice"))) tween::Fade(r, 1, 3);
    });
    run.showOff = engine::Bound(this, [this] (Action done) {
        std::vector<engine::Ref<Transform>> pops;
        // The pops are held as Refs because the show-off runs as a coroutine and outlives this
        // callback.
        for (int n = 1; n <= 5; ++n) pops.push_back(Child(iceFruit.get(), std::to_string(n)));
        StartCoroutine(FridgeShowOff(fridge, pops, {1, 2, 3, 4, 5}, 1.5f, 0.36f, true, engine::Bound(this, [this, done] {
            PlayAwardVo(false);
            PlayDefaultParticleByPath("Fridge", Vector3(0, 0, 0));
            Run(done);
        })));
    });
    // The fridge, its pops and the belt stay visible until Next has been answered, and are then
    // cleared before the machine appears.
    run.done = engine::Bound(this, [this] {
        NextStep(engine::Bound(this, [this] {
            Show(fridge.get(), false);
            Show(iceFruit.get(), false);
            Show(conveyorAni.get(), false);
            AddMachineStart();
        }), 0.3f);
    });
    RunFridge(std::move(run));
}

// Loads one pop and calls itself for the next. `loaded` is passed along unchanged and runs once,
// after the last pop.
void GameViewController::IceFruitClick(Action loaded) {
    Transform* pop = Child(iceFruit.get(), std::to_string(counterInt));
    Transform* slot = Child(fridge.get(), std::to_string(counterInt));
    // A missing pop or place ends the loading early but still reports it as done, so the fridge
    // goes on with the pops already inside.
    if (!pop || !slot) {
        engine::Debug::LogWarning("Level2.GameViewController: no ice pop or fridge place " + std::to_string(counterInt));
        Run(loaded);
        return;
    }
    engine::Ref<Transform> rp = pop, rs = slot;
    ToolLocalMoveXToZero(pop, engine::Bound(this, [this, rp, rs, loaded] {
        if (!rp || !rs) return;
        SlideMethod(rp.get(), rs.get(), engine::Bound(this, [this, loaded] {
            PlayAwardVoCount(3);
            // The test comes before the increment: after the fourth pop the counter is 4, so it
            // becomes 5 and one more pop is loaded; after the fifth it is 5 and the loading ends.
            if (counterInt > 4) {
                Run(loaded);
                return;
            }
            counterInt++;
            IceFruitClick(loaded);
        }), true, 1, false, true, "Vo/paper");
    }), true, 1.2f, 0);
}

// ---- juice machine ------------------------------------------------------------------------------

void GameViewController::AddMachineStart() {
    // The five fruits follow each other from here: strawberry, blueberry, kiwi, grape, pineapple.
    // Each one's Juicing call starts the next, and the pineapple's leads to the moulds.
    Show(addMachine.get(), true);
    Sfx("vocal/51");
    AddStrawberryStart();
}

// Both slots of the pipe carry the juice colour and have to change together, or the pipe would
// show two fruits at once.
void GameViewController::ChangeSlotPipeAni(int number) {
    ShowSlot(addPipeAni.get(), "1", number);
    ShowSlot(addPipeAni.get(), "2", number);
}

// The juice colour of a fruit is its place in JuiceArray.
void GameViewController::FruitEntry(const std::string& fruit, Transform* stage, Action firstExtra) {
    // For "Blueberry" the search gives 0 and for "Strawberry" 4. A name that is not in the array
    // leaves -1. The order of JuiceArray therefore has to match the order of the pictures in the
    // pipe's slots.
    int index = -1;
    for (size_t i = 0; i < JuiceArray.size(); ++i)
        if (JuiceArray[i] == fruit) index = static_cast<int>(i);
    ChangeSlotPipeAni(index);
    Show(stage, true);
    // `firstExtra` is the fruit's own first step after its bowl has been emptied into the machine.
    StartCoroutine(BowlAddInMachine(fruit, Child(stage, "BowlPos"), addTarget, std::move(firstExtra)));
}

void GameViewController::AddStrawberryStart() {
    Transform* s = addStrawberry.get();
    // The tools are looked up before FruitEntry, so that they are in place when the first extra
    // runs. The same holds for the other four fruits.
    knifeLemonAni = SkeletonAt(s, "KnifeLemon");
    squeezeAni = SkeletonAt(s, "Squeeze");
    lemon = StageTool(s, "Lemon");
    FruitEntry("Strawberry", s, engine::Bound(this, [this] { StartCoroutine(StrawberryLemon()); }));
}

void GameViewController::AddBlueberryStart() {
    Transform* s = addBlueberry.get();
    // `squeezeAni` now points to the blueberry's squeezer instead of the strawberry's, and
    // Squeezer works on whichever one is set.
    squeezeAni = SkeletonAt(s, "Squeeze");
    saltAni = SkeletonAt(s, "Salt");
    FruitEntry("Blueberry", s, engine::Bound(this, [this] { BlueberrySqueeze(); }));
}

void GameViewController::AddKiwiFruitStart() {
    Transform* s = addKiwiFruit.get();
    saltAni = SkeletonAt(s, "Salt");
    YogurtAni = SkeletonAt(s, "Yogurt");
    FruitEntry("KiwiFruit", s, engine::Bound(this, [this] { KiwiFruitSalt(); }));
}

void GameViewController::AddGrapeStart() {
    Transform* s = addGrape.get();
    creamAni = SkeletonAt(s, "Cream");
    FruitEntry("Grape", s, engine::Bound(this, [this] { StartCoroutine(GrapeCoconut()); }));
}

void GameViewController::AddPineappleStart() {
    Transform* s = addPineapple.get();
    saltAni = SkeletonAt(s, "Salt");
    FruitEntry("Pineapple", s, engine::Bound(this, [this] { PineappleSalt(); }));
}

// A copy of the fruit's bowl rides to `pos`; a touch tips its pieces into the
// machine at `target`, the machine shows the fruit, and the copy jumps away
// before `action`.
engine::Routine GameViewController::BowlAddInMachine(std::string fruitName, engine::Ref<Transform> pos,
                                                     engine::Ref<Transform> target, Action action) {
    using engine::OnCallback;
    using engine::Resume;
    // Without a place to ride to, the bowl is skipped and `action` still runs, so the fruit's
    // extras follow all the same.
    if (!bowl || !pos || !target || !addMachine) {
        engine::Debug::LogWarning("Level2.GameViewController: the bowl of " + fruitName + " has no place to go");
        Run(action);
        co_return;
    }
    // Has to come before Instantiate, since the copy takes over the bowl as it is at that moment.
    SpriteLoaderBowl(fruitName);
    engine::GameObject* copyGo = engine::Instantiate(bowl->gameObject(), pos->parent(), false);
    engine::Ref<Transform> copy = copyGo->transform();
    // The copy and its ten pieces are switched on explicitly because the shared bowl, or parts of
    // it, may be hidden at this point.
    copyGo->SetActive(true);
    tween::Scale(copy.get(), 0.6f, 0);
    for (int i = 1; i <= 10; ++i) Show(Child(copy.get(), std::to_string(i)), true);
    co_await tween::Move(copy.get(), pos->position(), 0.6f).Completed();
    // The objects can disappear while the coroutine is suspended, so the Refs are tested again
    // after each wait before they are used.
    if (!copy || !pos || !target) co_return;
    ShowMoveHand(pos.get(), target.get(), 0.5f);
    co_await OnCallback([this, copy](Resume r) { SpriteDownMethod(copy.get(), r); });
    if (!copy || !target) co_return;
    // Keeps input out from the touch until the copy has jumped away; the callback at the end takes
    // the block off again.
    BlockLayer::Show("BlockLayer2");
    HideMoveHand();
    co_await tween::Rotate(copy.get(), Vector3(0, 0, -90), 0.3f).Completed();
    if (!copy || !target) co_return;
    AudioManager::Instance()->PlaySoundEffect("common/drop_fruit", 1, 0.2f);
    // Shrinking and jumping take the same 0.9 s, so each piece vanishes just as it reaches the
    // machine. A missing number is skipped.
    for (int i = 1; i <= 10; ++i) {
        Transform* piece = Child(copy.get(), std::to_string(i));
        if (!piece) continue;
        tween::Scale(piece, 0, 0.9f).SetEase(Ease::InBack);
        tween::Jump(piece, target->position(), 1, 1, 0.9f);
    }
    Transform* fruit = Child(addMachine.get(), "Fruit");
    // The resource names are built from the fruit: "Grape" loads "Make2/Add/Grape" and
    // "Make2/Add/Grapejuce". The suffix is part of the resource name and has to keep its spelling.
    SetSprite(fruit, SpriteLoader::LoadSprite("Make2/Add/" + fruitName));
    SetSprite(Child(addMachine.get(), "Juice"), SpriteLoader::LoadSprite("Make2/Add/" + fruitName + "juce"));
    // The previous fruit's juicing shrank this picture to 0, so it has to grow back to 0.8 for the
    // new fruit.
    if (fruit) tween::Scale(fruit, 0.8f, 0.9f).SetEase(Ease::InBack);
    if (fruitName != "Strawberry") PlayAwardVo(false);
    // Not bound: the input block comes down however the step ends.
    ToolJumpAway(copy.get(), [action] {
        BlockLayer::Remove(0);
        Run(action);
    }, 1.5f);
}

// The juicing: a tap on the machine's button juices the fruit (`action` shrinks
// the extras' pictures), a tap on the pipe pours the juice, then `actionEnd`.
engine::Routine GameViewController::AddPipeAniClick(Action actionEnd, Action action) {
    using engine::OnCallback;
    using engine::Resume;
    // The machine's own "On" button is a different object from the "On" under the pipe, which is
    // tapped further down.
    engine::Ref<Transform> on = Child(addMachine.get(), "On");
    if (!on || !addPipeAni) {
        engine::Debug::LogWarning("Level2.GameViewController: the juice machine has no button or pipe");
        // With the machine incomplete, both callbacks still run in their usual order: first the
        // extras shrink, then the chain goes on.
        Run(action);
        Run(actionEnd);
        co_return;
    }
    co_await OnCallback([this, on](Resume r) { SpriteClickMethod(on.get(), r, false); });
    if (!on) co_return;
    Music("common/machine_cut");
    SetFrame(on.get(), 1);
    // For 3 s the juice fades in while the fruit shrinks away. Neither tween is awaited; the 3 s
    // shake below is what times the step, so the three lengths belong together.
    if (auto* r = RendererOf(Child(addMachine.get(), "Juice"))) tween::Fade(r, 1, 3);
    if (Transform* fruit = Child(addMachine.get(), "Fruit")) tween::Scale(fruit, 0, 3);
    Run(action);
    co_await OnCallback([this](Resume r) { ShakeEffect(addMachine.get(), 3, r); });
    if (!addPipeAni) co_return;
    // Frame 0 is the button at rest again, after frame 1 for the running machine.
    SetFrame(on.get(), 0);
    StopMusic("common/machine_cut");
    co_await OnCallback([this](Resume r) { SpriteClickMethod(Child(addPipeAni->transform(), "On"), r, false); });
    if (!addPipeAni) co_return;
    PlayAnim(addPipeAni.get(), "2work", false);
    Music("common/pour_batter");
    // The juice is gone after 2 s, inside the 3 s that the pipe shakes, so the machine is empty
    // before the sound stops.
    if (auto* r = RendererOf(Child(addMachine.get(), "Juice"))) tween::Fade(r, 0, 2);
    co_await OnCallback([this](Resume r) { ShakeEffect(addPipeAni->transform(), 3, r); });
    StopMusic("common/pour_batter");
    PlayAwardVo(false);
    Run(actionEnd);
}

// Closes a fruit: `shrink` names the extras' pictures that vanish with the fruit, `stage` is
// hidden after Next, and `next` starts the following fruit. `advert` adds the AddADS call before
// that; the kiwi is the one fruit that asks for it.
void GameViewController::Juicing(std::vector<std::string> shrink, Transform* stage, Action next, bool advert) {
    engine::Ref<Transform> rs = stage;
    // Mind the order of the arguments: the end callback comes first and the shrinking second,
    // although the shrinking runs earlier.
    StartCoroutine(AddPipeAniClick(
        engine::Bound(this, [this, rs, next, advert] {
            NextStep(engine::Bound(this, [this, rs, next, advert] {
                if (advert) AddADS();
                Show(rs.get(), false);
                Run(next);
            }), 0.3f);
        }),
        engine::Bound(this, [this, shrink] {
            for (const std::string& name : shrink)
                if (Transform* t = Child(addMachine.get(), name)) tween::Scale(t, 0, 0.6f).SetEase(Ease::OutBack);
        })));
}

// Shows an extra inside the machine by scaling its picture up. The name has to reappear in the
// `shrink` list of the same fruit's Juicing call, or the picture stays in the machine for the next
// fruit.
void GameViewController::GrowExtra(const std::string& name, float scale, float seconds, bool outBack) {
    Transform* t = Child(addMachine.get(), name);
    if (!t) return;
    auto tw = tween::Scale(t, scale, seconds);
    if (outBack) tw.SetEase(Ease::OutBack);
}

// ---- the strawberry's extras -------------------------------------------------------------------------

// The lemon jumps in, is cut by the knife on a touch and jumps away, and the
// squeezer drops in for its hold.
engine::Routine GameViewController::StrawberryLemon() {
    using engine::OnCallback;
    using engine::Resume;
    // Without a lemon the cutting is left out and the squeezing starts directly.
    if (!lemon) {
        StrawberrySqueeze();
        co_return;
    }
    co_await OnCallback([this](Resume r) { ToolJumpIn(lemon.get(), r, 0.1f); });
    if (!lemon) co_return;
    // The hand strokes from 1 above the lemon's centre to 1 below it, along the cut.
    ShowMoveHand(lemon->position() + Vector3(0, 1, 0), lemon->position() + Vector3(0, -1, 0), 0.5f);
    Sfx("vocal/52");
    co_await OnCallback([this](Resume r) { SpriteDownMethod(lemon.get(), r); });
    if (!lemon) co_return;
    HideMoveHand();
    Music("common/peel");
    Show(knifeLemonAni.get(), true);
    ShakeEffect(lemon.get(), 2);
    // Time scale 2 halves the length of the cut; the coroutine still waits for the animation's
    // real end.
    if (knifeLemonAni) knifeLemonAni->timeScale = 2;
    co_await OnCallback([this](Resume r) { PlayAnimThen(knifeLemonAni.get(), "2work", r); });
    if (!lemon) co_return;
    StopMusic("common/peel");
    // The cut picture appears after the knife animation, together with the praise and the splash.
    SetFrame(lemon.get(), 1);
    PlayAwardVo(false);
    PlayDefaultParticleByPath("HuangJiang", lemon->position());
    co_await OnCallback([this](Resume r) { Shake(lemon.get(), r); });
    // The knife leaves first and the lemon after it, because each jump is awaited on its own.
    if (Transform* knife = TransformOf(knifeLemonAni.get()))
        co_await OnCallback([this, knife](Resume r) { ToolJumpAway(knife, r, 0.3f); });
    if (!lemon) co_return;
    co_await OnCallback([this](Resume r) { ToolJumpAway(lemon.get(), r, 0.3f); });
    if (!squeezeAni) co_return;
    co_await OnCallback([this](Resume r) { ToolTopDownIn(squeezeAni->transform(), r, 0.1f, 2, true); });
    StrawberrySqueeze();
}

// Used for both the strawberry and the blueberry. If the squeezer or its "On" child is missing,
// `after` runs at once, so the caller's next step is not lost.
void GameViewController::Squeezer(Action after) {
    Transform* squeezer = TransformOf(squeezeAni.get());
    Transform* on = Child(squeezer, "On");
    if (!on) {
        engine::Debug::LogWarning("Level2.GameViewController: the squeezer has no press target");
        Run(after);
        return;
    }
    AnimationPressMethod(on, squeezeAni.get(), "2work", "1standby", 2, nullptr, engine::Bound(this, [this, after] {
        Run(after);
    }), "Particles/Drop", "common/add_color");
}

void GameViewController::StrawberrySqueeze() {
    Sfx("vocal/53");
    Squeezer(engine::Bound(this, [this] {
        if (!squeezeAni) return;
        // The squeezer has to be gone before Next is offered, and the banana comes after Next.
        ToolDownTopAway(squeezeAni->transform(), engine::Bound(this, [this] {
            NextStep(engine::Bound(this, [this] {
                AddADS();
                StarwberryBanana();
            }), 0.3f);
        }), 0.1f, true);
    }));
}

void GameViewController::StarwberryBanana() {
    // The machine makes way for the table while the banana is peeled and cut; BananaAddToMachine
    // swaps them back.
    Show(addMachine.get(), false);
    Show(table.get(), true);
    // The counter now numbers the peeling rounds, starting at 1.
    counterInt = 1;
    engine::Ref<Transform> banana = StageTool(addStrawberry.get(), "Banana");
    if (!banana) {
        BananaAddToMachine();
        return;
    }
    ToolJumpIn(banana.get(), engine::Bound(this, [this, banana] {
        if (!banana) return;
        // The banana to be cut is switched on once the whole one has landed, so it is already
        // there when the peeled banana leaves.
        Show(Child(addStrawberry.get(), "BananaCut"), true);
        PeelingBanana(banana.get());
    }), 0.1f);
}

// One peeling round; it calls itself until the third is done. `counterInt` goes 1, 2, 3, and the
// round that finds it at 3 sends the banana away instead of starting another.
void GameViewController::PeelingBanana(Transform* banana) {
    if (Transform* arrows = TransformOf(arrowsAni.get()))
        ShowMoveHand(arrows->position() + Vector3(-1, 0, 0), arrows->position() + Vector3(1, 0, 0), 0.5f);
    engine::Ref<Transform> rb = banana;
    DisplaySpriteDifferent(counterInt, banana, arrowsAni.get(), engine::Bound(this, [this, rb] {
        if (!rb) return;
        HideMoveHand();
        if (counterInt < 3) {
            counterInt++;
            PeelingBanana(rb.get());
            return;
        }
        ToolJumpAway(rb.get(), nullptr, 0.3f);
        tween::Move(rb.get(), Vector3(8, 0, 0), 0.9f);
        // The cutting is timed by its own 0.9 s, the length of the move, because the jump away is
        // given no callback.
        StartCoroutine(DelayCallBack(0.9f, engine::Bound(this, [this] { CutBanana(); })));
    }));
}

void GameViewController::CutBanana() {
    Sfx("vocal/54");
    // The field is used again for the banana's knife, so from here on it no longer refers to the
    // lemon's knife.
    knifeLemonAni = SkeletonAt(addStrawberry.get(), "KnifeBanana");
    Transform* cut = Child(addStrawberry.get(), "BananaCut");
    if (!cut) {
        BananaAddToMachine();
        return;
    }
    ShowMoveHand(cut->position() + Vector3(-1, 0, 0), cut->position() + Vector3(1, 0, 0), 0.5f);
    engine::Ref<Transform> rc = cut;
    SpriteDownMethod(cut, engine::Bound(this, [this, rc] {
        if (!rc) return;
        HideMoveHand();
        if (Transform* knife = TransformOf(knifeLemonAni.get())) {
            Show(knife, true);
            // The knife travels 2 units to the right of where it stands in 1.2 s, while the
            // banana's pictures change beneath it.
            tween::LocalMoveX(knife, 2, 1.2f).SetRelative();
            PlayAnim(knifeLemonAni.get(), "2work", false);
        }
        StartCoroutine(DisplaySpriteDifferent(3, rc.get(), "Make2/BananaCut", engine::Bound(this, [this] {
            // The knife's departure is not waited for; Next is requested at the same moment.
            if (Transform* knife = TransformOf(knifeLemonAni.get())) ToolJumpAway(knife, nullptr, 0.3f);
            NextStep(engine::Bound(this, [this] { BananaAddToMachine(); }), 0.3f);
        })));
    }));
}

void GameViewController::BananaAddToMachine() {
    Show(Child(addStrawberry.get(), "BananaCut"), false);
    Show(addMachine.get(), true);
    Show(table.get(), false);
    // Kept in one callable because there are two ways to it: directly when there is no plate, or
    // after the plate has been emptied into the machine.
    auto juicing = engine::Bound(this, [this] {
        // The banana's picture has to be grown first, as Juicing shrinks it by the same name.
        GrowExtra("banana", 1, 0.1f, true);
        Juicing({"banana"}, addStrawberry.get(), engine::Bound(this, [this] { AddBlueberryStart(); }), false);
    });
    Transform* plate = Child(addStrawberry.get(), "BananaPlate");
    if (!plate) {
        juicing();
        return;
    }
    SomethingAddToTarget(plate, addTarget.get(), juicing, false);
}

// ---- the other fruits' extras ---------------------------------------------------------------------------

void GameViewController::Shaker(engine::SkeletonComponent* shaker, int slotIndex, const std::string& voice,
                                const std::string& sound, const std::string& grows, bool growOutBack, Action after,
                                Action ended) {
    // An empty voice name means that the step has no spoken line.
    if (!voice.empty()) Sfx(voice);
    if (!shaker) {
        engine::Debug::LogWarning("Level2.GameViewController: no shaker for " + grows);
        Run(after);
        return;
    }
    static const std::map<std::string, float> kScales{{"seasalt", 1.0f}, {"honey", 1.0f}, {"maplesugar", 1.0f}};
    // The count test guards `at`, which throws for an unknown key. A name outside the table gets 1
    // as well, so all extras of this method grow to full size.
    const float scale = kScales.count(grows) ? kScales.at(grows) : 1.0f;
    // The callbacks keep their own Ref instead of reading `saltAni`, because PineappleSyrup points
    // that field at another shaker later on.
    engine::Ref<engine::SkeletonComponent> rs = shaker;
    ObsDomoveInAndWait(shaker->transform(), engine::Bound(this, [this, rs, sound, grows, scale, growOutBack, after, ended] {
        if (!rs) return;
        CommonAnimationPlayClick(rs.get(), "2_work", "1_standby", sound, 3,
                                       engine::Bound(this, [this, grows, scale, growOutBack] {
                                           GrowExtra(grows, scale, 2.5f, growOutBack);
                                       }),
                                       engine::Bound(this, [this, rs, after, ended] {
                                           if (!rs) return;
                                           // `ended` runs while the shaker is still in place, and
                                           // `after` once it has moved away.
                                           Run(ended);
                                           ObMoveAway(rs->transform(), 0.3f, after);
                                       }),
                                       false);
    }), 0.2f, true);
    // Set outside the arrival callback, so the shaker does not wait for its arrival to get the
    // right picture. A negative index leaves the slot as it is.
    if (slotIndex >= 0) ShowSlot(shaker, "machine_1", slotIndex);
}

void GameViewController::BlueberrySqueeze() {
    if (!squeezeAni) {
        BlueberrySalt();
        return;
    }
    ToolTopDownIn(squeezeAni->transform(), engine::Bound(this, [this] {
        Squeezer(engine::Bound(this, [this] {
            if (!squeezeAni) return;
            // Unlike the strawberry's squeezing, this one goes on to the salt without a Next in
            // between.
            PlayRandomSmallParticle(Vector3(0, 0, 0));
            ToolDownTopAway(squeezeAni->transform(), engine::Bound(this, [this] { BlueberrySalt(); }), 0.1f, true);
        }));
    }), 0.1f, 2, true);
}

void GameViewController::BlueberrySalt() {
    // The index of -1 keeps the shaker's own picture.
    Shaker(saltAni.get(), -1, "vocal/55", "common/add_powder", "seasalt", false, engine::Bound(this, [this] {
        Juicing({"seasalt"}, addBlueberry.get(), engine::Bound(this, [this] { AddKiwiFruitStart(); }), false);
    }));
}

void GameViewController::KiwiFruitSalt() {
    // What this step adds is honey, whatever its name says: picture 1 on the shaker and "honey"
    // growing in the machine. KiwiFruitYogurt lets it vanish again together with the yogurt.
    Shaker(saltAni.get(), 1, "vocal/57", "common/stir", "honey", false, engine::Bound(this, [this] {
        StartCoroutine(KiwiFruitYogurt());
    }));
}

// The yogurt machine drops in; its tap opens the crank popup, and once the crank
// has run it pours. It stays in place until the kiwi's stage is hidden.
engine::Routine GameViewController::KiwiFruitYogurt() {
    using engine::OnCallback;
    using engine::Resume;
    if (YogurtAni) {
        co_await OnCallback([this](Resume r) { ToolTopDownIn(YogurtAni->transform(), r, 0.1f, 2, true); });
        if (!YogurtAni) co_return;
        co_await OnCallback([this](Resume r) { SpriteClickMethod(Child(YogurtAni->transform(), "On"), r, false); });
        // When the popup cannot be opened there is no close event to wait for, so the step logs it
        // and goes straight on to the pour.
        if (auto* popup = BasePopUp::Show<SlideRoundPopUp>("WaterRoundPopUp", nullptr))
            co_await OnCallback([popup](Resume r) { popup->onCloseEvent.AddListener(r); });
        else
            engine::Debug::LogWarning("Level2.GameViewController: no popup \"WaterRoundPopUp\"");
        if (!YogurtAni) co_return;
        co_await OnCallback([this](Resume r) {
            CommonAnimationPlay(YogurtAni.get(), "2work", "1stabdvy", "common/addwater", 4,
                                engine::Bound(this, [this] { GrowExtra("yogurt", 0.8f, 2.5f, false); }), r, false);
        });
    }
    // Stands outside the branch, so the kiwi is juiced even when there is no yogurt machine.
    Juicing({"yogurt", "honey"}, addKiwiFruit.get(), engine::Bound(this, [this] { AddGrapeStart(); }), true);
}

// The coconut drops in, opens on a touch and pours its water, then leaves for
// the cream.
engine::Routine GameViewController::GrapeCoconut() {
    using engine::OnCallback;
    using engine::Resume;
    Sfx("vocal/58");
    engine::Ref<Transform> coconut = StageTool(addGrape.get(), "Coconut");
    if (coconut) {
        co_await OnCallback([this, coconut](Resume r) { ToolTopDownIn(coconut.get(), r, 0.1f, 2, true); });
        if (!coconut) co_return;
        // Two nested objects share the name: the outer one is moved in and out, the inner one is
        // touched, opened and shaken.
        engine::Ref<Transform> shell = Child(coconut.get(), "Coconut");
        if (shell) {
            ShowMoveHand(shell->position() + Vector3(0, 0.5f, 0), shell->position() + Vector3(0, -1, 0), 0.5f);
            co_await OnCallback([this, shell](Resume r) { SpriteDownMethod(shell.get(), r); });
            if (!shell) co_return;
            HideMoveHand();
            Sfx("common/peel");
            SetFrame(shell.get(), 1);
            PlayDefaultParticleByPath("BaiJiang", shell->position() + Vector3(-0.5f, -0.5f, 0));
            if (Transform* p = Child(shell.get(), "P"))
                if (auto* ps = p->gameObject()->GetComponent<engine::ParticleSystem>()) ps->Play();
            // The growth is not awaited; it runs for 2.5 s alongside the shaking and the steps
            // that follow.
            GrowExtra("coconutjuice", 0.8f, 2.5f, false);
            co_await OnCallback([this, shell](Resume r) { Shake(shell.get(), r); });
            if (!coconut) co_return;
            Sfx("common/addwater");
            co_await OnCallback([this, coconut](Resume r) { ToolDownTopAway(coconut.get(), r, 3, true); });
        }
    }
    // Reached with or without a coconut. The cream is awaited as part of this coroutine, so the
    // grape's extras stay in one sequence.
    co_await GrapeCream();
}

// The cream machine drops in, pours on a touch and is lifted away.
engine::Routine GameViewController::GrapeCream() {
    using engine::OnCallback;
    using engine::Resume;
    if (creamAni) {
        co_await OnCallback([this](Resume r) { ToolTopDownIn(creamAni->transform(), r, 0.1f, 2, true); });
        if (!creamAni) co_return;
        co_await OnCallback([this](Resume r) {
            CommonAnimationPlayDown(creamAni.get(), "2ework", "1standby", "common/stir", 3,
                                    engine::Bound(this, [this] { GrowExtra("cream", 1, 2.5f, false); }), r, false);
        });
        if (!creamAni) co_return;
        co_await OnCallback([this](Resume r) { ToolDownTopAway(creamAni->transform(), r, 0.1f, true); });
    }
    // Runs without a cream machine too. The coconut juice from the step before is cleared here
    // along with the cream.
    Juicing({"cream", "coconutjuice"}, addGrape.get(), engine::Bound(this, [this] { AddPineappleStart(); }), false);
}

void GameViewController::PineappleSalt() {
    // The salt uses picture 0 of the shaker and leads to the syrup without a Next.
    Shaker(saltAni.get(), 0, "vocal/55", "common/add_powder", "seasalt", false, engine::Bound(this, [this] {
        PineappleSyrup();
    }));
}

void GameViewController::PineappleSyrup() {
    // The syrup bottle takes the place of the salt in `saltAni`, since the salt shaker has already
    // left.
    saltAni = SkeletonAt(addPineapple.get(), "Syrup");
    auto juicing = engine::Bound(this, [this] {
        Juicing({"maplesugar", "seasalt"}, addPineapple.get(), engine::Bound(this, [this] {
            // The pineapple is the last fruit, so its `next` clears the machine and leads to the
            // moulds.
            Show(addMachine.get(), false);
            JuiceStart();
        }), false);
    });
    // The syrup ends with the maple leaves over the machine's honey, before the shaker leaves.
    auto leaves = engine::Bound(this, [this] {
        // The kiwi's juicing shrank "honey" to 0, but the object is still there and gives the
        // leaves their position.
        if (Transform* honey = Child(addMachine.get(), "honey"))
            PlayDefaultParticleByPath("Fengye", honey->position());
        else
            engine::Debug::LogWarning("Level2.GameViewController: the machine has no \"honey\" for \"Fengye\"");
    });
    // Here `juicing` is the `after` callback and `leaves` the `ended` one. The syrup is also the
    // one shaker extra that grows with OutBack.
    Shaker(saltAni.get(), 2, "vocal/56", "common/stir", "maplesugar", true, juicing, leaves);
}

// ---- juice into the moulds ----------------------------------------------------------------------------------

int GameViewController::JuiceIndexOf(int mould) const {
    // The colour follows the name of the mould's child under `juiceTool`, not its position: a
    // first child called "KiwiFruit" gives 2. A missing tool, a number out of range or an unknown
    // name gives -1.
    if (!juiceTool || mould < 0 || mould >= juiceTool->childCount()) return -1;
    const std::string& name = juiceTool->GetChild(mould)->gameObject()->name();
    for (size_t i = 0; i < JuiceArray.size(); ++i)
        if (JuiceArray[i] == name) return static_cast<int>(i);
    return -1;
}

void GameViewController::JuiceStart() {
    Sfx("vocal/59");
    Show(juice.get(), true);
    Show(juiceTool.get(), true);
    // The moulds count from 0, unlike the fridge steps, because the number is used as a child
    // index.
    counterInt = 0;
    if (!juiceMould || !juicePipeAni) return;
    ToolTopDownInNoEase(juiceMould.get(), engine::Bound(this, [this] {
        if (!juicePipeAni) return;
        Sfx("common/machine_arm");
        ToolTopDownIn(juicePipeAni->transform(), engine::Bound(this, [this] {
            // The fills are separate objects under the tools, so they are laid over the moulds
            // once those have come to rest.
            if (juiceTool && juiceMould) juiceTool->position(juiceMould->position());
            StartCoroutine(JuicePipeWork());
        }), 0.1f, 2, false);
        // The first mould's colour is set here as the pipe is sent in; JuicePipeWork sets the
        // colours of the other four.
        const int colour = JuiceIndexOf(0);
        ShowSlot(juicePipeAni.get(), "1", colour);
        ShowSlot(juicePipeAni.get(), "2", colour);
    }), 0.1f, 1.5f, true);
}

// The five moulds, one after another: a tap on the pipe fills the mould under it,
// then the pipe lifts, takes the next fruit's colour and comes down over the next
// mould. After the fifth the pipe leaves and Next leads to the stick.
engine::Routine GameViewController::JuicePipeWork() {
    using engine::OnCallback;
    using engine::Resume;
    while (juicePipeAni) {
        // A fixed copy for this round: the callbacks use it, while `counterInt` moves on before
        // the round ends.
        const int n = counterInt;
        // Looks the particles up afresh at each call, from "P0" for the first mould to "P4" for
        // the fifth, so a pipe that has gone in the meantime gives null.
        auto particle = [this, n]() -> engine::ParticleSystem* {
            Transform* p = Child(TransformOf(juicePipeAni.get()), "P" + std::to_string(n));
            return p ? p->gameObject()->GetComponent<engine::ParticleSystem>() : nullptr;
        };
        co_await OnCallback([this, n, particle](Resume r) {
            CommonAnimationPlayClick(
                juicePipeAni.get(), "2work", "1standby", "common/stir", 3,
                engine::Bound(this, [this, n, particle] {
                    if (!juicePipeAni) return;
                    if (auto* ps = particle()) ps->Play();
                    ShakeEffect(juicePipeAni->transform(), 5);
                    Transform* fill = juiceTool && n < juiceTool->childCount() ? juiceTool->GetChild(n) : nullptr;
                    // The fill is a UI image whose fill amount rises to 1 in 3 s; a mould without
                    // one is poured without a visible level.
                    if (auto* image = fill ? fill->gameObject()->GetComponent<engine::Image>() : nullptr)
                        tween::FillAmount(image, 1, 3);
                }),
                r, false);
        });
        if (!juicePipeAni) co_return;
        if (auto* ps = particle()) ps->Stop();
        Transform* pipe = juicePipeAni->transform();
        // With counting from 0, n = 4 is the fifth mould. This branch leaves the loop, so the
        // counter does not go past 4.
        if (n >= 4) {
            co_await OnCallback([this, pipe](Resume r) { ToolDownTopAway(pipe, r, 0.1f, true); });
            Sfx("vocal/60");
            PlayDefaultParticleByPath("wucai", Vector3(0, 0, 0));
            co_await engine::Seconds(0.9f);
            co_await OnCallback([this](Resume r) { NextStep(r, 0.3f); });
            AddADS();
            Show(juiceMould.get(), false);
            Show(juiceTool.get(), false);
            Show(juicePipeAni.get(), false);
            RodDec();
            co_return;
        }
        engine::Debug::Log(std::to_string(n));
        // Praise comes after the second and the fourth mould; the fifth has its own ending above.
        if (n == 1 || n == 3) PlayAwardVo(false);
        // The particle's name is built from the fruit, so a child called "Grape" plays
        // "GrapeMachine".
        if (Transform* child = juiceTool && n < juiceTool->childCount() ? juiceTool->GetChild(n) : nullptr)
            PlayDefaultParticleByPath(child->gameObject()->name() + "Machine", child->position());
        counterInt++;
        Sfx("common/machine_arm");
        engine::Ref<Transform> rp = pipe;
        co_await tween::LocalMoveY(pipe, 3, 2).SetEase(Ease::InBack).Completed();
        if (!rp) co_return;
        Sfx("common/machine_arm");
        // The counter has already been raised, so this is the next mould's colour. It changes
        // while the pipe is up at 3, between the lift and the way down to -1.
        const int colour = JuiceIndexOf(counterInt);
        ShowSlot(juicePipeAni.get(), "1", colour);
        ShowSlot(juicePipeAni.get(), "2", colour);
        co_await tween::LocalMoveY(rp.get(), -1, 2).SetEase(Ease::OutBack).Completed();
    }
}

void GameViewController::RodDec() {
    Show(rod.get(), true);
    BaseGameUIController* ui = Ui();
    if (ui && ui->bottomSecondBar && rod) {
        Transform* bar = ui->bottomSecondBar.get();
        // The bar belongs to the shared UI, so this step sets its place, 5 below the stick, and
        // the size of its scroll area before showing it.
        bar->position(rod->position() + Vector3(0, -5, 0));
        if (auto* sb = engine::ComponentCast<engine::RectTransform>(Child(bar, "ScrollBar"))) sb->sizeDelta({550, 200});
        ui->ShowBottomSecondBar(bi);
    }
    Sfx("vocal/15");
}

void GameViewController::OnChangerod(Transform* icon) {
    // The chosen stick is drawn by the renderer of `rodIce`. After the choice the display stick is
    // hidden and the fridge visit begins.
    ChooseRod(icon, {RendererOf(rodIce.get())}, true, engine::Bound(this, [this] {
        Show(rod.get(), false);
        IceJuiceStart();
        if (BaseGameUIController* ui = Ui()) ui->HideBottomSecondBar(false);
    }));
}

// The same kind of run as IceFruitStart, but the moulds travel as one piece: `rodIce` is loaded
// once into place "1", so no recursion is needed.
void GameViewController::IceJuiceStart() {
    Show(rodIce.get(), true);
    Show(conveyorAni.get(), true);
    counterInt = 1;
    FridgeRun run;
    run.fridge = fridgeJuice;
    run.onArrive = [] { Sfx("vocal/61"); };
    run.load = engine::Bound(this, [this] (Action loaded) {
        if (!rodIce) return;
        Transform* slot = Child(fridgeJuice.get(), "1");
        engine::Ref<Transform> rs = slot;
        ToolLocalMoveXToZero(rodIce.get(), engine::Bound(this, [this, rs, loaded] {
            if (!rodIce || !rs) return;
            SlideMethod(rodIce.get(), rs.get(), engine::Bound(this, [this, loaded] {
                ShakeEffect(rodIce.get(), 0.2f);
                PlayAwardVo(false);
                Run(loaded);
            }), true, 0.35f, false, false, "common/mould");
        }), true, 1.2f, 0);
    });
    run.showOff = engine::Bound(this, [this] (Action done) {
        // The lists hold one pop and its one place, and their entries belong together in pairs.
        StartCoroutine(FridgeShowOff(fridgeJuice, {rodIce}, {1}, 0.6f, 0.5f, false, [done] {
            Sfx("vocal/62");
            Run(done);
        }));
    });
    // The unmoulding still happens in front of the fridge; the stage is cleared only after Next,
    // and then the shared wrapping steps take over.
    run.done = engine::Bound(this, [this] {
        StartCoroutine(DragRodIce(engine::Bound(this, [this] {
            Show(fridgeJuice.get(), false);
            Show(juice.get(), false);
            Show(conveyorAni.get(), false);
            PackStart();
        })));
    });
    RunFridge(std::move(run));
}

// The unmoulding: the moulds turn over, the child slides the mould off on a
// touch, and the pops hop twice before Next.
engine::Routine GameViewController::DragRodIce(Action action) {
    using engine::OnCallback;
    using engine::Resume;
    if (!rodIce) co_return;
    engine::Ref<Transform> mask = Child(rodIce.get(), "Mask");
    // The turn is not awaited, but it lasts 0.9 s like the move below, so both are over when the
    // coroutine goes on.
    tween::LocalRotate(rodIce.get(), Vector3(0, 0, 180), 0.9f);
    co_await tween::LocalMove(rodIce.get(), Vector3(0, -2, -1), 0.9f).Completed();
    if (!rodIce) co_return;
    ShowMoveHand(rodIce->position(), Vector3(0, 2, 0), 0.5f);
    // Without a "Mask" child there is nothing to slide off, so just the hand is removed and the
    // pops start hopping.
    if (mask) {
        co_await OnCallback([this, mask](Resume r) {
            SlideMethod(mask.get(), Vector3(0, -4, -1), r, false, 1, false, true, "common/mould_out");
        });
        HideMoveHand();
        // Tested again because the mould may have gone during the slide.
        if (mask) co_await OnCallback([this, mask](Resume r) { ToolJumpAway(mask.get(), r, 0.3f); });
    } else {
        HideMoveHand();
    }
    if (!rodIce) co_return;
    PlayDefaultParticleByPath("Icepop", Vector3(0, 0, 0));
    co_await OnCallback([this](Resume r) { Jump(rodIce.get(), r, true, 0.7f, 0.5f, 1, 0.5f); });
    if (!rodIce) co_return;
    // The second hop waits for the first to end and uses 0.9 where the first has 0.7.
    co_await OnCallback([this](Resume r) { Jump(rodIce.get(), r, true, 0.9f, 0.5f, 1, 0.5f); });
    NextStep(action, 0.3f);
}

}  // namespace game::Level2
