// The juice fridge: each juice, poured into the one mould, is frozen here. The
// door stands open when the fridge slides in and closes by itself once the mould
// is in; there is no switch to tap and the frost is seen; after the show-off the
// fridge and the mould are put back as the next juice expects them, and the
// recipe goes on by the juice's own continuation, currPickName + "Complete".
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/Fridge.h"
#include "game/levels/level3/juiceicepops/GameViewController.h"
#include "game/services/AudioManager.h"

namespace game::Level3 {

using engine::Transform;
using engine::Vector3;
namespace tween = engine::tween;

void GameViewController::IceJuiceStart() {
    counterInt = 1;
    if (!fridge || !mould) {
        engine::Debug::LogError("Level3.GameViewController: no \"Fridge\" or \"Mould\" under Make");
        return;
    }
    FridgeRun run;
    run.fridge = fridge;
    run.doorStartsOpen = true;
    run.switchTap = false;
    run.showFrost = true;
    run.load = engine::Bound(this, [this](Action loaded) { IceJuiceClick(std::move(loaded)); });
    run.closeDoor = engine::Bound(this, [this](Action closed) {
        Sfx("vocal/16");
        Show(Child(fridge.get(), "Close"), true);
        Show(Child(fridge.get(), "Open"), false);
        Sfx("common/oven_open");
        if (closed) closed();
    });
    run.showOff = engine::Bound(this, [this](Action then) {
        StartCoroutine(FridgeShowOff(fridge, {mould}, {1}, 1, 0.5f, true, engine::Bound(this, [this, then] {
            PlayAwardVo(false);
            if (then) then();
        })));
    });
    run.done = engine::Bound(this, [this] {
        NextStep(engine::Bound(this, [this] {
            Show(fridge.get(), false);
            if (Fridge* prop = fridge ? fridge->gameObject()->GetComponent<Fridge>() : nullptr) prop->Reset2();
            if (engine::SpriteRenderer* white = RendererOf(Child(fridge.get(), "White"))) {
                engine::Color c = white->color();
                c.a = 0;
                white->color(c);
            }
            if (!mould) return;
            tween::Scale(mould.get(), 0.5f, 0);
            tween::LocalMove(mould.get(), Vector3(-1.5f, 2, -1), 0).OnComplete(engine::Bound(this, [this] {
                Show(mould.get(), false);
                Invoke(currPickName + "Complete", 0);
            }));
        }), 0.3f);
    });
    RunFridge(std::move(run));
}

void GameViewController::IceJuiceClick(Action loaded) {
    if (!mould || !fridge) return;
    Show(mould.get(), true);
    ToolJumpIn(mould.get(), engine::Bound(this, [this, loaded] {
        Transform* slot = Find(fridge.get(), "1", "Fridge");
        if (!slot) return;
        SlideMethod(mould.get(), slot, loaded, true, 0.7f, false, true, "Vo/paper");
        MouldHint(slot);
    }), 0.1f);
}

// The hint for putting the mould in: the hand picks the mould up where it stands
// and carries its picture into the fridge, so that what goes where reads at once.
void GameViewController::MouldHint(Transform* slot) {
    BaseGameUIController* ui = Ui();
    if (!ui || !ui->handTip || !mould || !slot) return;
    HideMoveHand();  // in place of the bare hand
    ShowMoveHand(mould->position(), slot->position(), 0.5f, ui->ToolPicture(mouldHint_, mould.get(), ui->handTip->parent(), "MouldHint"));
}

}  // namespace game::Level3
