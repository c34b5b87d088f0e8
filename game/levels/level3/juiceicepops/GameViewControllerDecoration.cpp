// The stick choice that ends the juices, and the eating hook. The wrapping, the
// sealing and the decoration bars are the shared ice-pop chain.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/levels/level3/GameUIController.h"
#include "game/levels/level3/juiceicepops/GameViewController.h"
#include "game/levels/level3/LevelPageManager.h"

namespace game::Level3 {

using engine::Transform;
using engine::Vector3;
namespace tween = engine::tween;

namespace {
// Prefers the level page's controller and falls back to the general game page when that page or
// its controller is absent. The result can still be null, so callers test it each time.
BaseGameUIController* Ui() {
    if (LevelPageManager* page = LevelPageManager::Instance(); page && page->uiController)
        return page->uiController.get();
    GamePageManager* page = GamePageManager::gamePageInstance();
    return page ? page->baseGameUIController.get() : nullptr;
}

Transform* RodBackground() {
    BaseGameUIController* ui = Ui();
    return ui && ui->bottomSecondBar ? ui->bottomSecondBar->Find("RodBG") : nullptr;
}
}  // namespace

void GameViewController::RodStart() {
    Show(RodBackground(), true);
    Sfx("vocal/15");
    if (!mould) return;
    Show(mould.get(), true);
    tween::Scale(mould.get(), 0.8f, 0);
    // The move takes no time, but the bar is placed in its completion because it reads the mould's
    // world position: the bar sits 4 units above wherever the mould ends up, not above where it
    // stood before.
    tween::LocalMove(mould.get(), Vector3(0, -1.5f, 0), 0).OnComplete(engine::Bound(this, [this] {
        Show(rod.get(), true);
        BaseGameUIController* ui = Ui();
        if (!ui || !ui->bottomSecondBar || !mould) return;
        ui->bottomSecondBar->position(mould->position() + Vector3(0, 4, 0));
        ui->ShowBottomSecondBar(bi);
    }));
}

void GameViewController::OnChangerod(Transform* icon) {
    ChooseRod(icon, {RendererOf(Child(iceCream.get(), "Rod"))}, false, engine::Bound(this, [this] {
        Show(RodBackground(), false);
        Show(rod.get(), false);
        if (BaseGameUIController* ui = Ui()) ui->HideBottomSecondBar(false);
        // The pop wrapped, sealed and decorated is the one the mould made: its juice
        // layers, as filled.
        for (const char* layer : {"Watermelon", "Coconut", "Raspberry"}) {
            // activeSelf reads the layer's own flag. The answer is written to both the pack's ice
            // and the finished pop, so a layer that is unfilled or not found in the mould is
            // switched off in both, even if it was showing before.
            Transform* made = Child(mould.get(), layer);
            const bool filled = made && made->gameObject()->activeSelf();
            Show(Child(Child(pack.get(), "Ice"), layer), filled);
            Show(Child(iceCream.get(), layer), filled);
        }
        Show(mould.get(), false);
        // PackStart waits 0.6 s and is reached only through a rod choice, after the layers have
        // been copied.
        After(0.6f, engine::Bound(this, [this] { PackStart(); }));
    }));
}

void GameViewController::SubclassEat() {
    SetFrame(backGround.get(), 3);
    if (dec) dec->localScale(Vector3(1.5f, 1.5f, 1.5f));
}

}  // namespace game::Level3
