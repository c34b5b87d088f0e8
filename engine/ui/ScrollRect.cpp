/*
 * Scrolls a content rect by writing its position. UpdateBounds takes the view and the content as
 * boxes in the view's local space, and CalculateOffset tells from them how far the content has to
 * move to leave no gap, so the boxes must be fresh before it runs. Dragging and the wheel move the
 * content at once; LateUpdate measures the speed during a drag, coasts or springs back after it,
 * and reports changes through onValueChanged.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

REGISTER_COMPONENT(ScrollRect, Behaviour);

template <>
struct EnumNames<ScrollRect::MovementType> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}};
        return &n;
    }
};

void ScrollRect::Describe(TypeInfo<ScrollRect>& t) {
    // These are the members themselves, so loading them skips the setters' SetDirty; OnEnable
    // queues the rebuild instead.
    t.Field("content", &ScrollRect::content_)
        .Field("viewport", &ScrollRect::viewport_)
        .Field("horizontal", &ScrollRect::horizontal_)
        .Field("vertical", &ScrollRect::vertical_)
        .Field("movementType", &ScrollRect::movementType_)
        .Field("elasticity", &ScrollRect::elasticity_)
        .Field("inertia", &ScrollRect::inertia_)
        .Field("decelerationRate", &ScrollRect::decelerationRate_)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity_)
        .Field("onValueChanged", &ScrollRect::onValueChanged);
}

RectTransform* ScrollRect::content() const { return content_.get(); }
void ScrollRect::content(RectTransform* c) {
    content_ = c;
    SetDirty();
}
RectTransform* ScrollRect::viewport() const { return viewport_.get(); }
void ScrollRect::viewport(RectTransform* v) {
    viewport_ = v;
    SetDirty();
}
RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport_.get()) return v;
    return rectTransform();
}

// Grows ever more slowly with the stretch and stays below viewSize: 100 past the edge of a view of
// 400 gives 1 - 1 / 1.1375, about 0.121, times 400, or 48.
float ScrollRect::RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f)) * viewSize * Mathf::Sign(over);
}

void ScrollRect::UpdateBounds() {
    RectTransform* vr = viewRect();
    if (!vr) return;
    Rect r = vr->rect();
    m_ViewBounds = {r.min(), r.max()};
    RectTransform* c = content_.get();
    if (!c) {
        m_ContentBounds = Bounds2{};
        return;
    }
    Vector3 wc[4];
    c->GetWorldCorners(wc);
    Matrix4x4 toLocal = vr->worldToLocalMatrix();
    Vector2 mn{Mathf::Infinity, Mathf::Infinity}, mx{-Mathf::Infinity, -Mathf::Infinity};
    // Going through world space takes the content's scale and rotation into account; the box
    // encloses the turned corners.
    for (auto& w : wc) {
        Vector3 p = toLocal.MultiplyPoint3x4(w);
        mn = Vector2::Min(mn, {p.x, p.y});
        mx = Vector2::Max(mx, {p.x, p.y});
    }
    // Content smaller than the view keeps the place its pivot gives it.
    Vector2 size = mx - mn, center = (mn + mx) * 0.5f;
    Vector2 viewSize = m_ViewBounds.size();
    Vector2 pivot = c->pivot();
    // Pads the box of small content to the view's size so that no gap is found. With a view from
    // -200 to 200, content from 100 to 200 and pivot 1, excess is 300, the centre goes from 150 to
    // 0 and the box becomes -200 to 200.
    for (int i = 0; i < 2; ++i) {
        float excess = viewSize[i] - size[i];
        if (excess > 0) {
            center[i] -= excess * (pivot[i] - 0.5f);
            size[i] = viewSize[i];
        }
    }
    m_ContentBounds = {center - size * 0.5f, center + size * 0.5f};
}

// Works on the boxes as last read, shifted by delta. UpdateBounds makes the content box at least
// as large as the view, so just one side can show a gap. A view from -200 to 200 and content from
// -150 to 450 give minOffset = -50, which closes the gap on the left.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType_ == MovementType::Unrestricted) return offset;
    Vector2 mn = m_ContentBounds.min, mx = m_ContentBounds.max;
    if (horizontal_) {
        mn.x += delta.x;
        mx.x += delta.x;
        float maxOffset = m_ViewBounds.max.x - mx.x, minOffset = m_ViewBounds.min.x - mn.x;
        if (minOffset < -0.001f) offset.x = minOffset;
        else if (maxOffset > 0.001f) offset.x = maxOffset;
    }
    if (vertical_) {
        mn.y += delta.y;
        mx.y += delta.y;
        float maxOffset = m_ViewBounds.max.y - mx.y, minOffset = m_ViewBounds.min.y - mn.y;
        if (maxOffset > 0.001f) offset.y = maxOffset;
        else if (minOffset < -0.001f) offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* c = content_.get();
    if (!c) return;
    Vector2 cur = c->anchoredPosition();
    if (!horizontal_) p.x = cur.x;
    if (!vertical_) p.y = cur.y;
    if (p.x != cur.x || p.y != cur.y) {
        c->anchoredPosition(p);
        // LateUpdate compares the boxes with the previous ones after moving the content, so they
        // are taken again here.
        UpdateBounds();
    }
}

// The share of the hidden width that lies left of the view: content 1000 wide from -500 in a view
// 400 wide from -200 gives 300 / 600 = 0.5. It isn't clamped, so stretched content can read below
// 0 or above 1.
float ScrollRect::horizontalNormalizedPosition() const {
    const_cast<ScrollRect*>(this)->UpdateBounds();
    float cs = m_ContentBounds.size().x, vs = m_ViewBounds.size().x;
    if (cs <= vs || std::fabs(cs - vs) < 1e-4f) return m_ViewBounds.min.x > m_ContentBounds.min.x ? 1.0f : 0.0f;
    return (m_ViewBounds.min.x - m_ContentBounds.min.x) / (cs - vs);
}

float ScrollRect::verticalNormalizedPosition() const {
    const_cast<ScrollRect*>(this)->UpdateBounds();
    float cs = m_ContentBounds.size().y, vs = m_ViewBounds.size().y;
    if (cs <= vs || std::fabs(cs - vs) < 1e-4f) return m_ViewBounds.min.y > m_ContentBounds.min.y ? 1.0f : 0.0f;
    return (m_ViewBounds.min.y - m_ContentBounds.min.y) / (cs - vs);
}

void ScrollRect::normalizedPosition(Vector2 p) {
    SetNormalizedPosition(p.x, 0);
    SetNormalizedPosition(p.y, 1);
}

// The inverse of the getters: with the numbers given there, value 0 puts the content's left edge
// at -200 and so moves it by 300. Writing localPosition brings the anchored position along. Steps
// of 0.01 or less are dropped and leave the velocity alone.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content_.get();
    if (!c) return;
    UpdateBounds();
    float hidden = m_ContentBounds.size()[axis] - m_ViewBounds.size()[axis];
    float contentMin = m_ViewBounds.min[axis] - value * hidden;
    Vector3 lp = c->localPosition();
    float target = lp[axis] + contentMin - m_ContentBounds.min[axis];
    if (std::fabs(lp[axis] - target) > 0.01f) {
        lp[axis] = target;
        c->localPosition(lp);
        velocity_[axis] = 0;
        UpdateBounds();
    }
}

bool ScrollRect::IsDraggable(const PointerEventData* e) const {
    return e && e->button == InputButton::Left && isActiveAndEnabled();
}

// A press alone stops coasting content, before any drag begins.
void ScrollRect::OnInitializePotentialDrag(PointerEventData* e) {
    if (e && e->button != InputButton::Left) return;
    velocity_ = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData* e) {
    if (!IsDraggable(e)) return;
    UpdateBounds();
    // The projection leaves its output untouched on a miss, so a start value is set first.
    m_PointerStartLocalCursor = {0, 0};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e->position, e->pressEventCamera(),
                                                             m_PointerStartLocalCursor);
    if (RectTransform* c = content_.get()) m_ContentStartPosition = c->anchoredPosition();
    m_Dragging = true;
}

void ScrollRect::OnDrag(PointerEventData* e) {
    if (!m_Dragging || !IsDraggable(e) || !content_) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e->position, e->pressEventCamera(), local))
        return;
    UpdateBounds();
    // Measured from the start of the drag and not from the last event, so the rubber band isn't
    // applied on top of its own result.
    Vector2 pos = m_ContentStartPosition + (local - m_PointerStartLocalCursor);
    Vector2 offset = CalculateOffset(pos - content_->anchoredPosition());
    pos += offset;
    // pos now sits on the edge; elastic content goes past it by the damped amount. A pull 100 too
    // far in a view of 400 has offset -100, and subtracting -48 leaves the content 48 out.
    if (movementType_ == MovementType::Elastic) {
        if (offset.x != 0) pos.x -= RubberDelta(offset.x, m_ViewBounds.size().x);
        if (offset.y != 0) pos.y -= RubberDelta(offset.y, m_ViewBounds.size().y);
    }
    SetContentAnchoredPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData* e) {
    if (e && e->button != InputButton::Left) return;
    m_Dragging = false;
}

void ScrollRect::OnScroll(PointerEventData* e) {
    if (!e || !isActiveAndEnabled() || !content_) return;
    UpdateBounds();
    Vector2 delta = e->scrollDelta;
    delta.y = -delta.y;  // wheel up shows what is above
    // On a single axis the stronger wheel direction drives it, so a sideways wheel scrolls a
    // vertical list.
    if (vertical_ && !horizontal_) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal_ && !vertical_) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 pos = content_->anchoredPosition() + delta * scrollSensitivity_;
    if (movementType_ == MovementType::Clamped) pos += CalculateOffset(pos - content_->anchoredPosition());
    SetContentAnchoredPosition(pos);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content_.get();
    if (!c) return;
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime();
    // The drag speed below divides by dt.
    if (dt <= 0) return;
    Vector2 offset = CalculateOffset({0, 0});
    if (!m_Dragging && (offset != Vector2{0, 0} || velocity_ != Vector2{0, 0})) {
        Vector2 pos = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType_ == MovementType::Elastic && offset[axis] != 0) {
                // Spring back to the edge within about `elasticity` seconds.
                float speed = velocity_[axis];
                pos[axis] = Mathf::SmoothDamp(pos[axis], pos[axis] + offset[axis], speed, elasticity_, dt);
                if (std::fabs(speed) < 1.0f) speed = 0;
                velocity_[axis] = speed;
            } else if (inertia_) {
                // Raising to dt makes the decay independent of frame rate: at 0.135 a speed of
                // 1000 is about 367 after half a second and 135 after one.
                velocity_[axis] *= std::pow(decelerationRate_, dt);
                if (std::fabs(velocity_[axis]) < 1.0f) velocity_[axis] = 0;
                pos[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        if (movementType_ == MovementType::Clamped) {
            offset = CalculateOffset(pos - c->anchoredPosition());
            pos += offset;
        }
        SetContentAnchoredPosition(pos);
    }
    if (m_Dragging && inertia_) {
        // Eases toward the latest speed, by a fifth at dt = 0.02, so one jerky frame doesn't set
        // the release speed, and holding still before letting go lets it fade.
        Vector2 newVelocity = (c->anchoredPosition() - m_PrevPosition) / dt;
        velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10.0f);
    }
    const Vector2 pos = c->anchoredPosition();
    if (m_ViewBounds.min != m_PrevViewBounds.min || m_ViewBounds.max != m_PrevViewBounds.max ||
        m_ContentBounds.min != m_PrevContentBounds.min || m_ContentBounds.max != m_PrevContentBounds.max ||
        pos != m_PrevPosition) {
        onValueChanged.Invoke(normalizedPosition());
        // Taken after the listeners ran, so a normalizedPosition they set doesn't raise another
        // event next frame.
        UpdatePrevData();
    }
}

void ScrollRect::UpdatePrevData() {
    if (RectTransform* c = content_.get()) m_PrevPosition = c->anchoredPosition();
    else m_PrevPosition = {0, 0};
    m_PrevViewBounds = m_ViewBounds;
    m_PrevContentBounds = m_ContentBounds;
}

void ScrollRect::Rebuild(CanvasUpdate executing) {
    if (executing != CanvasUpdate::PostLayout) return;
    // Makes the finished layout the baseline, so a LateUpdate that follows doesn't report the
    // layout itself as a scroll.
    UpdateBounds();
    UpdatePrevData();
    m_HasRebuiltLayout = true;
}

void ScrollRect::SetDirty() {
    if (gameObject()) CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
}

void ScrollRect::OnEnable() { SetDirty(); }

// Leaves the rebuild queue and forgets drag and speed, so the content is at rest when enabled
// again.
void ScrollRect::OnDisable() {
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    m_Dragging = false;
    velocity_ = {0, 0};
    m_HasRebuiltLayout = false;
}

void ScrollRect::OnRectTransformDimensionsChange() { SetDirty(); }

}  // namespace engine
