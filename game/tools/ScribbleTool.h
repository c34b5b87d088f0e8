// The tool-bar painting tools:
// - ScribbleTool colours a food picture: in MouseMove mode a tap on the pen
//   selects it and a hand follows the finger anywhere on the screen; in DragPen
//   mode the pen itself is dragged over the picture;
// - ScribbleCleanTool is a dragged cloth that erases what was painted and
//   measures how much is clean;
// - EarserTool is a dragged eraser over eraser canvases, measuring nothing.
// Completion (the checker's progress above completeRate) is raised once per painting.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/time/Routine.h"
#include "game/tools/BaseTool.h"

namespace engine {
class Image;
class ParticleSystem;
class Texture2D;
}  // namespace engine

namespace game {

class PaintCompleteChecker;
class RenderTexturePainter;

enum class ScribbleMode : int { MouseMove = 0, DragPen = 1 };

class ScribbleTool : public BaseTool {
public:
    ScribbleMode scribbleMode = ScribbleMode::MouseMove;
    engine::Ref<RenderTexturePainter> painterCanvas;
    engine::Ref<engine::Image> hand;
    engine::Ref<engine::Texture2D> penTex;
    float penScale = 1.0f;
    engine::Ref<engine::Texture2D> sourceTex;
    std::string sourceTexPath;
    engine::Ref<PaintCompleteChecker> check;
    float completeRate = 0.9f;
    engine::Event<> OnCheckComplete;
    bool m_SendComplete = false;
    engine::Vector3 m_cacheHandPos;
    bool m_isMouseMoved = false;
    engine::Vector3 m_mousePressPos;

    void Start() override;
    void OnClickTool() override;
    void ResetStatus() override;
    void InitStatus() override {}
    void OnDragToolBegin(CanvasDrag* drag, engine::PointerEventData* eventData) override;
    void OnDragTool(CanvasDrag* drag, engine::PointerEventData* eventData) override;
    void OnDragToolEnd(CanvasDrag* drag, engine::PointerEventData* eventData) override;

    // Deselects the current tool when it is a scribble tool (pen animation, hand, selection).
    static void DisableCurrentScribbleTool();
    // Fades the canvas out over 50 frames, then returns it to its uninitialised state.
    engine::Routine FadeOutPaintCanvas();

    // Gives the skin changer its way into painters and scribble tools (done once at start-up).
    static void InstallSkinHooks();

    static void Describe(engine::TypeInfo<ScribbleTool>& t);

protected:
    void Update() override;

private:
    void PrepareCanvas();
    void Paint(engine::Vector3 screenPos);
    void ShowHand();
    void HideHand();
    engine::Coroutine m_fade;
};

class ScribbleCleanTool : public BaseTool {
public:
    engine::Ref<engine::ParticleSystem> draggingParticle;
    std::vector<engine::Ref<RenderTexturePainter>> painterCanvas;
    engine::Ref<engine::Texture2D> penTex;
    float penScale = 1.0f;
    engine::Ref<PaintCompleteChecker> check;
    float completeRate = 0.9f;
    engine::Event<> OnCheckComplete;
    bool m_SendComplete = false;

    void OnDragToolBegin(CanvasDrag* drag, engine::PointerEventData* eventData) override;
    void OnDragTool(CanvasDrag* drag, engine::PointerEventData* eventData) override;
    void OnDragToolEnd(CanvasDrag* drag, engine::PointerEventData* eventData) override;
    void OnDragToolTweenOver(CanvasDrag* drag) override;

    static void Describe(engine::TypeInfo<ScribbleCleanTool>& t);

protected:
    void OnDisable() override;
};

class EarserTool : public BaseTool {
public:
    std::vector<engine::Ref<RenderTexturePainter>> painterCanvas;
    engine::Ref<engine::ParticleSystem> dragingParticle;

    void OnDragToolBegin(CanvasDrag* drag, engine::PointerEventData* eventData) override;
    void OnDragTool(CanvasDrag* drag, engine::PointerEventData* eventData) override;
    void OnDragToolEnd(CanvasDrag* drag, engine::PointerEventData* eventData) override;
    void OnDragToolTweenOver(CanvasDrag* drag) override;

    static void Describe(engine::TypeInfo<EarserTool>& t);
};

}  // namespace game

template <>
struct engine::EnumNames<game::ScribbleMode> {
    static const std::vector<std::pair<const char*, int>>* names();
};
