// A world sprite, dragged by the SpriteDrag beside it, that paints every canvas
// in its list while it moves and reports the canvases' mean coverage; once
// every canvas is covered to the rate it goes home for good and calls back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace game {

class PaintCompleteChecker;
class RenderTexturePainter;
class SpriteDrag;

class SpriteScribbleTool : public engine::Behaviour {
public:
    std::function<void()> onComplete;
    std::function<void(float)> onProgress;
    engine::Ref<engine::Sprite> usedSprite;
    std::vector<engine::Ref<RenderTexturePainter>> painters;  // each with a checker on its object
    float checkOverRate = 0.9f;
    engine::Ref<engine::GameObject> tip;
    engine::Ref<engine::GameObject> draggingTip;
    std::string startDragSoundPath;
    std::string dragingToolSoundPath;

    std::vector<engine::Ref<PaintCompleteChecker>> m_checkers;
    engine::Ref<SpriteDrag> m_drag;
    engine::Ref<engine::SpriteRenderer> m_render;
    engine::Ref<engine::Sprite> m_default;

    void OnBeginDragAction(SpriteDrag* drag);
    void OnDragAction(SpriteDrag* drag);
    void OnEndDragAction(SpriteDrag* drag);
    void OnOver();

    static void Describe(engine::TypeInfo<SpriteScribbleTool>& t);

protected:
    void Start() override;
    void OnDestroy() override;
    // The drag loop outlives scene loads, so it ends with the tool.
    void OnDisable() override;

private:
    void EndStrokes();
};

}  // namespace game
