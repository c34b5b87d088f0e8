// The paint canvas: a render texture shown on a quad built on the painter's own
// object, into which brush strokes and stamps are drawn. Four paint types
// (reveal a source picture, solid lines, colour-cycling lines, plain overlay),
// each of which may also be an eraser canvas that starts opaque and loses alpha
// under the brush. Strokes are drawn in canvas pixels (origin top left, y down);
// the quad is W/100 by H/100 world units.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {
class Camera;
class Material;
class Mesh;
}  // namespace engine

namespace game {

enum class PaintType : int { Scribble = 0, DrawLine = 1, DrawColorfulLine = 2, None = 100 };

// Pen blend settings that switching `isErase` off restores for the line types.
struct PenMatProperty {
    int blendMode = 10;  // blend factor code of "_BlendDst"
    float cutoff = 1.0f;
    PenMatProperty() = default;
    PenMatProperty(int blend, float cut) : blendMode(blend), cutoff(cut) {}
    static void Describe(engine::TypeInfo<PenMatProperty>& t);
};

class RenderTexturePainter : public engine::Behaviour {
public:
    std::string m_SortingLayerName = "Default";
    int m_SortingOrder = 0;
    bool useSourceTexSize = true;
    int m_canvasWidth = 512;
    int m_canvasHeight = 512;
    engine::Color m_canvasColor{1, 1, 1, 0};
    PaintType paintType = PaintType::Scribble;
    bool useVectorGraphic = true;
    engine::Ref<engine::Texture> penTex;
    engine::Ref<engine::Texture> m_sourceTex;
    engine::Ref<engine::Texture> m_maskTex;
    // When unset, the engine's "Paint" and "Scribble" programs are used.
    engine::Ref<engine::Shader> m_paintShader;
    engine::Ref<engine::Shader> m_scribbleShader;
    engine::Color m_penColor{1, 0, 0, 1};
    float brushScale = 1.0f;
    float drawLerpDamp = 0.02f;
    bool m_isEraser = false;
    std::vector<engine::Color> paintColorful;
    float colorChangeRate = 1.0f;
    bool isAutoInit = false;
    bool isAutoDestroy = true;
    bool isShowSource = false;
    PenMatProperty drawLinePenMatProperty{10, 1};
    PenMatProperty drawColorfulLinePenMatProperty{10, 1};

    // ---- properties ----
    const std::string& sortingLayerName() const { return m_SortingLayerName; }
    void sortingLayerName(const std::string& n);
    int sortingOrder() const { return m_SortingOrder; }
    void sortingOrder(int o);
    engine::RenderTexture* renderTexture() const;
    bool isInited() const { return m_inited; }
    engine::Material* penMat() const;
    engine::Material* canvasMat() const;
    bool isErase() const { return m_isEraser; }
    void isErase(bool erase);
    engine::Color penColor() const { return m_penColor; }
    void penColor(engine::Color c) { m_penColor = c; }
    engine::Color canvasColor() const { return m_canvasColor; }
    void canvasColor(engine::Color c);
    float canvasAlpha() const { return m_canvasColor.a; }
    void canvasAlpha(float a);
    engine::Texture* sourceTexture() const { return m_sourceTex.get(); }
    void sourceTexture(engine::Texture* t);
    engine::Texture* maskTexture() const { return m_maskTex.get(); }
    void maskTexture(engine::Texture* t);
    int canvasWidth() const { return m_canvasWidth; }
    void canvasWidth(int w);
    int canvasHeight() const { return m_canvasHeight; }
    void canvasHeight(int h);
    engine::Shader* paintShader() const { return m_paintShader.get(); }
    void paintShader(engine::Shader* s) { m_paintShader = s; }
    engine::Shader* scribbleShader() const { return m_scribbleShader.get(); }
    void scribbleShader(engine::Shader* s) { m_scribbleShader = s; }
    int ColorfulIndex() const { return m_colorfulIndex; }
    void ColorfulIndex(int i) { m_colorfulIndex = i; }
    bool isDrawing() const { return m_isDrawing; }

    // ---- operations ----
    void Init();
    // One stamp of `pen` at a screen point; null arguments mean the main camera,
    // penTex, the pen material and this painter's render texture.
    void ClickDraw(engine::Vector3 screenPos, engine::Camera* camera = nullptr, engine::Texture* pen = nullptr,
                   engine::Material* drawMat = nullptr, engine::RenderTexture* rt = nullptr);
    // Continues the current stroke to a screen point (the first call only starts it).
    void Drawing(engine::Vector3 screenPos, engine::Camera* camera = nullptr, bool drawOutside = false);
    void EndDraw() { m_isDrawing = false; }
    void ResetCanvas();
    void ClearCanvas();
    void ShowScribbleComplete();
    void FillCanvas();
    engine::Material* CreateMat(engine::Shader* shader, engine::Color color, int src, int dst, float alpha,
                                float cutoff);
    void Dispose();

    // Canvas pixel (origin top left) of a screen point; uv receives (u, v).
    engine::Vector3 ScreenToCanvasPixel(engine::Vector3 screenPos, engine::Camera* camera, engine::Vector2* uv) const;

    // Hands the shared services' picture link to this painter (done once at start-up).
    static void LinkPaintCanvas();

    static void Describe(engine::TypeInfo<RenderTexturePainter>& t);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Shader* PaintShaderOrDefault() const;
    engine::Shader* ScribbleShaderOrDefault() const;
    void BuildQuad();
    void ClearTo(engine::Color c);
    void DrawStampedSegment(engine::Vector3 p, engine::Vector3 q, bool drawOutside);
    void DrawVectorSegment(engine::Vector3 p, engine::Vector3 q, bool drawOutside);

    engine::Ref<engine::RenderTexture> m_rt;
    bool m_inited = false;
    bool m_isDrawing = false;
    engine::Vector3 m_prevMousePosition;
    engine::Ref<engine::Material> m_penMat;
    engine::Ref<engine::Material> m_canvasMat;
    engine::Ref<engine::Mesh> m_mesh;
    engine::Rect m_uv{0, 0, 1, 1};
    int m_colorfulIndex = 1;
    float m_colorfulTime = 0;
};

}  // namespace game

template <>
struct engine::EnumNames<game::PaintType> {
    static const std::vector<std::pair<const char*, int>>* names();
};
