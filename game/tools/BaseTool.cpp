/*
 * Turns the events of a CanvasDrag into the pictures, hints, sounds and events of a tool. Prepare
 * caches the rest pose and subscribes to the drag; a pick-up then runs through OnDragToolBegin,
 * OnDragTool and OnDragToolEnd, and the tween callbacks cover the way home. The pointer handlers
 * run beside this and pass swipes to the PageView while no tool is dragged. Both paths share
 * m_isDragTool, which also decides whether the tool can be hit by the pointer. The animations
 * start from and return to the cached pose, so Prepare has to run before them.
 */
#include "game/tools/BaseTool.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "game/services/AudioManager.h"
#include "game/services/PageView.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/PaintToolCommon.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

namespace {
struct CurrentToolState {
    engine::Ref<BaseTool> tool;
};

constexpr float kFadeSeconds = 0.5f;
constexpr float kJumpStepSeconds = 0.1f;
constexpr float kClickMaxDelta = 1.1f;     // pixels of the last move
constexpr float kClickMaxDistance = 12.0f;  // pixels between press and release

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// Null both for a missing image and for one whose transform is no RectTransform, so callers need
// just one check.
engine::RectTransform* RectOf(engine::Image* img) {
    return img ? engine::ComponentCast<engine::RectTransform>(img->transform()) : nullptr;
}
}  // namespace

engine::Ref<BaseTool>& BaseTool::currentTool() { return engine::PerEngine<CurrentToolState>().tool; }

CanvasDrag* BaseTool::drager() const { return m_drag.get(); }

// ---- first frame ----

void BaseTool::Prepare() {
    // A second run would append the hints again and could cache a pose that an animation or edge
    // flip has already changed.
    if (prepared_) return;
    prepared_ = true;
    if (engine::Image* img = tool_default_Image.get()) {
        if (auto* rt = RectOf(img)) {
            const Vector2 a = rt->anchoredPosition();
            m_cacheDefaultPos = {a.x, a.y, 0};
        }
        m_cacheToolScale = img->transform()->localScale();
        m_cacheDefaultRotate = img->transform()->localEulerAngles();
        m_tool_default_sprite = img->sprite();
    }
    m_pageView = GetComponentInParent<PageView>();
    m_drag = GetComponent<CanvasDrag>();
    BindDrag();
    // Appends rather than assigns, so hints already put in the live list stay there.
    for (auto& tip : draggingTips) _draggingTips.push_back(tip);
}

void BaseTool::Start() { Prepare(); }

void BaseTool::BindDrag() {
    CanvasDrag* d = m_drag.get();
    // bound_ keeps each listener from being added twice, which would run every drag step twice.
    if (!d || bound_) return;
    bound_ = true;
    // Bound through the virtual slots, so a derived tool's overrides receive them.
    d->OnBeginDragAction.AddListener(this, &BaseTool::OnDragToolBegin);
    d->OnEndDragAction.AddListener(this, &BaseTool::OnDragToolEnd);
    d->OnDragAction.AddListener(this, &BaseTool::OnDragTool);
    d->OnTweenOverAction.AddListener(this, &BaseTool::OnDragToolTweenOver);
    d->OnTweenStartAction.AddListener(this, &BaseTool::OnDragToolTweenStart);
}

// Removes the same five listeners that BindDrag added, so a drag that outlives the tool doesn't
// call into a destroyed object. If the drag is already gone there is nothing to detach from.
void BaseTool::UnbindDrag() {
    CanvasDrag* d = m_drag.get();
    if (!d || !bound_) return;
    bound_ = false;
    // BindDrag adds no handler to this event; the call is for one registered under this tool
    // elsewhere.
    d->DragValidCheckEvent.RemoveOwner(this);
    d->OnBeginDragAction.RemoveListener(this, &BaseTool::OnDragToolBegin);
    d->OnEndDragAction.RemoveListener(this, &BaseTool::OnDragToolEnd);
    d->OnDragAction.RemoveListener(this, &BaseTool::OnDragTool);
    d->OnTweenOverAction.RemoveListener(this, &BaseTool::OnDragToolTweenOver);
    d->OnTweenStartAction.RemoveListener(this, &BaseTool::OnDragToolTweenStart);
}

void BaseTool::OnDestroy() { UnbindDrag(); }

// ---- hints and sounds ----

void BaseTool::HideDraggingTip() {
    SetActive(draggingTip, false);
    for (auto& tip : _draggingTips)
        if (tip) tip->gameObject()->SetActive(false);
}

void BaseTool::HideTips() { HideDraggingTip(); }

void BaseTool::StopSounds() {
    // An empty id means that no loop is running. Clearing it after the stop makes repeated calls
    // harmless, as happens when a pick-up follows a normal release.
    if (m_dragingToolSoundId.empty()) return;
    AudioManager::Instance()->StopMusicByGUID(m_dragingToolSoundId);
    m_dragingToolSoundId.clear();
}

using painttool::PlayEffect;
using painttool::PlayLong;

// ---- drag life cycle ----

void BaseTool::OnDragToolBegin(CanvasDrag*, engine::PointerEventData*) {
    // Fires before any picture, hint or sound changes, while m_OnToolStart below fires once they
    // are all in place and m_isDragTool is set.
    m_OnToolPreStart.Invoke();
    if (dragDestroyTip) engine::Object::Destroy(dragDestroyTip.get());
    SetActive(draggingTip, true);
    SetActive(dragHideTip, false);
    for (auto& tip : _draggingTips)
        if (tip) tip->gameObject()->SetActive(true);
    if (tool_used_sprite && tool_default_Image) {
        tool_default_Image->sprite(tool_used_sprite.get());
        tool_default_Image->SetNativeSize();
    }
    if (engine::Image* bottom = tool_bottom_img.get()) {
        // Ends a fade still running on this image, such as the return to full opacity from the
        // last drag, so that two tweens don't pull the alpha in opposite directions.
        engine::tween::Kill(bottom);
        engine::tween::Fade(bottom, 0.0f, kFadeSeconds);
    }
    SetActive(tool_default_go, false);
    SetActive(tool_use_go, true);
    m_isDragTool = true;

    PlayEffect(startDragSound, startDragSoundPath);
    // A loop left over from a hold that never ended (dragging switched off
    // mid-drag) would otherwise play on for ever under a lost handle.
    StopSounds();
    // The loop's id is kept because StopSounds needs it to end the sound at release.
    m_dragingToolSoundId = PlayLong(dragingToolSound, dragingToolSoundPath, true);
    PlayLong(startDragVoice, startDragVoicePath, false);
    ++m_VoiceTime;
    // The count reaches 1 on the first pick-up, so the voice is dropped right after it was
    // started. Later pick-ups find neither clip nor path.
    if (m_VoiceTime >= 1) {
        startDragVoice = nullptr;
        startDragVoicePath.clear();
    }
    m_OnToolStart.Invoke();
    // A time of 0 or less leaves the hints up until release.
    if (hideDragginTipsTime > 0) {
        // Drops the timer of an earlier pick-up. With 3 seconds set and pick-ups at 0 and 2, the
        // old timer would otherwise hide the new hints at 3, after one second.
        CancelInvoke("HideTips");
        Invoke("HideTips", hideDragginTipsTime);
    }
}

void BaseTool::OnDragTool(CanvasDrag*, engine::PointerEventData* e) {
    if (e) {
        lastPointer_ = e->position;
        hasLastPointer_ = true;
    }
    FlipTool();
}

// Mirrors the tool near the left screen edge and restores it near the right one. On a screen 1080
// wide with edgeDistance 20, x = 10 mirrors and x = 1070 restores. In between it returns early, so
// the tool keeps its last facing until it reaches the opposite edge.
void BaseTool::FlipTool() {
    if (!canEdgeFlip || !tool_default_Image) return;
    const float x = hasLastPointer_ ? lastPointer_.x : engine::Input::mousePosition().x;
    engine::Transform* img = tool_default_Image->transform();
    if (x < edgeDistance) {
        // Built from the cached scale and not the current one, so repeated moves at the edge don't
        // flip the tool back and forth.
        img->localScale({-m_cacheToolScale.x, m_cacheToolScale.y, m_cacheToolScale.z});
    } else if (x > engine::Screen::width() - edgeDistance) {
        img->localScale(m_cacheToolScale);
    } else {
        return;
    }
    // Both state objects copy the image's scale, including the one now hidden, so a later swap
    // between them keeps the facing.
    if (tool_default_go) tool_default_go->transform()->localScale(img->localScale());
    if (tool_use_go) tool_use_go->transform()->localScale(img->localScale());
}

// With a PageView, m_isDragTool stays set here and is cleared by OnDragToolTweenOver. Without one
// it is cleared at once, before the return has finished. Either way this happens before
// m_OnToolEnd, so listeners see the settled flag.
void BaseTool::OnDragToolEnd(CanvasDrag*, engine::PointerEventData*) {
    HideDraggingTip();
    if (PageView* pv = m_pageView.get()) {
        // The tool takes no pointer hits until it is home.
        pv->GotoPage(pv->currentPage(), true);
    } else {
        m_isDragTool = false;
    }
    m_OnToolEnd.Invoke();
    StopSounds();
}

void BaseTool::OnDragToolTweenStart(CanvasDrag*) { PlayEffect(endDragSound, endDragSoundPath); }

void BaseTool::OnDragToolTweenOver(CanvasDrag*) {
    // Undoes the swap made at pick-up under the same condition. SetNativeSize follows because the
    // two sprites may differ in size.
    if (tool_used_sprite && tool_default_Image) {
        tool_default_Image->sprite(m_tool_default_sprite.get());
        tool_default_Image->SetNativeSize();
    }
    SetActive(tool_default_go, true);
    SetActive(tool_use_go, false);
    if (tool_bottom_img) engine::tween::Fade(tool_bottom_img.get(), 1.0f, kFadeSeconds);
    m_isDragTool = false;
}

// ---- clicks and swipes ----

void BaseTool::OnPointerClick(engine::PointerEventData* e) {
    if (!e) return;
    const bool click = !e->dragging || (e->delta.magnitude() < kClickMaxDelta &&
                                        Vector2::Distance(e->pressPosition, e->position) < kClickMaxDistance);
    if (click) {
        // Starts before the click event, so listeners of OnClickTool already find the tool and its
        // drag disabled when the jump runs.
        if (m_drag && m_drag->enabled() && enableClickAnim) PlayJumpAnim();
        PlayLong(clickToolSound, clickToolSoundPath, false);
        OnClickTool();
    }
    // Runs for clicks and non-clicks alike, so the page view gets its end call in both cases.
    if (PageView* pv = m_pageView.get()) pv->OnEndDrag(e);
}

void BaseTool::OnClickTool() { m_OnToolClick.Invoke(); }

void BaseTool::OnBeginDrag(engine::PointerEventData* e) {
    // Ignores a second begin during one hold, so the page view gets a single begin for it.
    if (m_isDown) return;
    m_isDown = true;
    if (PageView* pv = m_pageView.get()) pv->OnBeginDrag(e);
}

void BaseTool::OnDrag(engine::PointerEventData* e) {
    if (!m_isDown) return;
    PageView* pv = m_pageView.get();
    if (CanvasDrag* d = m_drag.get()) {
        // The flag is lowered while the page view handles the move, then set from the drag's own
        // state. The page thus scrolls only as long as the tool itself isn't being dragged.
        m_isDragTool = false;
        if (!d->isDragging() && pv) pv->OnDrag(e);
        m_isDragTool = d->isDragging();
    } else if (pv) {
        pv->OnDrag(e);
    }
}

void BaseTool::OnEndDrag(engine::PointerEventData* e) {
    if (PageView* pv = m_pageView.get()) {
        // After a tool drag the bar goes to the page it was already on; otherwise the page view
        // finishes the swipe itself.
        if (m_isDragTool) pv->GotoPage(pv->currentPage(), true);
        else pv->OnEndDrag(e);
    }
    m_isDown = false;
}

// The angle is taken from the press to the current point, so 90 is straight up. A move of (0, 100)
// gives 90 and (100, 100) gives 135, both accepted; (100, 0) gives -180 and is refused. The last
// move must also go upwards, so a finger already coming back down fails.
bool BaseTool::DragValidCheck(engine::PointerEventData* e) {
    if (!e) return false;
    const float theta = -std::atan2(e->pressPosition.y - e->position.y, e->pressPosition.x - e->position.x) *
                        engine::Mathf::Rad2Deg;
    return theta > 30 && theta < 150 && e->delta.y > 0;
}

// Refusing the hit while dragged lets the pointer reach what lies under the tool.
bool BaseTool::IsRaycastLocationValid(Vector2, engine::Camera*) { return !m_isDragTool; }

// ---- animations ----

void BaseTool::PlayJumpAnim() {
    engine::RectTransform* rt = RectOf(tool_default_Image.get());
    if (!rt) return;
    // The drag and the tool are off during the jump, because a drag would move the same position
    // the tween is writing.
    if (m_drag) m_drag->enabled(false);
    enabled(false);
    const float restY = m_cacheDefaultPos.y;
    // A Ref rather than a plain this, because the tool may be destroyed before the sequence
    // completes.
    engine::Ref<BaseTool> self(this);
    auto seq = engine::tween::NewSequence();
    seq.Append(engine::tween::AnchorPosY(rt, restY + jumpHeight, kJumpStepSeconds));
    seq.Append(engine::tween::AnchorPosY(rt, restY, kJumpStepSeconds));
    seq.Append(engine::tween::AnchorPosY(rt, restY + jumpHeight * 0.5f, kJumpStepSeconds));
    seq.Append(engine::tween::AnchorPosY(rt, restY, kJumpStepSeconds));
    seq.SetTarget(rt);
    seq.OnComplete([self] {
        BaseTool* tool = self.get();
        if (!tool) return;
        if (tool->m_drag) tool->m_drag->enabled(true);
        tool->enabled(true);
    });
    // Blinks twice in step with the hops and ends at full opacity.
    if (engine::Image* bottom = tool_bottom_img.get()) {
        auto fades = engine::tween::NewSequence();
        fades.Append(engine::tween::Fade(bottom, 0.2f, kJumpStepSeconds));
        fades.Append(engine::tween::Fade(bottom, 1.0f, kJumpStepSeconds));
        fades.Append(engine::tween::Fade(bottom, 0.2f, kJumpStepSeconds));
        fades.Append(engine::tween::Fade(bottom, 1.0f, kJumpStepSeconds));
    }
}

// Lifts the tool by jumpHeight, turns it to rotateAngle, then swings it between minus and plus
// that angle. The swing has -1 loops, so it goes on until the tweens are killed, as ResetAnim
// does.
void BaseTool::PlayRotateAnim() {
    if (engine::RectTransform* rt = RectOf(tool_default_Image.get())) {
        engine::tween::Kill(rt);
        engine::tween::AnchorPosY(rt, m_cacheDefaultPos.y + jumpHeight, 0.5f);
        const float angle = rotateAngle;
        engine::tween::LocalRotateZ(rt, angle, 0.25f).OnComplete([rt, angle] {
            engine::tween::LocalRotateZ(rt, -angle, 0.5f).SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Yoyo);
        });
    }
    if (engine::Image* bottom = tool_bottom_img.get()) {
        engine::tween::Kill(bottom);
        engine::tween::Fade(bottom, 0.0f, kFadeSeconds);
    }
}

void BaseTool::ResetAnim() {
    if (engine::Image* img = tool_default_Image.get()) {
        engine::Transform* t = img->transform();
        // Must come before the new tweens: it stops the endless swing, and placed after them it
        // would end the return as well.
        engine::tween::Kill(t);
        if (auto* rt = RectOf(img)) engine::tween::AnchorPos(rt, {m_cacheDefaultPos.x, m_cacheDefaultPos.y}, 0.5f);
        engine::tween::LocalRotate(t, m_cacheDefaultRotate, 0.25f);
        engine::tween::Scale(t, m_cacheToolScale, 0.5f);
    }
    if (engine::Image* bottom = tool_bottom_img.get()) {
        engine::tween::Kill(bottom);
        engine::tween::Fade(bottom, 1.0f, kFadeSeconds);
    }
}

// ---- switches ----

void BaseTool::SetTouchEnable(bool enable) {
    if (auto* g = GetComponent<engine::Graphic>()) g->raycastTarget(enable);
}

bool BaseTool::GetTouchEnable() const {
    auto* g = GetComponent<engine::Graphic>();
    return g && g->raycastTarget();
}

void BaseTool::SetDragEnable(bool enable) {
    // Looks the component up itself while m_drag is unset, so the call also works before Prepare
    // has run.
    CanvasDrag* d = m_drag ? m_drag.get() : GetComponent<CanvasDrag>();
    if (!d) return;
    d->canDrag(enable);
    if (!enable) {
        m_isDown = false;
        m_isDragTool = false;
    }
}

void BaseTool::CancelDrag() {
    CanvasDrag* d = m_drag.get();
    // Has to be tested before SetDragEnable, which clears the very flags that isDragging reads.
    if (!d || !d->isDragging()) return;
    SetDragEnable(false);
    d->BackPosition(d->backEffect, d->backDuring);
}

void BaseTool::Describe(engine::TypeInfo<BaseTool>& t) {
    t.Field("keepStatus", &BaseTool::keepStatus);
    t.Field("tool_default_Image", &BaseTool::tool_default_Image).Field("tool_bottom_img", &BaseTool::tool_bottom_img);
    t.Field("tool_used_sprite", &BaseTool::tool_used_sprite);
    t.Field("tool_default_go", &BaseTool::tool_default_go).Field("tool_use_go", &BaseTool::tool_use_go);
    t.Field("enableClickAnim", &BaseTool::enableClickAnim).Field("jumpHeight", &BaseTool::jumpHeight);
    t.Field("rotateAngle", &BaseTool::rotateAngle).Field("canEdgeFlip", &BaseTool::canEdgeFlip);
    t.Field("edgeDistance", &BaseTool::edgeDistance);
    t.Field("m_OnToolPreStart", &BaseTool::m_OnToolPreStart).Field("m_OnToolStart", &BaseTool::m_OnToolStart);
    t.Field("m_OnToolEnd", &BaseTool::m_OnToolEnd).Field("m_OnToolClick", &BaseTool::m_OnToolClick);
    t.Field("clickToolSound", &BaseTool::clickToolSound).Field("startDragSound", &BaseTool::startDragSound);
    t.Field("startDragVoice", &BaseTool::startDragVoice).Field("dragingToolSound", &BaseTool::dragingToolSound);
    t.Field("endDragSound", &BaseTool::endDragSound);
    t.Field("clickToolSoundPath", &BaseTool::clickToolSoundPath);
    t.Field("startDragSoundPath", &BaseTool::startDragSoundPath);
    t.Field("startDragVoicePath", &BaseTool::startDragVoicePath);
    t.Field("dragingToolSoundPath", &BaseTool::dragingToolSoundPath);
    t.Field("endDragSoundPath", &BaseTool::endDragSoundPath);
    t.Field("dragDestroyTip", &BaseTool::dragDestroyTip).Field("dragHideTip", &BaseTool::dragHideTip);
    t.Field("draggingTip", &BaseTool::draggingTip).Field("draggingTips", &BaseTool::draggingTips);
    t.Field("hideDragginTipsTime", &BaseTool::hideDragginTipsTime);
    // OnDragToolBegin schedules this method by its name, so the string here and the one there must
    // stay the same.
    t.Message("HideTips", &BaseTool::HideTips);
    t.Message("HideDraggingTip", &BaseTool::HideDraggingTip);
    t.Message("StopSounds", &BaseTool::StopSounds);
    t.Message("CancelDrag", &BaseTool::CancelDrag);
    t.Message("PlayJumpAnim", &BaseTool::PlayJumpAnim);
    t.Message("PlayRotateAnim", &BaseTool::PlayRotateAnim);
    t.Message("ResetAnim", &BaseTool::ResetAnim);
    t.Message("SetDragEnable", &BaseTool::SetDragEnable);
    t.Message("SetTouchEnable", &BaseTool::SetTouchEnable);
}

REGISTER_COMPONENT(game::BaseTool, Behaviour);

}  // namespace game
