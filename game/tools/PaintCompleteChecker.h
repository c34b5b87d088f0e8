// Coverage of a paint canvas without reading the canvas: an authored grid of
// check points is laid over the painter's object, every brush stamp ticks off
// the points near its centre, and Progress is the share ticked off. On an
// eraser over a picture the count follows what is drawn: only the points where
// the picture shows something count, and a stamp ticks off every point its pen
// takes away. The same data asset holds the grid on which the foam tools lay
// their blobs.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/tools/RenderTexturePainter.h"

namespace engine {
class Camera;
class Texture;
}

namespace game {

// Authored check points (resource "NAME.asset.json"): the canvas they were laid
// out for, the cell size in pixels and the cell centres in the painter's local
// space (world units at scale 1). Loading the same path gives the same instance.
class ScribbleCheckData : public engine::Object {
public:
    ScribbleCheckData() { isAsset = true; }
    int canvasWidth = 0;
    int canvasHeight = 0;
    engine::Vector2 gridSize;
    std::vector<engine::Vector2> checkPoints;
    static void Describe(engine::TypeInfo<ScribbleCheckData>& t);
};

// A float as a key part: general format, up to 7 significant digits ("0.5", "-1.25", "1E-05").
std::string FloatKeyText(float v);

class PaintCompleteChecker : public engine::Behaviour {
public:
    engine::Ref<ScribbleCheckData> checkData;
    bool canResetData = false;
    engine::Ref<RenderTexturePainter> m_painter;
    float m_brushScale = 1.0f;

    RenderTexturePainter* painter() const { return m_painter.get(); }
    void painter(RenderTexturePainter*) {}  // found on the same object at start
    float BrushScale() const { return m_brushScale; }
    void BrushScale(float s);
    // 1 - pending / total; 1 when there is nothing to cover. On an eraser over
    // a picture, pending and total count the points where the picture shows.
    float Progress() const;
    int totalCount() const { return m_totalCount; }
    int pendingCount() const;
    int coveredCount() const { return static_cast<int>(m_removePoints.size()); }
    // A point still to cover (local units) where the picture shows, in the thick of
    // what is left: the farthest from the points covered, the nearest to the middle
    // before any is. False when none is left.
    bool PendingPointInTheMiddle(engine::Vector2* out) const;
    engine::Vector2 lerpSize() const { return m_lerpSize; }

    void Reset();
    void RefreshBrush();
    void ClickDraw(engine::Vector3 screenPos, engine::Camera* camera = nullptr, bool isReverse = false);
    void Drawing(engine::Vector3 screenPos, engine::Camera* camera = nullptr, bool isReverse = false);
    void EndDraw() { m_isDown = false; }
    // The grid cells by "x+y" key, in local units; null without check data.
    std::unique_ptr<std::map<std::string, engine::Rect>> GetGridsDic() const;

    static void Describe(engine::TypeInfo<PaintCompleteChecker>& t);

protected:
    void Start() override;

private:
    engine::Vector3 ScreenToLocal(engine::Vector3 screenPos, engine::Camera* camera) const;
    // The picture an eraser painter takes away (null for other painters).
    const engine::Texture* ErasedPicture() const;
    // Whether the picture shows something at a local point.
    bool Shows(const engine::Texture* picture, engine::Vector2 local) const;
    // Whether one stamp of the painter's pen centred at `q` takes away the local point `p`.
    bool PenTakes(engine::Vector2 p, engine::Vector3 q) const;
    void Cover(engine::Vector3 q, bool isReverse);

    bool m_isDown = false;
    engine::Vector3 m_prevMousePosition;
    engine::Vector2 m_lerpSize;
    int m_totalCount = 0;
    // The pending points: this checker's copy of the asset's.
    std::vector<engine::Vector2> m_checkPoints;
    bool m_copied = false;
    bool m_warnedEmpty = false;
    std::vector<engine::Vector2> m_removePoints;
};

}  // namespace game
