/*
 * Draws brush strokes into a render texture and shows it on a quad built on the same object. Init
 * makes the texture, the canvas material that displays it, the quad, and the pen material that
 * writes into it; Dispose removes them and lets Init run again. Drawing turns a screen point into
 * a canvas pixel and joins it to the previous one, while ClickDraw places a single stamp. Blend
 * factors on the pen material, chosen from the paint type and the eraser flag, decide whether the
 * brush adds or removes. EndDraw must separate two strokes, or a line would join them.
 */
#include "game/tools/RenderTexturePainter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/time/Time.h"
#include "game/services/PaintCanvasLink.h"

namespace game {

using engine::Color;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;
namespace ids = engine::ShaderIDs;

namespace {

// Blend factor codes the painter uses (the engine's blend-mode numbers).
constexpr int kZero = 0, kOne = 1, kSrcAlpha = 5, kOneMinusSrcAlpha = 10;

// Restores the projection and leaves no render target active when a draw ends,
// whichever way it ends.
struct TargetScope {
    // The projection is saved before anything changes so that the destructor can put it back. The
    // pixel projection is set once the canvas is bound, so that stamp and vertex coordinates are
    // read as pixels of this target.
    explicit TargetScope(engine::RenderTexture* rt) {
        engine::Draw::PushProjection();
        engine::RenderTexture::active(rt);
        engine::Draw::PixelProjection();
    }
    // Runs on early returns as well, so a draw helper may leave at any point without unbinding the
    // canvas itself.
    ~TargetScope() {
        engine::Draw::PopProjection();
        engine::RenderTexture::active(nullptr);
    }
};

// The skin changer and the screen capture reach painters through these.
const bool g_linked = (RenderTexturePainter::LinkPaintCanvas(), true);

}  // namespace

// Installs two functions: one hands a picture to a behaviour, the other finds the painter on an
// object. The cast ignores behaviours of other types, and a null object gives null.
void RenderTexturePainter::LinkPaintCanvas() {
    PaintCanvasLink::Install(
        [](engine::Behaviour* b, engine::Texture2D* t) {
            if (auto* p = dynamic_cast<RenderTexturePainter*>(b)) p->sourceTexture(t);
        },
        [](const engine::GameObject* go) -> engine::Behaviour* {
            return go ? const_cast<engine::GameObject*>(go)->GetComponent<RenderTexturePainter>() : nullptr;
        });
}

void PenMatProperty::Describe(engine::TypeInfo<PenMatProperty>& t) {
    t.Field("blendMode", &PenMatProperty::blendMode).Field("cutoff", &PenMatProperty::cutoff);
}

// ---- properties ----

void RenderTexturePainter::sortingLayerName(const std::string& n) {
    // The name is stored even when there is no renderer yet, because BuildQuad applies the stored
    // layer and order to the renderer it finds or adds.
    m_SortingLayerName = n;
    if (auto* r = gameObject()->GetComponent<engine::MeshRenderer>()) r->sortingLayerName(n);
}

void RenderTexturePainter::sortingOrder(int o) {
    m_SortingOrder = o;
    if (auto* r = gameObject()->GetComponent<engine::MeshRenderer>()) r->sortingOrder(o);
}

engine::RenderTexture* RenderTexturePainter::renderTexture() const { return m_rt.get(); }
engine::Material* RenderTexturePainter::penMat() const { return m_penMat.get(); }
engine::Material* RenderTexturePainter::canvasMat() const { return m_canvasMat.get(); }

// Changes the tint but not the material's separate alpha value, which canvasAlpha sets. Before
// Init there is no material; the stored colour is then used when one is made, except for the line
// types, which reset it to white.
void RenderTexturePainter::canvasColor(Color c) {
    m_canvasColor = c;
    if (m_canvasMat) m_canvasMat->SetColor(ids::Color, c);
}

// Writes the alpha value of the material and leaves its tint alone, so a canvas can be faded as a
// whole without touching the pixels drawn in it.
void RenderTexturePainter::canvasAlpha(float a) {
    m_canvasColor.a = a;
    if (m_canvasMat) m_canvasMat->SetFloat(ids::Alpha, a);
}

// Stored as well as applied, because Init may take the canvas size from this picture and
// FillCanvas copies from it. On a live canvas the strokes already drawn stay as they are.
void RenderTexturePainter::sourceTexture(engine::Texture* t) {
    m_sourceTex = t;
    if (m_canvasMat) m_canvasMat->SetTexture(ids::SourceTex, t);
}

void RenderTexturePainter::maskTexture(engine::Texture* t) {
    m_maskTex = t;
    if (m_canvasMat) m_canvasMat->SetTexture(ids::MaskTex, t);
}

// A width below 2 is ignored and the old one stays; Init holds a picture's size to the same
// minimum. When useSourceTexSize is on and a source picture is set, Init overwrites the value
// given here.
void RenderTexturePainter::canvasWidth(int w) {
    if (w < 2) return;
    m_canvasWidth = w;
    if (m_rt) m_rt->width(w);
}

void RenderTexturePainter::canvasHeight(int h) {
    if (h < 2) return;
    m_canvasHeight = h;
    if (m_rt) m_rt->height(h);
}

// Switches a live canvas between painting and erasing by changing the pen's blend factors; the
// pixels already in the canvas are not touched. Before Init the flag is just stored, and Init
// picks the matching pen and starting fill from it.
void RenderTexturePainter::isErase(bool erase) {
    m_isEraser = erase;
    if (!m_inited || !m_penMat) return;
    auto* m = m_penMat.get();
    m->SetFloat(ids::Cutoff, 0);
    if (m_isEraser) {
        // The brush's own colour counts for nothing and the canvas is multiplied by one minus the
        // brush alpha. A brush alpha of 0.25 leaves 75 percent of what was there, and an alpha of
        // 1 leaves nothing.
        m->SetFloat(ids::BlendSrc, kZero);
        m->SetFloat(ids::BlendDst, kOneMinusSrcAlpha);
        return;
    }
    // Painting weighs the brush by its alpha; the paint type then decides how much of the old
    // canvas stays. The two line types also replace the zero cutoff set above with their own
    // setting.
    m->SetFloat(ids::BlendSrc, kSrcAlpha);
    switch (paintType) {
        case PaintType::DrawLine:
            m->SetFloat(ids::Cutoff, drawLinePenMatProperty.cutoff);
            m->SetFloat(ids::BlendDst, static_cast<float>(drawLinePenMatProperty.blendMode));
            break;
        case PaintType::DrawColorfulLine:
            m->SetFloat(ids::Cutoff, drawColorfulLinePenMatProperty.cutoff);
            m->SetFloat(ids::BlendDst, static_cast<float>(drawColorfulLinePenMatProperty.blendMode));
            break;
        case PaintType::None: m->SetFloat(ids::BlendDst, kSrcAlpha); break;
        // The old canvas is kept in full and the brush is added to it, so repeated passes of a
        // soft brush build up until the picture is fully revealed.
        case PaintType::Scribble: m->SetFloat(ids::BlendDst, kOne); break;
    }
}

// ---- life ----

void RenderTexturePainter::Start() {
    if (isAutoInit) Init();
}

// With isAutoDestroy off, whoever owns the painter has to call Dispose, since nothing else here
// releases the texture, mesh and materials.
void RenderTexturePainter::OnDestroy() {
    if (isAutoDestroy) Dispose();
}

engine::Shader* RenderTexturePainter::PaintShaderOrDefault() const {
    return m_paintShader ? m_paintShader.get() : engine::Shader::Find("Paint");
}

engine::Shader* RenderTexturePainter::ScribbleShaderOrDefault() const {
    return m_scribbleShader ? m_scribbleShader.get() : engine::Shader::Find("Scribble");
}

// Makes a new material on each call. The caller takes charge of it; the two made by Init are
// destroyed in Dispose. A null shader falls back to the "Paint" program.
engine::Material* RenderTexturePainter::CreateMat(engine::Shader* shader, Color color, int src, int dst, float alpha,
                                                  float cutoff) {
    auto* m = new engine::Material(shader ? shader : engine::Shader::Find("Paint"));
    m->SetFloat(ids::BlendSrc, static_cast<float>(src));
    m->SetFloat(ids::BlendDst, static_cast<float>(dst));
    m->SetColor(ids::Color, color);
    m->SetFloat(ids::Cutoff, cutoff);
    m->SetFloat(ids::Alpha, alpha);
    return m;
}

void RenderTexturePainter::Init() {
    // A second call leaves the live canvas and its strokes alone. Dispose clears the flag, after
    // which Init builds everything anew.
    if (m_inited) return;
    m_inited = true;
    // The size must be settled first, because the render texture, the quad and the pixel
    // conversion all use it. A 1 by 300 picture gives a canvas of 2 by 300.
    if (useSourceTexSize && m_sourceTex) {
        m_canvasWidth = std::max(2, m_sourceTex->width());
        m_canvasHeight = std::max(2, m_sourceTex->height());
    }
    auto* rt = new engine::RenderTexture(m_canvasWidth, m_canvasHeight, 0, engine::TextureFormat::ARGB32);
    rt->name(gameObject()->name() + " canvas");
    rt->Create();
    m_rt = rt;

    engine::Material* canvas = nullptr;
    switch (paintType) {
        case PaintType::DrawLine:
        case PaintType::DrawColorfulLine:
            // Line canvases are shown with a white tint, so the strokes keep the pen's own colour
            // whatever canvas colour was configured.
            canvas = CreateMat(PaintShaderOrDefault(), Color::white(), kOne, kOneMinusSrcAlpha, 1, 0);
            m_canvasColor = Color(1, 1, 1, 1);
            canvas->SetTexture(ids::MainTex, rt);
            break;
        case PaintType::Scribble:
            canvas = CreateMat(ScribbleShaderOrDefault(), m_canvasColor, kSrcAlpha, kOneMinusSrcAlpha, 1, 0.02f);
            // The strokes and the picture go into separate slots, so the shader can use what was
            // painted to decide where the picture shows. The other types show the render texture
            // directly as the main texture.
            canvas->SetTexture(ids::RenderTex, rt);
            canvas->SetTexture(ids::SourceTex, m_sourceTex.get());
            break;
        case PaintType::None:
            canvas = CreateMat(PaintShaderOrDefault(), m_canvasColor, kSrcAlpha, kOneMinusSrcAlpha, 1, 0.02f);
            canvas->SetTexture(ids::MainTex, rt);
            break;
    }
    m_canvasMat = canvas;
    // Must come after m_canvasMat is set, because the quad's renderer takes its material from
    // there.
    BuildQuad();
    if (m_maskTex) canvas->SetTexture(ids::MaskTex, m_maskTex.get());

    // The canvas material keeps the colour it was made with; only the stored
    // canvas colour changes below.
    engine::Material* pen = nullptr;
    // The eraser test comes first, so an eraser canvas gets the removing pen whatever its paint
    // type is.
    if (m_isEraser) {
        pen = CreateMat(PaintShaderOrDefault(), m_penColor, kZero, kOneMinusSrcAlpha, 1, 0.01f);
        m_canvasColor.a = 1;
    } else if (paintType == PaintType::DrawLine || paintType == PaintType::DrawColorfulLine) {
        // The pen's alpha is also passed as the material's alpha here, while the other pens pass
        // 1.
        pen = CreateMat(PaintShaderOrDefault(), m_penColor, kOne, kOneMinusSrcAlpha, m_penColor.a, 0.01f);
        pen->SetFloat(ids::Cutoff, 1);
    } else if (paintType == PaintType::None) {
        pen = CreateMat(PaintShaderOrDefault(), m_penColor, kSrcAlpha, kOneMinusSrcAlpha, 1, 0.01f);
    } else {
        pen = CreateMat(PaintShaderOrDefault(), m_penColor, kSrcAlpha, kOne, 1, 0.01f);
        m_canvasColor.a = 0;
    }
    m_penMat = pen;

    // Starts with the picture already in the canvas instead of the type's blank fill. The copy may
    // leave the canvas as the active target, so it is unbound afterwards.
    if (isShowSource) {
        if (m_rt && m_sourceTex) engine::Draw::Copy(m_sourceTex.get(), m_rt.get());
        engine::RenderTexture::active(nullptr);
    } else {
        ResetCanvas();
    }
}

void RenderTexturePainter::BuildQuad() {
    // Half the size at 100 pixels per unit: a 512 pixel wide canvas gets a half width of 2.56 and
    // so spans 5.12 units. ScreenToCanvasPixel multiplies by 100 to undo this, so the two factors
    // must change together.
    const float hw = m_canvasWidth * 0.005f, hh = m_canvasHeight * 0.005f;
    auto* mesh = new engine::Mesh();
    mesh->name(gameObject()->name() + " quad");
    // The corners run top right, bottom right, bottom left, top left around the object's origin,
    // and the texture coordinates below follow the same order. Changing one list without the other
    // would twist the picture.
    mesh->vertices({Vector3{hw, hh, 0}, Vector3{hw, -hh, 0}, Vector3{-hw, -hh, 0}, Vector3{-hw, hh, 0}});
    mesh->uv({Vector2{1, 1}, Vector2{1, 0}, Vector2{0, 0}, Vector2{0, 1}});
    mesh->triangles({0, 1, 2, 2, 3, 0});
    mesh->RecalculateBounds();
    mesh->RecalculateNormals();
    m_mesh = mesh;

    auto* go = gameObject();
    // Components already on the object are reused, so it does not end up with two filters or
    // renderers.
    auto* filter = go->GetComponent<engine::MeshFilter>();
    if (!filter) filter = go->AddComponent<engine::MeshFilter>();
    filter->sharedMesh(mesh);
    auto* renderer = go->GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->sharedMaterial(m_canvasMat.get());
    renderer->sortingLayerName(m_SortingLayerName);
    renderer->sortingOrder(m_SortingOrder);
}

// Returns the painter to its state before Init and may be called when nothing was built, as each
// resource is tested first. It also removes a mesh filter or renderer that was on the object
// before Init.
void RenderTexturePainter::Dispose() {
    m_inited = false;
    m_isDrawing = false;
    if (m_rt) {
        ResetCanvas();
        // The target is unbound before its memory is released, so nothing can still be drawing
        // into it.
        engine::RenderTexture::active(nullptr);
        m_rt->Release();
        engine::Object::DestroyImmediate(m_rt.get());
        m_rt.reset();
    }
    auto* go = gameObject();
    // The filter and renderer go before the mesh and materials they refer to.
    if (auto* filter = go->GetComponent<engine::MeshFilter>()) engine::Object::DestroyImmediate(filter);
    if (auto* renderer = go->GetComponent<engine::MeshRenderer>()) engine::Object::DestroyImmediate(renderer);
    if (m_mesh) engine::Object::DestroyImmediate(m_mesh.get());
    m_mesh.reset();
    if (m_canvasMat) engine::Object::DestroyImmediate(m_canvasMat.get());
    if (m_penMat) engine::Object::DestroyImmediate(m_penMat.get());
    m_canvasMat.reset();
    m_penMat.reset();
}

// ---- fills ----

void RenderTexturePainter::ClearTo(Color c) {
    // Fills are skipped quietly before Init and after Dispose, so callers need not test for a
    // canvas.
    if (!m_rt) return;
    engine::RenderTexture::active(m_rt.get());
    engine::Draw::Clear(true, true, c);
    engine::RenderTexture::active(nullptr);
}

// Gives the blank start of each kind of canvas: opaque for an eraser, so there is something to
// remove; fully transparent black for lines; and the canvas colour at zero alpha for the rest, so
// that nothing shows until it is painted.
void RenderTexturePainter::ResetCanvas() {
    if (!m_rt) return;
    if (m_isEraser) ClearTo(Color(m_canvasColor.r, m_canvasColor.g, m_canvasColor.b, 1));
    else if (paintType == PaintType::DrawLine || paintType == PaintType::DrawColorfulLine) ClearTo(Color(0, 0, 0, 0));
    else ClearTo(Color(m_canvasColor.r, m_canvasColor.g, m_canvasColor.b, 0));
}

// Empties the canvas whatever its type, so even an eraser canvas becomes transparent, where
// ResetCanvas would make it opaque again.
void RenderTexturePainter::ClearCanvas() { ClearTo(Color(0, 0, 0, 0)); }

// Jumps to the finished look: an eraser canvas becomes empty and a revealing one gets the whole
// picture. Line canvases have no finished state and are left alone.
void RenderTexturePainter::ShowScribbleComplete() {
    if (paintType != PaintType::Scribble && paintType != PaintType::None) return;
    if (m_isEraser) {
        // Everything erased; the target is released too, so later screen draws
        // never land in this canvas.
        ClearTo(Color(m_canvasColor.r, m_canvasColor.g, m_canvasColor.b, 0));
    } else if (m_rt && m_sourceTex) {
        engine::Draw::Copy(m_sourceTex.get(), m_rt.get());
        engine::RenderTexture::active(nullptr);
    }
}

// Copies the picture in whatever the paint type or eraser flag, unlike ShowScribbleComplete.
void RenderTexturePainter::FillCanvas() {
    if (!m_rt || !m_sourceTex) return;
    engine::Draw::Copy(m_sourceTex.get(), m_rt.get());
    engine::RenderTexture::active(nullptr);
}

// ---- drawing ----

Vector3 RenderTexturePainter::ScreenToCanvasPixel(Vector3 screenPos, engine::Camera* camera, Vector2* uvOut) const {
    if (!camera) camera = engine::Camera::main();
    // With no camera at all, the point is taken as a world position already.
    Vector3 world = camera ? camera->ScreenToWorldPoint(screenPos) : screenPos;
    // Going through the object's local space lets the canvas be moved, turned or scaled without
    // breaking the brush position.
    Vector3 local = transform()->InverseTransformPoint(world) * 100.0f;
    const float w = static_cast<float>(m_canvasWidth), h = static_cast<float>(m_canvasHeight);
    // Local coordinates start at the quad's centre, so half the size is added. On a 512 by 512
    // canvas, local (1.28, 1.28) becomes 128, giving u = v = (128 + 256) / 512 = 0.75. The
    // returned pixel is (384, 128), because y is turned over to count down from the top. Points
    // off the canvas are not clamped.
    const float u = (local.x + w / 2) / w, v = (local.y + h / 2) / h;
    if (uvOut) *uvOut = {u, v};
    return {u * w, h - v * h, 0};
}

void RenderTexturePainter::ClickDraw(Vector3 screenPos, engine::Camera* camera, engine::Texture* pen,
                                     engine::Material* drawMat, engine::RenderTexture* rt) {
    // The defaults are filled in before the null test, so the call gives up when neither the
    // argument nor the painter supplies a brush or target. Stroke state is left alone, so a stamp
    // does not break a stroke in progress.
    if (!pen) pen = penTex.get();
    if (!drawMat) drawMat = m_penMat.get();
    if (!rt) rt = m_rt.get();
    if (!pen || !rt) return;
    Vector2 uv;
    Vector3 px = ScreenToCanvasPixel(screenPos, camera, &uv);
    if (!m_uv.Contains(uv)) return;
    const float w = static_cast<float>(m_canvasWidth), h = static_cast<float>(m_canvasHeight);
    const float sw = brushScale * pen->width(), sh = brushScale * pen->height();
    // The stamp is centred on the point. A 64 by 32 brush at scale 0.5 covers 32 by 16 pixels, so
    // at pixel (100, 100) its rectangle starts at (84, 92).
    Rect stamp(px.x - sw * 0.5f, px.y - sh * 0.5f, sw, sh);
    m_uv.width = w;
    m_uv.height = h;
    if (!stamp.Overlaps(Rect(0, 0, w, h))) return;
    if (m_penMat) m_penMat->SetColor(ids::Color, m_penColor);
    TargetScope scope(rt);
    engine::Draw::Texture(stamp, pen, drawMat);
}

void RenderTexturePainter::Drawing(Vector3 screenPos, engine::Camera* camera, bool drawOutside) {
    if (!m_rt || !m_penMat) return;
    Vector3 q = ScreenToCanvasPixel(screenPos, camera, nullptr);
    // The first point of a stroke is its own predecessor. The segment then has no length and both
    // segment helpers skip it, so a mark appears from the second call on.
    if (!m_isDrawing) {
        m_isDrawing = true;
        m_prevMousePosition = q;
    }
    // A cycle needs two colours: with one, the pen would drift to it and stay.
    if (paintType == PaintType::DrawColorfulLine && paintColorful.size() >= 2) {
        // The colour moves on while drawing, not while the pen rests. At rate 1 and 0.02 seconds
        // per frame, each call goes 2 percent of the remaining way to the target colour, and the
        // next target is taken after about one second of drawing.
        const float step = engine::Time::deltaTime() * colorChangeRate;
        // The index can be set from outside and the colour list can change, so it is brought back
        // into range before use.
        if (m_colorfulIndex < 0 || m_colorfulIndex >= static_cast<int>(paintColorful.size())) m_colorfulIndex = 0;
        m_penColor = Color::Lerp(m_penColor, paintColorful[m_colorfulIndex], step);
        m_colorfulTime += step;
        if (m_colorfulTime > 1) {
            m_colorfulTime = 0;
            m_colorfulIndex = (m_colorfulIndex + 1) % static_cast<int>(paintColorful.size());
        }
    }
    // The line types send the pen colour again on each call, because it may have changed since the
    // material was made.
    if (paintType == PaintType::DrawLine || paintType == PaintType::DrawColorfulLine)
        m_penMat->SetColor(ids::Color, m_penColor);
    m_uv.width = static_cast<float>(m_canvasWidth);
    m_uv.height = static_cast<float>(m_canvasHeight);
    {
        TargetScope scope(m_rt.get());
        if (useVectorGraphic) DrawVectorSegment(m_prevMousePosition, q, drawOutside);
        else DrawStampedSegment(m_prevMousePosition, q, drawOutside);
    }
    // Updated even when the segment was skipped as lying outside, so the next one starts where the
    // pointer really was.
    m_prevMousePosition = q;
}

void RenderTexturePainter::DrawStampedSegment(Vector3 p, Vector3 q, bool drawOutside) {
    auto* pen = penTex.get();
    if (!pen) return;
    // Written as a negated test so that a distance that is not a number is refused as well as
    // zero.
    const float d = Vector3::Distance(p, q);
    if (!(d > 0)) return;
    const float w = brushScale * pen->width(), h = brushScale * pen->height();
    // Spacing follows the smaller brush side, so a narrow brush leaves no gaps. A 64 by 64 brush
    // at scale 1 and damp 0.02 is stamped each 1.28 pixels; a 10 pixel segment gets 8 stamps, the
    // last at 8.96. The end point is left out, as the next segment starts with a stamp there.
    const float step = std::min(w, h) * drawLerpDamp;
    // A step that is not above 0 would never end the walk: nothing is stamped.
    if (!(step > 0)) return;
    const Rect canvas(0, 0, static_cast<float>(m_canvasWidth), static_cast<float>(m_canvasHeight));
    for (float t = 0; t < d; t += step) {
        Vector3 c = p + (q - p) * (t / d);
        Rect stamp(c.x - w * 0.5f, c.y - h * 0.5f, w, h);
        if (drawOutside || stamp.Overlaps(canvas)) engine::Draw::Texture(stamp, pen, m_penMat.get());
    }
}

// Builds the segment from two discs and a bar between them, so strokes have round ends and
// successive segments meet without notches. Cost does not grow with length, unlike stamping.
void RenderTexturePainter::DrawVectorSegment(Vector3 p, Vector3 q, bool drawOutside) {
    if (!(Vector3::Distance(p, q) > 0)) return;
    // With a brush texture the radius is half its scaled width: 64 pixels at scale 0.5 give 16.
    // Without one, brushScale itself is the radius in pixels.
    const float r = penTex ? brushScale * penTex->width() * 0.5f : brushScale;
    if (!drawOutside) {
        // The whole end disc is tested, so a stroke ending just off any edge
        // of the canvas is still drawn where it reaches in.
        const Rect end(q.x - r, q.y - r, 2 * r, 2 * r);
        if (!end.Overlaps(Rect(0, 0, static_cast<float>(m_canvasWidth), static_cast<float>(m_canvasHeight)))) return;
    }
    // The material must be made current before Begin, since vertices sent directly carry no
    // material of their own.
    m_penMat->SetPass(0);
    const Color c = m_penColor;
    auto vertex = [&](Vector3 v) {
        engine::Draw::Color(c);
        // The texture coordinate is the same for each vertex, so the shape gets one even colour
        // instead of a stretched texture.
        engine::Draw::TexCoord(0.5f, 0.5f);
        engine::Draw::Vertex(Vector3{v.x, v.y, 0});
    };
    engine::Draw::Begin(engine::Draw::Primitive::TriangleStrip);
    // Walks round the circle in steps of 0.2 radians, about 32 slices. Starting one step early
    // makes the slices overlap, so the circle closes although 0.2 does not divide a full turn
    // evenly.
    for (float a = -0.2f; a < 6.28318f; a += 0.2f) {
        const Vector3 o1{r * std::sin(a), r * std::cos(a), 0}, o2{r * std::sin(a + 0.2f), r * std::cos(a + 0.2f), 0};
        vertex(p);
        vertex(p + o1);
        vertex(p + o2);
        vertex(q);
        vertex(q + o1);
        vertex(q + o2);
    }
    engine::Draw::End();
    Vector3 e = q - p;
    e.z = 0;
    const float len = e.magnitude();
    if (len > 0) {
        e = e * (1.0f / len);
        // The direction turned by a quarter and stretched to the radius. From (0, 0) to (10, 0)
        // with radius 4, n is (0, 4) and the bar covers y from -4 to 4.
        const Vector3 n{-e.y * r, e.x * r, 0};
        engine::Draw::Begin(engine::Draw::Primitive::Quads);
        vertex(p + n);
        vertex(p - n);
        vertex(q - n);
        vertex(q + n);
        engine::Draw::End();
    }
}

void RenderTexturePainter::Describe(engine::TypeInfo<RenderTexturePainter>& t) {
    // The strings are the names reflection knows these members by, so renaming a member must leave
    // its string alone. Objects made by Init, such as the render texture and materials, are not
    // listed.
    t.Field("m_SortingLayerName", &RenderTexturePainter::m_SortingLayerName)
        .Field("m_SortingOrder", &RenderTexturePainter::m_SortingOrder)
        .Field("useSourceTexSize", &RenderTexturePainter::useSourceTexSize)
        .Field("m_canvasWidth", &RenderTexturePainter::m_canvasWidth)
        .Field("m_canvasHeight", &RenderTexturePainter::m_canvasHeight)
        .Field("m_canvasColor", &RenderTexturePainter::m_canvasColor)
        .Field("paintType", &RenderTexturePainter::paintType)
        .Field("useVectorGraphic", &RenderTexturePainter::useVectorGraphic)
        .Field("penTex", &RenderTexturePainter::penTex)
        .Field("m_sourceTex", &RenderTexturePainter::m_sourceTex)
        .Field("m_maskTex", &RenderTexturePainter::m_maskTex)
        .Field("m_paintShader", &RenderTexturePainter::m_paintShader)
        .Field("m_scribbleShader", &RenderTexturePainter::m_scribbleShader)
        .Field("m_penColor", &RenderTexturePainter::m_penColor)
        .Field("brushScale", &RenderTexturePainter::brushScale)
        .Field("drawLerpDamp", &RenderTexturePainter::drawLerpDamp)
        .Field("m_isEraser", &RenderTexturePainter::m_isEraser)
        .Field("paintColorful", &RenderTexturePainter::paintColorful)
        .Field("colorChangeRate", &RenderTexturePainter::colorChangeRate)
        .Field("isAutoInit", &RenderTexturePainter::isAutoInit)
        .Field("isAutoDestroy", &RenderTexturePainter::isAutoDestroy)
        .Field("isShowSource", &RenderTexturePainter::isShowSource)
        .Field("drawLinePenMatProperty", &RenderTexturePainter::drawLinePenMatProperty)
        .Field("drawColorfulLinePenMatProperty", &RenderTexturePainter::drawColorfulLinePenMatProperty);
    t.Message("Init", &RenderTexturePainter::Init)
        .Message("EndDraw", &RenderTexturePainter::EndDraw)
        .Message("ResetCanvas", &RenderTexturePainter::ResetCanvas)
        .Message("ClearCanvas", &RenderTexturePainter::ClearCanvas)
        .Message("ShowScribbleComplete", &RenderTexturePainter::ShowScribbleComplete)
        .Message("FillCanvas", &RenderTexturePainter::FillCanvas)
        .Message("Dispose", &RenderTexturePainter::Dispose);
}

}  // namespace game

const std::vector<std::pair<const char*, int>>* engine::EnumNames<game::PaintType>::names() {
    // Values are paired with names explicitly because they are not consecutive: None is 100, not
    // 3. The list is static, so the returned pointer stays valid.
    static const std::vector<std::pair<const char*, int>> n{
        {"Scribble", 0}, {"DrawLine", 1}, {"DrawColorfulLine", 2}, {"None", 100}};
    return &n;
}

REGISTER_COMPONENT(game::RenderTexturePainter, Behaviour);
