// The eat scene: a photo of the product becomes the bite picture, a pulsing
// tap-to-eat button brings out the bite tool, and once nine tenths are eaten the
// Next button (to the map) is offered while the picture comes back whole for
// eating again. The cup's way in (OpenLidEat) opens its lid on a tap first.
//
// Scene bindings reach the entry points by name: "EatingScence" (no callback),
// "tapToEatButton", "OpenLidEat" and "IceCraemEat" are messages of the view.
#include <cmath>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/gameview/GameViewShared.h"
#include "game/services/AudioManager.h"
#include "game/services/Captrue.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/tools/EatCotton.h"
#include "game/tools/PaintCompleteChecker.h"
#include "game/tools/RenderTexturePainter.h"

namespace game {

using namespace viewshared;

namespace {

void SetActive(Transform* t, bool on) {
    if (t) t->gameObject()->SetActive(on);
}

Transform* FirstChild(GameObject* go) {
    return go && go->transform()->childCount() > 0 ? go->transform()->GetChild(0) : nullptr;
}

// Pops the button to 90, then pulses it to 120 and back, `half` seconds each way.
void PulseIn(Transform* button, float half) {
    tween::Kill(button);
    engine::Ref<Transform> rb = button;
    tween::Scale(button, 90, 0.1f).OnComplete([rb, half] {
        if (rb) tween::Scale(rb.get(), 120, half).SetLoops(-1, engine::LoopType::Yoyo);
    });
}

constexpr int kPhotoLayer = 8;  // the only layer the photo camera sees

// The pieces placed on the product's eaten parts (stickers on their holder,
// ...) that would be drawn over the bite picture: the pictures below a child of
// "Cup" not tagged "Cup", drawn in front of `front`.
std::vector<engine::SpriteRenderer*> PiecesOverTheFood(Transform* cup, int front) {
    std::vector<engine::SpriteRenderer*> pieces;
    for (int i = 0; cup && i < cup->childCount(); ++i) {
        Transform* c = cup->GetChild(i);
        if (c->gameObject()->CompareTag("Cup") || c->name() == "ShowSprinkle") continue;
        for (auto* sr : c->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(false))
            if (sr->gameObject() != c->gameObject() && sr->sortingOrder() > front) pieces.push_back(sr);
    }
    return pieces;
}

int BiteOrder(GameObject* pic) {
    auto* painter = pic ? pic->GetComponent<RenderTexturePainter>() : nullptr;
    return painter ? painter->sortingOrder() : 0;
}

// The product's container (children of "Cup" tagged "Cup": a box the food
// stands in) is left out of the photo and stays drawn where it stands, under the
// bite picture: bites take the food, never the box.
void KeepContainerOutOfPhoto(Transform* cup) {
    for (int i = 0; cup && i < cup->childCount(); ++i) {
        Transform* c = cup->GetChild(i);
        if (!c->gameObject()->CompareTag("Cup")) continue;
        for (auto* t : c->gameObject()->GetComponentsInChildren<Transform>(true))
            if (t->gameObject()->layer() == kPhotoLayer) t->gameObject()->layer(0);
    }
}

// Those pieces go into the photo with the parts they sit on and are switched
// off with them, so that they are eaten with the food rather than cover it.
std::vector<engine::Ref<engine::SpriteRenderer>> PutPiecesInPhoto(Transform* cup, GameObject* pic) {
    std::vector<engine::Ref<engine::SpriteRenderer>> taken;
    for (auto* sr : PiecesOverTheFood(cup, BiteOrder(pic))) {
        sr->gameObject()->layer(kPhotoLayer);
        taken.emplace_back(sr);
    }
    return taken;
}

void HidePieces(const std::vector<engine::Ref<engine::SpriteRenderer>>& pieces) {
    for (const auto& sr : pieces)
        if (sr) sr->enabled(false);
}

// Switches off the pictures of the product's parts that do not belong to the
// eaten cup (children not tagged "Cup"), and its sprinkles.
void HideNonCupParts(Transform* cup) {
    if (!cup) return;
    for (int i = 0; i < cup->childCount(); ++i) {
        Transform* c = cup->GetChild(i);
        if (c->gameObject()->CompareTag("Cup")) continue;
        if (auto* sr = c->gameObject()->GetComponent<engine::SpriteRenderer>()) sr->enabled(false);
    }
    SetActive(cup->Find("ShowSprinkle"), false);
}

// The packed box's dark backdrop goes with the package: the food is eaten in
// full colour, as its photo shows it.
void HidePackedBackdrop(Transform* dec) {
    if (Transform* backdrop = dec ? dec->Find("BlackBG") : nullptr) backdrop->gameObject()->SetActive(false);
}

// The tap that opens the lid is taken anywhere on the lid as it is drawn: the
// opener's box is laid over the lid's pictures (over the cup's box when the lid
// itself draws nothing). With nothing drawn the opener keeps its own box.
void FitOpenerToLid(Transform* opener, Transform* lid, Transform* box) {
    auto* hit = opener->gameObject()->GetComponent<engine::BoxCollider2D>();
    if (!hit) return;
    bool any = false;
    engine::Bounds drawn;
    for (Transform* part : {lid, box}) {
        if (!part || any) continue;
        for (auto* sr : part->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(false)) {
            if (!sr->enabled() || !sr->sprite()) continue;
            const engine::Bounds b = sr->bounds();
            if (!any) drawn = b;
            else drawn.Encapsulate(b);
            any = true;
        }
    }
    if (!any) {
        engine::Debug::LogWarning("OpenLidEat: the lid draws nothing; the opener keeps its own box");
        return;
    }
    const Vector3 scale = opener->lossyScale();
    if (std::fabs(scale.x) < 1e-4f || std::fabs(scale.y) < 1e-4f) return;
    opener->position(Vector3(drawn.center.x, drawn.center.y, opener->position().z));
    hit->offset(engine::Vector2(0, 0));
    hit->size(engine::Vector2(drawn.size().x / std::fabs(scale.x), drawn.size().y / std::fabs(scale.y)));
}

}  // namespace

engine::Routine BaseGameViewController::EatingScence(Action callback) {
    if (GamePageManager* page = GamePageManager::gamePageInstance())
        if (BaseGameUIController* ui = page->baseGameUIController.get()) {
            ui->ShowShareBtn();
            // The veil the decoration's end lays over the screen is not the eat
            // scene's: the food is bitten in full colour.
            SetActive(ui->transform()->Find("ADBG"), false);
        }
    BlockLayer::Show("BlockLayer2");
    Captrue* photo = eatPicPop ? eatPicPop->GetComponent<Captrue>() : nullptr;
    if (photo && photo->captruCamers) photo->captruCamers->cullingMask = 256;
    if (eatPicPop) {
        eatPicPop->SetActive(true);
        if (photo) StartCoroutine(photo->ReStart());
    } else {
        engine::Debug::LogWarning("EatingScence: no photo popup (eatPicPop)");
    }
    co_await engine::Seconds(0.2f);

    if (eatPic) eatPic->SetActive(true);
    if (eatPicPop) eatPicPop->SetActive(false);
    Transform* button = tapToEat ? tapToEat->transform() : nullptr;
    if (button) {
        tapToEat->SetActive(true);
        SetActive(FirstChild(tapToEat.get()), true);
        button->localScale(Vector3(0, 0, 0));
    }
    co_await engine::Seconds(0.2f);

    if (callback) callback();
    Sfx("vocal/taptoeat");
    if (!button) {
        engine::Debug::LogWarning("EatingScence: no tap-to-eat button");
        BlockLayer::Remove(0);
        co_return;
    }
    tween::Kill(button);
    engine::Ref<Transform> rb = button;
    tween::Scale(button, 90, 0.1f).OnComplete([rb] {
        if (rb) tween::Scale(rb.get(), 120, 1).SetLoops(-1, engine::LoopType::Yoyo);
        BlockLayer::Remove(0);
    });
    // Once the button has grown in and the food stands still, the tapping hand
    // points at it (a pulsing picture alone does not say "tap me" to a child),
    // unless the child has tapped it already (its decoration goes at the tap).
    co_await engine::Seconds(1.1f);
    for (int frame = 0; frame < 180 && eatPic && tween::IsTweening(eatPic->transform()); ++frame)
        co_await engine::NextFrame();
    Transform* shine = rb ? FirstChild(rb->gameObject()) : nullptr;
    if (!rb || !rb->gameObject()->activeInHierarchy() || (shine && !shine->gameObject()->activeSelf())) co_return;
    if (GamePageManager* page = GamePageManager::gamePageInstance())
        if (BaseGameUIController* ui = page->baseGameUIController.get()) ui->ShowHandClickTip(rb->position());
}

void BaseGameViewController::tapToEatButton() {
    if (!tapToEat) return;
    if (GamePageManager* page = GamePageManager::gamePageInstance())
        if (BaseGameUIController* ui = page->baseGameUIController.get()) ui->HideHandClickTip();
    SetActive(FirstChild(tapToEat.get()), false);
    Transform* button = tapToEat->transform();
    tween::Kill(button);
    tween::Scale(button, 0, 0.3f).OnComplete(engine::Bound(this, [this] {
        if (!tapToEat) return;
        tween::Kill(tapToEat->transform());
        tapToEat->SetActive(false);
        Sfx("UI/button_close");
        if (eatPic) SetActive(eatPic->transform()->Find("EatTool"), true);
        StartCoroutine(BiteCue());
    }));
}

// The bite picture shows no sign of its own that it wants tapping: until the
// first bite the tapping hand points at the food, and whenever the child stops
// biting with food still left, it comes back to point at what is left.
engine::Routine BaseGameViewController::BiteCue() {
    constexpr float kBiteHintAgain = 3.0f;  // seconds without a bite before the hand comes back
    Transform* tool = eatPic ? eatPic->transform()->Find("EatTool") : nullptr;
    engine::Ref<EatCotton> bites = tool ? tool->gameObject()->GetComponent<EatCotton>() : nullptr;
    engine::Ref<PaintCompleteChecker> food = eatPic ? eatPic->GetComponent<PaintCompleteChecker>() : nullptr;
    GamePageManager* page = GamePageManager::gamePageInstance();
    engine::Ref<BaseGameUIController> ui = page ? page->baseGameUIController.get() : nullptr;
    if (!bites || !ui || bites->nums > 0) co_return;
    ui->ShowHandClickTip(eatPic->transform()->position());
    auto biting = [&bites] { return bites && bites->gameObject()->activeInHierarchy(); };
    while (biting() && bites->nums == 0) co_await engine::NextFrame();
    if (ui) ui->HideHandClickTip();
    while (biting() && ui && food && eatPic) {
        const int seen = bites->nums;
        float idle = 0;
        while (biting() && bites->nums == seen && idle < kBiteHintAgain) {
            co_await engine::NextFrame();
            idle += engine::Time::deltaTime();
        }
        if (!biting() || bites->nums != seen || !ui || !food || !eatPic) continue;
        engine::Vector2 left;
        if (!food->PendingPointInTheMiddle(&left)) co_return;
        ui->ShowHandClickTip(eatPic->transform()->TransformPoint(Vector3(left.x, left.y, 0)));
        while (biting() && bites->nums == seen) co_await engine::NextFrame();
        if (ui) ui->HideHandClickTip();
    }
}

void BaseGameViewController::Eating(RenderTexturePainter* completeName) {
    ShowNextBtn(engine::Bound(this, [this] { Restart(); }));
    if (completeName) completeName->ClearCanvas();
    Sfx("vocal/eatagain");
    if (GamePageManager* page = GamePageManager::gamePageInstance(); page && page->quanpingParticle) {
        page->quanpingParticle->transform()->position(Vector3::zero());
        page->quanpingParticle->Play();
    }
    BlockLayer::Show("BlockLayer2");
    StartCoroutine(DelayCallBack(0.5f, engine::Bound(this, [this] {
        StartCoroutine(DelayCallBack(0.5f, engine::Bound(this, [this] {
            if (GameObject* pic = eatPic.get()) {
                if (auto* checker = pic->GetComponent<PaintCompleteChecker>()) checker->Reset();
                if (auto* painter = pic->GetComponent<RenderTexturePainter>()) painter->ResetCanvas();
            }
            BlockLayer::Remove(0);
        })));
        if (GameObject* button = tapToEat.get()) {
            button->SetActive(true);
            SetActive(FirstChild(button), true);
            button->transform()->localScale(Vector3(0, 0, 0));
        }
        SetActive(FirstChild(eatPic.get()), false);
        if (tapToEat) {
            PulseIn(tapToEat->transform(), 1.5f);
            if (auto* frames = tapToEat->GetComponent<DisplaySpriteFrames>()) frames->displayIndex = 1;
        }
        Sfx("UI/shiny");
    })));
}

engine::Routine BaseGameViewController::SetEatCamera(engine::SpriteRenderer* sp, Action callback) {
    engine::Ref<engine::SpriteRenderer> target = sp;
    const bool wanted = sp != nullptr;
    co_await engine::Seconds(0.1f);
    if (eatPic) SetActive(eatPic->transform()->Find("EatTool"), false);
    if (eatPicPop) eatPicPop->SetActive(true);
    co_await engine::Seconds(0.15f);

    Captrue* photo = eatPicPop ? eatPicPop->GetComponent<Captrue>() : nullptr;
    auto* tex = photo && photo->pic ? dynamic_cast<engine::Texture2D*>(photo->pic->texture()) : nullptr;
    if (wanted) {
        if (!target) {
            engine::Debug::LogWarning("SetEatCamera: the sprite target is gone");
        } else if (!tex) {
            engine::Debug::LogWarning("SetEatCamera: the photo popup shows no plain 2D texture");
        } else {
            target->sprite(engine::Sprite::Create(
                tex, engine::Rect(0, 0, float(tex->width()), float(tex->height())), {0.5f, 0.4f}, 100));
        }
    }
    if (eatPicPop) eatPicPop->SetActive(false);
    if (callback) callback();
}

void BaseGameViewController::IceCraemEat(Action action) {
    engine::Debug::Log("IceCraemEat");
    SetActive(make.get(), false);
    SetActive(dec.get(), true);
    Transform* cup = dec ? dec->Find("Cup") : nullptr;
    SetActive(cup, true);
    SetActive(dec ? dec->Find("Package") : nullptr, false);
    HidePackedBackdrop(dec.get());
    KeepContainerOutOfPhoto(cup);
    auto pieces = PutPiecesInPhoto(cup, eatPic.get());
    engine::Ref<Transform> rcup = cup;
    StartCoroutine(EatingScence([rcup, action, pieces] {
        HideNonCupParts(rcup.get());
        HidePieces(pieces);
        if (action) action();
    }));
}

void BaseGameViewController::IceCraemEat() {
    engine::Debug::Log("IceCraemEat (recipe set-up)");
    SubclassEat();
    SetActive(make.get(), false);
    SetActive(dec.get(), true);
    SetActive(dec ? dec->Find("Cup") : nullptr, true);
    SetActive(dec ? dec->Find("Package") : nullptr, false);
    HidePackedBackdrop(dec.get());
}

void BaseGameViewController::OpenLidEat() {
    IceCraemEat();
    Transform* cup = dec ? dec->Find("Cup") : nullptr;
    KeepContainerOutOfPhoto(cup);
    auto pieces = PutPiecesInPhoto(cup, eatPic.get());
    engine::Ref<Transform> rcup = cup;
    Action present = engine::Bound(this, [this, rcup, pieces] {
        Transform* c = rcup.get();
        HideNonCupParts(c);
        HidePieces(pieces);
        Transform* pic = eatPic ? eatPic->transform() : nullptr;
        if (c && c->Find("Box")) {
            if (pic) {
                engine::Ref<Transform> rpic = pic;
                Jump(pic, engine::Bound(this, [this, rpic] {
                    if (rpic) Shake(rpic.get(), nullptr, 0.15f, 1);
                }), false, 1.1f, 0.5f, 1, 0.5f);
            }
        } else {
            if (dec) Shake(dec.get(), nullptr, 0.15f, 1);
            if (pic) Shake(pic, nullptr, 0.15f, 1);
        }
    });
    Transform* lid = cup ? cup->Find("Lid") : nullptr;
    Transform* opener = container ? container->Find("OpenLid") : nullptr;
    if (!lid) {
        StartCoroutine(EatingScence(present));
        return;
    }
    if (!opener) {
        engine::Debug::LogWarning("OpenLidEat: the cup has a Lid but the stage has no OpenLid; eating at once");
        StartCoroutine(EatingScence(present));
        return;
    }
    opener->gameObject()->SetActive(true);
    FitOpenerToLid(opener, lid, cup->Find("Box"));
    engine::Ref<Transform> rlid = lid;
    SpriteClickMethod(opener, engine::Bound(this, [this, rcup, rlid, present] {
        PlayRandomBigParticle(Vector3::zero());
        if (rlid) ToolJumpAway(rlid.get(), nullptr, 0.3f);
        if (rcup)
            if (Transform* box = rcup->Find("Box")) ToolJumpAway(box, nullptr, 0.3f);
        StartCoroutine(DelayCallBack(0.8f, engine::Bound(this, [this, present] {
            StartCoroutine(EatingScence(present));
        })));
    }), false);
}

// Scene bindings: the eat scene without a callback.
void BaseGameViewController::StartEatingScence() { StartCoroutine(EatingScence(nullptr)); }

}  // namespace game
