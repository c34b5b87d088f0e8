#include "game/tools/PaintCompleteChecker.h"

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

std::vector<Vector2>* PaintCompleteChecker::Pending() {
    if (!m_usesShared) return &m_checkPoints;
    auto* data = m_sharedPoints.get();
    return data ? &data->checkPoints : nullptr;
}

const std::vector<Vector2>* PaintCompleteChecker::Pending() const {
    return const_cast<PaintCompleteChecker*>(this)->Pending();
}

int PaintCompleteChecker::pendingCount() const {
    auto* p = Pending();
    return p ? static_cast<int>(p->size()) : 0;
}

float PaintCompleteChecker::Progress() const {
    return 1.0f - static_cast<float>(pendingCount()) / static_cast<float>(m_totalCount);
}

void PaintCompleteChecker::BrushScale(float s) {
    m_brushScale = s;
    RefreshBrush();
}

void PaintCompleteChecker::Reset() {
    if (auto* data = checkData.get()) {
        m_totalCount = static_cast<int>(data->checkPoints.size());
        if (canResetData) {
            m_usesShared = false;
            m_sharedPoints.reset();
            m_checkPoints = data->checkPoints;
        } else {
            // Covering shrinks the asset's own list, so a later Reset counts only what is left.
            m_usesShared = true;
            m_sharedPoints = data;
            m_checkPoints.clear();
        }
        m_removePoints.clear();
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
    auto* pending = Pending();
    if (!pending || !(radius > 0)) return;
    auto& from = isReverse ? m_removePoints : *pending;
    auto& to = isReverse ? *pending : m_removePoints;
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
