// Packing, the first stage of the finale: three copies of the product ride in on
// the conveyor and are slid into the package one by one; the package closes and
// hops, and the Next tap hands over to the recipe's box and tape decoration.
// The cup recipes present their packed cups with BoxShowBlack instead.
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/gameview/GameViewShared.h"
#include "game/services/AudioManager.h"
#include "game/tools/SpriteDrag.h"

namespace game {

using namespace viewshared;

namespace {

void SetRenderer(Transform* t, bool on) {
    if (!t) return;
    if (auto* sr = t->gameObject()->GetComponent<engine::SpriteRenderer>()) sr->enabled(on);
}

engine::SkeletonComponent* SkeletonOf(Transform* t) {
    return t ? t->gameObject()->GetComponent<engine::SkeletonComponent>() : nullptr;
}

}  // namespace

void BaseGameViewController::PackageStart(Transform* tran, Transform* parent, Action callback) {
    if (!tran || !parent || !package) {
        engine::Debug::LogWarning("PackageStart: no product, copy parent or package");
        return;
    }
    engine::Debug::Log("PackageStart " + tran->gameObject()->name() + " " + parent->gameObject()->name());
    for (int i = 1; i <= 3; ++i) {
        engine::GameObject* copy = engine::Instantiate(tran->gameObject(), parent, false);
        copy->name(std::to_string(i));
        // Riding in, a copy cannot be touched: its pass arms its collider again.
        for (auto* c : copy->GetComponentsInChildren<engine::Collider2D>()) c->enabled(false);
    }
    StartCoroutine(PackageIn(parent, std::move(callback)));
}

engine::Routine BaseGameViewController::PackageIn(engine::Ref<Transform> parent, Action callback) {
    co_await engine::OnCallback([&](engine::Resume r) { ToolJumpIn(package.get(), r, 0.1f); });
    if (parent) PackageDrag(parent.get(), callback);
}

void BaseGameViewController::PackageDrag(Transform* parent, Action callback) {
    const int n = counterInt;
    Transform* copy = parent->Find(std::to_string(n));
    Transform* slot = package ? package->Find(std::to_string(n)) : nullptr;
    if (!copy || !slot) {
        engine::Debug::LogWarning("PackageDrag: no copy or package slot " + std::to_string(n));
        return;
    }
    StartCoroutine(PackagePass(parent, copy, slot, std::move(callback), n));
}

engine::Routine BaseGameViewController::PackagePass(engine::Ref<Transform> parent, engine::Ref<Transform> copy,
                                                     engine::Ref<Transform> slot, Action callback, int n) {
    ConveyorStar(0.1f);
    co_await tween::LocalMoveX(copy.get(), 0, 1.2f).Completed();
    if (!copy || !slot) co_return;
    ConveyorStop();
    // Let go beside the box, the copy rides back to its place on the belt, where
    // the hint hand picks it up again.
    const Vector3 onBelt = copy->position();
    for (bool in = false; !in;) {
        // The package takes the copy let go anywhere over it: the hint carries it
        // to the box drawn in the package's middle, the same place every pass.
        ShowMoveHand(copy.get(), package ? package.get() : slot.get(), 0.5f);
        co_await engine::OnCallback([&](engine::Resume r) { SpriteDownMethod(copy.get(), r); });
        if (!copy || !slot) co_return;
        HideMoveHand();
        Sfx("Vo/paper", 0.2f);
        co_await CarryToPackage(copy, &in);
        if (!copy || !slot) co_return;
        if (!in) co_await tween::Move(copy.get(), onBelt, 0.3f).Completed();
        if (!copy || !slot) co_return;
    }
    tween::Scale(copy.get(), 0.5f, 0.6f);
    co_await tween::Move(copy.get(), slot->position(), 0.6f).SetEase(Ease::InBack, 0.3f).Completed();
    if (!copy) co_return;
    Shake(copy.get(), nullptr, 0.15f, 1);
    Sfx("common/drop_pack");
    // Kept, the copy stays in its place in the box, so each drop shows: one, two,
    // then three in the box before it closes over them.
    if (!keepPackedCopies) copy->gameObject()->SetActive(false);
    if (n < 3) {
        counterInt = n + 1;
        if (parent) PackageDrag(parent.get(), callback);
        co_return;
    }
    Transform* pack = package.get();
    if (!pack) co_return;
    for (int k = 1; k <= 3; ++k)
        if (Transform* packed = parent ? parent->Find(std::to_string(k)) : nullptr) packed->gameObject()->SetActive(false);
    if (Transform* closed = pack->Find("PackageClose")) closed->gameObject()->SetActive(true);
    SetRenderer(pack->Find("PackageMask"), false);
    SetRenderer(pack, false);
    co_await tween::LocalMoveX(pack, 0, 0.3f).Completed();
    if (!package) co_return;
    PlayAwardVo(false);
    PlayDefaultParticleByPath("Daizi", package->position());
    // A DoubleJump without an action offers no Next; the tap must still reach `callback`.
    DoubleJump(package.get(), callback ? callback : Action([] {}));
}

engine::Routine BaseGameViewController::CarryToPackage(engine::Ref<Transform> copy, bool* in) {
    // The copy follows the finger, holding the point where it was grabbed, until the
    // finger lets go or has brought it over the package from outside. A copy that
    // stops on the belt in front of the package stays on the finger until it is
    // let go, so it can still be carried off the package and let go beside it.
    *in = false;
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !copy) co_return;
    auto finger = [cam](float depth) {
        const Vector3 m = engine::Input::mousePosition();
        return cam->ScreenToWorldPoint({m.x, m.y, depth});
    };
    const float depth = cam->WorldToScreenPoint(copy->position()).z;
    const Vector3 start = copy->position();
    const Vector3 grab = start - finger(depth);
    bool outside = !OverDrawnBox(package.get(), copy.get());
    while (engine::Input::GetMouseButton(0)) {
        const bool over = OverDrawnBox(package.get(), copy.get());
        if (over && outside) {
            *in = true;
            co_return;
        }
        outside = outside || !over;
        co_await engine::NextFrame();
        if (!copy) co_return;
        if (!engine::Input::GetMouseButton(0)) break;
        const Vector3 to = finger(depth) + grab;
        copy->position({to.x, to.y, copy->position().z});
    }
    // A tap, the copy barely moved, sends it in as well; carried away and let go
    // beside the package, it is not in.
    constexpr float kTapSlack = 0.3f;
    if (copy && !*in)
        *in = OverDrawnBox(package.get(), copy.get()) || (copy->position() - start).magnitude() < kTapSlack;
}

void BaseGameViewController::CarryCupToPackage(SpriteDrag* drag, Transform* box,
                                               std::function<void(engine::GameObject*)> in) {
    if (!drag || !box) return;
    drag->releaseAutoBack = false;
    drag->OnDragAction.AddListener(engine::Bound(this, [](SpriteDrag* d) {
        if (Transform* t = d ? d->transform() : nullptr) t->position(d->m_currentPosition);
    }));
    engine::Ref<Transform> pack = box;
    drag->OnEndDragAction.AddListener(engine::Bound(this, [pack, in = std::move(in)](SpriteDrag* d) {
        if (!d || !pack) return;
        if (OverDrawnBox(pack.get(), d->transform())) in(d->gameObject());
        else d->BackPosition(BaseDrag::DragBackEffect::TweenPosition, 0.3f);
    }));
}

bool BaseGameViewController::OverDrawnBox(const Transform* box, const Transform* item) {
    auto* drawn = box ? box->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!drawn || !item) return false;
    const engine::Bounds b = drawn->bounds();
    auto over = [&b](Vector3 at) {
        return at.x >= b.min().x && at.x <= b.max().x && at.y >= b.min().y && at.y <= b.max().y;
    };
    if (over(item->position())) return true;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    const Vector3 m = engine::Input::mousePosition();
    return over(cam->ScreenToWorldPoint({m.x, m.y, cam->WorldToScreenPoint(item->position()).z}));
}

void BaseGameViewController::DecPackage() {
    Transform* d = dec.get();
    boxAni = SkeletonOf(d ? d->Find("Box") : nullptr);
    tapeAni = SkeletonOf(d ? d->Find("Tape") : nullptr);
    if (conveyorAni) conveyorAni->gameObject()->SetActive(false);
    if (!package) {
        engine::Debug::LogWarning("DecPackage: the stage has no Package");
        return;
    }
    package->gameObject()->SetActive(true);
    tween::LocalMove(package.get(), Vector3(0, -1.5f, 0), 0).OnComplete(engine::Bound(this, [this] {
        Sfx("vocal/21");
        GamePageManager* page = GamePageManager::gamePageInstance();
        if (BaseGameUIController* ui = page ? page->baseGameUIController.get() : nullptr) ui->ShowBottomSecondBar(bi);
    }));
}

void BaseGameViewController::BoxShowBlack() {
    Transform* d = dec.get();
    Transform* black = d ? d->Find("BlackBG") : nullptr;
    Transform* pack = d ? d->Find("Package") : nullptr;
    if (!black || !pack) {
        engine::Debug::LogWarning("BoxShowBlack: the decoration root has no BlackBG or Package");
        return;
    }
    black->gameObject()->SetActive(true);
    engine::Ref<Transform> rpack = pack;
    tween::LocalMove(pack, Vector3(0, -2, -1), 0.9f).OnComplete(engine::Bound(this, [this, rpack] {
        if (!rpack) return;
        PlayRandomMagic();
        Jump(rpack.get(), engine::Bound(this, [this, rpack] {
            if (!rpack) return;
            Shake(rpack.get(), nullptr, 0.15f, 1);
            PlayAwardVo(false);
        }), true, 1.1f, 0.5f, 1, 0.5f);
    }));
}

}  // namespace game
