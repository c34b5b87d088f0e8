// Packing, the first stage of the finale: three copies of the product ride in on
// the conveyor and are slid into the package one by one; the package closes and
// hops, and the Next tap hands over to the recipe's box and tape decoration.
// The cup recipes present their packed cups with BoxShowBlack instead.
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/gameview/GameViewShared.h"
#include "game/services/AudioManager.h"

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
    engine::Ref<BaseGameViewController> self = this;
    engine::Ref<Transform> rparent = parent;
    ToolJumpIn(package.get(), [self, rparent, callback] {
        if (self && rparent) self->PackageDrag(rparent.get(), callback);
    }, 0.1f);
}

void BaseGameViewController::PackageDrag(Transform* parent, Action callback) {
    const int n = counterInt;
    Transform* copy = parent->Find(std::to_string(n));
    Transform* slot = package ? package->Find(std::to_string(n)) : nullptr;
    if (!copy || !slot) {
        engine::Debug::LogWarning("PackageDrag: no copy or package slot " + std::to_string(n));
        return;
    }
    ConveyorStar(0.1f);
    engine::Ref<BaseGameViewController> self = this;
    engine::Ref<Transform> rparent = parent;
    engine::Ref<Transform> rcopy = copy;
    engine::Ref<Transform> rslot = slot;
    tween::LocalMoveX(copy, 0, 1.2f).OnComplete([self, rparent, rcopy, rslot, callback, n] {
        if (!self || !rcopy || !rslot) return;
        self->ConveyorStop();
        self->SlideMethod(rcopy.get(), rslot.get(), [self, rparent, rcopy, callback, n] {
            if (!self) return;
            Sfx("common/drop_pack");
            if (rcopy) rcopy->gameObject()->SetActive(false);
            if (n < 3) {
                self->counterInt = n + 1;
                if (rparent) self->PackageDrag(rparent.get(), callback);
                return;
            }
            Transform* pack = self->package.get();
            if (!pack) return;
            if (Transform* closed = pack->Find("PackageClose")) closed->gameObject()->SetActive(true);
            SetRenderer(pack->Find("PackageMask"), false);
            SetRenderer(pack, false);
            tween::LocalMoveX(pack, 0, 0.3f).OnComplete([self, callback] {
                if (!self || !self->package) return;
                Transform* p = self->package.get();
                self->PlayAwardVo(false);
                self->PlayDefaultParticleByPath("Daizi", p->position());
                // A DoubleJump without an action offers no Next; the tap must still reach `callback`.
                self->DoubleJump(p, callback ? callback : Action([] {}));
            });
        }, true, 0.5f, false, true, "Vo/paper");
    });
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
    engine::Ref<BaseGameViewController> self = this;
    tween::LocalMove(package.get(), Vector3(0, -1.5f, 0), 0).OnComplete([self] {
        if (!self) return;
        Sfx("vocal/21");
        GamePageManager* page = GamePageManager::gamePageInstance();
        if (BaseGameUIController* ui = page ? page->baseGameUIController.get() : nullptr)
            ui->ShowBottomSecondBar(self->bi);
    });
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
    engine::Ref<BaseGameViewController> self = this;
    engine::Ref<Transform> rpack = pack;
    tween::LocalMove(pack, Vector3(0, -2, -1), 0.9f).OnComplete([self, rpack] {
        if (!self || !rpack) return;
        self->PlayRandomMagic();
        self->Jump(rpack.get(), [self, rpack] {
            if (!self || !rpack) return;
            self->Shake(rpack.get(), nullptr, 0.15f, 1);
            self->PlayAwardVo(false);
        }, true, 1.1f, 0.5f, 1, 0.5f);
    });
}

}  // namespace game
