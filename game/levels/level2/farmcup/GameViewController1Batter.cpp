// The farm cup's batter (flour, milk through the valve popup, an egg cracked by
// two clamps, the blender) and the cone machine (the cream tool fills it, then
// three taps on the handle bake three cones).
#include "engine/render/RenderTweens.h"
#include "engine/tween/Tween.h"
#include "game/levels/level2/farmcup/GameViewController1.h"
#include "game/levels/level2/farmcup/GameViewController1Steps.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/CollisionTriggerTool.h"

namespace game::Level2 {

using namespace cupsteps;

namespace {

// Replaces the alpha alone and keeps the colour's other channels. A node without a renderer is
// left as it is.
void SetAlpha(Transform* t, float a) {
    if (auto* sr = RendererOf(t)) {
        engine::Color c = sr->color();
        c.a = a;
        sr->color(c);
    }
}

// A null node and a node without the frames component are both skipped, so the result of Child can
// be passed in unchecked.
void ShowFrame(Transform* t, int index) {
    if (!t) return;
    if (auto* frames = t->gameObject()->GetComponent<DisplaySpriteFrames>()) frames->displayIndex = index;
}

// While the cone mouth waits for its tap it beats out "tap, tap ... tap, tap":
// each ring pops once from the mouth (from this scale to that one, in kTapPop
// seconds) while the mouth dips as if pressed, the second ring kTapGap after the
// first, then all is still for kTapRest seconds. Nothing stays lit between the
// pops, so it never reads as a press to hold.
constexpr float kTapRingStart = 0.8f;
constexpr float kTapRingEnd = 1.5f;
constexpr float kTapPop = 0.2f;
// Counted from the end of one pop to the start of the next, not from start to start.
constexpr float kTapGap = 0.15f;
// With two rings one round lasts 0.2 + 0.15 + 0.2 + 0.65 = 1.2 seconds.
constexpr float kTapRest = 0.65f;
// A factor on the mouth's rest scale: a mouth resting at 1 dips to 0.88 and comes back within the
// same pop.
constexpr float kTapDip = 0.88f;

}  // namespace

// ---- batter ------------------------------------------------------------------------------

void GameViewController1::StirStart() {
    Show(stir);
    if (!bowlTool) return;
    ConveyorStar(0.1f);
    StartCoroutine(BowlToTheFlour());
}

// Runs the flour step as one chain: the belt brings the bowl to the middle, the flour tool comes
// down, and a tap on it starts the pour. A missing node ends the chain there, and no later step
// begins.
engine::Routine GameViewController1::BowlToTheFlour() {
    co_await tween::LocalMoveX(bowlTool.get(), 0, 2.5f).Completed();
    ConveyorStop();
    Sfx("vocal/29");
    Sfx("sound/machine_sticker", 0.1f);
    Transform* flour = Child(stir, "Flour");
    if (!flour) co_return;
    // OnCallback hands the helper a resume handle in place of its finished callback, so this
    // routine sleeps until the helper calls it. The other steps that wait on callback-style
    // helpers work the same way.
    co_await engine::OnCallback([&](engine::Resume r) { ToolTopDownIn(flour, r, 0.1f, 1.5f, false); });
    Transform* on = Child(flour, "On");
    if (!on) co_return;
    co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(on, r, false); });
    StirFlour(flour);
}

// Starts the powder and the shaking. The particles started here are stopped by FlourIntoTheBowl
// once the bowl's layer has grown, so the two methods belong together.
void GameViewController1::StirFlour(Transform* flour) {
    ShowFrame(Child(flour, "On"), 1);
    Sfx("tool/add_powder");
    PlayPs(Child(flour, "P"));
    ShakeEffect(flour, 10);
    if (Transform* layer = Child(bowlTool, "Flour")) StartCoroutine(FlourIntoTheBowl(flour, layer));
}

engine::Routine GameViewController1::FlourIntoTheBowl(Transform* flour, Transform* layer) {
    // The four seconds of this growth set how long the powder pours, since the particles stop
    // right after it.
    co_await tween::Scale(layer, 1, 4).Completed();
    StopPs(Child(flour, "P"));
    PlayAwardVo(false);
    PlayRandomSmallParticle(Vector3());
    if (bowlTool) Shake(bowlTool.get(), nullptr, 0.15f, 1);
    co_await engine::OnCallback([&](engine::Resume r) { ToolDownTopAway(flour, r, 0.1f, true); });
    // Names StirMilk as the step that follows, so control leaves this coroutine here.
    BringIn(milkAni.get(), &GameViewController1::StirMilk);
}

// Hands PourThroughValve two callbacks. The first raises the milk in the bowl and passes on the
// done action it was given; the second rewards the player, sends the milk away and then starts the
// egg step. The milk is held by Ref because the second callback runs later and checks that it
// still exists.
void GameViewController1::StirMilk(Transform* milk) {
    engine::Ref<Transform> rmilk(milk);
    PourThroughValve(milk, milkAni.get(), true, engine::Bound(this, [this](Action done) {
        Transform* layer = Child(bowlTool, "Milk");
        if (!layer) return;
        Vector3 s = layer->localScale();
        tween::Scale(layer, Vector3(s.x, 1, s.z), 3);
        // The height and the position change together over the same 3 seconds, so hanging done on
        // the move covers both tweens.
        tween::LocalMoveY(layer, 0.17f, 3).OnComplete(std::move(done));
    }), engine::Bound(this, [this, rmilk] {
        if (!rmilk) return;
        PlayAwardVo(false);
        PlayRandomSmallParticle(Vector3());
        if (bowlTool) Shake(bowlTool.get(), nullptr, 0.15f, 1);
        ObMoveAway(rmilk.get(), 0.3f, engine::Bound(this, [this] { StirEgg(); }));
    }));
}

void GameViewController1::StirEgg() {
    if (clipLeft && clipRight) StartCoroutine(ClipsIn());
}

// Brings the clamps in one after the other, left before right, and then waits for a tap on the
// right one. StirEgg has checked both clamps before starting this.
engine::Routine GameViewController1::ClipsIn() {
    co_await engine::OnCallback([&](engine::Resume r) { ObsDomoveInAndWait(clipLeft.get(), r, 0.2f, true); });
    co_await engine::OnCallback([&](engine::Resume r) { ObsDomoveInAndWait(clipRight.get(), r, 0.2f, true); });
    Transform* on = Child(clipRight, "On");
    if (!on) co_return;
    co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(on, r, false); });
    StirClip();
}

// Hides the whole egg at once, while the broken one fades in within EggIntoTheBowl. The egg's
// looks are swapped through alpha, so its nodes stay active throughout.
void GameViewController1::StirClip() {
    SetAlpha(Child(clipLeft, "Egg"), 0);
    Sfx("tool/egg_crack");
    if (auto* broken = RendererOf(Child(clipLeft, "EggBroken"))) StartCoroutine(EggIntoTheBowl(broken));
}

engine::Routine GameViewController1::EggIntoTheBowl(engine::SpriteRenderer* broken) {
    co_await engine::tween::Fade(broken, 1, 0.3f).Completed();
    SetAlpha(Child(clipLeft, "EggBroken"), 0);
    SetAlpha(Child(clipLeft, "EggShell"), 1);
    if (clipRight) tween::ShakePosition(clipRight.get(), 0.5f, Vector3(0.01f, 0.03f, 0), 10, 90, false, true);
    if (Transform* layer = Child(bowlTool, "Egg")) {
        engine::Ref<Transform> rlayer(layer);
        // The coroutine does not wait for this bounce. It ends its 0.2 second growth well inside
        // the 1.5 second delay before the clamps leave.
        tween::Scale(layer, 1, 0.2f).OnComplete(engine::Bound(this, [this, rlayer] {
            if (rlayer) Shake(rlayer.get(), nullptr, 0.15f, 1);
            if (bowlTool) Shake(bowlTool.get(), nullptr, 0.15f, 1);
            PlayAwardVo(false);
            PlayRandomSmallParticle(Vector3());
        }));
    }
    tween::LocalMoveX(clipLeft.get(), 10, 2).SetDelay(1.5f);
    // Both clamps have the same delay and length, so waiting for this one covers the other: 1.5 +
    // 2 = 3.5 seconds in all.
    co_await tween::LocalMoveX(clipRight.get(), -10, 2).SetDelay(1.5f).Completed();
    if (!blenderAni) co_return;
    Transform* blender = blenderAni->transform();
    co_await tween::LocalMoveY(blender, -1.2f, 0.9f).Completed();
    StirBlender(blender);
}

void GameViewController1::StirBlender(Transform* blender) {
    if (Transform* on = Child(blender, "On")) StartCoroutine(Blend(blender, on));
}

// Waits for the tap, then runs the blender for as long as the bowl's blended layer takes to fade
// in. The looping sound and the particles begun here have to be ended by name afterwards.
engine::Routine GameViewController1::Blend(Transform* blender, Transform* on) {
    co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(on, r, true, true); });
    PlayParticleByPath("Particles/StirSmall", Vector3());
    Loop("sound/blender");
    Sfx("sound/handle");
    Play(blenderAni.get(), "2work", true);
    auto* layer = RendererOf(Child(bowlTool, "Blender"));
    if (!layer) co_return;
    // This fade is the blending time: 5 seconds, after which the animation, particles and loop are
    // all switched back.
    co_await engine::tween::Fade(layer, 1, 5).Completed();
    Play(blenderAni.get(), "1standby", false);
    StopParticleByPath("Particles/StirSmall");
    StopLoop("sound/blender");
    co_await engine::OnCallback([&](engine::Resume r) { ToolDownTopAway(blender, r, 0.1f, true); });
    if (!bowlTool) co_return;
    // Not awaited: the bowl keeps growing for 2 seconds while the jump below plays.
    tween::Scale(bowlTool.get(), 1.1f, 2);
    co_await engine::OnCallback([&](engine::Resume r) { Jump(bowlTool.get(), r, true, 1.1f, 0.5f, 1, 0.5f); });
    Shake(bowlTool.get(), nullptr, 0.15f, 1);
    PlayAwardVo(false);
    PlayRandomBigParticle(Vector3());
    co_await engine::OnCallback([&](engine::Resume r) { NextStep(r, 0.3f); });
    AddADS();
    // The stage is hidden only once NextStep has resumed the routine, so the bowl stays in view
    // until then.
    Hide(stir.get());
    EggTubeStart();
}

// ---- cone machine ---------------------------------------------------------------------------

void GameViewController1::EggTubeStart() {
    // The cone stage uses its own backdrop frame and no belt, so both are changed before the
    // machine comes in.
    ShowFrame(backGround.get(), 1);
    Show(eggTube);
    if (conveyorAni) Hide(conveyorAni->transform());
    if (coneMachineAni) StartCoroutine(ConeMachineIn());
}

engine::Routine GameViewController1::ConeMachineIn() {
    co_await engine::OnCallback([&](engine::Resume r) { ObsDomoveInAndWait(coneMachineAni->transform(), r, 0.2f, true); });
    if (!creamTool) co_return;
    co_await engine::OnCallback([&](engine::Resume r) { ToolJumpIn(creamTool.get(), r, 0.1f); });
    // The routine ends with the hand hint. The stage goes on when the player drags the tool to the
    // machine and OnCreamToolHover is called.
    ShowMoveHand(creamTool.get(), Child(coneMachineAni->transform(), "On"), 0.5f);
}

void GameViewController1::OnCreamToolHover(CollisionTriggerTool* tool) {
    // The first hover switches dragging off; later reports of the same drag are ignored.
    if (!tool || !tool->drager() || !tool->drager()->canDrag() || !coneMachineAni) return;
    HideMoveHand();
    tool->SetDragEnable(false);
    Transform* t = tool->transform();
    tween::Rotate(t, Vector3(0, 0, 0), 0.5f);
    Transform* on = Child(coneMachineAni->transform(), "On");
    // Aims 2.5 units above the machine's mouth, or above the machine itself when it has no "On"
    // node.
    const Vector3 above = (on ? on->position() : coneMachineAni->transform()->position()) + Vector3(0, 2.5f, 0);
    StartCoroutine(BatterIntoTheMachine(engine::Ref<CollisionTriggerTool>(tool), above));
}

// Pours the batter, sends the tool away and lowers the machine before the first cone. The tool is
// held by Ref and checked again after the waits, as it may be gone by then.
engine::Routine GameViewController1::BatterIntoTheMachine(engine::Ref<CollisionTriggerTool> tool, Vector3 above) {
    co_await tween::Move(tool->transform(), above, 0.8f).Completed();
    if (!tool) co_return;
    // Three relative swings of 0.9 seconds go left, back and left again. They take 2.7 seconds, so
    // they are over before the 3 second wait below ends.
    tween::MoveX(tool->transform(), -0.9f, 0.9f).SetRelative().SetLoops(3, engine::LoopType::Yoyo);
    PlayPs(Child(tool->transform(), "P"));
    co_await engine::Seconds(3);
    if (!tool) co_return;
    PlayAwardVo(false);
    PlayRandomSmallParticle(Vector3());
    tool->StopSounds();
    co_await engine::OnCallback([&](engine::Resume r) { ToolJumpAway(tool->transform(), r, 0.3f); });
    Sfx("sound/machine");
    co_await tween::LocalMoveY(coneMachineAni->transform(), -1, 2.5f).SetEase(Ease::OutBack).Completed();
    if (!coneClip) co_return;
    // Passes no callback, so the clip comes in while the voice plays and the handle is already
    // being prepared for its tap.
    ObsDomoveInAndWait(coneClip.get(), nullptr, 0.2f, true);
    Sfx("vocal/30");
    EggTubeConeMachine();
}

// Sets up the wait for one tap. It runs once for each cone, first from BatterIntoTheMachine and
// then from the end of BakeCone.
void GameViewController1::EggTubeConeMachine() {
    if (!coneMachineAni) return;
    Transform* on = Child(coneMachineAni->transform(), "On");
    if (!on) return;
    // The handle takes taps, not a held press: while it waits it beats the tap.
    if (!coneMouthRestKept) {
        // Taken on the first call alone, before any beat has moved the mouth. Reading it again
        // later could take a dipped scale for the resting one, and the mouth would shrink from
        // cone to cone.
        coneMouthRest = on->localScale();
        coneMouthRestKept = true;
    }
    if (Transform* rings = Child(on, "Rings")) {
        Show(rings);
        StopTapBeat(on, rings);
        const Vector3 rest = coneMouthRest;
        auto beat = tween::NewSequence();
        for (int i = 0; i < rings->childCount(); ++i) {
            Transform* ring = rings->GetChild(i);
            if (i > 0) beat.AppendInterval(kTapGap);
            // The start scale is set inside the sequence, so it is applied again on each repeat;
            // the ring would otherwise begin the next round at its end size.
            beat.AppendCallback([ring] {
                ring->localScale(Vector3(kTapRingStart, kTapRingStart, 1));
                ring->gameObject()->SetActive(true);
            });
            beat.Append(tween::Scale(ring, kTapRingEnd, kTapPop).SetEase(Ease::OutQuad));
            // Two yoyo halves of 0.1 seconds, down and up, fill exactly the 0.2 seconds of the
            // ring's pop.
            beat.Join(tween::Scale(on, Vector3(rest.x * kTapDip, rest.y * kTapDip, rest.z), kTapPop / 2)
                          .SetLoops(2, engine::LoopType::Yoyo));
            beat.AppendCallback([ring] { ring->gameObject()->SetActive(false); });
        }
        // The beat repeats without end, so it is given the rings' object as its target. That is
        // the handle StopTapBeat uses to kill it.
        beat.AppendInterval(kTapRest).SetLoops(-1, engine::LoopType::Restart).SetTarget(rings->gameObject());
    }
    StartCoroutine(BakeCone(on));
}

// Kills the sequence before hiding the rings, as one of its callbacks could otherwise switch a
// ring on again. A kill can catch the mouth in mid-dip, so its rest scale is put back last.
void GameViewController1::StopTapBeat(Transform* on, Transform* rings) {
    tween::Kill(rings->gameObject());
    for (int i = 0; i < rings->childCount(); ++i) {
        Transform* ring = rings->GetChild(i);
        tween::Kill(ring->gameObject());
        ring->gameObject()->SetActive(false);
    }
    tween::Kill(on->gameObject());
    if (coneMouthRestKept) on->localScale(coneMouthRest);
}

// Bakes one cone per tap. After the first and second it empties the clip and calls
// EggTubeConeMachine for the next wait; after the third it leaves for the milk stage.
engine::Routine GameViewController1::BakeCone(Transform* on) {
    co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(on, r, false); });
    if (Transform* rings = Child(on, "Rings")) {
        StopTapBeat(on, rings);
        Hide(rings);
    }
    Sfx("sound/handle");
    co_await engine::OnCallback([&](engine::Resume r) { Play(coneMachineAni.get(), "2work", r); });
    Transform* cone = Child(coneClip, "Cone");
    if (!cone) co_return;
    Show(cone);
    // The cones baked so far stand in a row beside the machine ("Made/1".."3",
    // where the stage has them): each tap on the handle shows one more.
    if (Transform* made = Child(eggTube.get(), "Made")) Show(Child(made, std::to_string(eggTubeCount)));
    PlayRandomPosSmallParticle(cone->position());
    PlayAwardVo2Count();
    // The count picks the sound: the second cone plays "sound/cone2".
    Sfx("sound/cone" + std::to_string(eggTubeCount));
    co_await engine::OnCallback([&](engine::Resume r) { Shake(cone, r, 0.15f, 1); });
    if (eggTubeCount == 3) {
        // The last cone has joined the row: none is left behind under the machine.
        Hide(cone);
        PlayRandomSmallParticle(Vector3());
        co_await engine::OnCallback([&](engine::Resume r) { NextStep(r, 0.3f); });
        Hide(eggTube.get());
        AddMilkStart();
        co_return;
    }
    ++eggTubeCount;
    if (!coneClip) co_return;
    co_await tween::LocalMoveX(coneClip.get(), 10, 0.9f).Completed();
    // The cone is hidden at the far end of the slide, so the clip returns empty for the next one.
    Hide(cone);
    co_await tween::LocalMoveX(coneClip.get(), 4, 0.9f).SetEase(Ease::OutBack).Completed();
    EggTubeConeMachine();
}

}  // namespace game::Level2
