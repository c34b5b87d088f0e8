// Sticks: each filled mould comes in on the conveyor, the child picks a stick
// from the bottom bar, the stick flies into the mould, and the mould slides away.
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/flow/GamePageManager.h"
#include "game/levels/level1/icepops/IcePopShared.h"

namespace Level1 {

using namespace icepop;

void GameViewController::StickStart() {
    const int n = counterInt;
    bi = 2;
    Show(moulds.get());
    ConveyorStar(0.1f);
    m_stickMouldArrived = false;
    game::GamePageManager* page = game::GamePageManager::gamePageInstance();
    game::BaseGameUIController* ui = page ? page->baseGameUIController.get() : nullptr;
    if (ui && ui->bottomSecondBar)
        if (auto* bar = engine::ComponentCast<engine::RectTransform>(ui->bottomSecondBar->Find("ScrollBar")))
            bar->sizeDelta({700, 400});
    Transform* m = Child(moulds.get(), std::to_string(n));
    if (!m) return;
    tween::LocalMoveX(m, 0, 1.5f).OnComplete(engine::Bound(this, [this] {
        ConveyorStop();
        m_stickMouldArrived = true;
        game::GamePageManager* p = game::GamePageManager::gamePageInstance();
        game::BaseGameUIController* u = p ? p->baseGameUIController.get() : nullptr;
        if (!u || !u->bottomSecondBar) return;
        u->bottomSecondBar->position(TransformOf(bgTransportAni.get())->position() + Vector3(0, 1, 0));
        u->ShowBottomSecondBar(2);
    }));
}

void GameViewController::OnChangestick(Transform* t) {
    // The bar stays open while the next mould rides in: a tap before it has
    // arrived would dress a mould that is not there yet.
    if (!t) return;
    if (!m_stickMouldArrived) {
        // The ignored tap leaves its icon unmarked, so that the same icon takes
        // the child's next tap once the mould is there.
        if (auto* toggle = t->gameObject()->GetComponent<engine::Toggle>()) toggle->isOn(false);
        return;
    }
    m_stickMouldArrived = false;
    const int n = counterInt;
    strStick = t->gameObject()->name();
    engine::Sprite* pic = Cached("Dec1/stick/1/Atlas_stick/" + strStick);
    Transform* m = Child(moulds.get(), std::to_string(n));
    Transform* s = Child(m, "Stick");
    if (!s) return;
    if (auto* r = Renderer(s)) {
        r->enabled(false);
        r->sprite(pic);
    }
    SetSprite(iconD.get(), pic);
    BlockInput();
    engine::Ref<Transform> rs = s;
    const std::string name = strStick;
    ReplaceIcon(s, engine::Bound(this, [this, rs, n, name] {
        if (!rs) return;
        if (auto* r = Renderer(rs.get())) r->enabled(true);
        if (n > 2) {
            Sfx("common/longaward12");
            if (game::BaseGameUIController* ui = Ui("GameViewController.OnChangestick")) ui->HideBottomSecondBar(false);
        }
        PlayDefaultParticleByPath("BangBang", rs->position());
        UnblockInput();
        stickArray[n] = name;
        SetEatIceRod();
    }), t, 1, nullptr);
    SlideBox(moulds.get(), engine::Bound(this, [this] { StickStart(); }), engine::Bound(this, [this] {
        Hide(TransformOf(bgTransportAni.get()));
        FridgeStart();
    }));
}

void GameViewController::SetEatIceRod() {
    SetSprite(Child(sellEat.get(), "Ice" + std::to_string(counterInt) + "/Rod"),
              Cached("Dec1/stick/1/Atlas_stick/" + strStick));
}

}  // namespace Level1
