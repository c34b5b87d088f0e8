#include "game/tools/PaintCompleteChecker.h"

#include "engine/core/Debug.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/DataAsset.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "game/tools/RenderTexturePainter.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

namespace {
engine::DataAssetRegistrar<ScribbleCheckData> g_checkDataLoader(".asset.json");

float Distance2D(Vector2 a, Vector3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

void ScribbleCheckData::Describe(engine::TypeInfo<ScribbleCheckData>& t) {
    t.Field("canvasWidth", &ScribbleCheckData::canvasWidth)
        .Field("canvasHeight", &ScribbleCheckData::canvasHeight)
        .Field("gridSize", &ScribbleCheckData::gridSize)
        .Field("checkPoints", &ScribbleCheckData::checkPoints);
}

std::string FloatKeyText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    std::string s(buf);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

void PaintCompleteChecker::Start() {
    if (!m_painter) m_painter = gameObject()->GetComponent<RenderTexturePainter>();
    Reset();
}

int PaintCompleteChecker::pendingCount() const { return static_cast<int>(m_checkPoints.size()); }

float PaintCompleteChecker::Progress() const {
    // Nothing to cover counts as covered (0 of 0 would read as not-a-number).
    if (m_totalCount <= 0) return 1.0f;
    return 1.0f - static_cast<float>(pendingCount()) / static_cast<float>(m_totalCount);
}

void PaintCompleteChecker::BrushScale(float s) {
    m_brushScale = s;
    RefreshBrush();
}

void PaintCompleteChecker::Reset() {
    // The checker works on its own copy: the asset's points serve every checker and
    // every later scene that loads them.
    if (auto* data = checkData.get()) {
        if (canResetData || !m_copied) m_checkPoints = data->checkPoints;
        // Without canResetData a later Reset counts only what is left on this checker.
        m_copied = true;
        m_totalCount = static_cast<int>(m_checkPoints.size());
        m_removePoints.clear();
        if (data->checkPoints.empty() && !m_warnedEmpty) {
            m_warnedEmpty = true;
            engine::Debug::LogWarning("PaintCompleteChecker on " + gameObject()->name() +
                                      ": the check data has no points; the canvas counts as covered");
        }
    }
    RefreshBrush();
}

void PaintCompleteChecker::RefreshBrush() {
    auto* p = m_painter.get();
    if (!p || !p->penTex) return;
    const float k = m_brushScale * p->brushScale * 0.005f;
    m_lerpSize = {k * p->penTex->width(), k * p->penTex->height()};
}

Vector3 PaintCompleteChecker::ScreenToLocal(Vector3 screenPos, engine::Camera* camera) const {
    if (!camera) camera = engine::Camera::main();
    Vector3 world = camera ? camera->ScreenToWorldPoint(screenPos) : screenPos;
    return transform()->InverseTransformPoint(world);
}

void PaintCompleteChecker::Cover(Vector3 q, bool isReverse) {
    const float radius = 0.75f * std::min(m_lerpSize.x, m_lerpSize.y);
    if (!(radius > 0)) return;
    auto& from = isReverse ? m_removePoints : m_checkPoints;
    auto& to = isReverse ? m_checkPoints : m_removePoints;
    auto keep = from.begin();
    for (auto it = from.begin(); it != from.end(); ++it) {
        if (Distance2D(*it, q) < radius) to.push_back(*it);
        else *keep++ = *it;
    }
    from.erase(keep, from.end());
}

void PaintCompleteChecker::ClickDraw(Vector3 screenPos, engine::Camera* camera, bool isReverse) {
    Cover(ScreenToLocal(screenPos, camera), isReverse);
}

void PaintCompleteChecker::Drawing(Vector3 screenPos, engine::Camera* camera, bool isReverse) {
    const Vector3 q = ScreenToLocal(screenPos, camera);
    if (!m_isDown) {
        m_isDown = true;
        m_prevMousePosition = q;
    }
    const Vector3 p = m_prevMousePosition;
    const float dx = q.x - p.x, dy = q.y - p.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    const float step = std::min(m_lerpSize.x, m_lerpSize.y);
    // Without a brush size the walk could not advance: the stroke covers nothing.
    if (d > 0 && step > 0)
        for (float t = 0; t < d; t += step) Cover(p + (q - p) * (t / d), isReverse);
    m_prevMousePosition = q;
}

std::unique_ptr<std::map<std::string, engine::Rect>> PaintCompleteChecker::GetGridsDic() const {
    auto* data = checkData.get();
    if (!data) return nullptr;
    auto out = std::make_unique<std::map<std::string, engine::Rect>>();
    const Vector2 g = data->gridSize;
    for (const Vector2& pt : data->checkPoints)
        (*out)[FloatKeyText(pt.x) + "+" + FloatKeyText(pt.y)] =
            engine::Rect(pt.x - g.x * 0.005f, pt.y - g.y * 0.005f, g.x * 0.01f, g.y * 0.01f);
    return out;
}

void PaintCompleteChecker::Describe(engine::TypeInfo<PaintCompleteChecker>& t) {
    t.Field("checkData", &PaintCompleteChecker::checkData)
        .Field("canResetData", &PaintCompleteChecker::canResetData)
        .Field("m_painter", &PaintCompleteChecker::m_painter)
        .Field("m_brushScale", &PaintCompleteChecker::m_brushScale);
    t.Message("Reset", &PaintCompleteChecker::Reset)
        .Message("RefreshBrush", &PaintCompleteChecker::RefreshBrush)
        .Message("EndDraw", &PaintCompleteChecker::EndDraw);
}

}  // namespace game

REGISTER_COMPONENT(game::PaintCompleteChecker, Behaviour);
