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

bool PaintCompleteChecker::PendingPointInTheMiddle(Vector2* out) const {
    const engine::Texture* picture = ErasedPicture();
    auto d2 = [](Vector2 a, Vector2 b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); };
    bool found = false;
    float bestGap = -1, bestMiddle = 0;
    for (const Vector2& p : m_checkPoints) {
        if (picture && !Shows(picture, p)) continue;
        float gap = 1e30f;  // to the nearest covered point
        for (const Vector2& q : m_removePoints)
            if (!picture || Shows(picture, q)) gap = std::min(gap, d2(p, q));
        const float middle = d2(p, Vector2(0, 0));
        if (found && (gap < bestGap || (gap == bestGap && middle >= bestMiddle))) continue;
        found = true;
        bestGap = gap;
        bestMiddle = middle;
        if (out) *out = p;
    }
    return found;
}

float PaintCompleteChecker::Progress() const {
    // Nothing to cover counts as covered (0 of 0 would read as not-a-number).
    if (m_totalCount <= 0) return 1.0f;
    // An eraser counts the points where its picture is drawn: the points over its
    // empty parts are nothing a child can take away (a photo of a cup leaves the
    // corners of its square empty). Read at each call, as the picture may change
    // (the eat scene's photo comes after the count starts).
    if (const engine::Texture* picture = ErasedPicture()) {
        int drawn = 0, left = 0;
        for (const Vector2& p : m_checkPoints)
            if (Shows(picture, p)) ++drawn, ++left;
        for (const Vector2& p : m_removePoints)
            if (Shows(picture, p)) ++drawn;
        // A picture that shows nothing at any point is counted by all its points.
        if (drawn > 0) return 1.0f - static_cast<float>(left) / static_cast<float>(drawn);
    }
    return 1.0f - static_cast<float>(pendingCount()) / static_cast<float>(m_totalCount);
}

const engine::Texture* PaintCompleteChecker::ErasedPicture() const {
    const RenderTexturePainter* p = m_painter.get();
    if (!p || !p->isErase()) return nullptr;
    const engine::Texture* t = p->sourceTexture();
    return t && t->data() && t->width() > 0 && t->height() > 0 ? t : nullptr;
}

bool PaintCompleteChecker::Shows(const engine::Texture* picture, Vector2 local) const {
    // The painter's quad spans its canvas at 100 pixels a unit, centred on the
    // object, and shows the whole picture over it.
    const RenderTexturePainter* p = m_painter.get();
    const float w = static_cast<float>(p->canvasWidth()), h = static_cast<float>(p->canvasHeight());
    if (!(w > 0 && h > 0)) return false;
    const float u = (local.x * 100.0f + w / 2) / w, v = (local.y * 100.0f + h / 2) / h;
    if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) return false;
    const int x = std::min(picture->width() - 1, static_cast<int>(u * picture->width()));
    const int y = std::min(picture->height() - 1, static_cast<int>(v * picture->height()));  // rows bottom-up
    return engine::UnpackRGBA(picture->data()[static_cast<size_t>(y) * picture->width() + x]).a >= 128;
}

bool PaintCompleteChecker::PenTakes(Vector2 pt, Vector3 q) const {
    // The stamp is drawn upright, brushScale x the pen's size in canvas pixels:
    // the point is taken where the pen is at least half opaque over it.
    const RenderTexturePainter* p = m_painter.get();
    const engine::Texture* pen = p ? p->penTex.get() : nullptr;
    if (!pen || !pen->data() || !(p->brushScale > 0)) return false;
    const float sw = p->brushScale * pen->width() * 0.01f, sh = p->brushScale * pen->height() * 0.01f;
    const float u = 0.5f + (pt.x - q.x) / sw, v = 0.5f + (pt.y - q.y) / sh;
    if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) return false;
    const int x = std::min(pen->width() - 1, static_cast<int>(u * pen->width()));
    const int y = std::min(pen->height() - 1, static_cast<int>(v * pen->height()));
    return engine::UnpackRGBA(pen->data()[static_cast<size_t>(y) * pen->width() + x]).a >= 128;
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
    // An eraser over a picture: a point the stamp visibly takes away is covered,
    // out to the edge of the pen, not only well inside it.
    const bool byPen = !isReverse && ErasedPicture();
    auto& from = isReverse ? m_removePoints : m_checkPoints;
    auto& to = isReverse ? m_checkPoints : m_removePoints;
    auto keep = from.begin();
    for (auto it = from.begin(); it != from.end(); ++it) {
        if (Distance2D(*it, q) < radius || (byPen && PenTakes(*it, q))) to.push_back(*it);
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
