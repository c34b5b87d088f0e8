// Moulds: the conveyor brings three moulds under the nozzle; each is filled by
// a press on the nozzle and slid off to the right.
#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/levels/level1/icepops/IcePopShared.h"

namespace Level1 {

using namespace icepop;

namespace {
Transform* Mould(Transform* moulds, int n) { return Child(moulds, std::to_string(n)); }
// How far the nozzle's knob slides to the right along its track (world units).
constexpr float kKnobTrack = 2.2f;
// The row of marks beside the belt counts the moulds sent on in this step: as
// each mould leaves, its mark lights up and gets a tick, so a child sliding
// three alike moulds away sees how many are done and how many are left.
void MarkMouldsDone(Transform* tally, int done) {
    for (int n = 1; tally && n <= 3; ++n) {
        Transform* mark = Child(tally, std::to_string(n));
        if (!mark) continue;
        if (engine::SpriteRenderer* r = Renderer(mark)) {
            engine::Color c = r->color();
            c.a = n <= done ? 1.0f : 0.35f;
            r->color(c);
        }
        if (Transform* tick = Child(mark, "Done")) tick->gameObject()->SetActive(n <= done);
    }
}
}  // namespace

void GameViewController::AddMould() {
    Show(addMould.get());
    Show(moulds.get());
    Show(TransformOf(conveyorAni.get()));
    counterInt = 1;
    ToolTopDownIn(TransformOf(juiceAni.get()), engine::Bound(this, [this] {
        Sfx("vocal/13");
        MouldAddJuice();
    }), 0.1f, 2, true);
    for (int n = 1; n <= 3; ++n) {
        Transform* m = Mould(moulds.get(), n);
        SetSprite(Child(m, "Juice"), Cached("Make1/Atlas_boxes/boxes_juice_" + numMix));
        SetSprite(Child(m, "Ice"), Cached("Make1/Atlas_boxes/boxes_ice_" + numMix));
    }
}

// Mould `counterInt` rides in on the belt to the middle; `arrived` runs with it
// and its number once the belt has stopped.
void GameViewController::MouldRidesIn(std::function<void(Transform* mould, int n)> arrived) {
    const int n = counterInt;
    Transform* m = Mould(moulds.get(), n);
    if (!m) return;
    ConveyorStar(0.1f);
    engine::Ref<Transform> rm = m;
    tween::LocalMoveX(m, 0, 1.5f).OnComplete(engine::Bound(this, [this, rm, n, arrived] {
        if (!rm) return;
        ConveyorStop();
        arrived(rm.get(), n);
    }));
}

void GameViewController::MouldAddJuice() {
    MouldRidesIn([this](Transform* m, int n) { StartCoroutine(JuiceInto(m, n)); });
}

// A press on the nozzle fills mould n with juice; the child then slides it away.
engine::Routine GameViewController::JuiceInto(engine::Ref<Transform> mould, int n) {
    Transform* on = Child(TransformOf(juiceAni.get()), "On");
    ShowMoveHand(on->position() - Vector3(0.2f, 0, 0), on->position() + Vector3(2.2f, 0, 0), 0.5f);
    co_await engine::OnCallback([&](engine::Resume r) { SpriteDownMethod(on, r); });
    if (!mould) co_return;
    HideMoveHand();
    StartCoroutine(KnobFollowsFinger(on));
    Transform* nozzle = TransformOf(juiceAni.get());
    if (auto* p = Child(nozzle, "P"))
        if (auto* ps = p->gameObject()->GetComponent<engine::ParticleSystem>()) ps->Play();
    Sfx("common/stir2");
    Skeletons::PlayAnimation(juiceAni.get(), "2work", engine::Bound(this, [this] {
        Skeletons::PlayAnimation(juiceAni.get(), "1standby", false);
    }));
    co_await tween::Scale(Child(mould.get(), "Juice"), 1, 1).Completed();
    if (!mould) co_return;
    if (auto* p = Child(TransformOf(juiceAni.get()), "P"))
        if (auto* ps = p->gameObject()->GetComponent<engine::ParticleSystem>()) ps->Stop();
    if (n > 1) PlayAwardVo(false);
    PlayDefaultParticleByPath("WuCai", mould->position());
    SlideBox(moulds.get(), engine::Bound(this, [this] { MouldAddJuice(); }), engine::Bound(this, [this] {
        Hide(TransformOf(conveyorAni.get()));
        Hide(TransformOf(juiceAni.get()));
        FruitStart();
    }));
}

// The nozzle's knob slides along its track under the finger that pressed it,
// as far as the hint shows, and springs back when let go: the child sees the
// slide take while the mould fills.
engine::Routine GameViewController::KnobFollowsFinger(engine::Ref<Transform> knob) {
    engine::Camera* cam = engine::Camera::main();
    if (!knob || !cam || !knob->parent()) co_return;
    const Vector3 rest = knob->localPosition();
    const float pressX = cam->ScreenToWorldPoint(engine::Input::mousePosition()).x;
    const float perUnit = std::max(1e-4f, std::fabs(knob->parent()->lossyScale().x));
    while (knob && engine::Input::GetMouseButton(0)) {
        const float dx = cam->ScreenToWorldPoint(engine::Input::mousePosition()).x - pressX;
        knob->localPosition({rest.x + std::clamp(dx, 0.0f, kKnobTrack) / perUnit, rest.y, rest.z});
        co_await engine::NextFrame();
    }
    if (knob) tween::LocalMove(knob.get(), rest, 0.2f).SetEase(engine::Ease::OutBack);
}

void GameViewController::SlideBox(Transform* trans, Action action, Action callback) {
    Transform* item = Child(trans, std::to_string(counterInt));
    if (!item) return;
    StartCoroutine(SlideAway(item, std::move(action), std::move(callback)));
}

// A touch on `item` slides it off to the right; then the next turn's `action`,
// or after the third the Next button, whose tap runs `callback`.
engine::Routine GameViewController::SlideAway(engine::Ref<Transform> item, Action action, Action callback) {
    engine::Ref<Transform> tally = item->parent() && item->parent()->parent()
                                       ? Child(item->parent()->parent(), "MouldsDone")
                                       : nullptr;
    if (tally && counterInt == 1) {
        MarkMouldsDone(tally.get(), 0);
        Show(tally.get());
    }
    // The hand shows the slide to the right on the drawn thing itself, so it
    // never points at the empty belt beside it.
    float reach = 1;
    if (engine::SpriteRenderer* r = Renderer(item.get()); r && r->sprite())
        reach = std::min(reach, 0.7f * r->bounds().extents.x);
    ShowMoveHand(item->position(), item->position() + Vector3(reach, 0, 0), 0.5f);
    co_await engine::OnCallback([&](engine::Resume r) { SpriteDownMethod(item.get(), r); });
    if (!item) co_return;
    HideMoveHand();
    Sfx("Vo/paper", 0.2f);
    co_await tween::LocalMoveX(item.get(), 5, 0.6f).SetEase(engine::Ease::InBack, 0.3f).Completed();
    if (!item) co_return;
    const Vector3 p = item->localPosition();
    item->localPosition({-5, p.y, p.z});
    if (tally) {
        MarkMouldsDone(tally.get(), counterInt);
        if (Transform* mark = Child(tally.get(), std::to_string(counterInt))) tween::PunchScale(mark, {0.12f, 0.12f, 0}, 0.5f);
    }
    if (counterInt < 3) {
        ++counterInt;
        Run(action);
    } else {
        // The full row stays until Next is tapped.
        NextStep(engine::Bound(this, [tally, callback] {
            if (tally) Hide(tally.get());
            Run(callback);
        }), 0.3f);
    }
}

}  // namespace Level1
