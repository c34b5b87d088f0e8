/*
 * Runs a popup in which the child paints an item, recolours it, gives it a pattern and puts
 * stickers on it. Awake finds the parts by path and wires the buttons: the first bar picks a
 * second bar, and an icon there passes on its sibling index as the choice or, for stickers,
 * itself. The bar lying under secondContent acts as the mode, since Update paints only while that
 * is the pencil bar. Colours and patterns go to whichever target is set up, with a picture path
 * tried before a slot. On closing, the popup hands itself to the page's view controller in a
 * message named after messageKey.
 */
#include "game/gameview/BaseDecoratePopupController.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Routine.h"
#include "engine/anim/Armature.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/Project.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/flow/ConfirmPopUpController.h"
#include "game/flow/GamePageManager.h"
#include "game/flow/PageAssets.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/services/AudioManager.h"
#include "game/services/SpriteLoader.h"
#include "game/tools/RenderTexturePainter.h"
#include "game/tools/SpriteDrag.h"
#include "game/tools/ToolIconButton.h"
#include "game/tools/TouchComponents.h"

namespace game {

using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector3;
namespace tween = engine::tween;

namespace {

RectTransform* RectOf(Transform* t) { return engine::ComponentCast<RectTransform>(t); }

void PraiseSound() {
    if (GamePageManager* page = GamePageManager::gamePageInstance()) page->PlayRandomSound();
}

// Bounds check shared by the pen colours and the base colours: 0 to 14 pass, while -1 or 15 is
// logged and refused before it can index outside an array. Both tables must keep 15 entries, or
// this limit has to change with them.
bool InTable(int index, const char* what) {
    if (index >= 0 && index < 15) return true;
    engine::Debug::LogWarning(std::string("Decorate popup: no ") + what + " " + std::to_string(index));
    return false;
}

// The icons of a bar: its direct children with an icon button, in sibling order.
template <class F>
void EachIcon(RectTransform* bar, F f) {
    // A bar whose path was not found is null here and is simply passed over, so the other bars
    // still get wired.
    if (!bar) return;
    for (int i = 0; i < bar->childCount(); ++i) {
        Transform* icon = bar->GetChild(i);
        // A child without a button is skipped but still takes up a sibling index, so the indices
        // passed on as choices can have gaps.
        if (auto* button = icon->gameObject()->GetComponent<ToolIconButton>()) f(icon, button);
    }
}

}  // namespace

// ---- the item ----------------------------------------------------------------------

void BaseDecorateItem::Awake() {
    Transform* t = transform();
    if (Transform* c = t->Find("StickerContainer")) stickerContainer = c->gameObject();
    mainPaint = gameObject()->GetComponentInChildren<RenderTexturePainter>(true);
    if (Transform* b = t->Find("BaseDisplay")) baseDisplay = b->gameObject()->GetComponent<engine::SpriteRenderer>();
    if (Transform* p = t->Find("Pattern")) pattern = p->gameObject()->GetComponent<engine::SpriteRenderer>();
    // Only these two are reported. BaseDisplay and Pattern may be absent, since a slot can show
    // the colour or the pattern instead, and a material can show the colour.
    if (!stickerContainer || !mainPaint)
        engine::Debug::LogWarning("BaseDecorateItem " + gameObject()->name() + ": no StickerContainer or paint canvas");
}

void BaseDecorateItem::Describe(engine::TypeInfo<BaseDecorateItem>& t) {
    t.Field("colorSlot", &BaseDecorateItem::colorSlot).Field("patternSlot", &BaseDecorateItem::patternSlot);
}

// ---- the popup ---------------------------------------------------------------------

BaseDecoratePopupController::BaseDecoratePopupController()
    : penColors{{{73, 197, 49, 255},  {9, 255, 243, 255},  {74, 74, 74, 255},   {225, 225, 225, 255},
                 {133, 82, 66, 255},  {121, 67, 134, 255}, {48, 57, 153, 255},  {246, 222, 0, 255},
                 {246, 139, 0, 255},  {246, 53, 0, 255},   {255, 83, 185, 255}, {244, 83, 255, 255},
                 {164, 83, 255, 255}, {83, 96, 255, 255},  {83, 181, 255, 255}}},
      _hsvs{{{0, 0, 1},   {125, 0.38f, 1}, {0, 0, 0.34f}, {173, 2.16f, 0.63f}, {329, 1.08f, 1},
             {254, 2, 1}, {196, 1, 1},     {217, 0.69f, 1}, {176, 1, 1},       {152, 1, 1},
             {118, 1, 1}, {88, 1, 1},      {47, 1, 1},      {6, 1, 1},         {0, 1, 1}}} {}

// Searches from container when it is set, otherwise from the popup's own transform. A missing path
// gives a warning and null, so callers have to test the result.
Transform* BaseDecoratePopupController::Path(const char* path) const {
    Transform* root = container ? static_cast<Transform*>(container.get()) : transform();
    Transform* t = root->Find(path);
    if (!t) engine::Debug::LogWarning(std::string("Decorate popup: no ") + path);
    return t;
}

void BaseDecoratePopupController::Awake() {
    handTip = RectOf(Path("Content/HandUITip"));
    baseDecorateItem = gameObject()->GetComponentInChildren<BaseDecorateItem>();
    secondContent = RectOf(Path("Content/BottomUI/ScrollBar/Viewport/Content"));
    pencilIcons = RectOf(Path("Content/SecondIcons/PencilIcons"));
    patternIcons = RectOf(Path("Content/SecondIcons/PatternIcons"));
    colorIcons = RectOf(Path("Content/SecondIcons/ColorIcons"));
    stickerIcons = RectOf(Path("Content/SecondIcons/StickerIcons"));

    if (Transform* close = Path("Content/CloseBtn"))
        if (auto* touch = close->gameObject()->GetComponent<UITouchScale>()) {
            touch->onTouchClick.RemoveAllListeners();
            touch->onTouchClick.AddListener([this] { Close(); });
        }

    // The order is the link between the bars: first-bar button 0 opens the pencils, 1 the colours,
    // 2 the patterns and 3 the stickers. The four references must already be found, because they
    // are copied here.
    secondIcons = {pencilIcons, colorIcons, patternIcons, stickerIcons};
    if (Transform* firstBar = Path("Content/BottomUI/FirstBar")) {
        auto buttons = firstBar->gameObject()->GetComponentsInChildren<ToolIconButton>(false);
        for (size_t i = 0; i < buttons.size(); ++i) {
            auto& ev = buttons[i]->onClickEvent();
            ev.RemoveAllListeners();
            // The last button clears, whatever its number. With five buttons, 0 to 3 open bars and
            // 4 clears; with three, 0 and 1 open bars and 2 clears. With seven, 4 and 5 would be
            // left without a listener.
            if (i + 1 == buttons.size()) {
                ev.AddListener([this] { ClearAll(); });
            } else if (i < secondIcons.size()) {
                engine::Ref<RectTransform> bar = secondIcons[i];
                ev.AddListener([this, bar] {
                    if (bar) ShowSecondBar(bar.get());
                });
            }
        }
    }
    // One binder serves three bars by taking the change method as a member pointer. The
    // parameter's type also selects the (int, bool) overload over the GameObject one.
    auto bindIndexed = [this](RectTransform* bar, void (BaseDecoratePopupController::*change)(int, bool)) {
        EachIcon(bar, [this, change](Transform* icon, ToolIconButton* button) {
            engine::Ref<Transform> ri = icon;
            button->onClickEvent().RemoveAllListeners();
            button->onClickEvent().AddListener([this, ri, change] {
                // The index is read at the tap and not when wiring, so it follows the icon's
                // current place in the bar. The true asks for the praise sound.
                if (ri) (this->*change)(ri->GetSiblingIndex(), true);
            });
        });
    };
    bindIndexed(pencilIcons.get(), &BaseDecoratePopupController::ChangePenColor);
    bindIndexed(colorIcons.get(), &BaseDecoratePopupController::ChangeBgColor);
    bindIndexed(patternIcons.get(), &BaseDecoratePopupController::ChangePattern);
    // Sticker icons pass their object and not an index, because AddSticker also takes the picture
    // and its name from the icon.
    EachIcon(stickerIcons.get(), [this](Transform* icon, ToolIconButton* button) {
        engine::Ref<GameObject> go = icon->gameObject();
        button->onClickEvent().RemoveAllListeners();
        button->onClickEvent().AddListener([this, go] {
            if (go) AddSticker(go.get());
        });
    });
    // All bars start hidden; ShowSecondBar activates the one it moves into the scroll area.
    for (auto& bar : secondIcons)
        if (bar) bar->gameObject()->SetActive(false);
}

engine::Routine BaseDecoratePopupController::FirstFrame() {
    // Filled before the base routine is awaited, so the value is already there while that routine
    // runs.
    if (GamePageManager* page = GamePageManager::gamePageInstance())
        checkViewLoaded = page->baseGameViewController.get();
    co_await BasePopUp::FirstFrame();
}

// Used at the start and again after a confirmed clear. Passing false keeps the praise sound out,
// since the child made no choice.
void BaseDecoratePopupController::ApplyDefaults() {
    ChangeBgColor(defaultBgColorIndex, false);
    ChangePenColor(defaultPenColorIndex, false);
    ChangePattern(defaultPatternIndex, false);
}

void BaseDecoratePopupController::OnStart() {
    BasePopUp::OnStart();
    ApplyDefaults();
}

// Each showing begins with the pencil bar, whatever bar was open before, and so with painting on
// and the sticker colliders off.
void BaseDecoratePopupController::OnShow() {
    BasePopUp::OnShow();
    if (pencilIcons) ShowSecondBar(pencilIcons.get());
}

void BaseDecoratePopupController::OnClose() {
    BasePopUp::OnClose();
    // An empty key means that nobody is told. Otherwise a key such as "Cake" sends "OnCakeDone",
    // with this popup as the argument, so the receiver can read the finished item from it.
    if (messageKey.empty()) return;
    GamePageManager* page = GamePageManager::gamePageInstance();
    BaseGameViewController* view = page ? page->baseGameViewController.get() : nullptr;
    if (!view) {
        engine::Debug::LogError("Decorate popup: no view controller to tell On" + messageKey + "Done");
        return;
    }
    view->gameObject()->SendMessage("On" + messageKey + "Done", this);
}

// ---- bars ------------------------------------------------------------------------------

void BaseDecoratePopupController::ClearSecondBarContent() {
    // Looking at child 0 is enough, because ShowSecondBar empties the holder before it puts a bar
    // in. The bar is moved back under the popup, off to the side and inactive, and not destroyed,
    // as the same object is shown again later.
    if (!secondContent || secondContent->childCount() == 0) return;
    auto* shown = RectOf(secondContent->GetChild(0));
    if (!shown) return;
    shown->SetParent(transform(), false);
    shown->anchoredPosition({2000, 2000});
    shown->gameObject()->SetActive(false);
}

// Physics point tests pass through disabled colliders, so stickers do not get in the way while the
// pencil bar is open.
void BaseDecoratePopupController::SetStickerColliders(bool on) {
    if (!baseDecorateItem || !baseDecorateItem->stickerContainer) return;
    for (auto* c : baseDecorateItem->stickerContainer->GetComponentsInChildren<engine::Collider2D>(true)) c->enabled(on);
}

void BaseDecoratePopupController::ShowSecondBar(RectTransform* bar) {
    if (!bar || !secondContent) return;
    // The old bar has to leave first: Update and ClearSecondBarContent both take child 0 as the
    // bar on show. Choosing the bar already open also works; it is parked, brought back and slides
    // in again.
    ClearSecondBarContent();
    bar->gameObject()->SetActive(true);
    bar->SetParent(secondContent.get(), false);
    bar->localScale({1, 1, 1});
    const float w = bar->rect().width;
    // The bar starts 0.3 of its width to the right and slides to 0, so one 1000 units wide starts
    // at 300. The holder takes the same width, which makes the scroll range fit this bar, and
    // returns to its origin so that no earlier scrolling carries over.
    bar->anchoredPosition({0.3f * w, 0});
    secondContent->sizeDelta({w, secondContent->rect().height});
    secondContent->anchoredPosition({0, 0});
    // A slide still running from an earlier choice would go on writing the same x position as the
    // new one.
    tween::Kill(bar);
    tween::AnchorPosX(bar, 0, 1).SetEase(engine::Ease::OutBack).SetDelay(0.1f);

    if (bar == pencilIcons.get()) {
        SetStickerColliders(false);
        if (handTip) {
            handTip->gameObject()->SetActive(true);
            engine::Ref<RectTransform> tip = handTip;
            // The hint runs the same 50 by 50 path four times, 0.85 s each, and destroys itself
            // after about 3.4 s. From then on handTip tests as empty, so later openings of the
            // pencil bar show no hint.
            tween::AnchorPos(handTip.get(), handTip->anchoredPosition() + engine::Vector2{50, 50}, 0.85f)
                .SetLoops(4, engine::LoopType::Restart)
                .OnComplete([tip] {
                    if (tip) engine::Object::Destroy(tip->gameObject());
                });
        }
    } else {
        SetStickerColliders(true);
        // Choosing another bar ends the pencil hint for good, even if its loops have not finished.
        if (handTip) engine::Object::Destroy(handTip->gameObject());
    }
}

// ---- colours and patterns ----------------------------------------------------------------

void BaseDecoratePopupController::ChangePenColor(GameObject* go) {
    // These three GameObject overloads are the ones registered as messages. Each turns an icon
    // into its sibling index and counts as the child's own choice, so the sound is asked for.
    if (go) ChangePenColor(go->transform()->GetSiblingIndex(), true);
}
void BaseDecoratePopupController::ChangeBgColor(GameObject* go) {
    if (go) ChangeBgColor(go->transform()->GetSiblingIndex(), true);
}
void BaseDecoratePopupController::ChangePattern(GameObject* go) {
    if (go) ChangePattern(go->transform()->GetSiblingIndex(), true);
}

// Tries three targets in order and uses the first one set up: a picture from baseColorPath, the
// item's colour slot, then the shared material. Only the material reads the _hsvs table, so only
// there is the index checked.
void BaseDecoratePopupController::ChangeBgColor(int index, bool sound) {
    BaseDecorateItem* item = baseDecorateItem.get();
    if (!baseColorPath.empty()) {
        engine::Ref<BaseDecorateItem> ritem = item;
        StartCoroutine(SpriteLoader::LoadTexture(SpriteLoader::ResourceType::StreamingAssets,
                                                 baseColorPath + std::to_string(index) + ".png",
                                                 [ritem](engine::Sprite* sprite) {
                                                     // The load finishes later, when the item may already
                                                     // be gone, so the reference is tested again here. A
                                                     // failed load, with no sprite, leaves the shown
                                                     // colour alone.
                                                     if (!(ritem && ritem->baseDisplay && sprite)) return;
                                                     // The colour shown before goes with its texture, as a
                                                     // replaced pattern does.
                                                     engine::Sprite* old = ritem->baseDisplay->sprite();
                                                     // The new sprite goes in before the old one is
                                                     // freed, so the renderer is not left holding a freed
                                                     // picture. The comparison below covers a load that
                                                     // gives back the sprite already on show.
                                                     ritem->baseDisplay->sprite(sprite);
                                                     if (old != sprite) FreeShownSprite(old);
                                                 }));
    } else if (item && item->colorSlot) {
        item->colorSlot->displayIndex(index);
    } else if (colorMat) {
        // A refused index returns here, so the material stays as it was and no praise is played.
        if (!InTable(index, "base colour")) return;
        const HSV& c = _hsvs[size_t(index)];
        colorMat->SetFloat("_Hue", c.h);
        colorMat->SetFloat("_Saturation", c.s);
        colorMat->SetFloat("_Value", c.v);
    }
    if (sound) PraiseSound();
}

void BaseDecoratePopupController::ChangePenColor(int index, bool sound) {
    RenderTexturePainter* paint = baseDecorateItem ? baseDecorateItem->mainPaint.get() : nullptr;
    if (paint && InTable(index, "pen colour")) {
        // Picking a colour also puts the painter into line drawing, whatever paint type it had
        // before.
        paint->paintType = PaintType::DrawLine;
        const engine::Color32 c = penColors[size_t(index)];
        // The table holds bytes and the painter takes 0 to 1, so entry 0 (73, 197, 49, 255)
        // becomes about (0.29, 0.77, 0.19, 1).
        paint->penColor(engine::Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f));
    }
    if (sound) PraiseSound();
}

void BaseDecoratePopupController::ChangePattern(int index, bool sound) {
    BaseDecorateItem* item = baseDecorateItem.get();
    if (!patternPath.empty()) {
        engine::SpriteRenderer* sr = item ? item->pattern.get() : nullptr;
        // An index of -1 means no pattern: the picture is taken off and the method returns without
        // praise.
        if (index == -1) {
            // The renderer stays, so that a later choice shows its picture.
            if (sr) sr->sprite(nullptr);
            return;
        }
        // Pattern files are numbered from 1, so index 0 loads "1.png". Base colours and stickers
        // use the index unshifted.
        if (sr) StartCoroutine(LoadSpriteAndReplace(patternPath + std::to_string(index + 1) + ".png", sr, nullptr));
    } else if (item && item->patternSlot) {
        // The slot is given -1 as well; the return after it only keeps the praise sound out.
        item->patternSlot->displayIndex(index);
        if (index == -1) return;
    }
    if (sound) PraiseSound();
}

// ---- painting ---------------------------------------------------------------------------

bool BaseDecoratePopupController::OverDecorationArea(Vector3 world) const {
    // True when a collider on the "UI" layer covers the point; z plays no part. Pen strokes and
    // stickers share this test, so changing that layer's colliders moves the limits of both.
    return engine::Physics2D::OverlapPoint({world.x, world.y}, engine::LayerMask::GetMask("UI")) != nullptr;
}

void BaseDecoratePopupController::Update() {
    RenderTexturePainter* paint = baseDecorateItem ? baseDecorateItem->mainPaint.get() : nullptr;
    // The mode is read from the bar in the holder, with no flag to keep in step. Without the
    // pencil bar, the pointer is left to the stickers.
    const bool pencil = secondContent && secondContent->childCount() > 0 && pencilIcons &&
                        secondContent->GetChild(0) == pencilIcons.get();
    if (!paint || !pencil) return;
    engine::Camera* cam = engine::Camera::main();
    if (engine::Input::GetMouseButton(0) && cam) {
        const Vector3 screen = engine::Input::mousePosition();
        // The area test needs a world position, while the painter is given the raw screen
        // position. Without a main camera nothing is drawn, but releasing the button still ends
        // the stroke.
        if (OverDecorationArea(cam->ScreenToWorldPoint(screen))) {
            paint->Drawing(screen, nullptr, false);
            return;
        }
        paint->EndDraw();  // left the area: the stroke breaks here
    }
    if (engine::Input::GetMouseButtonUp(0)) paint->EndDraw();
}

// ---- stickers ---------------------------------------------------------------------------

void BaseDecoratePopupController::AddSticker(GameObject* go) {
    BaseDecorateItem* item = baseDecorateItem.get();
    if (!go || !item || !item->stickerContainer) return;
    Transform* holder = item->stickerContainer->transform();
    // At the limit the child hears an error sound and no sticker is made. Stickers dropped outside
    // count until they are destroyed, as they stay children of the holder while they shrink.
    if (holder->childCount() >= kMaxStickers) {
        AudioManager::Instance()->PlaySoundEffect("UI/Error", 1, 0.2f);
        return;
    }
    PraiseSound();
    PraiseSound();
    // The icon's place in its bar picks the file when stickerPath is set: the icon at index 2
    // loads "2.png".
    const int n = go->transform()->GetSiblingIndex();
    Transform* iconT = go->transform()->Find("Icon");
    auto* icon = iconT ? iconT->gameObject()->GetComponent<engine::Image>() : nullptr;
    engine::Sprite* iconSprite = icon ? icon->sprite() : nullptr;

    GameObject* sticker = GameObject::Create(iconSprite ? iconSprite->name() : "Sticker");
    Transform* st = sticker->transform();
    st->SetParent(holder, false);
    st->localPosition({0, 1, -0.2f});
    // Starts at scale 0 and pops up to 0.8 in 0.3 s. That 0.8 is the resting size which dragging
    // and dropping set again, so the numbers have to change together.
    st->localScale({0, 0, 0});
    tween::Scale(st, 0.8f, 0.3f).SetEase(engine::Ease::OutBack);

    auto* sr = sticker->AddComponent<engine::SpriteRenderer>();
    // Without a path the sticker shows the icon's own sprite at once. With one, the picture is
    // loaded by a coroutine and can appear after the sticker has been set up.
    if (stickerPath.empty())
        sr->sprite(iconSprite);
    else
        StartCoroutine(LoadSpriteAndReplace(stickerPath + std::to_string(n) + ".png", sr, nullptr));
    sr->sortingLayerName("UI");
    sr->sortingOrder(0);

    auto* box = sticker->AddComponent<engine::BoxCollider2D>();
    box->isTrigger(true);
    auto* drag = sticker->AddComponent<SpriteDrag>();
    drag->dragCheckCanvas = false;
    drag->dragOffsetZ = -1;
    drag->isDragOriginPoint = true;
    drag->dragOffset = {-0.25f, 0.25f};
    // Dragging only changes how the sticker looks and faces; whether it stays is decided at the
    // drop.
    drag->OnDragAction.AddListener(std::function<void(SpriteDrag*)>(engine::Bound(this, [this](SpriteDrag* d) {
        if (d) OnStickerDrag(d->transform());
    })));
    drag->OnEndDragAction.AddListener(std::function<void(SpriteDrag*)>(engine::Bound(this, [this](SpriteDrag* d) {
        if (d) OnStickerDrop(d->transform());
    })));
}

void BaseDecoratePopupController::OnStickerDrag(Transform* sticker) {
    const float x = engine::Input::mousePosition().x;
    auto* sr = sticker->gameObject()->GetComponent<engine::SpriteRenderer>();
    auto last = std::find_if(lastDragX_.begin(), lastDragX_.end(), [sticker](const auto& e) { return e.first == sticker; });
    // The first drag event only records x, as there is nothing to compare it with, so a sticker
    // does not flip when it is picked up.
    if (last == lastDragX_.end()) {
        lastDragX_.emplace_back(sticker, x);
    } else {
        const float dx = x - last->second;
        // Leftward movement flips the picture and rightward movement turns it back: from 300 to
        // 290, dx is -10 and it flips. Changes up to 0.01 keep the facing, so a still pointer does
        // not turn it.
        if (std::fabs(dx) > 0.01f && sr) sr->flipX(dx < 0);
        last->second = x;
    }
    if (OverDecorationArea(sticker->position())) {
        sticker->localScale({0.8f, 0.8f, 0.8f});
        if (sr) sr->color(engine::Color::white());
    } else {
        // Outside the area the sticker turns grey and its scale swings between 0.7 and 0.9,
        // showing that letting go here removes it. The sine takes the frame count, so the speed of
        // the wobble follows the frame rate.
        const float wobble = 0.1f * std::sin(float(engine::Time::frameCount()));
        sticker->localScale({0.8f + wobble, 0.8f + wobble, 0.8f});
        if (sr) sr->color(engine::Color(0.5f, 0.5f, 0.5f, 1));
    }
}

void BaseDecoratePopupController::OnStickerDrop(Transform* sticker) {
    // Forgotten before either outcome, so the next drag starts with a fresh x and no entry is left
    // for a sticker about to be destroyed.
    std::erase_if(lastDragX_, [sticker](const auto& e) { return e.first == sticker; });
    sticker->localScale({0.8f, 0.8f, 0.8f});
    if (OverDecorationArea(sticker->position())) return;
    // Dragging is removed first, so the sticker cannot be caught again during the 0.8 s in which
    // it shrinks away.
    if (auto* drag = sticker->gameObject()->GetComponent<SpriteDrag>()) engine::Object::Destroy(drag);
    // The callback holds a reference, not a raw pointer, because ClearAll may destroy the sticker
    // before the tween ends.
    engine::Ref<GameObject> go = sticker->gameObject();
    tween::Scale(sticker, 0, 0.8f).SetEase(engine::Ease::InBack).OnComplete([go] {
        if (go) engine::Object::Destroy(go.get());
    });
}

void BaseDecoratePopupController::ClearAll() {
    ConfirmPopUpController* dialog = ConfirmPopUpController::CreateAlert();
    if (!dialog) {
        engine::Debug::LogWarning("Decorate popup: no confirmation dialog; nothing cleared");
        return;
    }
    if (engine::Text* info = dialog->txtInfo.get()) info->fontSize(info->fontSize() + 5);
    // Show takes a callback, so the clearing is done in the answer and not in this call. Anything
    // but yes leaves the item untouched.
    dialog->Show("Delete it?", engine::Bound(this, [this](bool yes) {
        if (!yes) return;
        // Colour, pen and pattern go back to their defaults without sound, and this comes before
        // the item test because the material can be set without an item.
        ApplyDefaults();
        BaseDecorateItem* item = baseDecorateItem.get();
        if (!item) return;
        if (item->mainPaint) item->mainPaint->ClearCanvas();
        if (item->stickerContainer) {
            Transform* holder = item->stickerContainer->transform();
            // Counting down keeps the remaining indices valid whether a destroyed child leaves the
            // holder at once or later.
            for (int i = holder->childCount() - 1; i >= 0; --i) engine::Object::Destroy(holder->GetChild(i)->gameObject());
        }
        // The entries are keyed by sticker pointers, which must not be kept once the stickers are
        // destroyed.
        lastDragX_.clear();
    }));
}

void BaseDecoratePopupController::Describe(engine::TypeInfo<BaseDecoratePopupController>& t) {
    using C = BaseDecoratePopupController;
    t.Field("messageKey", &C::messageKey)
        .Field("defaultBgColorIndex", &C::defaultBgColorIndex)
        .Field("defaultPenColorIndex", &C::defaultPenColorIndex)
        .Field("defaultPatternIndex", &C::defaultPatternIndex)
        .Field("baseColorPath", &C::baseColorPath)
        .Field("colorMat", &C::colorMat)
        .Field("patternPath", &C::patternPath)
        .Field("stickerPath", &C::stickerPath);
    // The change methods are overloaded, so the casts are needed to name the GameObject versions;
    // the (int, bool) ones are not reachable as messages.
    t.Message("ShowSecondBar", &C::ShowSecondBar)
        .Message("ChangePenColor", static_cast<void (C::*)(GameObject*)>(&C::ChangePenColor))
        .Message("ChangeBgColor", static_cast<void (C::*)(GameObject*)>(&C::ChangeBgColor))
        .Message("ChangePattern", static_cast<void (C::*)(GameObject*)>(&C::ChangePattern))
        .Message("AddSticker", &C::AddSticker)
        .Message("ClearAll", &C::ClearAll);
}

}  // namespace game

REGISTER_COMPONENT(game::BaseDecorateItem, Behaviour);
REGISTER_COMPONENT(game::BaseDecoratePopupController, game::BasePopUp);
