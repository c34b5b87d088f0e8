/*
 * Turns mouse movement or the dragging of a tool into strokes on painter canvases, and reports
 * completion when a checker's progress passes a set rate. ScribbleTool is either picked by a
 * click, after which Update follows the mouse, or paints while it is dragged; both ways go through
 * PrepareCanvas first and then Paint. The two other tools send their drag point to a list of
 * canvases that are already set up. The scribble tool in use is held in currentTool(), which the
 * tools share, so picking one or starting to clean has to update it.
 */
#include "game/tools/ScribbleTool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "game/services/AudioManager.h"
#include "game/services/ChangeSkin.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/PaintCompleteChecker.h"
#include "game/tools/PaintToolCommon.h"
#include "game/tools/RenderTexturePainter.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

namespace {

// The skin changer reaches the painters and scribble tools through these.
const bool g_hooksInstalled = (ScribbleTool::InstallSkinHooks(), true);

constexpr float kHandFade = 0.5f;
constexpr float kMoveThreshold = 10.0f;  // screen pixels before a press counts as painting

// The camera through which a UI element is seen (null for an overlay canvas).
engine::Camera* UICameraOf(const engine::Graphic* g) {
    // The root canvas is asked, since a nested canvas is drawn the way its root is. An element
    // without a canvas also gives null.
    auto* canvas = g ? g->canvas() : nullptr;
    if (canvas) canvas = canvas->rootCanvas();
    if (!canvas || canvas->renderMode() == engine::RenderMode::ScreenSpaceOverlay) return nullptr;
    return canvas->worldCamera();
}

void FadeOutAndHide(engine::Image* hand) {
    if (!hand) return;
    // Stops a fade-in still running, which would otherwise fight this one over the same alpha.
    engine::tween::Kill(hand);
    // The callback runs half a second later, when the hand may be gone. It therefore holds a
    // reference to the object and tests it before use.
    engine::Ref<engine::GameObject> go = hand->gameObject();
    engine::tween::Fade(hand, 0.0f, kHandFade).OnComplete([go] {
        if (go) go->SetActive(false);
    });
}

}  // namespace

// ---- ScribbleTool ----

void ScribbleTool::InstallSkinHooks() {
    // Each hook receives a plain behaviour and casts it to the type it needs, so one of another
    // type is ignored.
    ChangeSkin::PaintToolHooks hooks;
    hooks.setScribbleSource = [](engine::Behaviour* b, engine::Texture2D* t) {
        // The picture is just stored here; it reaches the canvas at the next PrepareCanvas.
        if (auto* tool = dynamic_cast<ScribbleTool*>(b)) tool->sourceTex = t;
    };
    hooks.setCanvasSize = [](engine::Behaviour* b, int w, int h) {
        if (auto* p = dynamic_cast<RenderTexturePainter*>(b)) {
            p->canvasWidth(w);
            p->canvasHeight(h);
        }
    };
    hooks.fillCanvas = [](engine::Behaviour* b) {
        if (auto* p = dynamic_cast<RenderTexturePainter*>(b)) p->FillCanvas();
    };
    hooks.resetCanvas = [](engine::Behaviour* b) {
        if (auto* p = dynamic_cast<RenderTexturePainter*>(b)) p->ResetCanvas();
    };
    hooks.setDragEnable = [](engine::Behaviour* b, bool enable) {
        if (auto* tool = dynamic_cast<BaseTool*>(b)) tool->SetDragEnable(enable);
    };
    ChangeSkin::InstallPaintToolHooks(hooks);
}


void ScribbleTool::Start() {
    BaseTool::Start();
    // Update moves the hand with the mouse, so its resting place is remembered for ShowHand to put
    // it back.
    if (hand) m_cacheHandPos = hand->transform()->localPosition();
}

void ScribbleTool::PrepareCanvas() {
    auto* p = painterCanvas.get();
    if (!p) return;
    // The picture is handed over before Init, which may take the canvas size from it. A texture
    // set directly wins over the path, and when neither gives one the canvas keeps the picture it
    // has.
    if (sourceTex) p->sourceTexture(sourceTex.get());
    else if (!sourceTexPath.empty())
        if (auto* t = painttool::PageTexture(sourceTexPath, "ScribbleTool " + gameObject()->name())) p->sourceTexture(t);
    auto apply = [&] {
        p->brushScale = penScale;
        if (penTex) p->penTex = penTex.get();
    };
    // A canvas that is already live keeps its earlier strokes. After ResetStatus has faded and
    // disposed it, it is built again here.
    if (!p->isInited()) {
        apply();
        p->Init();
    }
    apply();
    // A cleaning drag may have left the canvas erasing. This must follow Init, because before it
    // the call stores the flag without setting the pen's blend factors.
    p->isErase(false);
    // The measure follows the brush the canvas now has; a checker reset before
    // the pen was given would otherwise measure with no brush and never complete.
    if (auto* c = check.get()) c->RefreshBrush();
}

void ScribbleTool::ShowHand() {
    auto* h = hand.get();
    if (!h) return;
    h->gameObject()->SetActive(true);
    // Needed for painting as well as for looks: Update ignores the mouse while the hand is not the
    // last sibling.
    h->transform()->SetAsLastSibling();
    // An earlier fade-out is stopped before the position and colour are set; otherwise it would go
    // on to hide the hand again.
    engine::tween::Kill(h);
    h->transform()->localPosition(m_cacheHandPos);
    h->color(engine::Color(1, 1, 1, 0));
    engine::tween::Fade(h, 1.0f, kHandFade);
}

void ScribbleTool::HideHand() { FadeOutAndHide(hand.get()); }

// Clicking an idle tool picks it, and clicking the picked tool puts it away. In DragPen mode a
// click does nothing beyond the base class, because the drag itself does the picking.
void ScribbleTool::OnClickTool() {
    BaseTool::OnClickTool();
    if (scribbleMode == ScribbleMode::DragPen) return;
    // Runs before the test for this same tool, so the old animation is reset both when switching
    // tools and when putting this one away.
    if (auto* current = dynamic_cast<ScribbleTool*>(currentTool().get())) current->ResetAnim();
    if (currentTool().get() == this) {
        currentTool().reset();
        HideHand();
        return;
    }
    PlayRotateAnim();
    currentTool() = this;
    PrepareCanvas();
    ShowHand();
}

// Both input modes end up here, so the canvas and the checker receive the same screen point and
// the measured progress matches what was painted.
void ScribbleTool::Paint(Vector3 screenPos) {
    if (auto* p = painterCanvas.get()) p->Drawing(screenPos);
    auto* c = check.get();
    if (!c) return;
    c->Drawing(screenPos);
    // A progress that is not a number never passes.
    if (!m_SendComplete && c->Progress() > completeRate) {
        m_SendComplete = true;
        OnCheckComplete.Invoke();
    }
}

// Follows one press from button down to release, for the picked tool in MouseMove mode. Painting
// starts once the pointer has moved far enough, so the click that picks the tool leaves no mark.
void ScribbleTool::Update() {
    if (scribbleMode != ScribbleMode::MouseMove || currentTool().get() != this) return;
    const Vector3 mouse = engine::Input::mousePosition();
    if (engine::Input::GetMouseButtonDown(0)) {
        if (!m_isMouseMoved) m_mousePressPos = mouse;
        m_OnToolStart.Invoke();
        painttool::PlayEffect(startDragSound, startDragSoundPath);
    } else if (engine::Input::GetMouseButton(0)) {
        if (!m_isMouseMoved) {
            const float dx = mouse.x - m_mousePressPos.x, dy = mouse.y - m_mousePressPos.y;
            // The distance is measured from where the press began, not from the last frame. From
            // (100, 100), a move to (106, 108) is exactly 10 and does not count, while (107, 108)
            // is about 10.6 and does. Once passed, it holds until release, so going back to the
            // start keeps painting.
            if (std::sqrt(dx * dx + dy * dy) > kMoveThreshold) {
                m_isMouseMoved = true;
                // Started once per stroke; the handle is kept because the loop has to be stopped
                // by it on release.
                m_dragingToolSoundId = painttool::PlayLong(dragingToolSound, dragingToolSoundPath, true);
            }
        }
        if (m_isMouseMoved) {
            auto* h = hand.get();
            auto* parentRect = h ? engine::ComponentCast<engine::RectTransform>(h->transform()->parent()) : nullptr;
            Vector2 local;
            // The hand is placed relative to its parent, so the mouse has to be converted into the
            // parent's rectangle first.
            if (parentRect && engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                                  parentRect, {mouse.x, mouse.y}, UICameraOf(h), local)) {
                // Painting follows the hand only while it is on top of its siblings.
                if (h->transform()->GetSiblingIndex() == parentRect->childCount() - 1) {
                    static_cast<engine::RectTransform*>(h->transform())->anchoredPosition(local);
                    // The point is read back from the hand after moving it, so the stroke appears
                    // where the hand is drawn.
                    Vector2 s = engine::RectTransformUtility::WorldToScreenPoint(UICameraOf(h), h->transform()->position());
                    Paint({s.x, s.y, 0});
                }
            } else {
                // Without a hand, without a rectangle as its parent, or when the conversion fails,
                // the mouse position is used directly.
                Paint(mouse);
            }
        }
    }
    if (engine::Input::GetMouseButtonUp(0) && m_isMouseMoved) {
        painttool::PlayEffect(endDragSound, endDragSoundPath);
        // An empty handle means no long sound was started, so there is nothing to stop.
        if (!m_dragingToolSoundId.empty()) AudioManager::Instance()->StopMusicByGUID(m_dragingToolSoundId);
        m_dragingToolSoundId.clear();
        m_isMouseMoved = false;
        // Ends the stroke on the canvas, so that the next press does not draw a line from here to
        // its own start.
        if (auto* p = painterCanvas.get()) p->EndDraw();
        if (auto* c = check.get()) c->EndDraw();
        m_OnToolEnd.Invoke();
    }
}

// Dragging picks the tool without the on and off switching of a click, and prepares the canvas
// before the first OnDragTool arrives.
void ScribbleTool::OnDragToolBegin(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragToolBegin(drag, eventData);
    if (scribbleMode != ScribbleMode::DragPen) return;
    currentTool() = this;
    PrepareCanvas();
}

void ScribbleTool::OnDragTool(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragTool(drag, eventData);
    // The point comes from the stored drag, which may be empty; without this test the zero point
    // would be painted.
    if (scribbleMode != ScribbleMode::DragPen || !m_drag) return;
    Paint(painttool::ScreenPaintPoint(m_drag.get()));
}

void ScribbleTool::OnDragToolEnd(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragToolEnd(drag, eventData);
    if (scribbleMode != ScribbleMode::DragPen) return;
    if (auto* p = painterCanvas.get()) p->EndDraw();
    m_OnToolEnd.Invoke();
    if (auto* c = check.get()) c->EndDraw();
}

// With keepStatus set, the painted canvas and the completion flag survive; otherwise the canvas
// fades away and completion can be reported again. The picked tool is put away in both cases.
void ScribbleTool::ResetStatus() {
    BaseTool::ResetStatus();
    if (!keepStatus) {
        // Just one fade may run at a time, or two would write different alphas and an old one
        // could dispose a canvas that has been rebuilt.
        if (m_fade) StopCoroutine(m_fade);
        m_fade = StartCoroutine(FadeOutPaintCanvas());
        m_SendComplete = false;
    }
    DisableCurrentScribbleTool();
}

engine::Routine ScribbleTool::FadeOutPaintCanvas() {
    // The routine keeps its own reference, so giving the tool another canvas during the fade does
    // not redirect it.
    engine::Ref<RenderTexturePainter> painter = painterCanvas;
    if (!painter || !painter->isInited()) co_return;
    // Takes 50 frames: alpha goes 1.00, 0.98 and so on down to 0.02, and then the canvas is
    // disposed. The length depends on the frame rate, about 0.8 seconds at 60 frames per second.
    for (int i = 0; i < 100; i += 2) {
        // The painter may be destroyed during a wait, so it is tested again after each one.
        if (!painter) co_return;
        painter->canvasAlpha(1.0f - 0.01f * i);
        co_await engine::EndOfFrame();
    }
    if (painter) painter->Dispose();
}

// Acts on whichever scribble tool is picked, not on the caller, which is why the cleaning tool can
// use it too. A current tool of another type is left in place.
void ScribbleTool::DisableCurrentScribbleTool() {
    auto* current = dynamic_cast<ScribbleTool*>(currentTool().get());
    if (!current) return;
    // In this class the rotation is played by a click in MouseMove mode, so a dragged pen has none
    // to reset.
    if (current->scribbleMode == ScribbleMode::MouseMove) current->ResetAnim();
    FadeOutAndHide(current->hand.get());
    currentTool().reset();
}

void ScribbleTool::Describe(engine::TypeInfo<ScribbleTool>& t) {
    t.Field("scribbleMode", &ScribbleTool::scribbleMode)
        .Field("painterCanvas", &ScribbleTool::painterCanvas)
        .Field("hand", &ScribbleTool::hand)
        .Field("penTex", &ScribbleTool::penTex)
        .Field("penScale", &ScribbleTool::penScale)
        .Field("sourceTex", &ScribbleTool::sourceTex)
        .Field("sourceTexPath", &ScribbleTool::sourceTexPath)
        .Field("check", &ScribbleTool::check)
        .Field("completeRate", &ScribbleTool::completeRate)
        .Field("OnCheckComplete", &ScribbleTool::OnCheckComplete)
        .Field("m_SendComplete", &ScribbleTool::m_SendComplete);
    t.Message("ResetStatus", &ScribbleTool::ResetStatus);
}

// ---- ScribbleCleanTool ----

namespace {
// Canvases are set up by the tool that paints them; one not yet painted has nothing to clean and
// is skipped.
bool Ready(const engine::Ref<RenderTexturePainter>& p) { return p && p->isInited(); }
}  // namespace

// Borrows the painted canvases for the length of one drag: they get this tool's brush and are
// switched to erasing without losing their pixels. OnDragToolEnd switches them back to painting.
void ScribbleCleanTool::OnDragToolBegin(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragToolBegin(drag, eventData);
    if (draggingParticle) draggingParticle->Play();
    for (auto& p : painterCanvas) {
        if (!Ready(p)) continue;
        if (penTex) p->penTex = penTex.get();
        p->brushScale = penScale;
        p->isErase(true);
    }
    if (auto* c = check.get()) c->RefreshBrush();  // measure with the cloth's brush
    // Puts the picked scribble tool away, so its Update does not paint while this one erases.
    ScribbleTool::DisableCurrentScribbleTool();
    m_OnToolStart.Invoke();
}

void ScribbleCleanTool::OnDragTool(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragTool(drag, eventData);
    const Vector3 at = painttool::ScreenPaintPoint(m_drag.get());
    // The same point goes to each canvas, so layers lying over one another are cleaned in one
    // pass.
    for (auto& p : painterCanvas)
        if (Ready(p)) p->Drawing(at);
    auto* c = check.get();
    if (!c) return;
    c->Drawing(at);
    if (!m_SendComplete && c->Progress() > completeRate) {
        // Reported once; nothing in this class clears the flag again.
        m_SendComplete = true;
        OnCheckComplete.Invoke();
    }
}

// The brush given at the start is not restored; ScribbleTool sets its own again in PrepareCanvas.
void ScribbleCleanTool::OnDragToolEnd(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragToolEnd(drag, eventData);
    for (auto& p : painterCanvas) {
        if (!Ready(p)) continue;
        p->EndDraw();
        p->isErase(false);
    }
    m_OnToolEnd.Invoke();
    if (auto* c = check.get()) c->EndDraw();
}

void ScribbleCleanTool::OnDragToolTweenOver(CanvasDrag* drag) {
    BaseTool::OnDragToolTweenOver(drag);
    // The particles run on after the drag has ended and stop when the tool's tween is over.
    if (draggingParticle) draggingParticle->Stop();
}

void ScribbleCleanTool::OnDisable() {
    BaseTool::OnDisable();
    // A tool disabled in the middle of a drag would leave its canvases erasing, so the normal
    // ending is run here. It also runs when no drag was under way, and with null event data, so
    // OnDragToolEnd must cope with both.
    OnDragToolEnd(m_drag.get(), nullptr);
}

void ScribbleCleanTool::Describe(engine::TypeInfo<ScribbleCleanTool>& t) {
    t.Field("draggingParticle", &ScribbleCleanTool::draggingParticle)
        .Field("painterCanvas", &ScribbleCleanTool::painterCanvas)
        .Field("penTex", &ScribbleCleanTool::penTex)
        .Field("penScale", &ScribbleCleanTool::penScale)
        .Field("check", &ScribbleCleanTool::check)
        .Field("completeRate", &ScribbleCleanTool::completeRate)
        .Field("OnCheckComplete", &ScribbleCleanTool::OnCheckComplete)
        .Field("m_SendComplete", &ScribbleCleanTool::m_SendComplete);
}

// ---- EarserTool ----

void EarserTool::OnDragToolBegin(CanvasDrag* drag, engine::PointerEventData* eventData) {
    // The canvases get neither a brush nor the erasing mode here. They draw with the settings they
    // already have, so one meant to be rubbed out needs its own eraser flag set.
    BaseTool::OnDragToolBegin(drag, eventData);
    if (dragingParticle) dragingParticle->Play();
    m_OnToolStart.Invoke();
}

void EarserTool::OnDragTool(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragTool(drag, eventData);
    const Vector3 at = painttool::ScreenPaintPoint(m_drag.get());
    for (auto& p : painterCanvas)
        if (Ready(p)) p->Drawing(at);
}

void EarserTool::OnDragToolEnd(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragToolEnd(drag, eventData);
    // Ends the stroke but leaves the mode alone, so an eraser canvas is still one at the next
    // drag.
    for (auto& p : painterCanvas)
        if (Ready(p)) p->EndDraw();
    m_OnToolEnd.Invoke();
}

void EarserTool::OnDragToolTweenOver(CanvasDrag* drag) {
    BaseTool::OnDragToolTweenOver(drag);
    if (dragingParticle) dragingParticle->Stop();
}

void EarserTool::Describe(engine::TypeInfo<EarserTool>& t) {
    t.Field("painterCanvas", &EarserTool::painterCanvas).Field("dragingParticle", &EarserTool::dragingParticle);
}

}  // namespace game

const std::vector<std::pair<const char*, int>>* engine::EnumNames<game::ScribbleMode>::names() {
    // These names must keep pace with the enum's values, as nothing here ties the two together.
    static const std::vector<std::pair<const char*, int>> n{{"MouseMove", 0}, {"DragPen", 1}};
    return &n;
}

REGISTER_COMPONENT(game::ScribbleTool, game::BaseTool);
REGISTER_COMPONENT(game::ScribbleCleanTool, game::BaseTool);
REGISTER_COMPONENT(game::EarserTool, game::BaseTool);
