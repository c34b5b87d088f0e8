// A scroll view that snaps to whole pages (one page per child of its content),
// with an optional row of page dots. A quick flick turns one page; a slow drag
// turns a page once the content has moved more than half the view; otherwise
// the content glides back to its page.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Reflection.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"

namespace game {

class PageIndicator;

class IPage {
public:
    virtual ~IPage() = default;
    virtual void ShowPage(int index) = 0;
};

class PageView : public engine::ScrollRect, public IPage, public engine::IPointerUpHandler,
                 public engine::IPointerExitHandler {
public:
    engine::Ref<PageIndicator> pageIndicator;
    float pageDamp = 0.2f;
    bool dragEnableOutSide = true;
    bool autoInit = true;
    engine::Event<> onScrollOver;
    engine::Event<> onPageChange;

    // Lays the content out for paging; `page` is not used (the current page is kept).
    PageView* Init(int page = 0);
    // Ends a drag in any case; a new page (0..totalPage) becomes current and is
    // glided to (or placed at once without `anim`).
    void GotoPage(int pageIndex, bool anim);
    void ShowPage(int index) override { GotoPage(index, true); }
    void NextPage();
    void PrevPage();
    bool HasNextPage() const { return m_currentPage < m_totalPage; }
    bool HasPrevPage() const { return m_currentPage > 0; }
    int totalPage() const { return m_totalPage; }
    int currentPage() const { return m_currentPage; }
    bool isDragging() const { return m_drag; }
    bool isGliding() const { return _enableUpdate; }

    void OnBeginDrag(engine::PointerEventData* eventData) override;
    void OnDrag(engine::PointerEventData* eventData) override;
    void OnEndDrag(engine::PointerEventData* eventData) override;
    void OnPointerUp(engine::PointerEventData* eventData) override { OnEndDrag(eventData); }
    void OnPointerExit(engine::PointerEventData*) override { m_isIn = false; }
    void OnScroll(engine::PointerEventData*) override {}
    void OnApplicationFocus(bool focus) override;
    void Rebuild(engine::CanvasUpdate executing) override;
    void LateUpdate() override;

    static void Describe(engine::TypeInfo<PageView>& t);

private:
    bool CanDragWith(const engine::PointerEventData* e) const;

    float m_dragTime = 0;
    bool m_drag = false;
    engine::Vector2 m_end;
    int m_totalPage = 0;
    int m_currentPage = 0;
    bool _enableUpdate = false;
    engine::Vector2 m_contentPos;
    engine::PointerEventData* m_dragEventData = nullptr;  // lives as long as the engine
    bool m_isIn = false;
};

class PageIndicator : public engine::Behaviour {
public:
    engine::Ref<engine::Sprite> defaultState;
    engine::Ref<engine::Sprite> selectedState;
    bool interactive = true;
    float space = 0;
    engine::Color color = engine::Color::white();
    float m_PageItemWidth = 0, m_PageItemHeight = 0;
    engine::Ref<engine::Material> material;
    int m_prevPage = 0;

    IPage* iPage() const;
    void iPage(engine::Component* page) { m_IPage = page; }
    // A centred row of `count` dots (replacing the row built before); needs both sprites.
    void Build(int count);
    void ShowPage(int pageIndex);

    static void Describe(engine::TypeInfo<PageIndicator>& t);

private:
    engine::Ref<engine::Component> m_IPage;
    std::vector<engine::Ref<engine::GameObject>> m_items;
};

// A page dot: a click asks the page view for the page of the dot's index.
class PageIndicatorItem : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    engine::Ref<PageIndicator> indicator;
    void OnPointerClick(engine::PointerEventData* eventData) override;
    static void Describe(engine::TypeInfo<PageIndicatorItem>& t);
};

}  // namespace game
