#include "game/gameview/BaseGameUIController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/io/Project.h"
#include "engine/io/Resources.h"
#include "engine/render/Texture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/input/Input.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/time/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UITweens.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/gameview/LayoutGroups.h"
#include "game/services/AudioManager.h"
#include "game/services/ScrollViewHelpers.h"
#include "game/tools/BaseTool.h"
#include "game/tools/CollisionTriggerTool.h"
#include "game/tools/ToolIconButton.h"
#include "game/tools/TouchComponents.h"

namespace game {

namespace {

using engine::RectTransform;
using engine::Transform;

RectTransform* RectOf(Transform* t) { return engine::ComponentCast<RectTransform>(t); }
RectTransform* RectOf(engine::GameObject* go) { return go ? RectOf(go->transform()) : nullptr; }

GamePageManager* Page() { return GamePageManager::gamePageInstance(); }

engine::GameObject* ViewObject() {
    GamePageManager* page = Page();
    BaseGameViewController* view = page ? page->baseGameViewController.get() : nullptr;
    return view ? view->gameObject() : nullptr;
}

void StopPageSparkle() {
    GamePageManager* page = Page();
    if (page && page->quanpingsmallParticle) page->quanpingsmallParticle->Stop();
}

void PlaySound(const std::string& path, float delay = 0) { AudioManager::Instance()->PlaySoundEffect(path, 1, delay); }

UITouchScale* TouchOf(RectTransform* rt) { return rt ? rt->gameObject()->GetComponent<UITouchScale>() : nullptr; }

void SetTouch(RectTransform* rt, bool on) {
    if (UITouchScale* touch = TouchOf(rt)) touch->enabled(on);
}

// The name without its last `n` characters; empty (and logged) when it is too short.
bool TrimName(const std::string& name, size_t n, std::string& out) {
    if (name.size() < n) {
        engine::Debug::LogError("BaseGameUIController: the name \"" + name + "\" is too short for its message");
        return false;
    }
    out = name.substr(0, name.size() - n);
    return true;
}

engine::Image* FirstImage(Transform* t) {
    if (!t) return nullptr;
    if (auto* img = t->gameObject()->GetComponent<engine::Image>()) return img;
    return t->gameObject()->GetComponentInChildren<engine::Image>(true);
}

}  // namespace

// ---- creation and start --------------------------------------------------------------

void BaseGameUIController::Awake() {
    btnHome = RectOf(engine::GameObject::Find("HomeBtn"));
    btnMoregame = RectOf(engine::GameObject::Find("MoreBtnInGame"));
    if (auto* rt = RectOf(engine::GameObject::Find("ShareBtn"))) {
        btnShare = rt;
        rt->localScale({0, 0, 0});
    }
    if (auto* rt = RectOf(engine::GameObject::Find("NextBtn"))) {
        btnNext = rt;
        rt->localScale({0, 0, 0});
    }
    if (auto* rt = RectOf(engine::GameObject::Find("BeforeBtn"))) {
        btnbefore = rt;
        rt->localScale({0, 0, 0});
    }
    Transform* self = transform();
    handTip = RectOf(self->Find("HandUITip"));
    handClickTip = RectOf(self->Find("HandClickTip"));
    arcClickTip = RectOf(self->Find("ArcClickTip"));
    if (!handTip || !handClickTip || !arcClickTip)
        engine::Debug::LogWarning("BaseGameUIController: a hand tip (HandUITip, HandClickTip, ArcClickTip) is missing");
    if (handTip) handTipRest_ = handTip->localScale();
    if (handClickTip) handClickTipRest_ = handClickTip->localScale();

    if (Transform* fb = self->Find("Left_Anchor/FirstBar")) firstBar = RectOf(fb);
    if (Transform* sb = self->Find("Left_Anchor/SecondBar")) secondBar = RectOf(sb);
    if (secondBar)
        if (Transform* content = secondBar->Find("ScrollBar/Viewport/Content")) m_SecondContent = RectOf(content);

    if (btnNext) btnNext->gameObject()->SetActive(false);
    if (btnbefore) btnbefore->gameObject()->SetActive(false);

    secondIconParent = self->Find("Left_Anchor/SecondIcons");
    if (secondIconParent) {
        for (VerticalLayoutGroup* g : secondIconParent->gameObject()->GetComponentsInChildren<VerticalLayoutGroup>()) {
            if (g->transform() == secondIconParent.get()) continue;
            SecondIcons.push_back(g);
        }
        for (auto& g : SecondIcons) SetupSecondIcon(RectOf(g->transform()));
    }
    SetupBottomBar();
}

void BaseGameUIController::SetupBottomBar() {
    Transform* self = transform();
    if (Transform* fb = self->Find("Bottom_Anchor/FirstBar")) bottomFirstBar = RectOf(fb);
    if (Transform* sb = self->Find("Bottom_Anchor/SecondBar")) {
        bottomSecondBar = RectOf(sb);
        sb->gameObject()->SetActive(false);
        if (Transform* content = sb->Find("ScrollBar/Viewport/Content")) m_BottomSecondContent = RectOf(content);
    }
    secondIconParentBottom = self->Find("Bottom_Anchor/SecondIcons");
    if (secondIconParentBottom) {
        for (HorizontalLayoutGroup* g :
             secondIconParentBottom->gameObject()->GetComponentsInChildren<HorizontalLayoutGroup>()) {
            if (g->transform() == secondIconParentBottom.get()) continue;
            BottomSecondIcons.push_back(g);
        }
    }
    for (auto& g : BottomSecondIcons) SetupBottomSecondIcon(RectOf(g->transform()));
}

namespace {
// The icon buttons of a second bar's group, each emptied of its click listeners
// before `each` gives it new ones; an icon without a button is logged and skipped.
template <class Each>
void ForEachIconButton(RectTransform* group, Each each) {
    for (int i = 0; i < group->childCount(); ++i) {
        Transform* icon = group->GetChild(i);
        auto* button = icon->gameObject()->GetComponent<ToolIconButton>();
        if (!button) {
            engine::Debug::LogWarning("BaseGameUIController: icon " + icon->gameObject()->name() +
                                      " has no ToolIconButton");
            continue;
        }
        button->onClickEvent().RemoveAllListeners();
        each(icon, button);
    }
}
}  // namespace

void BaseGameUIController::SetupSecondIcon(RectTransform* group) {
    if (!group) return;
    group->gameObject()->SetActive(false);
    std::string base;
    const bool named = TrimName(group->gameObject()->name(), 5, base);
    ForEachIconButton(group, [&](Transform* icon, ToolIconButton* button) {
        engine::Ref<engine::GameObject> iconRef(icon->gameObject());
        if (named) {
            const std::string message = "OnChange" + base;
            button->onClickEvent().AddListener(std::function<void()>(engine::Bound(this, [this, message, iconRef] {
                if (iconRef) SendToReceivers(message, nullptr, iconRef.get(), true);
            })));
        }
        button->onClickEvent().AddListener(std::function<void()>(engine::Bound(this, [this] {
            if (!secondBar) return;
            if (auto* view = secondBar->gameObject()->GetComponent<SecondScrollView>()) view->CloseBtnAnimation();
        })));
    });
}

void BaseGameUIController::SetupBottomSecondIcon(RectTransform* group) {
    if (!group) return;
    const std::string message = "OnChange" + group->gameObject()->name();
    ForEachIconButton(group, [&](Transform* icon, ToolIconButton* button) {
        engine::Ref<Transform> iconRef(icon);
        button->onClickEvent().AddListener(std::function<void()>(engine::Bound(this, [this, message, iconRef] {
            if (iconRef) SendToReceivers(message, iconRef.get(), iconRef->gameObject(), true);
        })));
        button->onClickEvent().AddListener(std::function<void()>([] {
            if (GamePageManager* page = Page()) page->PlayRandomSound();
        }));
    });
}

void BaseGameUIController::SendToReceivers(const std::string& message, Transform* viewArg,
                                           engine::GameObject* extraArg, bool withArg) {
    const auto opt = engine::SendMessageOptions::DontRequireReceiver;
    if (engine::GameObject* view = ViewObject()) {
        if (!withArg) view->SendMessage(message, opt);
        else if (viewArg) view->SendMessage(message, viewArg, opt);
        else view->SendMessage(message, extraArg, opt);
    }
    // A copy: a receiver may change the list while it handles the message.
    const auto receivers = secondIconMessageReciever;
    for (auto& r : receivers) {
        if (!r) continue;
        if (withArg) r->SendMessage(message, extraArg, opt);
        else r->SendMessage(message, opt);
    }
}

void BaseGameUIController::Start() {
    if (firstBar) SetUpAllCollisionTriggerTools(firstBar.get());
    if (bottomFirstBar) SetUpAllCollisionTriggerTools(bottomFirstBar.get());
    if (Transform* toolsRoot = transform()->Find("Tools")) {
        for (CollisionTriggerTool* tool : toolsRoot->gameObject()->GetComponentsInChildren<CollisionTriggerTool>(true)) {
            if (handTip) tool->dragHideTip = handTip->gameObject();
            const std::string message = "On" + tool->gameObject()->name() + "Hover";
            engine::Ref<CollisionTriggerTool> toolRef(tool);
            tool->onHoverCollisionsEvt().AddListener([message, toolRef] {
                engine::GameObject* view = ViewObject();
                if (view && toolRef) view->SendMessage(message, toolRef.get(), engine::SendMessageOptions::RequireReceiver);
            });
        }
    }
}

void BaseGameUIController::SetUpAllCollisionTriggerTools(RectTransform* bar) {
    tools.clear();
    for (BaseTool* tool : bar->gameObject()->GetComponentsInChildren<BaseTool>(true)) tools.push_back(tool);
    GamePageManager* page = Page();
    BaseGameViewController* view = page ? page->baseGameViewController.get() : nullptr;
    int k = 0;
    for (auto& ref : tools) {
        BaseTool* tool = ref.get();
        if (!tool) continue;
        const std::string& name = tool->gameObject()->name();
        if (view) {
            if (view->allToolsDic.count(name)) {
                // Tool names under the first bars are unique; a repeat stops this bar's set-up.
                engine::Debug::LogError("BaseGameUIController: a second tool named \"" + name +
                                        "\"; the remaining tools of " + bar->gameObject()->name() +
                                        " are not set up");
                return;
            }
            view->allToolsDic[name] = tool;
        }
        if (tool->gameObject()->activeSelf()) ++k;
        if (auto* ctt = dynamic_cast<CollisionTriggerTool*>(tool)) {
            std::string base;
            if (!TrimName(name, 4, base)) continue;
            const std::string message = "OnTool" + std::to_string(k) + base + "Hover";
            engine::Ref<CollisionTriggerTool> toolRef(ctt);
            ctt->onHoverCollisionsEvt().AddListener([message, toolRef] {
                engine::GameObject* v = ViewObject();
                if (v && toolRef) v->SendMessage(message, toolRef.get(), engine::SendMessageOptions::RequireReceiver);
            });
        }
    }
}

// ---- buttons -------------------------------------------------------------------------------

engine::Routine BaseGameUIController::ShowUI(float delay) {
    co_await engine::Seconds(delay);
    PlaySound("UI/RopeSwing", 0);
    PlaySound("UI/RopeSwing", 0.2f);
    PlaySound("UI/RopeSwing", 0.4f);
    if (btnHome) engine::tween::AnchorPosY(btnHome.get(), -70, 0.2f).SetEase(engine::Ease::OutBack).SetDelay(0.1f);
    if (btnMoregame)
        engine::tween::AnchorPosY(btnMoregame.get(), -70, 0.2f).SetEase(engine::Ease::OutBack).SetDelay(0.2f);
    if (btnShare) engine::tween::AnchorPosY(btnShare.get(), -70, 0.2f).SetEase(engine::Ease::OutBack);
}

void BaseGameUIController::ShowStepButton(RectTransform* btn, Action clickCallBack, bool sparkle) {
    if (!btn || btn->gameObject()->activeSelf()) return;
    btn->gameObject()->SetActive(true);
    SetTouch(btn, false);
    if (sparkle)
        if (GamePageManager* page = Page()) page->PlayQuanpingsmallParticleAt(btn->position(), false);
    engine::Ref<RectTransform> ref(btn);
    engine::tween::Scale(btn, engine::Vector3{0.8f, 0.8f, 0.8f}, 0.5f)
        .SetEase(engine::Ease::OutBack)
        .OnComplete([ref] {
            if (ref) SetTouch(ref.get(), true);
        });
    UITouchScale* touch = TouchOf(btn);
    if (!touch) {
        engine::Debug::LogWarning("BaseGameUIController: " + btn->gameObject()->name() + " has no UITouchScale");
        return;
    }
    touch->onTouchClick.RemoveAllListeners();
    engine::Ref<UITouchScale> touchRef(touch);
    touch->onTouchClick.AddListener([ref, touchRef, clickCallBack] {
        if (ref) {
            SetTouch(ref.get(), false);
            ref->gameObject()->SetActive(false);
            ref->localScale({0, 0, 0});
        }
        StopPageSparkle();
        if (clickCallBack) clickCallBack();
        // One tap per showing. A callback that showed the button again at once has
        // already put its own listener in place: that one stays.
        if (touchRef && ref && !ref->gameObject()->activeSelf()) touchRef->onTouchClick.RemoveAllListeners();
    });
}

void BaseGameUIController::ShowNextStepBtn(Action clickCallBack) {
    ShowStepButton(btnNext.get(), std::move(clickCallBack), true);
}

void BaseGameUIController::ShowBeforeStepBtn(Action clickCallBack) {
    ShowStepButton(btnbefore.get(), std::move(clickCallBack), false);
}

void BaseGameUIController::ShowShareBtn() {
    if (!btnShare) return;
    SetTouch(btnShare.get(), false);
    btnShare->gameObject()->SetActive(true);
    engine::Ref<RectTransform> ref = btnShare;
    engine::tween::Scale(btnShare.get(), engine::Vector3{1, 1, 1}, 0.5f)
        .SetEase(engine::Ease::OutBack)
        .OnComplete([ref] {
            if (ref) SetTouch(ref.get(), true);
        });
}

// ---- hand tips ---------------------------------------------------------------------------------

void BaseGameUIController::ShowHandTip(engine::Vector3 startPos, engine::Vector3 endPos, float during,
                                       Transform* carried) {
    ShowHandRubTip(startPos, endPos, during, engine::Vector3(0, 0, 0), 0, 0.18f, carried);
}

void BaseGameUIController::ShowHandRubTip(engine::Vector3 startPos, engine::Vector3 endPos, float during,
                                          engine::Vector3 stroke, int strokes, float strokeSeconds,
                                          Transform* carried, engine::Vector3 workOffset) {
    if (!handTip || handTip->gameObject()->activeSelf()) return;
    m_HandTipQue.Kill();
    engine::tween::Kill(handTip->gameObject());
    handTip->gameObject()->SetActive(true);
    engine::Image* image = FirstImage(handTip.get());
    if (image) image->color(engine::Color(1, 1, 1, 1));
    // A hand hidden mid-press is shown again from its own size, not the pressed one.
    handTip->localScale(RestScale(handTip.get(), handTipRest_));
    if (carried_.get() != carried) DropCarried();
    carried_ = carried;
    PlaceHand(handTip.get(), startPos);
    handTip->SetAsLastSibling();
    if (carried) {
        carriedOffset_ = startPos - handTip->position();
        carried->gameObject()->SetActive(true);
    }
    ShowHandPath(startPos, endPos);
    const bool saws = strokes > 0 && stroke.magnitude() > 1e-4f;
    ShowSawSign(false);
    if (saws) PlaceSawSign(endPos + workOffset, stroke);
    if (carried && carried->parent() == handTip->parent()) {
        // The carried ghost lies under the path, so its dots and arrowhead stay
        // seen over it, and the hand draws over both.
        carried->SetAsLastSibling();
        if (handPath_ && handPath_->parent() == carried->parent()) handPath_->SetAsLastSibling();
        handTip->SetAsLastSibling();
    }

    // The hand shows the drag as a finger makes it, in the times of the plain
    // fade-move-fade pass: it stands whole at the start and presses (shrinks a
    // little) there, carries the thing along the drawn path to its end, lets go
    // there as it fades, and rests. It never fades in while moving, so the
    // direction reads from the start to the arrowhead.
    const float kStrokeSeconds = strokeSeconds;
    constexpr float kPressSeconds = 0.15f;
    const engine::Vector3 up = handTip->localScale();
    const engine::Vector3 pressed = up * 0.85f;
    m_HandTipQue = engine::tween::NewSequence();
    // Each pass starts as a drag: the path's arrowhead shows where the tool goes.
    if (saws) m_HandTipQue.AppendCallback(engine::Bound(this, [this] { ShowSawSign(false); }));
    if (image) m_HandTipQue.Append(engine::tween::Fade(image, 1, 0));
    m_HandTipQue.Append(engine::tween::Scale(handTip.get(), up, 0));
    m_HandTipQue.AppendInterval(0.2f - kPressSeconds);
    m_HandTipQue.Append(engine::tween::Scale(handTip.get(), pressed, kPressSeconds));
    // It stays pressed on the real tool long enough to be seen taking it: the rest
    // a pass ends with is spent here, so a pass lasts as long as it did.
    constexpr float kPressedRestSeconds = 0.2f;
    m_HandTipQue.AppendInterval(kPressedRestSeconds);
    // A rub is a hold and a stroke at once: the finger goes down on the tool where
    // it lies (the hold ring, when the hand has one, shows from that press) and
    // carries the tool along the drawn path at a pace a child follows before it
    // works to and fro. The path stays drawn
    // while it saws, so the carried picture is always seen to come from the tool.
    engine::Ref<Transform> ring = handTip->Find("Quan");
    if (ring) ring->gameObject()->SetActive(false);
    constexpr float kRubTravelSeconds = 1.0f;
    if (strokes > 0) {
        m_HandTipQue.AppendCallback(engine::Bound(this, [ring] {
            if (ring) ring->gameObject()->SetActive(true);
        }));
        m_HandTipQue.Append(engine::tween::Move(handTip.get(), endPos, std::max(during, kRubTravelSeconds))
                                .SetEase(engine::Ease::InOutSine));
    } else {
        m_HandTipQue.Append(engine::tween::Move(handTip.get(), endPos, during).SetEase(engine::Ease::OutSine));
    }
    // At the work the drag's arrowhead ("put it here") gives way to the to-and-fro
    // sign over the place worked, so the child reads "saw here", not "drop here".
    if (saws) m_HandTipQue.AppendCallback(engine::Bound(this, [this] { ShowSawSign(true); }));
    // Never resting between strokes: the hand rests only at its start and its end.
    for (int i = 0; i < strokes; ++i) {
        m_HandTipQue.Append(engine::tween::Move(handTip.get(), endPos + stroke, kStrokeSeconds).SetEase(engine::Ease::Linear));
        m_HandTipQue.Append(engine::tween::Move(handTip.get(), endPos - stroke, 2 * kStrokeSeconds).SetEase(engine::Ease::Linear));
        m_HandTipQue.Append(engine::tween::Move(handTip.get(), endPos, kStrokeSeconds).SetEase(engine::Ease::Linear));
    }
    if (strokes > 0) {
        // It fades out still pressed, never letting go where it rubbed.
        m_HandTipQue.AppendCallback(engine::Bound(this, [ring] {
            if (ring) ring->gameObject()->SetActive(false);
        }));
        if (image) m_HandTipQue.Append(engine::tween::Fade(image, 0, 0.2f));
        else m_HandTipQue.AppendInterval(0.2f);
    } else {
        m_HandTipQue.Append(engine::tween::Scale(handTip.get(), up, kPressSeconds));
        if (image) m_HandTipQue.Join(engine::tween::Fade(image, 0, 0.2f));
        else m_HandTipQue.AppendInterval(0.2f);
    }
    m_HandTipQue.SetLoops(-1, engine::LoopType::Restart);
    m_HandTipQue.Play();
    CarryPicture();
}

void BaseGameUIController::HideHandTip() {
    m_HandTipQue.Kill();
    HideHandPath();
    DropCarried();
    if (!handTip) return;
    engine::tween::Kill(handTip->gameObject());
    handTip->gameObject()->SetActive(false);
}

namespace {
// The four ways the pointing hand lies beside its fingertip, the first as the
// scenes set it: its body above and to the right, above and to the left, below
// and to the right, below and to the left (mirrored and turned).
struct HandTurn {
    float flip, turn;
};
constexpr HandTurn kHandTurns[] = {{1, 40}, {-1, -40}, {1, -40}, {-1, 40}};

engine::Rect BoxOf(engine::Camera* cam, const engine::Vector3* corners, int n) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = 0; i < n; ++i) {
        const engine::Vector3 s = cam->WorldToScreenPoint(corners[i]);
        x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    return engine::Rect(x0, y0, x1 - x0, y1 - y0);
}

float Overlap(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin());
    const float h = std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin());
    return w > 0 && h > 0 ? w * h : 0;
}

// Whether a screen point lies inside a convex quad given in order.
bool InQuad(engine::Vector2 p, const engine::Vector2 (&q)[4]) {
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const engine::Vector2 a = q[i], b = q[(i + 1) % 4];
        const float c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        const int s = c > 0 ? 1 : (c < 0 ? -1 : 0);
        if (s == 0) continue;
        if (sign == 0) sign = s;
        else if (s != sign) return false;
    }
    return true;
}

// The screen box of the smallest picture drawn under a screen point, the thing a
// hint points at: neither a backdrop (a third of the screen or more) nor one of
// the hint objects themselves.
// The screen box of a drawn picture; false when it is not drawn (off, no picture, clear).
bool DrawnBox(engine::Camera* cam, engine::SpriteRenderer* sr, engine::Rect& box) {
    if (!sr->enabled() || !sr->sprite() || sr->color().a <= 0) return false;
    const engine::Bounds b = sr->bounds();
    const engine::Vector3 c[2] = {b.min(), b.max()};
    box = BoxOf(cam, c, 2);
    return true;
}
bool DrawnBox(engine::Camera* cam, engine::Image* image, engine::Rect& box) {
    if (!image->enabled() || !image->sprite() || image->color().a <= 0) return false;
    auto* r = RectOf(image->transform());
    if (!r) return false;
    engine::Vector3 c[4];
    r->GetWorldCorners(c);
    box = BoxOf(cam, c, 4);
    return true;
}

// Whether `top` is drawn after `under`: a later sorting layer or order, or the
// same ones and nearer the camera.
bool DrawnAfter(engine::Camera* cam, const engine::SpriteRenderer* top, const engine::SpriteRenderer* under) {
    const int lt = engine::SortingLayer::GetLayerValueFromName(top->sortingLayerName()),
              lu = engine::SortingLayer::GetLayerValueFromName(under->sortingLayerName());
    if (lt != lu) return lt > lu;
    if (top->sortingOrder() != under->sortingOrder()) return top->sortingOrder() > under->sortingOrder();
    const engine::Vector3 eye = cam->transform()->position(), ahead = cam->transform()->forward();
    return engine::Vector3::Dot(top->transform()->position() - eye, ahead) <
           engine::Vector3::Dot(under->transform()->position() - eye, ahead);
}

bool Holds(const engine::Rect& outer, const engine::Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.xMax() >= inner.xMax() && outer.yMax() >= inner.yMax();
}

// `onlySeen` leaves out a picture of the world drawn wholly beneath an opaque
// plain one (a table under the kitchen's wall): the child sees the wall there.
// A picture drawn with a material of its own (a screen wave) covers nothing.
bool PointedBox(engine::Camera* cam, engine::Vector2 p, const std::vector<Transform*>& hints, engine::Rect& out,
                engine::Component** drawer = nullptr, bool onlySeen = false) {
    const float screenArea = float(engine::Screen::width()) * float(engine::Screen::height());
    float best = screenArea / 3;
    bool found = false;
    auto consider = [&](engine::Component* c, const engine::Rect& box) {
        Transform* t = c->transform();
        for (Transform* hint : hints)
            if (hint && (t == hint || t->IsChildOf(hint))) return;
        const float area = box.width * box.height;
        if (!box.Contains(p) || area >= best || area < 16) return;
        best = area;
        out = box;
        found = true;
        if (drawer) *drawer = c;
    };
    engine::Rect box;
    const auto sprites = engine::GameObject::FindObjectsOfType<engine::SpriteRenderer>();
    auto hidden = [&](engine::SpriteRenderer* sr, const engine::Rect& b) {
        engine::Rect over;
        for (auto* top : sprites)
            if (top != sr && DrawnBox(cam, top, over) && !top->sharedMaterial() && top->color().a >= 0.999f &&
                top->sprite()->texture() && top->sprite()->texture()->IsOpaque() && Holds(over, b) &&
                DrawnAfter(cam, top, sr))
                return true;
        return false;
    };
    for (auto* sr : sprites)
        if (DrawnBox(cam, sr, box) && box.Contains(p) && !(onlySeen && hidden(sr, box))) consider(sr, box);
    for (auto* image : engine::GameObject::FindObjectsOfType<engine::Image>())
        if (DrawnBox(cam, image, box)) consider(image, box);
    return found;
}

}  // namespace

engine::Vector3 BaseGameUIController::RestScale(RectTransform* tip, engine::Vector3 rest) const {
    Transform* parent = tip->parent();
    Transform* canvas = transform();
    if (!parent || parent == canvas) return rest;
    const float own = std::fabs(canvas->lossyScale().y), under = std::fabs(parent->lossyScale().y);
    return own > 1e-6f && under > 1e-6f ? rest * (own / under) : rest;
}

void BaseGameUIController::PlaceHand(RectTransform* tip, engine::Vector3 pos) {
    tip->position(pos);
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Vector3 at3 = cam->WorldToScreenPoint(pos);
    const engine::Vector2 at{at3.x, at3.y};
    const engine::Rect screen(0, 0, float(engine::Screen::width()), float(engine::Screen::height()));
    engine::Rect target;
    engine::Component* drawer = nullptr;
    const bool pointed =
        PointedBox(cam, at, {handTip.get(), handClickTip.get(), arcClickTip.get(), handPath_.get(), sawSign_.get(), carried_.get()}, target,
                   &drawer);
    if (tip == handClickTip.get())
        clickChoice_ = {pos, engine::detail::g_hierarchyVersion, engine::Screen::width(), engine::Screen::height(),
                        drawer, target, pointed};
    // The word of a picture lies in its lower part.
    const engine::Rect word(target.x, target.y, target.width, target.height * 0.35f);
    const engine::Vector3 size = tip->localScale();
    const float sx = std::fabs(size.x) > 1e-6f ? std::fabs(size.x) : 1.0f;
    int bestTurn = 0;
    float bestScore = 1e9f;
    for (int i = 0; i < 4; ++i) {
        tip->localScale({sx * kHandTurns[i].flip, size.y, size.z});
        tip->localEulerAngles({0, 0, kHandTurns[i].turn});
        engine::Vector3 corners[4];
        tip->GetWorldCorners(corners);
        engine::Vector2 quad[4];
        for (int k = 0; k < 4; ++k) {
            const engine::Vector3 s = cam->WorldToScreenPoint(corners[k]);
            quad[k] = {s.x, s.y};
        }
        const engine::Rect box = BoxOf(cam, corners, 4);
        const float area = std::max(1.0f, box.width * box.height);
        float score = 4 * (area - Overlap(box, screen)) / area + 0.01f * float(i);
        if (pointed) {
            if (InQuad(target.center(), quad)) score += 2;
            score += Overlap(box, word) / area + 0.3f * Overlap(box, target) / area;
        }
        if (score < bestScore) bestScore = score, bestTurn = i;
    }
    tip->localScale({sx * kHandTurns[bestTurn].flip, size.y, size.z});
    tip->localEulerAngles({0, 0, kHandTurns[bestTurn].turn});
}

namespace {
constexpr int kPathDots = 5;
// The arrowhead is long and narrow, so that which way it points reads at a glance.
constexpr float kDotSize = 16, kArrowSize = 40, kArrowWidth = 26;
constexpr int kSawDots = 5;
}  // namespace

RectTransform* BaseGameUIController::HandPath() {
    if (handPath_) return handPath_.get();
    if (!handTip || !handTip->parent()) return nullptr;
    auto sprite = [](const char* path) {
        engine::Sprite* s = engine::Resources::Load<engine::Sprite>(path);
        if (!s) engine::Debug::LogWarning(std::string("BaseGameUIController: no picture \"") + path + "\" for the hand's path");
        return s;
    };
    engine::Sprite* dot = sprite("UI/HintDot");
    engine::Sprite* arrow = sprite("UI/HintArrow");
    if (!dot || !arrow) return nullptr;
    const int layer = handTip->gameObject()->layer();
    auto make = [layer](const std::string& name, Transform* parent, engine::Vector2 size) {
        engine::GameObject* go = engine::GameObject::CreateWithTransform(name, "RectTransform");
        go->layer(layer);
        go->transform()->SetParent(parent, false);
        RectTransform* r = RectOf(go);
        r->anchorMin({0.5f, 0.5f});
        r->anchorMax({0.5f, 0.5f});
        r->sizeDelta(size);
        return r;
    };
    RectTransform* root = make("HandTipPath", handTip->parent(), {0, 0});
    // Drawn on its own, just beneath the hand (which sorts above the rest of the UI).
    auto* own = handTip->gameObject()->GetComponent<engine::Canvas>();
    auto* canvas = root->gameObject()->AddComponent<engine::Canvas>();
    canvas->overrideSorting(true);
    canvas->sortingLayerName(own ? own->sortingLayerName() : "UI");
    canvas->sortingOrder(own ? own->sortingOrder() - 1 : 0);
    for (int i = 0; i < kPathDots; ++i) {
        auto* image = make("Dot" + std::to_string(i), root, {kDotSize, kDotSize})->gameObject()->AddComponent<engine::Image>();
        image->sprite(dot);
        image->raycastTarget(false);
    }
    auto* head = make("Arrow", root, {kArrowWidth, kArrowSize})->gameObject()->AddComponent<engine::Image>();
    head->sprite(arrow);
    head->raycastTarget(false);
    root->gameObject()->SetActive(false);
    handPath_ = root;
    // The to-and-fro sign, drawn the same way.
    RectTransform* sign = make("HandTipSaw", handTip->parent(), {0, 0});
    auto* signCanvas = sign->gameObject()->AddComponent<engine::Canvas>();
    signCanvas->overrideSorting(true);
    signCanvas->sortingLayerName(canvas->sortingLayerName());
    signCanvas->sortingOrder(canvas->sortingOrder());
    for (int i = 0; i < kSawDots; ++i) {
        auto* image = make("Dot" + std::to_string(i), sign, {kDotSize, kDotSize})->gameObject()->AddComponent<engine::Image>();
        image->sprite(dot);
        image->raycastTarget(false);
    }
    for (const char* name : {"Forth", "Back"}) {
        auto* end = make(name, sign, {kArrowWidth, kArrowSize})->gameObject()->AddComponent<engine::Image>();
        end->sprite(arrow);
        end->raycastTarget(false);
    }
    sign->gameObject()->SetActive(false);
    sawSign_ = sign;
    return root;
}

void BaseGameUIController::PlaceSawSign(engine::Vector3 at, engine::Vector3 stroke) {
    if (!HandPath() || !sawSign_) return;
    RectTransform* sign = sawSign_.get();
    at.z = handTip->position().z;
    stroke.z = 0;
    const float reach = stroke.magnitude();
    const engine::Vector3 dir = stroke * (1.0f / reach);
    const float unitsPerPixel = std::fabs(sign->lossyScale().x) > 1e-6f ? std::fabs(sign->lossyScale().x) : 0.01f;
    const float headLength = kArrowSize * unitsPerPixel;
    const float angle = std::atan2(dir.y, dir.x) * 57.29578f - 90.0f;  // the arrowhead points up unturned
    // The heads' tips lie just past the ends of the stroke, the dots between them.
    Transform* forth = sign->Find("Forth");
    forth->position(at + dir * (reach + 0.5f * headLength));
    forth->localEulerAngles({0, 0, angle});
    Transform* back = sign->Find("Back");
    back->position(at - dir * (reach + 0.5f * headLength));
    back->localEulerAngles({0, 0, angle + 180});
    for (int i = 0; i < kSawDots; ++i)
        sign->GetChild(i)->position(at + dir * (reach * (2.0f * float(i) / float(kSawDots - 1) - 1.0f) * 0.8f));
}

void BaseGameUIController::ShowSawSign(bool on) {
    sawShown_ = on;
    if (Transform* head = handPath_ ? handPath_->Find("Arrow") : nullptr) head->gameObject()->SetActive(!on);
    if (sawSign_) sawSign_->gameObject()->SetActive(on && !(engine::Input::touchCount() > 0 || engine::Input::GetMouseButton(0)));
}

void BaseGameUIController::ShowHandPath(engine::Vector3 from, engine::Vector3 to) {
    RectTransform* path = HandPath();
    if (!path) return;
    pathShown_ = false;
    path->gameObject()->SetActive(true);
    path->SetAsLastSibling();
    handTip->SetAsLastSibling();
    from.z = to.z = handTip->position().z;
    // The dots run from a little past the start (where the finger presses) to the
    // arrowhead, whose tip is the end. A drag too short to carry them (a nudge)
    // shows the hand alone, so nothing is drawn over the thing it moves.
    const engine::Vector3 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    const float unitsPerPixel = std::fabs(path->lossyScale().x) > 1e-6f ? std::fabs(path->lossyScale().x) : 0.01f;
    const float headLength = kArrowSize * unitsPerPixel;
    if (length < 4 * headLength) {
        path->gameObject()->SetActive(false);
        return;
    }
    const engine::Vector3 dir = d * (1.0f / length);
    const float angle = std::atan2(dir.y, dir.x) * 57.29578f - 90.0f;  // the arrowhead points up unturned
    // The path is drawn between the pictures, never over them: a stroke across
    // one picture (a rub, a wipe) shows the hand alone, and of a drag's dots only
    // those over the empty ground between the thing and where it goes show.
    engine::Camera* cam = engine::Camera::main();
    auto screenOf = [cam](engine::Vector3 w) {
        const engine::Vector3 s = cam->WorldToScreenPoint(w);
        return engine::Vector2{s.x, s.y};
    };
    const std::vector<Transform*> hints{handTip.get(), handClickTip.get(), arcClickTip.get(), path, sawSign_.get(), carried_.get()};
    engine::Rect taken, under;
    const bool hasTaken = cam && PointedBox(cam, screenOf(from), hints, taken);
    if (hasTaken && taken.Contains(screenOf(to))) {
        path->gameObject()->SetActive(false);
        return;
    }
    // The arrowhead points at the place the drag ends without lying on it: its tip
    // stops a little short of the end point, so the child sees where the thing goes.
    const float tipFromEnd = 0.3f * headLength;
    const engine::Vector3 headAt = to - dir * (tipFromEnd + headLength * 0.5f);
    for (int i = 0; i < kPathDots; ++i) {
        Transform* dotT = path->GetChild(i);
        const float t = 0.2f + 0.65f * float(i) / float(kPathDots);
        dotT->position(from + (headAt - from) * t);
        // The ground the thing lies on (a table under a spoon) is no picture in the way.
        const bool inTheWay = cam && PointedBox(cam, screenOf(dotT->position()), hints, under, nullptr, true) &&
                              !(hasTaken && Holds(under, taken) && under.width * under.height > taken.width * taken.height);
        dotT->gameObject()->SetActive(cam && !inTheWay);
    }
    Transform* head = path->Find("Arrow");
    head->position(headAt);
    head->localEulerAngles({0, 0, angle});
    pathShown_ = true;
}

void BaseGameUIController::HideHandPath() {
    pathShown_ = false;
    if (handPath_) handPath_->gameObject()->SetActive(false);
    ShowSawSign(false);
}

// Whether the tapping hand's side still holds: its point, the objects of the scene
// and the screen are as they were when it was chosen, and the picture it points
// at (if any) is drawn where it was. A scan of every picture is needed only then.
bool BaseGameUIController::ClickHandStillPlaced() const {
    const ClickChoice& c = clickChoice_;
    if (!(handClickTip->position() == c.point) || c.hierarchy != engine::detail::g_hierarchyVersion ||
        c.width != engine::Screen::width() || c.height != engine::Screen::height())
        return false;
    if (!c.pointed) return true;
    engine::Camera* cam = engine::Camera::main();
    engine::Component* d = c.drawer.get();
    if (!cam || !d) return false;
    engine::Rect box;
    bool drawn = false;
    if (auto* sr = engine::ComponentCast<engine::SpriteRenderer>(d)) drawn = DrawnBox(cam, sr, box);
    else if (auto* image = engine::ComponentCast<engine::Image>(d)) drawn = DrawnBox(cam, image, box);
    return drawn && box.x == c.box.x && box.y == c.box.y && box.width == c.box.width && box.height == c.box.height;
}

namespace {
void CopyLook(engine::Image* from, engine::Image* to) {
    to->sprite(from->sprite());
    to->color(from->color());
    to->preserveAspect(from->preserveAspect());
}

// A drawn part and its own parts take `alpha`.
void FadePart(Transform* t, float alpha) {
    if (auto* image = t->gameObject()->GetComponent<engine::Image>()) {
        engine::Color c = image->color();
        c.a = alpha;
        image->color(c);
    }
    for (int i = 0; i < t->childCount(); ++i) FadePart(t->GetChild(i), alpha);
}

float Unit(float s) { return std::max(1e-6f, std::fabs(s)); }
}  // namespace

engine::RectTransform* BaseGameUIController::ToolPicture(engine::Ref<engine::RectTransform>& slot, Transform* tool,
                                                         Transform* layer, const std::string& name) {
    if (!tool) return nullptr;
    // While the hand carries it a new hint changes nothing, so neither does this.
    if (slot && carried_.get() == slot.get() && handTip && handTip->gameObject()->activeSelf()) return slot.get();
    Transform* parent = layer ? layer : tool->parent();
    if (!parent) return nullptr;
    auto* toolImage = tool->gameObject()->GetComponent<engine::Image>();
    auto* toolRect = engine::ComponentCast<engine::RectTransform>(tool);
    auto* renderer = toolImage ? nullptr : tool->gameObject()->GetComponent<engine::SpriteRenderer>();
    engine::Vector2 size;
    engine::Vector3 scale{1, 1, 1};
    if (toolImage && toolRect) {
        size = toolRect->rect().size();
        if (parent == tool->parent()) {
            scale = tool->localScale();
        } else {  // drawn as large as the tool, whatever the layers' scales
            const engine::Vector3 s = tool->lossyScale(), unit = parent->lossyScale();
            scale = {s.x / Unit(unit.x), s.y / Unit(unit.y), 1};
        }
    } else if (renderer && renderer->sprite()) {
        const engine::Vector3 b = renderer->bounds().size(), unit = parent->lossyScale();
        size = {b.x / Unit(unit.x), b.y / Unit(unit.y)};
    } else {
        return nullptr;
    }
    if (size.x <= 0 || size.y <= 0) return nullptr;
    if (!slot) {
        engine::GameObject* go = engine::GameObject::CreateWithTransform(name, "RectTransform");
        go->AddComponent<engine::Image>()->raycastTarget(false);
        go->SetActive(false);
        slot = engine::ComponentCast<engine::RectTransform>(go->transform());
    }
    engine::RectTransform* pic = slot.get();
    pic->gameObject()->layer(layer ? layer->gameObject()->layer() : tool->gameObject()->layer());
    if (pic->parent() != parent) pic->SetParent(parent, false);
    if (!layer) pic->SetSiblingIndex(tool->GetSiblingIndex());
    pic->anchorMin({0.5f, 0.5f});
    pic->anchorMax({0.5f, 0.5f});
    pic->sizeDelta(size);
    pic->localScale(scale);
    auto* image = pic->gameObject()->GetComponent<engine::Image>();
    if (toolImage) {
        pic->localEulerAngles(tool->localEulerAngles());
        CopyLook(toolImage, image);
    } else {
        pic->localEulerAngles({0, 0, 0});
        image->sprite(renderer->sprite());
        image->color(engine::Color(1, 1, 1, 1));
        image->preserveAspect(false);
    }
    // The tool's drawn parts ride with it.
    while (pic->childCount() > 0) engine::Object::DestroyImmediate(pic->GetChild(0)->gameObject());
    for (int i = 0; i < tool->childCount(); ++i) {
        Transform* part = tool->GetChild(i);
        auto* partRect = engine::ComponentCast<engine::RectTransform>(part);
        auto* partImage = part->gameObject()->GetComponent<engine::Image>();
        if (!partRect || !partImage || !part->gameObject()->activeSelf()) continue;
        engine::GameObject* go = engine::GameObject::CreateWithTransform(part->gameObject()->name(), "RectTransform");
        go->layer(pic->gameObject()->layer());
        go->transform()->SetParent(pic, false);
        auto* r = engine::ComponentCast<engine::RectTransform>(go->transform());
        r->anchorMin(partRect->anchorMin());
        r->anchorMax(partRect->anchorMax());
        r->sizeDelta(partRect->sizeDelta());
        r->anchoredPosition(partRect->anchoredPosition());
        r->localScale(part->localScale());
        r->localEulerAngles(part->localEulerAngles());
        auto* partCopy = go->AddComponent<engine::Image>();
        partCopy->raycastTarget(false);
        CopyLook(partImage, partCopy);
    }
    return pic;
}

void BaseGameUIController::CarryPicture() {
    Transform* picture = carried_.get();
    if (!picture) return;
    if (!handTip || !handTip->gameObject()->activeInHierarchy()) {
        DropCarried();
        return;
    }
    const engine::Vector3 at = handTip->position() + carriedOffset_;
    picture->position({at.x, at.y, picture->position().z});
    // It fades with the hand, so it leaves with it at the end of each pass.
    engine::Image* handImage = FirstImage(handTip.get());
    if (!handImage) return;
    // Drawn as a see-through ghost: the real tool and its place show through it,
    // so it never reads as a second tool.
    constexpr float kGhostAlpha = 0.5f;
    const float alpha = handImage->color().a * kGhostAlpha;
    if (auto* image = picture->gameObject()->GetComponent<engine::Image>()) {
        engine::Color c = image->color();
        c.a = alpha;
        image->color(c);
        // Its drawn parts fade with it.
        for (int i = 0; i < picture->childCount(); ++i) FadePart(picture->GetChild(i), alpha);
    } else if (auto* sprite = picture->gameObject()->GetComponent<engine::SpriteRenderer>()) {
        engine::Color c = sprite->color();
        c.a = alpha;
        sprite->color(c);
    }
}

void BaseGameUIController::DropCarried() {
    if (Transform* picture = carried_.get()) picture->gameObject()->SetActive(false);
    carried_ = nullptr;
}

// ---- rub hints that come back when their tool is let go -------------------------------------

BaseGameUIController::ReleaseTip* BaseGameUIController::ReleaseTipOf(Transform* tool) {
    for (ReleaseTip& r : releaseTips_)
        if (r.tool && r.tool.get() == tool) return &r;
    return nullptr;
}

void BaseGameUIController::RubTipOnRelease(Transform* tool, std::function<bool()> done, Action show, float delay) {
    if (!tool || !done || !show) return;
    if (ReleaseTip* r = ReleaseTipOf(tool)) {
        r->done = std::move(done);
        r->show = std::move(show);
        r->delay = delay;
        return;
    }
    auto* baseTool = tool->gameObject()->GetComponent<BaseTool>();
    if (!baseTool) {
        engine::Debug::LogWarning(tool->gameObject()->name() + " is no tool: its hint cannot come back on release");
        return;
    }
    releaseTips_.push_back({engine::Ref<Transform>(tool), std::move(done), std::move(show), delay, 0});
    engine::Ref<Transform> ref(tool);
    baseTool->onToolStart().AddListener(engine::Bound(this, [this, ref] {
        if (ReleaseTip* r = ref ? ReleaseTipOf(ref.get()) : nullptr) ++r->pickUps;
    }));
    baseTool->onToolEnd().AddListener(engine::Bound(this, [this, ref] {
        if (ref) ToolLetGo(ref.get());
    }));
}

// The tool reports its end at the release and again at its return home: each
// report starts the hint afresh.
void BaseGameUIController::ToolLetGo(Transform* tool) {
    ReleaseTip* r = ReleaseTipOf(tool);
    if (!r || r->done()) return;
    HideHandTip();
    if (r->delay > 0) {
        StartCoroutine(ShowTipAgain(engine::Ref<Transform>(tool), r->pickUps, r->delay));
        return;
    }
    Action show = r->show;  // the hint may bind the tool again
    show();
}

engine::Routine BaseGameUIController::ShowTipAgain(engine::Ref<Transform> tool, int pickUps, float delay) {
    co_await engine::Seconds(delay);
    ReleaseTip* r = tool ? ReleaseTipOf(tool.get()) : nullptr;
    if (!r || r->pickUps != pickUps || r->done()) co_return;
    Action show = r->show;
    show();
}

void BaseGameUIController::LateUpdate() {
    // The carried picture moves after the hand's tweens have moved the hand, so
    // it is where the hand is in the very frame it is drawn.
    CarryPicture();
    // The tapping hand keeps to the side with room while the things around it
    // move in or away under it.
    if (handClickTip && handClickTip->gameObject()->activeInHierarchy() && !ClickHandStillPlaced())
        PlaceHand(handClickTip.get(), handClickTip->position());
    if (!handPath_ || !handTip) return;
    if (!handTip->gameObject()->activeInHierarchy()) pathShown_ = sawShown_ = false;
    // While a finger is down the path gives way: it is never drawn over what the
    // child carries along it.
    const bool held = engine::Input::touchCount() > 0 || engine::Input::GetMouseButton(0);
    const bool on = pathShown_ && !held;
    if (handPath_->gameObject()->activeSelf() != on) handPath_->gameObject()->SetActive(on);
    const bool sawOn = sawShown_ && !held;
    if (sawSign_ && sawSign_->gameObject()->activeSelf() != sawOn) sawSign_->gameObject()->SetActive(sawOn);
}

void BaseGameUIController::ShowHandClickTip(engine::Vector3 pos) {
    if (!handClickTip || handClickTip->gameObject()->activeSelf()) return;
    handClickTip->SetAsLastSibling();
    handClickTip->localScale(RestScale(handClickTip.get(), handClickTipRest_));
    PlaceHand(handClickTip.get(), pos);
    handClickTip->gameObject()->SetActive(true);
}

void BaseGameUIController::HideHandClickTip() {
    if (handClickTip) handClickTip->gameObject()->SetActive(false);
}

void BaseGameUIController::ShowArcClickTip(engine::Vector3 pos) {
    if (!arcClickTip || arcClickTip->gameObject()->activeSelf()) return;
    arcClickTip->SetAsLastSibling();
    arcClickTip->position(pos);
    arcClickTip->gameObject()->SetActive(true);
}

void BaseGameUIController::HideArcClickTip() {
    if (arcClickTip) arcClickTip->gameObject()->SetActive(false);
}

// ---- panels -------------------------------------------------------------------------------------

void BaseGameUIController::SetupTransform(Transform* t) {
    if (!t) return;
    engine::Vector3 p = t->position();
    p.x += p.x >= 0 ? 7.68f : -7.68f;
    t->position(p);
}

void BaseGameUIController::ShowTransform(Transform* t, Action callback, bool sound) {
    if (!t) return;
    if (sound) PlaySound("UI/tray_in");
    t->gameObject()->SetActive(true);
    const float x = t->position().x;
    const float by = x - 7.68f > 0 ? -7.68f : 7.68f;
    engine::tween::MoveX(t, by, 0.7f).SetRelative(true).SetEase(engine::Ease::OutBack).OnComplete([callback] {
        if (callback) callback();
    });
}

void BaseGameUIController::HideTransform(Transform* t, Action callback, bool sound) {
    if (!t) return;
    if (sound) PlaySound("UI/tray_out");
    const float x = t->position().x;
    const float by = x < 0 ? -7.68f : 7.68f;
    engine::tween::MoveX(t, by, 0.7f).SetRelative(true).SetEase(engine::Ease::InBack).OnComplete([callback] {
        if (callback) callback();
    });
}

// ---- icon bars ------------------------------------------------------------------------------------

namespace {
// The side bars slide along x, the bottom bars along y (the bottom second bar, which
// slides in from the right, along x too).
engine::Tween SlideBar(RectTransform* bar, bool alongX, float to, float duration) {
    return alongX ? engine::tween::AnchorPosX(bar, to, duration) : engine::tween::AnchorPosY(bar, to, duration);
}

// A first bar comes back to its place after the rope sound.
engine::Tween BringBarBack(RectTransform* bar, bool alongX, float stay) {
    bar->gameObject()->SetActive(true);
    engine::tween::Kill(bar);
    PlaySound("UI/RopeSwing", 0.9f);
    return SlideBar(bar, alongX, stay, 0.4f).SetDelay(0.9f);
}

// A bar leaves to `away` and is switched off there.
engine::Tween SendBarAway(RectTransform* bar, bool alongX, float away, float soundDelay) {
    engine::tween::Kill(bar);
    PlaySound("UI/tray_out", soundDelay);
    engine::Ref<RectTransform> ref = bar;
    return SlideBar(bar, alongX, away, 0.4f).OnComplete([ref] {
        if (ref) ref->gameObject()->SetActive(false);
    });
}

// The icon groups go back to their holder, out of sight and off.
void ReturnGroups(Transform* content, Transform* holder) {
    if (!content || !holder) return;
    while (content->childCount() > 0) {
        Transform* c = content->GetChild(0);
        c->SetParent(holder, false);
        if (auto* rt = RectOf(c)) rt->anchoredPosition({2000, 2000});
        c->gameObject()->SetActive(false);
    }
}
}  // namespace

// A second bar closes: its toggles are reset and its close button hidden once it is away.
void BaseGameUIController::CloseSecondBar(RectTransform* bar, RectTransform* content, float away, float delay,
                                          bool unblockWhenAway) {
    BlockLayer::Show("BlockLayer2");
    engine::tween::Kill(bar);
    PlaySound("UI/tray_out", 0.4f);
    engine::Ref<RectTransform> barRef = bar;
    engine::Ref<RectTransform> contentRef = content;
    engine::tween::AnchorPosX(bar, away, 0.4f).SetDelay(delay).OnComplete([barRef, contentRef, unblockWhenAway] {
        if (unblockWhenAway) BlockLayer::Remove(0);
        if (contentRef) ResetGroupToggles(contentRef.get());
        if (barRef) {
            barRef->gameObject()->SetActive(false);
            if (Transform* close = barRef->Find("CloseBtn")) close->gameObject()->SetActive(false);
        }
    });
}

void BaseGameUIController::ShowFirstBar(Action callBack) {
    if (firstBar) BringBarBack(firstBar.get(), true, firstBarStayPosX);
    if (callBack) callBack();
}

void BaseGameUIController::HideFirstBar() {
    if (firstBar) SendBarAway(firstBar.get(), true, barHidePosX, 0);
}

void BaseGameUIController::ClearSecondBarContent() {
    ReturnGroups(m_SecondContent.get(), secondIconParent.get());
}

void BaseGameUIController::ClearBottomSecondBarContent() {
    ReturnGroups(m_BottomSecondContent.get(), secondIconParentBottom.get());
}

namespace {
// The icon groups of a bar named `name` (each opened in turn), or at `index`.
template <class List, class Open>
void OpenGroupsNamed(const List& list, const std::string& name, Open open) {
    const auto groups = list;
    for (auto& g : groups)
        if (g && g->gameObject()->name() == name) open(RectOf(g->transform()));
}
template <class List, class Open>
void OpenGroupAt(const List& list, int index, const char* which, Open open) {
    if (index < 0 || index >= static_cast<int>(list.size()) || !list[size_t(index)]) {
        engine::Debug::LogWarning(std::string("BaseGameUIController: no ") + which + " icon group " + std::to_string(index));
        return;
    }
    open(RectOf(list[size_t(index)]->transform()));
}

// False (logged) when the group, the bar or its content is missing; else input
// is blocked until the bar is open.
bool OpenSecondBar(RectTransform* group, RectTransform* bar, RectTransform* content, const char* which) {
    if (!group || !bar || !content) {
        engine::Debug::LogWarning(std::string("BaseGameUIController: no ") + which + " second bar or group to open");
        return false;
    }
    BlockLayer::Show("BlockLayer2");
    return true;
}

// Puts the group into a second bar's content at full size, one half length
// before its place (above for the side bar's column, left for the bottom bar's
// row), and sizes the content to it.
void MountGroup(RectTransform* group, RectTransform* content, bool column) {
    group->gameObject()->SetActive(true);
    group->SetParent(content, false);
    group->localScale({1, 1, 1});
    if (column) {
        const float h = group->rect().height;
        group->anchoredPosition({0, h / 2});
        content->sizeDelta({content->rect().width, h});
    } else {
        const float w = group->rect().width;
        group->anchoredPosition({-w / 2, 0});
        content->sizeDelta({w, content->rect().height});
    }
    content->anchoredPosition({0, 0});
}
}  // namespace

void BaseGameUIController::ShowSecondBar(const std::string& barName) {
    OpenGroupsNamed(SecondIcons, barName, [this](RectTransform* g) { ShowSecondBar(g); });
}

void BaseGameUIController::ShowSecondBar(int index) {
    OpenGroupAt(SecondIcons, index, "side", [this](RectTransform* g) { ShowSecondBar(g); });
}

void BaseGameUIController::ShowSecondBar(RectTransform* group) {
    if (!OpenSecondBar(group, secondBar.get(), m_SecondContent.get(), "side")) return;
    ClearSecondBarContent();

    if (firstBar) SendBarAway(firstBar.get(), true, barHidePosX, 0.4f).SetDelay(0.4f).SetEase(engine::Ease::InBack);

    secondBar->gameObject()->SetActive(true);
    MountGroup(group, m_SecondContent.get(), true);

    engine::tween::Kill(secondBar.get());
    PlaySound("UI/RopeSwing", 0.8f);
    engine::tween::AnchorPosX(secondBar.get(), secondBarStayPosX, 0.4f).SetDelay(0.8f).OnComplete([] {
        BlockLayer::Remove(0);
    });
    engine::tween::Kill(group);
    engine::tween::AnchorPosY(group, 0, 0.65f).SetDelay(0.8f).SetEase(engine::Ease::InOutSine);
}

void BaseGameUIController::ResetGroupToggles(Transform* content) {
    if (!content) return;
    for (int i = 0; i < content->childCount(); ++i) {
        Transform* group = content->GetChild(i);
        auto* tg = group->gameObject()->GetComponent<engine::ToggleGroup>();
        if (tg) tg->allowSwitchOff(true);
        for (int j = 0; j < group->childCount(); ++j)
            if (auto* toggle = group->GetChild(j)->gameObject()->GetComponent<engine::Toggle>()) toggle->isOn(false);
        if (tg) tg->allowSwitchOff(false);
    }
}

void BaseGameUIController::HideSecondBar(bool showFirstBar) {
    if (!m_SecondContent || m_SecondContent->childCount() == 0 || !secondBar) return;
    CloseSecondBar(secondBar.get(), m_SecondContent.get(), barHidePosX, 0.4f, false);

    if (showFirstBar && firstBar) {
        BringBarBack(firstBar.get(), true, firstBarStayPosX).OnComplete([] { BlockLayer::Remove(0); });
    } else {
        BlockLayer::Remove(0);
    }

    std::string base;
    if (TrimName(m_SecondContent->GetChild(0)->gameObject()->name(), 5, base))
        SendToReceivers("On" + base + "Confirmed", nullptr, nullptr, false);
}

void BaseGameUIController::ShowBottomFirstBar(Action callBack) {
    if (bottomFirstBar) BringBarBack(bottomFirstBar.get(), false, firstBottomBarStayPosY);
    if (callBack) callBack();
}

void BaseGameUIController::HideBottomFirstBar() {
    if (bottomFirstBar) SendBarAway(bottomFirstBar.get(), false, firstBottomBarHidePosY, 0);
}

void BaseGameUIController::ShowBottomSecondBar(const std::string& barName) {
    OpenGroupsNamed(BottomSecondIcons, barName, [this](RectTransform* g) { ShowBottomSecondBar(g); });
}

void BaseGameUIController::ShowBottomSecondBar(int index) {
    OpenGroupAt(BottomSecondIcons, index, "bottom", [this](RectTransform* g) { ShowBottomSecondBar(g); });
}

void BaseGameUIController::ShowBottomSecondBar(RectTransform* group) {
    if (!OpenSecondBar(group, bottomSecondBar.get(), m_BottomSecondContent.get(), "bottom")) return;
    ClearBottomSecondBarContent();

    const bool wasOn = bottomSecondBar->gameObject()->activeSelf();
    bottomSecondBar->gameObject()->SetActive(true);
    MountGroup(group, m_BottomSecondContent.get(), false);

    // Opened again while it was leaving (a choice closed it and the next group comes
    // at once): its way out is called off, with the block it held, and it comes
    // back to its place instead of going on off the edge.
    const bool leaving = wasOn && engine::tween::IsTweening(bottomSecondBar.get());
    if (leaving) {
        engine::tween::Kill(bottomSecondBar.get());
        BlockLayer::Remove(0);
        engine::tween::AnchorPosX(bottomSecondBar.get(), 0, 0.3f).OnComplete([] { BlockLayer::Remove(0); });
    } else if (wasOn) {
        BlockLayer::Remove(0);
    } else {
        engine::tween::Kill(bottomSecondBar.get());
        PlaySound("UI/RopeSwing", 0.3f);
        engine::tween::AnchorPosX(bottomSecondBar.get(), 0, 0.3f).SetDelay(0.5f).OnComplete([] {
            BlockLayer::Remove(0);
        });
    }
    engine::tween::Kill(group);
    engine::tween::AnchorPosX(group, 0, 0.75f);
}

void BaseGameUIController::HideBottomSecondBar(bool showFirstBar) {
    if (!m_BottomSecondContent || m_BottomSecondContent->childCount() == 0 || !bottomSecondBar) return;
    // The bottom bar unblocks as soon as it is away, whether or not the first bar returns.
    CloseSecondBar(bottomSecondBar.get(), m_BottomSecondContent.get(), 800, 0.1f, true);

    if (showFirstBar && bottomFirstBar) BringBarBack(bottomFirstBar.get(), false, firstBottomBarStayPosY);

    SendToReceivers("On" + m_BottomSecondContent->GetChild(0)->gameObject()->name() + "Confirmed", nullptr, nullptr,
                    false);
}

void BaseGameUIController::AddSecondIcons(RectTransform* icons) {
    if (!icons) return;
    engine::GameObject* go = icons->gameObject();
    if (auto* v = go->GetComponent<VerticalLayoutGroup>()) {
        SecondIcons.push_back(v);
        if (secondIconParent) icons->SetParent(secondIconParent.get(), false);
        SetupSecondIcon(icons);
    } else if (auto* h = go->GetComponent<HorizontalLayoutGroup>()) {
        BottomSecondIcons.push_back(h);
        if (secondIconParentBottom) icons->SetParent(secondIconParentBottom.get(), false);
        SetupBottomSecondIcon(icons);
    } else {
        engine::Debug::LogWarning("BaseGameUIController: " + go->name() + " has no row or column layout");
    }
}

void BaseGameUIController::Describe(engine::TypeInfo<BaseGameUIController>& t) {
    using C = BaseGameUIController;
    t.Field("btnHome", &C::btnHome)
        .Field("btnMoregame", &C::btnMoregame)
        .Field("btnShare", &C::btnShare)
        .Field("btnNext", &C::btnNext)
        .Field("btnbefore", &C::btnbefore)
        .Field("firstBar", &C::firstBar)
        .Field("secondBar", &C::secondBar)
        .Field("m_SecondContent", &C::m_SecondContent)
        .Field("handTip", &C::handTip)
        .Field("handClickTip", &C::handClickTip)
        .Field("arcClickTip", &C::arcClickTip)
        .Field("bottomFirstBar", &C::bottomFirstBar)
        .Field("bottomSecondBar", &C::bottomSecondBar)
        .Field("m_BottomSecondContent", &C::m_BottomSecondContent)
        .Field("bottomsecondgroups", &C::bottomsecondgroups)
        .Field("firstBarStayPosX", &C::firstBarStayPosX)
        .Field("secondBarStayPosX", &C::secondBarStayPosX)
        .Field("barHidePosX", &C::barHidePosX)
        .Field("firstBottomBarStayPosY", &C::firstBottomBarStayPosY)
        .Field("secondBottomBarStayPosY", &C::secondBottomBarStayPosY)
        .Field("firstBottomBarHidePosY", &C::firstBottomBarHidePosY)
        .Field("secondBottomBarHidePosY", &C::secondBottomBarHidePosY)
        .Field("secondIconParent", &C::secondIconParent)
        .Field("secondIconParentBottom", &C::secondIconParentBottom)
        .Field("secondIconMessageReciever", &C::secondIconMessageReciever)
        .Field("hideSecondBarAutoShowFirstBar", &C::hideSecondBarAutoShowFirstBar);
    t.Message("HideSecondBar", &C::HideSecondBar).Message("HideBottomSecondBar", &C::HideBottomSecondBar);
    t.Message("ShowShareBtn", &C::ShowShareBtn);
}

}  // namespace game

REGISTER_COMPONENT(game::BaseGameUIController, Behaviour);
