// The picking mini-game and the chosen-icon marking of BaseGameViewController.
//
// Picking: the plant pickName/slots holds digit-named slots whose first child is a
// piece of fruit. Each touch on a piece makes it jump into the next place ("1",
// "2", "3") of the basket pickName + "Tool"; after the third the basket celebrates,
// the Next button shows and its tap runs the recipe's end action. The blocking
// layer, not a flag, keeps picks from overlapping.
#include <cctype>

#include "engine/time/Routine.h"
#include "engine/anim/Armature.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Project.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/gameview/GameViewShared.h"
#include "game/gameview/LayoutGroups.h"
#include "game/services/AudioManager.h"
#include "game/tools/TouchComponents.h"

namespace game {

using namespace viewshared;

namespace {

// A digit anywhere in the name is enough: "2" and "slot2" both pass, "leaf" and an empty name do
// not. The unsigned char matters, because std::isdigit is undefined for the negative values a
// plain char can hold.
bool HasDigit(const std::string& s) {
    for (unsigned char c : s)
        if (std::isdigit(c)) return true;
    return false;
}

// The first SpriteTouch under the plant (inactive ones searched too) whose own
// object is switched on.
SpriteTouch* FirstLiveTouch(Transform* plant) {
    if (!plant) return nullptr;
    // The test is on the object's own switch, so a picked piece, switched off when its jump lands,
    // drops out of the search, while a switched-off parent excludes nothing.
    for (auto* st : plant->gameObject()->GetComponentsInChildren<SpriteTouch>(true))
        if (st->gameObject()->activeSelf()) return st;
    return nullptr;
}

}  // namespace

// Wires up the pieces and returns; the picks then run from the touch listeners. It does not set
// counterInt, which has to be 1 here for the first piece to go to place "1". Call it once per
// plant, since each call adds another collider and SpriteTouch to every piece.
void BaseGameViewController::PickCommonReadyMethod(Transform* pickParent, std::string pickName, Action endAction) {
    if (!pickParent) return;
    Transform* plant = pickParent->Find(pickName + "/slots");
    Transform* basket = pickParent->Find(pickName + "Tool");
    if (!plant || !basket) {
        engine::Debug::LogWarning("Picking game " + pickName + " lacks its plant or basket");
        return;
    }
    engine::Ref<Transform> parentRef = pickParent;
    engine::Ref<Transform> basketRef = basket;
    const int defaultMask = engine::LayerMask::GetMask("Default");
    for (int i = 0; i < plant->childCount(); ++i) {
        Transform* slot = plant->GetChild(i);
        // Slots without fruit are passed over, which also keeps GetChild(0) below within range.
        if (!HasDigit(slot->gameObject()->name()) || slot->childCount() == 0) continue;
        Transform* piece = slot->GetChild(0);
        piece->gameObject()->AddComponent<engine::BoxCollider2D>();
        auto* touch = piece->gameObject()->AddComponent<SpriteTouch>();
        touch->layerMask = defaultMask;
        engine::Ref<Transform> pieceRef = piece;
        touch->onDown().RemoveAllListeners();
        // A touch can come long after this method has returned, so the listener holds Refs and its
        // own copies of pickName and endAction, and tests the Refs before using them.
        touch->onDown().AddListener(std::function<void()>(engine::Bound(this, [this, parentRef, basketRef, pieceRef, pickName, endAction] {
            if (!parentRef || !basketRef || !pieceRef) return;
            HideClickHand();
            PickCommonEffectMethod(parentRef.get(), pickName, pieceRef.get(), basketRef.get(), endAction);
        })));
    }
    // The hand points at the first piece in child order, but the player may touch a different one;
    // the listener hides the hand either way.
    if (auto* first = FirstLiveTouch(plant)) ShowClickHand(first->transform());
}

// Runs one pick as a chain: jump, swap in the basket, shake, then either the next hint or the
// finish. counterInt is the number of the current pick and moves on only in the shake's callback.
// Starting from 1, the picks fill places 1, 2 and 3, and the counter goes 2, 3 and back to 1.
void BaseGameViewController::PickCommonEffectMethod(Transform* pick, std::string pickName, Transform* trans,
                                                    Transform* targetTrans, Action endAction) {
    if (!pick || !trans || !targetTrans) return;
    AudioManager::Instance()->PlaySoundEffect("common/fruit_drop", 1, 0);
    // From here the input is held until the shake's callback, or until the missing-place branch
    // below. An early return added after this line must remove the layer too.
    BlockLayer::Show("BlockLayer2");
    if (pickName == "Coconut") {
        if (Transform* c = pick->Find("Coconut")) {
            if (auto* arm = c->gameObject()->GetComponent<engine::Armature>()) {
                engine::Ref<engine::Armature> armRef = arm;
                arm->Play("2work", 1, [armRef] {
                    if (armRef) armRef->Play("1standby");
                });
            }
        }
    }
    Transform* place = targetTrans->Find(std::to_string(counterInt));
    if (!place) {
        // The basket lacks the place for this pick: let go of the input again.
        engine::Debug::LogWarning("Basket " + targetTrans->gameObject()->name() + " has no place " +
                                  std::to_string(counterInt));
        BlockLayer::Remove(0);
        return;
    }
    engine::Ref<Transform> pickRef = pick, transRef = trans, basketRef = targetTrans, placeRef = place;
    auto jump = tween::Jump(trans, place->position(), 0.8f, 1, 0.6f);
    jump.OnComplete(engine::Bound(this, [this, pickRef, transRef, basketRef, placeRef, pickName, endAction] {
        // The flying piece goes and the basket's own copy of it appears in the same step, so the
        // fruit seems to land and stay.
        if (transRef) transRef->gameObject()->SetActive(false);
        if (placeRef) placeRef->gameObject()->SetActive(true);
        if (!basketRef) return;
        Shake(
            basketRef.get(),
            engine::Bound(this, [this, pickRef, basketRef, pickName, endAction] {
                PlayAwardVo2Count();
                BlockLayer::Remove(0);
                Transform* plant = pickRef ? pickRef->Find(pickName + "/slots") : nullptr;
                // The plant may hold more than three pieces, so the touches left over are switched
                // off to rule out a fourth pick. The counter returns to 1 ahead of the basket
                // test, so the next picking game starts at place "1" even if this basket is gone.
                if (counterInt >= 3) {
                    if (plant)
                        for (auto* st : plant->gameObject()->GetComponentsInChildren<SpriteTouch>(true))
                            st->enabled(false);
                    counterInt = 1;
                    if (!basketRef) return;
                    PlayParticleByPath("Particles/" + pickName + "P", basketRef->position() + Vector3(0, 1, 0));
                    auto grow = tween::Scale(basketRef.get(), Vector3(1.2f, 1.2f, 1.2f), 0.9f);
                    grow.SetDelay(0.5f);
                    DoubleJump(basketRef.get());
                    // DoubleJump was given no action, so the way onward comes from here. The
                    // basket is hidden before endAction runs.
                    NextStep(
                        [basketRef, endAction] {
                            if (basketRef) basketRef->gameObject()->SetActive(false);
                            if (endAction) endAction();
                        },
                        1);
                } else {
                    ++counterInt;
                    if (auto* next = FirstLiveTouch(plant)) ShowClickHand(next->transform());
                }
            }),
            0.15f, 1);
    }));
}

// Greys the icon of each selected toggle (0.66 on all three channels) and puts the others back to
// white, so calling it again after the selection changes brings the whole group up to date.
void BaseGameViewController::CloseParentImage() {
    auto* ui = UI();
    if (!ui || bi < 0 || bi >= static_cast<int>(ui->BottomSecondIcons.size()) || !ui->BottomSecondIcons[bi]) {
        engine::Debug::LogWarning("CloseParentImage: no bottom icon group " + std::to_string(bi));
        return;
    }
    auto* group = ui->BottomSecondIcons[bi].get();
    r = group->gameObject()->GetComponent<engine::RectTransform>();
    for (auto* toggle : group->gameObject()->GetComponentsInChildren<engine::Toggle>(true)) {
        // The search takes in inactive toggles, and these are skipped here, so their icons keep
        // the colour they had.
        if (!toggle->gameObject()->activeSelf()) continue;
        Transform* icon = toggle->transform()->Find("icon");
        auto* img = icon ? icon->gameObject()->GetComponent<engine::Image>() : nullptr;
        if (!img) continue;
        img->color(toggle->isOn() ? engine::Color(0.66f, 0.66f, 0.66f, 1) : engine::Color(1, 1, 1, 1));
    }
}

}  // namespace game
