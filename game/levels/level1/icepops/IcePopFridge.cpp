// Freezing and unmoulding: the moulds go into the fridge, it freezes over, the
// hammer knocks three ice blocks off, and the frozen pops come out.
#include "game/gameview/Fridge.h"
#include "game/levels/level1/icepops/IcePopShared.h"

namespace Level1 {

using namespace icepop;

namespace {
game::Fridge* FridgeOf(Transform* t) { return t ? t->gameObject()->GetComponent<game::Fridge>() : nullptr; }

void FadeSprites(Transform* t, float alpha, float d) {
    if (!t) return;
    for (int i = 0; i < t->childCount(); ++i)
        if (auto* r = Renderer(t->GetChild(i))) engine::tween::Fade(r, alpha, d);
}

// The first mould whose collider is still on, inactive ones included.
Transform* FirstArmedMould(Transform* moulds) {
    for (engine::Collider2D* c : moulds->gameObject()->GetComponentsInChildren<engine::Collider2D>(true))
        if (c->enabled()) return c->transform();
    return nullptr;
}
}  // namespace

void GameViewController::FridgeStart() {
    Show(fridge.get());
    Show(moulds.get());
    counterInt = 1;
    ObsDomoveInAndWait(fridge.get(), engine::Bound(this, [this] {
        ShowClickHand(fridge.get());
        FridgeClose();
    }), 0.2f, true);
}

void GameViewController::FridgeClose() {
    game::Fridge* f = FridgeOf(fridge.get());
    if (!f) {
        engine::Debug::LogError("Level1: \"Fridge\" has no fridge component");
        return;
    }
    f->FridgeCloseOrOpen("Close", engine::Bound(this, [this] {
        HideClickHand();
        FridgeMould();
    }));
}

void GameViewController::FridgeMould() {
    MouldRidesIn([this](Transform* m, int n) { StartCoroutine(MouldIntoFridge(m, n)); });
}

// A touch on mould n carries it into its place in the fridge; then the next
// mould, or after the third the fridge opens to freeze them.
engine::Routine GameViewController::MouldIntoFridge(engine::Ref<Transform> mould, int n) {
    ShowMoveHand(mould.get(), fridge.get(), 0.5f);
    co_await engine::OnCallback([&](engine::Resume r) { SpriteDownMethod(mould.get(), r); });
    if (!mould) co_return;
    Transform* place = Child(fridge.get(), std::to_string(n));
    tween::Scale(mould.get(), 0.5f, 0.6f);
    co_await tween::Move(mould.get(), place->position(), 0.6f).SetEase(engine::Ease::InBack, 0.6f).Completed();
    HideMoveHand();
    PlayDefaultParticleByPath("Xuehua", Child(fridge.get(), std::to_string(n))->position());
    if (n != 2) PlayAwardVo(false);
    if (n == 3) {
        counterInt = 1;
        FridgeOpen();
    } else {
        counterInt = n + 1;
        FridgeMould();
    }
}

void GameViewController::FridgeOpen() {
    if (FridgeOf(fridge.get())) StartCoroutine(Freeze());
}

// The fridge works while its frost and the moulds' ice fade in; then the hammer
// comes in.
engine::Routine GameViewController::Freeze() {
    co_await engine::OnCallback([&](engine::Resume r) { FridgeOf(fridge.get())->FridgeCloseOrOpen("Open", r); });
    Sfx("vocal/16");
    FridgeOf(fridge.get())->StartWork();
    FadeSprites(Child(fridge.get(), "Ice"), 1, 3);
    for (int i = 0; i < moulds->childCount(); ++i)
        if (auto* r = Renderer(moulds->GetChild(i)->Find("Ice"))) engine::tween::Fade(r, 0.8f, 3);
    if (auto* white = Renderer(Child(fridge.get(), "White")))
        co_await engine::tween::Fade(white, 1, 3).Completed();
    else
        co_await engine::OnCallback([](engine::Resume r) { engine::tween::DelayedCall(3, r); });
    if (game::Fridge* f = FridgeOf(fridge.get())) f->StopWork();
    ObsDomoveInAndWait(TransformOf(hammerAni.get()), engine::Bound(this, [this] { UseHammer(); }), 0.2f, true);
}

void GameViewController::UseHammer() {
    Transform* on = Child(TransformOf(hammerAni.get()), "On");
    Transform* ice = Child(fridge.get(), "Ice");
    if (!on || !ice) return;
    StartCoroutine(KnockIceBlock(counterInt, on));
}

// A touch swings the hammer, and its blow knocks ice block n off the fridge's
// ice; after the third the hammer leaves and the fridge closes.
engine::Routine GameViewController::KnockIceBlock(int n, engine::Ref<Transform> on) {
    // A touch swings the hammer, so its hint is the tapping hand on it.
    ShowClickHand(on.get());
    co_await engine::OnCallback([&](engine::Resume r) { SpriteDownMethod(on.get(), r); });
    HideClickHand();
    Skeletons::PlayAnimation(hammerAni.get(), "2work", false);
    co_await engine::Seconds(0.7f);
    engine::Ref<Transform> ice = Child(fridge.get(), "Ice");
    Sfx("common/tossed");
    PlayDefaultParticleByPath("IceP", ice->position());
    tween::ShakeScale(ice.get(), 0.3f, 0.1f, 3, 45, true);
    tween::ShakePosition(ice.get(), 0.3f, 0.5f, 3, 45, false, true);
    co_await tween::ShakeRotation(ice.get(), 0.3f, 0.5f, 3, 45, true).Completed();
    if (!ice) co_return;
    Sfx("common/hitice");
    engine::Ref<Transform> block = Child(ice.get(), std::to_string(n));
    co_await tween::LocalMoveY(block.get(), block->localPosition().y - 1, 0.5f).SetEase(engine::Ease::InBack, 0.3f).Completed();
    Hide(block.get());
    if (n < 3) {
        counterInt = n + 1;
        UseHammer();
    } else {
        PlayAwardVo(false);
        ObMoveAway(TransformOf(hammerAni.get()), 0.2f, nullptr);
        FridgeClose2();
    }
}

void GameViewController::FridgeClose2() {
    counterInt = 1;
    game::Fridge* f = FridgeOf(fridge.get());
    if (!f) return;
    f->FridgeCloseOrOpen("Close", engine::Bound(this, [this] { ClickFridgaMould(); }));
}

void GameViewController::ClickFridgaMould() {
    for (int i = 0; i < moulds->childCount(); ++i) {
        engine::Ref<Transform> m = moulds->GetChild(i);
        SpriteDownMethod(m.get(), engine::Bound(this, [this, m] {
            if (!m) return;
            HideClickHand();
            const std::string name = m->gameObject()->name();
            tween::Scale(m.get(), 1, 0.5f);
            Sfx("common/place");
            tween::Jump(m.get(), Child(fridge.get(), "Pos/" + name)->position(), 0.8f, 1, 0.5f);
            Shake(Child(fridge.get(), name), nullptr, 0.15f, 1);
            if (counterInt > 2) {
                Show(Child(fridge.get(), "Black"));
                PlayAwardVo(false);
                PlayDefaultParticleByPath("Icepop", {0, 0, 0});
                NextStep(engine::Bound(this, [this] {
                    Hide(fridge.get());
                    Hide(moulds.get());
                    Hide(TransformOf(conveyorAni.get()));
                    counterInt = 1;
                    PackStart();
                    Show(pack.get());
                    Show(table.get());
                }), 0.3f);
            } else {
                ++counterInt;
                if (Transform* next = FirstArmedMould(moulds.get())) ShowClickHand(next);
            }
        }));
        if (Transform* first = FirstArmedMould(moulds.get())) ShowClickHand(first);
    }
}

}  // namespace Level1
