// Sugar cane: the machete fells the cane in three cuts, the three sticks are
// chopped into pieces on a pile, and three pieces go through the cane press
// into the sugar tray; the cooking follows at once.
#include <algorithm>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "game/levels/level1/icepops/IcePopShared.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/CollisionTriggerTool.h"
#include "game/tools/TouchComponents.h"

namespace Level1 {

using namespace icepop;

namespace {
Transform* CutMark(Transform* piece) { return piece && piece->childCount() > 0 ? piece->GetChild(0) : nullptr; }
// The cut marks of a stick's first two pieces: drawn only while the stick lies
// on the block to be cut, so the sticks waiting their turn stay plain.
void ShowCutMarks(Transform* stick, bool on) {
    for (int k = 0; stick && k < 2 && k < stick->childCount(); ++k)
        if (Transform* mark = CutMark(stick->GetChild(k))) mark->gameObject()->SetActive(on);
}
// The machete cuts as it is drawn across the standing cane: its hint slices to
// and fro from one side of the stalk clear to the other.
const Vector3 kSawStroke{1.0f, 0, 0};
// A cutting tool's hint saws this many times, each quarter stroke this long:
// slow enough that a child follows the knife going to and fro, not a blur.
constexpr int kHintStrokes = 4;
constexpr float kHintQuarterStroke = 0.4f;
constexpr int kHoversPerCut = 20;

// The cut being made at `target` grows into the stalk with each hover, from the
// side the blade comes in (the machete's tile is to the right), so the work
// shows as it happens; the cane's own notch takes its place once it is cut.
void GrowCut(Transform* target, int hoversIntoCut) {
    Transform* cut = Child(target, "Cut");
    if (!cut) return;
    Show(cut);
    const float f = std::clamp(float(hoversIntoCut) / float(kHoversPerCut), 0.0f, 1.0f);
    const Vector3 s = cut->localScale();
    cut->localScale({f, s.y, s.z});
    engine::SpriteRenderer* r = Renderer(cut);
    const float width = r && r->sprite() ? r->sprite()->bounds().size().x : 0.0f;
    const Vector3 p = cut->localPosition();
    cut->localPosition({(1 - f) * width / 2, p.y, p.z});
}
}  // namespace

void GameViewController::HarvestStart() {
    Show(harvest.get());
    Show(TransformOf(sugarcaneAni.get()));
    counterInt = 2;
    counterHover = 0;
    Sfx("vocal/5");
    ToolJumpIn(macheteTool.get(), engine::Bound(this, [this] { ShowMacheteHintAtCut(); }), 0.1f);
    engine::Ref<Transform> machete = macheteTool.get();
    CanvasToolAddListenerStartAndEnd(
        macheteTool.get(),
        [machete] {
            if (!machete) return;
            tween::LocalRotate(machete.get(), {0, 0, -15}, 0.2f).SetLoops(-1, engine::LoopType::Yoyo);
        },
        [machete] {
            if (machete) tween::Kill(machete.get());
        });
    // The machete let go with the cane still standing (dropped on the cane with
    // no cut made, or let go partway through one): the hint shows again at once,
    // as the knife lands back on its tile, carrying it onto the cut being made and
    // sawing there, so a child who dropped it or stopped sees what is left to do.
    RubHandOnRelease(macheteTool.get(), [this] { return counterHover >= 3 * kHoversPerCut; },
                     [this] { ShowMacheteHintAtCut(); }, kToolBackHomeSeconds);
}

void GameViewController::ShowMacheteHintAtCut() {
    Transform* target = Child(TransformOf(sugarcaneAni.get()), std::to_string(counterInt));
    if (target && target->gameObject()->activeInHierarchy()) ShowMacheteHint(target->position());
}

void GameViewController::OnMacheteToolHover(game::CollisionTriggerTool* c) {
    ++counterHover;
    HideMoveHand();
    if (!c) return;
    if (counterHover < 3 * kHoversPerCut)
        if (engine::Collider2D* target = c->currentCollider())
            GrowCut(target->transform(), counterHover - (counterInt - 2) * kHoversPerCut);
    if (counterHover == 20 || counterHover == 40) {
        MacheteToolHover(c);
        return;
    }
    if (counterHover != 60) return;
    if (engine::Collider2D* target = c->currentCollider()) Hide(Child(target->transform(), "Cut"));
    Skeletons::PlayAnimation(sugarcaneAni.get(), std::to_string(counterInt) + "work", false);
    if (engine::Collider2D* target = c->currentCollider()) PlayDefaultParticleByPath("SuiMo", target->transform()->position());
    c->SetDragEnable(false);
    c->StopSounds();
    Sfx("common/drop_Harvest");
    StartCoroutine(CaneFalls());
}

// The machete leaves, the cut cane falls, and the Next button leads to the sticks.
engine::Routine GameViewController::CaneFalls() {
    co_await engine::OnCallback([&](engine::Resume r) { ToolJumpAway(macheteTool.get(), r, 0.3f); });
    Sfx("common/longaward3", 0.6f);
    co_await engine::OnCallback([&](engine::Resume r) { Skeletons::PlayAnimation(sugarcaneAni.get(), "5work", r); });
    PlayDefaultParticleByPath("Ganzhe", {0, -1, 0});
    NextStep(engine::Bound(this, [this] {
        Hide(TransformOf(sugarcaneAni.get()));
        counterInt = 1;
        Show(stick.get());
        for (int n = 1; n <= 3; ++n) ShowCutMarks(Child(stick.get(), "Stick" + std::to_string(n)), false);
        Sfx("vocal/6");
        CarryMacheteStart();
    }), 0.3f);
}

void GameViewController::MacheteToolHover(game::CollisionTriggerTool* c) {
    Sfx("common/drop_Harvest");
    Skeletons::PlayAnimation(sugarcaneAni.get(), std::to_string(counterInt) + "work", false);
    ++counterInt;
    if (engine::Collider2D* target = c->currentCollider()) PlayDefaultParticleByPath("SuiMo", target->transform()->position());
    c->RemoveCurrentCollider(nullptr, true);
    Transform* next = Child(TransformOf(sugarcaneAni.get()), std::to_string(counterInt));
    if (!next) return;
    if (auto* col = next->gameObject()->GetComponent<engine::Collider2D>()) c->AddCollider(col);
    ShowMacheteHint(next->position());
}

// The hint hand carries a knife like the one in the tile from the tile onto the
// cane and saws with it there, the blade's edge on the cut: a child sees the
// knife being used, not a bare hand beside the stalk.
void GameViewController::ShowMacheteHint(Vector3 target) {
    ShowToolHint(macheteTool.get(), macheteHint.get(), target, kSawStroke);
}

void GameViewController::ShowToolHint(Transform* tool, Transform* picture, Vector3 target, Vector3 stroke) {
    if (!tool) return;
    // The hand holds the tool by its middle; the to-and-fro sign lies on the cut.
    const Vector3 hand = ToolAt(tool, target);
    ShowRubHand(tool, hand, 0.5f, stroke, kHintStrokes, kHintQuarterStroke, picture, Vector3(target.x - hand.x, target.y - hand.y, 0));
}

void GameViewController::CarryMacheteStart() {
    Transform* s = Child(stick.get(), "Stick" + std::to_string(counterInt));
    if (!s) return;
    StartCoroutine(ChopStick(s));
}

// Stick `counterInt` is carried onto the block by a touch; a touch on each of
// its two cut marks sends its piece onto the pile, the last piece following;
// after the third stick the pile goes to the press.
engine::Routine GameViewController::ChopStick(engine::Ref<Transform> s) {
    // The hand carries a picture of the stick onto the block, so what moves
    // and where it goes read at once.
    ShowMoveHand(s->position(), Vector3(0, 0, 0), 0.5f, Child(stick.get(), "StickHint"));
    co_await engine::OnCallback([&](engine::Resume r) { SpriteDownMethod(s.get(), r); });
    if (!s) co_return;
    HideMoveHand();
    co_await tween::Jump(s.get(), {0, 0, s->position().z}, 0.5f, 1, 0.6f).Completed();
    if (!s) co_return;
    Shake(s.get(), nullptr, 0.15f, 1);
    // On the block the stick is its three pieces alone: its own whole picture
    // under them would be left behind as a bare strip where each piece comes off.
    if (engine::SpriteRenderer* whole = Renderer(s.get())) whole->enabled(false);
    ShowCutMarks(s.get(), true);
    Show(pile.get());
    if (s->childCount() < 3) co_return;
    for (int k = 0; k < 2; ++k) {
        Transform* piece = s->GetChild(k);
        if (k == 1) engine::Debug::Log(piece->gameObject()->name());
        Transform* mark = CutMark(piece);
        if (!mark) co_return;
        ShowMoveHand(mark->position() + Vector3(0.5f, 0.5f, 0), mark->position() + Vector3(0.5f, -0.5f, 0), 0.5f);
        engine::Ref<Transform> rp = piece, rmark = mark;
        co_await engine::OnCallback([&](engine::Resume r) { SpriteDownMethod(mark, r); });
        if (!rp || !rmark) co_return;
        HideMoveHand();
        Sfx("common/peel");
        PlayParticleByPath("Particles/Cut_P", rmark->position() + Vector3(0, 0.5f, 0));
        engine::Ref<Transform> place = Child(pile.get(), rp->gameObject()->name());
        if (!place) co_return;
        co_await tween::Jump(rp.get(), place->position(), 0.5f, 1, 0.3f).Completed();
        if (!rp || !place || !s) co_return;
        Hide(rp.get());
        Show(place.get());
        if (k == 0) {
            co_await engine::OnCallback([&](engine::Resume r) { Shake(place.get(), r, 0.15f, 1); });
            PlayAwardVoCount(3);
            ++stickSmallCount;
            continue;
        }
        Shake(place.get(), nullptr, 0.15f, 1);
        PlayAwardVoCount(3);
        ++stickSmallCount;
        Transform* last = s->GetChild(2);
        Transform* lastPlace = Child(pile.get(), last->gameObject()->name());
        if (!lastPlace) co_return;
        co_await tween::Jump(last, lastPlace->position(), 0.5f, 1, 0.2f).SetDelay(0.2f).Completed();
        ++stickSmallCount;
        if (stickSmallCount < 9) {
            if (place) PlayDefaultParticleByPath("Ganzhexiao", place->position());
            ++counterInt;
            CarryMacheteStart();
            co_return;
        }
    }
    Hide(stick.get());
    co_await tween::Move(pile.get(), {0, 0, pile->position().z}, 0.6f).Completed();
    PlayDefaultParticleByPath("Ganzhe", {0, 0, 0});
    co_await engine::OnCallback([&](engine::Resume r) { HopTwice(pile.get(), r); });
    DisplayBackGround(2);
    const Vector3 p = pile->localPosition();
    pile->localPosition({p.x, 2.5f, p.z});
    Sfx("vocal/7");
    MachineMacheteSugarStart();
}

void GameViewController::MachineMacheteSugarStart() {
    counterInt = 1;
    Transform* press = TransformOf(machineSugarAni.get());
    Show(press);
    ShowMoveHand(pile->position(), press->position() + Vector3(0, 1.2f, 0), 0.5f);
    ObsDomoveInAndWait(salver.get(), nullptr, 0.2f, true);
    for (int i = 0; i < pile->childCount(); ++i) {
        Transform* piece = pile->GetChild(i);
        engine::GameObject* g = piece->gameObject();
        if (!g->GetComponent<engine::Collider2D>()) g->AddComponent<engine::BoxCollider2D>();
        if (!g->GetComponent<game::SpriteTouch>()) g->AddComponent<game::SpriteTouch>()->layerMask = 1;
        StartCoroutine(FeedThePress(piece));
    }
}

// A touch on a piece of the pile sends it into the press, which then waits for
// its button.
engine::Routine GameViewController::FeedThePress(engine::Ref<Transform> piece) {
    co_await engine::OnCallback([&](engine::Resume r) { SpriteDownMethod(piece.get(), r); });
    if (!piece) co_return;
    HideMoveHand();
    Sfx("common/drag", 0.5f);
    for (int k = 0; k < pile->childCount(); ++k) SetCollider(pile->GetChild(k), false);
    // Each feed takes a third of the pile, so the pile is used up by the third:
    // the touched piece and as many others as the feeds left call for.
    std::vector<engine::Ref<Transform>> load{piece};
    int shown = 0;
    for (int k = 0; k < pile->childCount(); ++k)
        if (pile->GetChild(k)->gameObject()->activeSelf()) ++shown;
    const int feedsLeft = std::max(1, 4 - counterInt);
    const int take = std::max(1, (shown + feedsLeft - 1) / feedsLeft);
    for (int k = 0; k < pile->childCount() && static_cast<int>(load.size()) < take; ++k) {
        Transform* other = pile->GetChild(k);
        if (other != piece.get() && other->gameObject()->activeSelf()) load.emplace_back(other);
    }
    // The handful rides under the finger while it stays down, and goes into the
    // press when it lets go.
    if (engine::Camera* cam = engine::Camera::main()) {
        std::vector<Vector3> offsets;
        const Vector3 press = cam->ScreenToWorldPoint(engine::Input::mousePosition());
        for (auto& t : load) offsets.push_back(t->position() - Vector3(press.x, press.y, t->position().z));
        while (piece && engine::Input::GetMouseButton(0)) {
            const Vector3 at = cam->ScreenToWorldPoint(engine::Input::mousePosition());
            for (size_t i = 0; i < load.size(); ++i)
                if (load[i]) load[i]->position({at.x + offsets[i].x, at.y + offsets[i].y, load[i]->position().z});
            co_await engine::NextFrame();
        }
    }
    if (!piece) co_return;
    const Vector3 into = TransformOf(machineSugarAni.get())->position();
    for (size_t i = 1; i < load.size(); ++i)
        if (load[i]) tween::Jump(load[i].get(), into, 1, 1, 0.6f);
    co_await tween::Jump(piece.get(), into, 1, 1, 0.6f).Completed();
    if (!piece) co_return;
    for (auto& t : load)
        if (t) Hide(t.get());
    Skeletons::PlayAnimation(machineSugarAni.get(), "3standby", false);
    MachineMacheteSugarWork();
}

void GameViewController::MachineMacheteSugarWork() { StartCoroutine(RunThePress()); }

// A tap on the press's button presses the piece into sugar on the tray; after
// the third the press and pile leave and the tray comes to the middle.
engine::Routine GameViewController::RunThePress() {
    Transform* press = TransformOf(machineSugarAni.get());
    co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(Child(press, "On"), r, true, false); });
    Sfx("common/handle");
    engine::SkeletonComponent* m = machineSugarAni.get();
    m->timeScale = 0.8f;
    if (auto* ps = Child(TransformOf(m), "P")) ps->gameObject()->GetComponent<engine::ParticleSystem>()->Play();
    Loop("common/add_powder");
    Skeletons::PlayAnimation(m, "2work", engine::Bound(this, [this] {
        if (auto* ps = Child(TransformOf(machineSugarAni.get()), "P"))
            ps->gameObject()->GetComponent<engine::ParticleSystem>()->Stop();
        StopLoop("common/add_powder");
        Skeletons::PlayAnimation(machineSugarAni.get(), "1standby", false);
    }));
    co_await tween::Scale(Child(salver.get(), "Sugar"), counterInt * 0.33f, 0.9f).Completed();
    PlayAwardVo(false);
    if (counterInt < 3) {
        ++counterInt;
        for (int k = 0; k < pile->childCount(); ++k) SetCollider(pile->GetChild(k), true);
        ShowMoveHand(pile->position(), TransformOf(machineSugarAni.get())->position() + Vector3(0, 1, 0), 0.5f);
        co_return;
    }
    ObMoveAway(pile.get(), 0.2f);
    co_await engine::OnCallback([&](engine::Resume r) { ObMoveAway(TransformOf(machineSugarAni.get()), 0.2f, r); });
    co_await tween::Move(salver.get(), {0, 0, salver->position().z}, 0.6f).Completed();
    auto* ps = Child(salver.get(), "P")->gameObject()->GetComponent<engine::ParticleSystem>();
    if (ps) ps->Play();
    PlayRandomMagic();
    co_await engine::OnCallback([&](engine::Resume r) { HopTwice(salver.get(), r); });
    auto* p2 = Child(salver.get(), "P")->gameObject()->GetComponent<engine::ParticleSystem>();
    if (p2) p2->Stop();
    Hide(harvest.get());
    AddToStart();
}

}  // namespace Level1
