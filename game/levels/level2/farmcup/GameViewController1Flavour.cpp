// The farm cup's flavour mincer (a flavour picked from the tray, minced into a
// bowl), the second stir (milk, the flavour through the crank popup, sugar, a
// press-and-hold blend, the pump) and the ice-cream machine (three portions).
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/flow/BlockLayer.h"
#include "game/gameview/SlideRoundPopUp.h"
#include "game/levels/level2/farmcup/GameViewController1.h"
#include "game/levels/level2/farmcup/GameViewController1Steps.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/CollisionTriggerTool.h"
#include "game/tools/TouchComponents.h"

namespace game::Level2 {

using namespace cupsteps;

namespace {

void SetDynamic(Transform* t) {
    if (!t) return;
    // A Dynamic body is moved by physics, gravity included, so this is the moment a piece starts
    // to fall. Objects without a body are left alone.
    if (auto* body = t->gameObject()->GetComponent<engine::Rigidbody2D>())
        body->bodyType(engine::RigidbodyType2D::Dynamic);
}

}  // namespace

// ---- flavour mincer ----------------------------------------------------------------------------

void GameViewController1::MincedStart() {
    Show(minced);
    if (mincedAni) Skeletons::ChangeSlotDisplay(mincedAni.get(), "machine1", -1);
    if (banTool) {
        // The taps are bound before the tray is on screen. MincerDown switches the colliders on
        // later.
        for (int i = 0; i < banTool->childCount(); ++i) {
            Transform* item = banTool->GetChild(i);
            auto* touch = item->gameObject()->GetComponent<SpriteTouch>();
            // A child without SpriteTouch is not something to pick.
            if (!touch) continue;
            // The tap may come much later, so the item is held by a Ref and checked again when it
            // does.
            engine::Ref<Transform> ritem(item);
            touch->onClick().AddListener(engine::Bound(this, [this, ritem] {
                if (!ritem) return;
                // The blocker stays until the bowl has arrived: no second pick.
                BlockLayer::Show("BlockLayer2");
                HideClickHand();
                Hide(Child(banTool, "Lizi"));
                SelectFood(ritem.get());
            }));
        }
    }
    if (minced) StartCoroutine(MincerDown());
}

engine::Routine GameViewController1::MincerDown() {
    // The mincer has to be in place before the tray follows, since the tray's exit is what lets
    // the pieces fall into it.
    co_await engine::OnCallback([&](engine::Resume r) { ToolTopDownIn(minced.get(), r, 0.1f, 1.5f, true); });
    Sfx("vocal/34");
    Sfx("sound/machine_arm");
    if (!banTool) co_return;
    // The tray's items are armed now, while it comes down.
    for (int i = 0; i < banTool->childCount(); ++i) SetCollider(banTool->GetChild(i), true);
    // With no callback given, the tray comes down while the hint loop already starts.
    ToolTopDownIn(banTool.get(), nullptr, 0.1f, 1.5f, false);
    StartCoroutine(LoopShowClickHand(banTool.get()));
}

engine::Routine GameViewController1::LoopShowClickHand(Transform* tran) {
    engine::Ref<Transform> rtran(tran);
    // SelectFood ends this loop by filling `useFood`; the test is made again after each 2 second
    // showing. The hand picks among the first three children, hence the demand for at least three.
    while (useFood.empty() && rtran && rtran->childCount() >= 3) {
        ShowClickHand(rtran->GetChild(engine::Random::Range(0, 3)));
        co_await engine::Seconds(2);
        HideClickHand();
    }
}

void GameViewController1::SelectFood(Transform* tran) {
    // The name steers the rest of the flavour's way: the pieces' picture, the vanilla pod, the
    // sprite in the crank popup and, through `foodAniNum`, the colour of the ice cream.
    useFood = tran->gameObject()->name();
    // The vanilla pod waits below the bowl and rises into it only for vanilla:
    // the bowl of another flavour shows none of it.
    if (useFood != "vanilla") Hide(Child(minced, "Bowl/vanilla"));
    Transform* machine = mincedAni ? mincedAni->transform() : nullptr;
    // Three pieces share one picture: for "oreo", Food1 to Food3 get "Make2/oreo".
    for (int i = 1; i <= 3; ++i) SetPicture(Child(machine, "Food" + std::to_string(i)), "Make2/" + useFood);
    Sfx("sound/machine_arm");
    // The tray leaves with its colliders off, so it takes no taps on the way out.
    for (int i = 0; banTool && i < banTool->childCount(); ++i) SetCollider(banTool->GetChild(i), false);
    if (banTool)
        ToolDownTopAway(banTool.get(), engine::Bound(this, [this] {
            if (!mincedAni) return;
            for (int i = 1; i <= 3; ++i) SetDynamic(Child(mincedAni->transform(), "Food" + std::to_string(i)));
        }), 0.1f, false);
    Sfx("sound/fruit_drop", 2.3f);
    Sfx("sound/fruit_drop", 2.6f);
    Sfx("sound/fruit_drop", 2.9f);
    if (machine) StartCoroutine(BowlUnderTheMincer(machine));
}

engine::Routine GameViewController1::BowlUnderTheMincer(Transform* machine) {
    // This starts together with the tray's exit. The 2 second delay gives the pieces time to drop
    // before the machine moves, and the move takes 2 more, so the bowl follows after about 4
    // seconds.
    co_await tween::LocalMoveY(machine, 0, 2).SetEase(Ease::InBack).SetDelay(2).Completed();
    for (int i = 1; i <= 3; ++i) Hide(Child(machine, "Food" + std::to_string(i)));
    Hide(Child(machine, "Mask"));
    Transform* bowl = Child(minced, "Bowl");
    if (!bowl) co_return;
    co_await engine::OnCallback([&](engine::Resume r) { ObsDomoveInAndWait(bowl, r, 0.2f, true); });
    // The switch is made ready first and the blocker from the pick comes off after it, so touches
    // are let through when there is something to tap.
    if (Transform* handle = Child(machine, "On")) MincedMachine(handle);
    BlockLayer::Remove(0);
}

void GameViewController1::MincedMachine(Transform* tran) { StartCoroutine(Mince(tran)); }

engine::Routine GameViewController1::Mince(Transform* handle) {
    co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(handle, r, false); });
    Loop("sound/handle");
    Loop("sound/machine_cut");
    PlayParticleByPath("Particles/StirBig", Vector3(0, -2, 0));
    Play(mincedAni.get(), "2work", true);
    // The pod climbs to height 0 in the bowl over 5 seconds, next to the mincing and not awaited.
    if (useFood == "vanilla")
        if (Transform* v = Child(minced, "Bowl/" + useFood)) tween::LocalMoveY(v, 0, 5);
    // Mincing has no fixed length here: the two sounds, the particles and "2work" go on until
    // StirStart calls back, and the lines below then end them.
    co_await engine::OnCallback([&](engine::Resume r) { StartCoroutine(StirStart(r)); });
    StopLoop("sound/handle");
    StopLoop("sound/machine_cut");
    StopParticleByPath("Particles/StirBig");
    // The bowl jumps after the machine has played "1standby" through, not while it is still
    // working.
    co_await engine::OnCallback([&](engine::Resume r) { Play(mincedAni.get(), "1standby", r); });
    Transform* bowl = Child(minced, "Bowl");
    if (!bowl) co_return;
    co_await engine::OnCallback([&](engine::Resume r) { Jump(bowl, r, true, 1.1f, 0.5f, 1, 0.5f); });
    co_await engine::OnCallback([&](engine::Resume r) { Shake(bowl, r, 0.15f, 1); });
    PlayAwardVo(false);
    PlayRandomBigParticle(Vector3());
    // The mincer is hidden and the second stir shown after NextStep has called back.
    co_await engine::OnCallback([&](engine::Resume r) { NextStep(r, 0.3f); });
    Hide(minced.get());
    Stir2Start();
}

// ---- second stir -------------------------------------------------------------------------------

void GameViewController1::Stir2Start() {
    Show(stir2);
    if (useFood.empty()) {
        // Started past the mincer: no flavour was picked.
        useFood = Flavour();
        engine::Debug::Log("Level2.GameViewController1: no flavour picked; the second stir uses " + useFood);
    }
    // Chocolate gives 0, oreo 1 and every other name 2, vanilla included. The number is a display
    // index here and part of a picture name in IceCreamStart, so the slots and the pictures must
    // keep the same order.
    foodAniNum = useFood == "chocolate" ? 0 : useFood == "oreo" ? 1 : 2;
    if (stir2Ani)
        for (const char* slot : {"chocolate", "chocolate1", "chocolate2"})
            Skeletons::ChangeSlotDisplay(stir2Ani.get(), slot, foodAniNum);
    Stir2AddMlik();
}

void GameViewController1::Stir2AddMlik() {
    // The second stir is a chain: each stage starts the next from its callback, so milk, flavour,
    // sugar, blending and pumping can't overlap. Here the milk's valve leads on to the flavour.
    TankValve(stir2Ani.get(), "On1", "2work", "sound/addwater", 0.5f, engine::Bound(this, [this] {
        PlayRandomSmallParticle(Vector3());
        Stir2AddFood();
    }));
}

void GameViewController1::Stir2AddFood() {
    Transform* valve = stir2Ani ? Child(stir2Ani->transform(), "On2") : nullptr;
    if (valve) StartCoroutine(FlavourThroughTheValve(valve));
}

engine::Routine GameViewController1::FlavourThroughTheValve(Transform* valve) {
    co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(valve, r, false); });
    // The tap on the valve opens the crank popup, and the tank's own animation waits until that is
    // done.
    auto* popup = BasePopUp::Show<SlideRoundPopUp>("FruitRoundPopUp", nullptr);
    if (!popup) co_return;
    // The popup serves all flavours, so its picture is set to the one picked, as soon as it opens.
    if (Transform* fruitPic = popup->transform()->Find("Container/Fruit"))
        if (auto* image = fruitPic->gameObject()->GetComponent<engine::Image>())
            image->sprite(SpriteLoader::LoadSprite(useFood));
    // Closing the popup is what resumes the routine, however long the cranking takes.
    co_await engine::OnCallback([&](engine::Resume r) { popup->onCloseEvent.AddListener(r); });
    Loop("sound/fruit_drop");
    Sfx("sound/valve");
    // Waiting for "3work" to finish makes the dropping sound last exactly as long as the
    // animation.
    co_await engine::OnCallback([&](engine::Resume r) { Play(stir2Ani.get(), "3work", r); });
    StopLoop("sound/fruit_drop");
    Sfx("vocal/35");
    PlayRandomSmallParticle(Vector3());
    Transform* sugar = Child(tools, "SugarTool");
    if (!sugar) co_return;
    co_await engine::OnCallback([&](engine::Resume r) { ToolJumpIn(sugar, r, 0.3f); });
    // This hint goes from the sugar's place to the world's origin, given as positions and not as
    // objects.
    ShowMoveHand(sugar->position(), Vector3(), 0.5f);
}

void GameViewController1::OnSugarToolHover(CollisionTriggerTool* c) {
    // The first hover switches dragging off; later reports of the same drag are ignored.
    if (!c || !c->drager() || !c->drager()->canDrag() || !stir2Ani) return;
    HideMoveHand();
    c->SetDragEnable(false);
    Transform* mask = Child(stir2Ani->transform(), "Mask");
    // The sway is measured from the mask in the tank, or from the tank itself if the stage has no
    // mask.
    const Vector3 base = mask ? mask->position() : stir2Ani->transform()->position();
    StartCoroutine(SugarIntoTheTank(engine::Ref<CollisionTriggerTool>(c), base));
}

// Both parameters are taken by value, so the routine keeps its own copies after OnSugarToolHover
// has returned. The tool is tested again after the waits, as it may be gone by then.
engine::Routine GameViewController1::SugarIntoTheTank(engine::Ref<CollisionTriggerTool> tool, Vector3 base) {
    // Tipped over, the bag's mouth sits about a unit left of its middle: it sways
    // right of the tank so the sugar falls onto the heap growing in it.
    co_await tween::Move(tool->transform(), base + Vector3(0.7f, 3, 0), 0.6f).Completed();
    if (!tool) co_return;
    co_await tween::Rotate(tool->transform(), Vector3(0, 0, -70), 0.8f).Completed();
    if (!tool) co_return;
    // The bag sways between 0.7 and 1.2 to the right of the base. Five passes of 0.8 seconds make
    // 4, longer than the pour of 3.5, so it doesn't hang still while sugar falls.
    tween::Move(tool->transform(), base + Vector3(1.2f, 3, 0), 0.8f).SetLoops(5, engine::LoopType::Yoyo);
    // The heap reaches full size just as the 3.5 second wait ends. SecondBlend starts shrinking it
    // from that same size of 1.
    if (Transform* sugar = Child(stir2Ani->transform(), "Sugar")) tween::Scale(sugar, 1, 3.5f);
    PlayPs(Child(tool->transform(), "P"));
    Sfx("tool/add_powder");
    co_await engine::Seconds(3.5f);
    if (!tool) co_return;
    StopPs(Child(tool->transform(), "P"));
    PlayAwardVo(false);
    PlayRandomSmallParticle(Vector3());
    co_await engine::OnCallback([&](engine::Resume r) { ToolJumpAway(tool->transform(), r, 0.3f); });
    Stir2Blender();
}

void GameViewController1::Stir2Blender() {
    if (stir2BlenderAni) StartCoroutine(SecondBlend());
}

engine::Routine GameViewController1::SecondBlend() {
    // The blender has to be down before its button is made ready for the press.
    co_await engine::OnCallback([&](engine::Resume r) { ToolTopDownIn(stir2BlenderAni->transform(), r, 0.1f, 2, true); });
    Sfx("vocal/17");
    Transform* button = Child(stir2, "Blender/On");
    if (!button) co_return;
    // The sugar heap shrinks as the press lasts.
    auto shrinkSugar = engine::Bound(this, [this] {
        if (!stir2Ani) return;
        if (Transform* sugar = Child(stir2Ani->transform(), "Sugar")) {
            // The 5 is the press length handed to AnimationPressMethod below, and the two must
            // agree. At 0 seconds the heap has size 1, at 2.5 it is 0.5 and at 5 it is gone. The
            // lower bound keeps a timer slightly past 5 from giving a negative size, which would
            // flip the picture.
            const float s = std::max(0.0f, 1 - pressTimer / 5);
            sugar->localScale(Vector3(s, s, s));
        }
    });
    co_await engine::OnCallback([&](engine::Resume r) {
        AnimationPressMethod(button, stir2BlenderAni.get(), "2work", "1standby", 5, shrinkSugar, r, "common/blender");
    });
    // The tank changes to its blended look without a wait, while the blender is given time to
    // settle and leave before the pump's valve comes into play.
    Play(stir2Ani.get(), "4standby", false);
    co_await engine::OnCallback([&](engine::Resume r) { Play(stir2BlenderAni.get(), "1standby", r); });
    co_await engine::OnCallback([&](engine::Resume r) { ToolDownTopAway(stir2BlenderAni->transform(), r, 0.1f, true); });
    Stir2Pump();
}

void GameViewController1::Stir2Pump() {
    TankValve(stir2Ani.get(), "On3", "5work", "sound/addwater", -1, engine::Bound(this, [this] {
        NextStep(engine::Bound(this, [this] {
            // The pump's sound is stopped here, after NextStep has called back, together with
            // hiding the tank.
            StopLoop("sound/addwater");
            Hide(stir2.get());
            IceCreamStart();
        }), 0.3f);
    }));
}

// ---- ice-cream machine ---------------------------------------------------------------------------

void GameViewController1::IceCreamStart() {
    Show(iceCream);
    if (!iceMachineAni) return;
    // This callback comes after the slide, so the colours and pictures below are in place before
    // the first portion starts.
    ObsDomoveInAndWait(iceMachineAni->transform(), engine::Bound(this, [this] {
        Sfx("vocal/36");
        IceMachine();
    }), 0.2f, true);
    Skeletons::ChangeSlotDisplay(iceMachineAni.get(), "chocolate", foodAniNum);
    // Oreo, with number 1, uses "Make2/ice_cream1" for the swirl being made, the cup and the
    // finished row.
    const std::string picture = "Make2/ice_cream" + std::to_string(foodAniNum);
    SetPicture(Child(iceClip, "IceCream"), picture);
    SetPicture(Child(cup, "IceCream"), picture);
    // The portions already made stand in a row on the table ("Made/1".."3", where
    // the stage has them), each cone keeping its swirl.
    if (Transform* made = Child(iceCream.get(), "Made"))
        for (int i = 0; i < made->childCount(); ++i) SetPicture(Child(made->GetChild(i), "IceCream"), picture);
}

// IceCreamStart calls this for the first portion, and OnePortion calls it again for each one that
// follows.
void GameViewController1::IceMachine() {
    if (iceClip && iceMachineAni) StartCoroutine(OnePortion());
}

engine::Routine GameViewController1::OnePortion() {
    co_await tween::LocalMoveX(iceClip.get(), 4, 1.2f).SetEase(Ease::OutBack).Completed();
    Transform* button = Child(iceMachineAni->transform(), "On");
    if (!button) co_return;
    co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(button, r, true, true); });
    Play(iceMachineAni.get(), "2work", false);
    Sfx("sound/handle");
    co_await engine::Seconds(0.5f);
    Loop("sound/frosting");
    PlayPs(Child(iceMachineAni->transform(), "Cream_P"));
    Transform* swirl = Child(iceClip, "IceCream");
    if (!swirl) co_return;
    // The swirl rises and swells over the same 2 seconds, so waiting for the scaling covers both.
    tween::LocalMoveY(swirl, 1.5f, 2);
    co_await tween::Scale(swirl, 1.3f, 2).Completed();
    PlayAwardVo(false);
    PlayRandomPosSmallParticle(swirl->position());
    StopLoop("sound/frosting");
    co_await tween::LocalMoveX(iceClip.get(), 9, 1).SetEase(Ease::InBack).Completed();
    // The finished portion appears on the table after the clip has moved away, so the two aren't
    // seen together. The counter names it: portion 2 shows "Made/2".
    if (Transform* made = Child(iceCream.get(), "Made")) Show(Child(made, std::to_string(iceCreamCount)));
    Vector3 p = swirl->localPosition();
    // The same swirl is used again, so its height and size go back to 0 while the clip is at x =
    // 9. Without this the next portion would start full grown.
    swirl->localPosition(Vector3(p.x, 0, p.z));
    swirl->localScale(Vector3(0, 0, 0));
    // The third portion leads on to the decorating; before that the counter goes up and a fresh
    // routine makes the next one, bringing the clip back from 9 to 4.
    if (iceCreamCount == 3) {
        co_await engine::OnCallback([&](engine::Resume r) { NextStep(r, 0.3f); });
        AddADS();
        Hide(iceCream.get());
        DecStart();
        co_return;
    }
    ++iceCreamCount;
    IceMachine();
}

}  // namespace game::Level2
