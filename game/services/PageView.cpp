/*
 * Turns drags, dot clicks and direct calls into page changes, then glides the content to the
 * chosen page. Rebuild runs Init once layout is done; after that the page changes go through
 * GotoPage, which stores the goal in m_end and sets _enableUpdate, and LateUpdate moves the
 * content until it arrives. While m_drag is set the base scroll view moves the content instead.
 * The indicator and the view call each other: a clicked dot asks for a page through IPage, and
 * GotoPage tells the indicator which dot to light.
 */
#include "game/services/PageView.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

// ---- PageView ----

namespace {
// Null stands for no content, an index out of range or a child without a RectTransform, so callers
// need only one test.
engine::RectTransform* ChildRect(engine::RectTransform* content, int i) {
    if (!content || i < 0 || i >= content->childCount()) return nullptr;
    return engine::ComponentCast<engine::RectTransform>(content->GetChild(i));
}
}  // namespace

PageView* PageView::Init(int) {
    engine::RectTransform* c = content();
    if (!c) return this;
    c->pivot(horizontal() ? engine::Vector2{0, 0.5f} : engine::Vector2{0.5f, 1});
    // This is the last page index, not the count: three children give 2, and the indicator is
    // asked for 2 + 1 dots. Empty content gives -1, which leaves NextPage nothing to turn to.
    m_totalPage = c->childCount() - 1;
    if (engine::RectTransform* first = ChildRect(c, 0)) m_end = -first->anchoredPosition();
    c->anchoredPosition(m_end);
    if (PageIndicator* ind = pageIndicator.get()) {
        ind->iPage(this);
        ind->Build(m_totalPage + 1);
    }
    return this;
}

// The drag flag is cleared before the early returns, so a later release finds no drag to finish
// and cannot choose another page.
void PageView::GotoPage(int pageIndex, bool anim) {
    m_drag = false;
    if (pageIndex == m_currentPage) return;
    engine::RectTransform* page = ChildRect(content(), pageIndex);
    if (!page) {
        engine::Debug::LogWarning("PageView: " + gameObject()->name() + " has no page " + std::to_string(pageIndex));
        return;
    }
    m_currentPage = pageIndex;
    // Moving the content by the negated page position brings that page to the origin: a page at x
    // = 600 needs the content at -600. Page and goal are both set before onPageChange, so its
    // listeners already read the new page.
    m_end = -page->anchoredPosition();
    _enableUpdate = true;
    onPageChange.Invoke();
    if (PageIndicator* ind = pageIndicator.get()) ind->ShowPage(pageIndex);
    if (!anim) {
        // Stopping the glide here also means that onScrollOver is not raised for a page placed at
        // once.
        _enableUpdate = false;
        content()->anchoredPosition(m_end);
    }
}

void PageView::NextPage() {
    if (m_currentPage < m_totalPage) GotoPage(m_currentPage + 1, true);
}

void PageView::PrevPage() {
    if (m_currentPage - 1 >= 0) GotoPage(m_currentPage - 1, true);
}

// Dragging needs a Graphic on this same object with raycastTarget on; without one, every drag is
// refused.
bool PageView::CanDragWith(const engine::PointerEventData* e) const {
    auto* g = GetComponent<engine::Graphic>();
    return e && g && g->raycastTarget() && e->button == engine::InputButton::Left;
}

void PageView::OnBeginDrag(engine::PointerEventData* e) {
    if (engine::Input::touchCount() > 1 || !CanDragWith(e)) return;
    // Setting _enableUpdate now has no effect until m_drag falls; LateUpdate then glides to m_end,
    // which still holds the current page's position. m_isIn stays true until the pointer leaves,
    // and matters only when dragEnableOutSide is off.
    m_drag = _enableUpdate = m_isIn = true;
    if (content()) m_contentPos = content()->anchoredPosition();
    m_dragTime = engine::Time::realtimeSinceStartup();
    if (IsActive()) ScrollRect::OnBeginDrag(e);
}

void PageView::OnDrag(engine::PointerEventData* e) {
    if (engine::Input::touchCount() > 1 || !(dragEnableOutSide || m_isIn)) return;
    m_dragEventData = e;
    if (CanDragWith(e) && IsActive()) ScrollRect::OnDrag(e);
}

void PageView::OnEndDrag(engine::PointerEventData* e) {
    // Pointer-up calls this as well as the end of the drag, so m_drag lets only the first of the
    // two pick a page.
    if (!CanDragWith(e) || !m_drag) return;
    m_drag = false;
    ScrollRect::OnEndDrag(e);
    const bool horiz = horizontal();
    const float d = horiz ? std::fabs(e->pressPosition.x - e->position.x) : std::fabs(e->pressPosition.y - e->position.y);
    const float t = engine::Time::realtimeSinceStartup() - m_dragTime;
    int target = m_currentPage;
    if (d > 50 && t < 0.2f) {
        // A flick, measured in screen pixels from the press.
        const float m = horiz ? e->position.x - e->pressPosition.x : e->position.y - e->pressPosition.y;
        // Since the distance already exceeds 50, the 0.5 limits only tell the direction. A press
        // at x = 400 released at 300 within 0.2 s gives -100 and so the next page. Vertically the
        // signs are reversed, because later pages lie below and come into view as the content
        // moves up.
        if (horiz) {
            if (m >= 0.5f) target = m_currentPage - 1;
            else if (m <= -0.5f) target = m_currentPage + 1;
        } else {
            if (m >= 0.5f) target = m_currentPage + 1;
            else if (m <= -0.5f) target = m_currentPage - 1;
        }
    } else if (content() && viewRect()) {
        // A slow drag, measured in content units from the drag's start.
        const engine::Vector2 shift = content()->anchoredPosition() - m_contentPos;
        const engine::Rect view = viewRect()->rect();
        // In a view 600 wide, a shift of -301 turns to the next page, while exactly -300 stays.
        if (horiz) {
            if (shift.x > view.width / 2) target = m_currentPage - 1;
            else if (shift.x < -view.width / 2) target = m_currentPage + 1;
        } else {
            if (shift.y > view.height / 2) target = m_currentPage + 1;
            else if (shift.y < -view.height / 2) target = m_currentPage - 1;
        }
    }
    // Without a change the glide started at drag begin brings the content back.
    if (target != m_currentPage && target >= 0 && target <= m_totalPage) GotoPage(target, true);
}

void PageView::OnApplicationFocus(bool focus) {
    if (focus) return;
    m_isIn = false;
    // A release may not arrive once focus is lost, so the drag is finished here with the event
    // data last stored by OnDrag.
    if (m_drag && m_dragEventData) OnEndDrag(m_dragEventData);
}

void PageView::Rebuild(engine::CanvasUpdate executing) {
    ScrollRect::Rebuild(executing);
    // Init reads the children's positions, so it must wait until the layout pass has placed them.
    // It runs again at each such pass while autoInit is on.
    if (executing == engine::CanvasUpdate::PostLayout && autoInit) Init(0);
}

void PageView::LateUpdate() {
    if (m_drag) {
        ScrollRect::LateUpdate();
        return;
    }
    if (!_enableUpdate) return;
    engine::RectTransform* c = content();
    if (!c) return;
    const engine::Vector2 pos = c->anchoredPosition();
    // Only the paging axis decides arrival, but the final placement sets both axes.
    const float gap = horizontal() ? std::fabs(pos.x - m_end.x) : std::fabs(pos.y - m_end.y);
    if (gap > 1) {
        // Each call covers the fraction pageDamp of what remains: at 0.2 a gap of 100 becomes 80,
        // then 64. Such steps never quite reach the goal, hence the snap once the gap is 1 or
        // less.
        c->anchoredPosition(engine::Vector2::LerpUnclamped(pos, m_end, pageDamp));
    } else {
        c->anchoredPosition(m_end);
        _enableUpdate = false;
        onScrollOver.Invoke();
    }
}

void PageView::Describe(engine::TypeInfo<PageView>& t) {
    t.Field("pageIndicator", &PageView::pageIndicator)
        .Field("pageDamp", &PageView::pageDamp)
        .Field("dragEnableOutSide", &PageView::dragEnableOutSide)
        .Field("autoInit", &PageView::autoInit)
        .Field("onScrollOver", &PageView::onScrollOver)
        .Field("onPageChange", &PageView::onPageChange);
    t.Message("ShowPage", &PageView::ShowPage);
    t.Message("NextPage", &PageView::NextPage);
    t.Message("PrevPage", &PageView::PrevPage);
}

REGISTER_COMPONENT(game::PageView, ScrollRect);

// ---- PageIndicator ----

IPage* PageIndicator::iPage() const { return dynamic_cast<IPage*>(m_IPage.get()); }

// Without both sprites it returns before touching the existing row.
void PageIndicator::Build(int count) {
    if (!defaultState || !selectedState) return;
    // A new layout pass builds the row again: the previous dots go first.
    for (auto& item : m_items)
        if (item) {
            // Clicks use a dot's sibling index as its page number, so old dots must leave the
            // parent before new ones join; otherwise the new indices would start too high.
            item->SetActive(false);
            item->transform()->SetParent(nullptr);  // out of the row at once; gone at the end of the frame
            engine::Object::Destroy(item.get());
        }
    m_items.clear();
    const engine::Vector3 size = defaultState->bounds().size() * 100.0f;
    m_PageItemWidth = size.x;
    m_PageItemHeight = size.y;
    const float step = m_PageItemWidth + space;
    for (int i = 0; i < count; ++i) {
        auto* go = engine::GameObject::CreateWithTransform("PageItem", "RectTransform");
        auto* rt = static_cast<engine::RectTransform*>(go->transform());
        rt->SetParent(transform(), false);
        rt->localScale(engine::Vector3::one());
        rt->sizeDelta({m_PageItemWidth, m_PageItemHeight});
        // Offsets are symmetrical about zero: with a step of 30, three dots stand at -30, 0 and
        // 30, and four at -45, -15, 15 and 45.
        rt->anchoredPosition({step * i - step * (count - 1) / 2.0f, 0});
        auto* img = go->AddComponent<engine::Image>();
        img->color(color);
        // m_prevPage survives a rebuild, so the same dot is lit again.
        img->sprite(i == m_prevPage ? selectedState.get() : defaultState.get());
        if (material) img->material(material.get());
        if (interactive) go->AddComponent<PageIndicatorItem>()->indicator = this;
        m_items.emplace_back(go);
    }
}

// The page is remembered even when no dot exists for it, so a later Build lights the right one.
void PageIndicator::ShowPage(int pageIndex) {
    if (pageIndex == m_prevPage) return;
    auto dot = [this](int i) -> engine::Image* {
        if (i < 0 || i >= static_cast<int>(m_items.size()) || !m_items[static_cast<size_t>(i)]) return nullptr;
        return m_items[static_cast<size_t>(i)]->GetComponent<engine::Image>();
    };
    if (engine::Image* prev = dot(m_prevPage)) prev->sprite(defaultState.get());
    if (engine::Image* next = dot(pageIndex)) next->sprite(selectedState.get());
    m_prevPage = pageIndex;
}

void PageIndicator::Describe(engine::TypeInfo<PageIndicator>& t) {
    t.Field("defaultState", &PageIndicator::defaultState)
        .Field("selectedState", &PageIndicator::selectedState)
        .Field("interactive", &PageIndicator::interactive)
        .Field("space", &PageIndicator::space)
        .Field("color", &PageIndicator::color)
        .Field("material", &PageIndicator::material);
    t.Message("Build", &PageIndicator::Build);
    t.Message("ShowPage", &PageIndicator::ShowPage);
}

REGISTER_COMPONENT(game::PageIndicator, Behaviour);

void PageIndicatorItem::OnPointerClick(engine::PointerEventData*) {
    if (engine::Input::touchCount() > 1 || !indicator) return;
    // The index matches the page only while the dots are the first children of the row. A click
    // does nothing if the linked component is gone or is not an IPage.
    if (IPage* page = indicator->iPage()) page->ShowPage(transform()->GetSiblingIndex());
}

void PageIndicatorItem::Describe(engine::TypeInfo<PageIndicatorItem>& t) {
    t.Field("indicator", &PageIndicatorItem::indicator);
}

REGISTER_COMPONENT(game::PageIndicatorItem, Behaviour);

}  // namespace game
