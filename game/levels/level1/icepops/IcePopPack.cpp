// Wrapping and sealing: each pop is put on the paper with the pop tool and
// wrapped by a tap; then each wrapped pop rides to the sealing machine, is slid
// under it, sealed by a tap and slid back onto the conveyor.
#include "game/levels/level1/icepops/IcePopShared.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/CollisionTriggerTool.h"

namespace Level1 {

using namespace icepop;

namespace {
void SetImage(Transform* t, engine::Sprite* s) {
    auto* img = t ? t->gameObject()->GetComponent<engine::Image>() : nullptr;
    if (!img) return;
    img->sprite(s);
    img->SetNativeSize();
}
// A point of `paper` left of `pop` (half-way between their left edges), level
// with the paper's middle; the paper's middle when either is not drawn.
Vector3 BesidePop(Transform* paper, Transform* pop) {
    engine::SpriteRenderer* p = Renderer(paper);
    engine::SpriteRenderer* q = Renderer(pop);
    if (!p || !p->sprite() || !q || !q->sprite()) return paper->position();
    const engine::Bounds a = p->bounds(), b = q->bounds();
    if (b.min().x <= a.min().x) return paper->position();
    return {(a.min().x + b.min().x) * 0.5f, a.center.y, paper->position().z};
}
}  // namespace

void GameViewController::PackStart() {
    LoadPackSprite();
    ObsDomoveInAndWait(pack.get(), nullptr, 0.2f, true);
    // The hint waits for the tool to land: both start outside the screen.
    ToolJumpIn(iceTool.get(), engine::Bound(this, [this] { ShowMoveHand(iceTool.get(), pack.get(), 0.5f); }), 0.1f);
}

void GameViewController::LoadPackSprite() {
    const int n = counterInt;
    engine::Sprite* body = Cached("Make1/Atlas_ice/ice_" + numMix);
    engine::Sprite* fr = Cached("Make1/Atlas_ice/ice_" + fruitArray[n]);
    engine::Sprite* st = Cached("Dec1/stick/1/Atlas_stick/" + stickArray[n]);
    SetSprite(Child(pack.get(), "Ice"), body);
    SetSprite(Child(pack.get(), "Ice/Fruit"), fr);
    SetSprite(Child(pack.get(), "Ice/Stick"), st);
    SetImage(iceTool.get(), body);
    SetImage(Child(iceTool.get(), "Fruit"), fr);
    SetImage(Child(iceTool.get(), "Stick"), st);
}

void GameViewController::OnIceToolHover(game::CollisionTriggerTool* c) {
    if (!c || !c->gameObject()->activeSelf()) return;
    Hide(c->transform());
    Show(Child(pack.get(), "Ice"));
    if (auto* d = c->drager()) d->BackPosition();
    Sfx("common/drop_fruit");
    Shake(Child(pack.get(), "Ice"), engine::Bound(this, [this] { PackPaper1(); }), 0.15f, 1);
}

void GameViewController::PackPaper1() { StartCoroutine(WrapOne(counterInt)); }

// A tap on the open paper wraps pop n; the wrapped pop moves away for the next,
// or after the third the Next button leads to the sealing.
engine::Routine GameViewController::WrapOne(int n) {
    if (n == 1) Sfx("vocal/17");
    Transform* paper1 = Child(pack.get(), "Paper1");
    if (!paper1) co_return;
    // The paper folds at a touch on it: the hint taps there, since a slide that
    // sets out beside the paper reads as a swipe and misses it. It taps the paper
    // beside the pop lying on it, where the paper itself is seen.
    ShowClickHand(BesidePop(paper1, Child(pack.get(), "Ice")));
    co_await engine::OnCallback([&](engine::Resume r) { SpriteDownMethod(paper1, r); });
    HideClickHand();
    Sfx("common/paper");
    Hide(Child(pack.get(), "Paper1"));
    Show(Child(pack.get(), "Paper2"));
    Show(Child(pack.get(), "Paper3"));
    co_await engine::OnCallback([&](engine::Resume r) { Shake(pack.get(), r, 0.15f, 1); });
    if (n < 3) {
        co_await engine::OnCallback([&](engine::Resume r) { ObMoveAway(pack.get(), 0, r); });
        PackReset();
        const Vector3 p = pack->position();
        pack->position({0, p.y, p.z});
        ++counterInt;
        PackStart();
        co_return;
    }
    PlayAwardVo(false);
    NextStep(engine::Bound(this, [this] {
        Child(pack.get(), "Ice")->localPosition({0, 0, -0.3f});
        Child(pack.get(), "Paper2")->localPosition({0, 0, -0.1f});
        Child(pack.get(), "Paper3")->localPosition({0, 0, -0.5f});
        pack->localPosition({-5, -2, -0.1f});
        pack->localScale({0.6f, 0.6f, 0.6f});
        SealStart();
    }), 0.3f);
}

void GameViewController::PackReset() {
    Show(Child(pack.get(), "Paper1"));
    Hide(Child(pack.get(), "Ice"));
    Hide(Child(pack.get(), "Paper2"));
    Hide(Child(pack.get(), "Paper3"));
}

void GameViewController::SealStart() {
    Hide(table.get());
    counterInt = 1;
    ObsDomoveInAndWait(TransformOf(sealAni.get()), engine::Bound(this, [this] {
        Sfx("vocal/18");
        SealPack();
    }), 0.2f, true);
}

void GameViewController::PackSealBefore() {
    const int n = counterInt;
    Show(Child(pack.get(), "Paper2"));
    Show(Child(pack.get(), "Paper3"));
    Hide(Child(pack.get(), "Paper4"));
    pack->localPosition({-5, -2, -0.1f});
    SetSprite(Child(pack.get(), "Ice/Fruit"), Cached("Make1/Atlas_ice/ice_" + fruitArray[n]));
    engine::Sprite* st = Cached("Dec1/stick/1/Atlas_stick/" + stickArray[n]);
    SetSprite(Child(pack.get(), "Ice/Stick"), st);
    SetSprite(Child(sellEat.get(), "Ice" + std::to_string(n) + "/Rod"), st);
}

void GameViewController::SealPack() { StartCoroutine(SealOne(counterInt)); }

// Pop n rides to the sealing machine, is slid under it, sealed by a tap on its
// button and slid back onto the conveyor, which carries it off; then the next
// pop, or after the third the Next button.
engine::Routine GameViewController::SealOne(int n) {
    PackSealBefore();
    ConveyorStar(0.1f);
    co_await tween::LocalMoveX(pack.get(), 0, 1.2f).Completed();
    ConveyorStop();
    co_await engine::OnCallback([&](engine::Resume r) {
        SlideMethod(pack.get(), Child(TransformOf(sealAni.get()), "Pos"), r, false, 0.5f, false, true, "common/drag");
    });
    co_await engine::OnCallback([&](engine::Resume r) {
        SpriteClickMethod(Child(TransformOf(sealAni.get()), "On"), r, true, false);
    });
    StartCoroutine(DelayCallBack(0.7f, engine::Bound(this, [this] { PackSealAfter(); })));
    co_await engine::OnCallback([&](engine::Resume r) { sealAni->Play("2work", 1, r); });
    sealAni->Play("1standby", -1);
    co_await engine::OnCallback([&](engine::Resume r) {
        SlideMethod(pack.get(), Child(TransformOf(conveyorAni.get()), "Pos"), r, false, 0.5f, false, true, "common/drag");
    });
    ConveyorStar(0.1f);
    co_await tween::LocalMoveX(pack.get(), 5, 0.9f).SetDelay(0.6f).Completed();
    ConveyorStop();
    if (n < 3) {
        ++counterInt;
        SealPack();
        co_return;
    }
    PlayAwardVo(false);
    NextStep(engine::Bound(this, [this] {
        AddADS();
        Hide(TransformOf(sealAni.get()));
        Hide(TransformOf(conveyorAni.get()));
        DecStart();
    }), 0.3f);
}

void GameViewController::PackSealAfter() {
    Sfx("common/machine_sticker");
    Hide(Child(pack.get(), "Paper2"));
    Hide(Child(pack.get(), "Paper3"));
    Show(Child(pack.get(), "Paper4"));
    Shake(pack.get(), engine::Bound(this, [this] {
        PlayRandomMagic();
        if (auto* p = Child(pack.get(), "P"))
            if (auto* ps = p->gameObject()->GetComponent<engine::ParticleSystem>()) ps->Play();
    }), 0.15f, 1);
}

}  // namespace Level1
