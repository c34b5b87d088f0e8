/*
 * Runs a makeup stroke over one or two paint layers in three phases. Begin looks up the pictures,
 * sets the layers to erase and gives each a temporary canvas; every move feeds one screen point to
 * layers and temporary canvases alike; the end stamps each temporary canvas into its layer and
 * destroys it. The two temporary references carry the stroke between the phases: begin fills them
 * and Transfer empties them, so an end without a begin stamps nothing.
 */
#include "game/tools/MakeupTool.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/PaintToolCommon.h"
#include "game/tools/RenderTexturePainter.h"

namespace game {

namespace ids = engine::ShaderIDs;

engine::Texture2D* MakeupTool::PictureOf(const engine::Ref<engine::Texture2D>& tex, const std::string& path) const {
    if (tex) return tex.get();
    if (!path.empty()) return painttool::PageTexture(path, "MakeupTool " + gameObject()->name());
    engine::Debug::LogWarning("MakeupTool " + gameObject()->name() +
                              ": no makeup picture (no source texture and no texture key); the canvas keeps the picture it has");
    return nullptr;
}

// Gets a layer ready to be erased. The first drag also initialises it, with the source texture set
// before Init; later drags only swap the picture. The pen settings at the bottom are applied on
// every drag, so changes to penTex or penScale take effect at the next begin.
void MakeupTool::PrepareLayer(RenderTexturePainter* layer, engine::Texture2D* picture) {
    if (layer->isInited()) {
        if (picture) layer->sourceTexture(picture);
    } else {
        // Without a picture the layer keeps the source it has: a null one would
        // leave the canvas with nothing to show.
        if (picture) layer->sourceTexture(picture);
        if (layer->paintType == PaintType::Scribble) {
            // A revealing layer starts from a blank picture of the makeup picture's size
            // (the layer's own size when there is no picture).
            const int w = picture ? picture->width() : layer->canvasWidth();
            const int h = picture ? picture->height() : layer->canvasHeight();
            auto* blank = new engine::Texture2D(w, h, engine::TextureFormat::RGBA32, false);
            blank->name("makeup blank");
            blank->wrapMode(engine::TextureWrapMode::Clamp);
            layer->sourceTexture(blank);
        }
        layer->Init();
    }
    layer->penColor(engine::Color::white());
    layer->canvasColor(engine::Color::white());
    // Needed at every begin, because Transfer leaves the layer with erasing off.
    layer->isErase(true);
    if (penTex) layer->penTex = penTex.get();
    // The layer's brush is a tenth smaller than the temporary canvas's: with penScale 2 it erases
    // at 1.8 while the picture is revealed at 2, so the edge of the erased track lies under the
    // revealed one.
    layer->brushScale = penScale * 0.9f;
    if (auto* m = layer->penMat()) m->SetFloat(ids::Cutoff, 0.99f);
}

RenderTexturePainter* MakeupTool::CreateTempPainterFor(RenderTexturePainter* layer, engine::Texture2D* picture) {
    auto* go = engine::GameObject::Create("temp paint canvas");
    auto* p = go->AddComponent<RenderTexturePainter>();
    p->sortingLayerName(layer->sortingLayerName());
    p->sortingOrder(layer->sortingOrder());
    // The canvas takes the layer's size, not the picture's; Transfer relies on equal sizes when it
    // stamps at scale 1.
    p->useSourceTexSize = false;
    p->canvasWidth(layer->canvasWidth());
    p->canvasHeight(layer->canvasHeight());
    p->paintShader(layer->paintShader());
    p->scribbleShader(layer->scribbleShader());
    p->maskTexture(layer->maskTexture());
    p->paintType = PaintType::Scribble;
    p->sourceTexture(picture);
    p->penTex = penTex ? static_cast<engine::Texture*>(penTex.get()) : layer->penTex.get();
    p->brushScale = penScale;
    // Init is called by hand further down, once the settings and the placement are complete.
    p->isAutoInit = false;
    p->isAutoDestroy = true;

    auto* lt = layer->transform();
    go->transform()->SetParent(lt->parent(), false);
    // Same parent and same local x and y as the layer, so both centres fall on one screen point;
    // only z differs, by 0.0001, which keeps the two surfaces out of one plane.
    go->transform()->localPosition(lt->localPosition() + engine::Vector3{0, 0, -0.0001f});
    go->transform()->localScale(lt->localScale());
    go->transform()->localRotation(lt->localRotation());

    p->Init();
    if (auto* m = p->penMat()) m->SetFloat(ids::Cutoff, 0.99f);
    auto* mine = go->GetComponent<engine::MeshFilter>();
    auto* theirs = layer->gameObject()->GetComponent<engine::MeshFilter>();
    // The mesh is shared, not copied: a change made to it through either object shows on both.
    // When either filter or the layer's mesh is absent, the temporary canvas keeps its own.
    if (mine && theirs && theirs->sharedMesh()) mine->sharedMesh(theirs->sharedMesh());
    return p;
}

// Expects m_picture and m_picture2 to be set and the layers prepared, since each new canvas copies
// its layer's size and, without a penTex, its pen. A null picture does not prevent the canvas from
// being created.
void MakeupTool::CreateTempPainter() {
    if (auto* layer = painterCanvas.get()) m_tempPainterCanvas = CreateTempPainterFor(layer, m_picture.get());
    if (auto* layer = painterCanvas2.get()) m_tempPainterCanvas2 = CreateTempPainterFor(layer, m_picture2.get());
}

void MakeupTool::OnDragToolBegin(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragToolBegin(drag, eventData);
    currentTool() = this;
    // Temporary canvases left by a drag that never ended are dropped first.
    for (auto* temp : {&m_tempPainterCanvas, &m_tempPainterCanvas2}) {
        if (*temp) engine::Object::DestroyImmediate((*temp)->gameObject());
        temp->reset();
    }
    // Each layer's picture is looked up once a drag, for the layer and its temporary canvas.
    m_picture = painterCanvas ? PictureOf(sourceTex, sourceTexPath) : nullptr;
    m_picture2 = painterCanvas2 ? PictureOf(sourceTex2, sourceTexPath2) : nullptr;
    if (auto* layer = painterCanvas.get()) PrepareLayer(layer, m_picture.get());
    if (auto* layer = painterCanvas2.get()) PrepareLayer(layer, m_picture2.get());
    CreateTempPainter();
    // Invoked last, so listeners find the layers prepared and the temporary canvases in place.
    m_OnToolStart.Invoke();
}

void MakeupTool::OnDragTool(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragTool(drag, eventData);
    // Computed once per move, so the erased and the revealed strokes follow the same path.
    const engine::Vector3 at = painttool::ScreenPaintPoint(m_drag.get());
    if (painterCanvas) painterCanvas->Drawing(at);
    if (m_tempPainterCanvas) m_tempPainterCanvas->Drawing(at);
    if (m_tempPainterCanvas2) {
        if (painterCanvas2) painterCanvas2->Drawing(at);
        m_tempPainterCanvas2->Drawing(at);
    }
}

// Takes the reference itself and empties it, so a second call for the same canvas returns at once.
// Without a layer the stamp is skipped, but the temporary canvas is still destroyed.
void MakeupTool::Transfer(RenderTexturePainter* layer, engine::Ref<RenderTexturePainter>& temp) {
    if (!temp) return;
    if (layer) {
        // The stamp has to add pixels; with erasing still on, it would take them away.
        layer->isErase(false);
        if (auto* m = temp->canvasMat()) {
            m->SetFloat(ids::BlendSrc, 1);  // overwrite: the painted pixels replace the layer's
            m->SetFloat(ids::BlendDst, 0);
        }
        // The temporary canvas has the layer's size and place: stamped at its
        // centre with a brush scale of 1 it lands on the layer pixel for pixel.
        const float scale = layer->brushScale;
        layer->brushScale = 1;
        // The temporary canvas's render texture serves as the pen here, drawn with its own canvas
        // material, so the object must live until this call is done.
        layer->ClickDraw(painttool::ScreenPointOf(temp->transform()), engine::Camera::main(), temp->renderTexture(),
                         temp->canvasMat());
        // Puts back the stroke's brush scale, for example 0.9 for a penScale of 1, after the
        // single stamp at 1.
        layer->brushScale = scale;
        layer->EndDraw();
    }
    temp->EndDraw();
    engine::Object::DestroyImmediate(temp->gameObject());
    temp.reset();
}

// Both transfers come before the event, so its listeners see the finished layers and no temporary
// canvases.
void MakeupTool::OnDragToolEnd(CanvasDrag* drag, engine::PointerEventData* eventData) {
    BaseTool::OnDragToolEnd(drag, eventData);
    Transfer(painterCanvas.get(), m_tempPainterCanvas);
    Transfer(painterCanvas2.get(), m_tempPainterCanvas2);
    m_OnToolEnd.Invoke();
}

// Only the configured fields are registered; the pictures and temporary canvases of a drag are
// not.
void MakeupTool::Describe(engine::TypeInfo<MakeupTool>& t) {
    t.Field("painterCanvas", &MakeupTool::painterCanvas)
        .Field("penTex", &MakeupTool::penTex)
        .Field("sourceTex", &MakeupTool::sourceTex)
        .Field("penScale", &MakeupTool::penScale)
        .Field("sourceTexPath", &MakeupTool::sourceTexPath)
        .Field("painterCanvas2", &MakeupTool::painterCanvas2)
        .Field("sourceTex2", &MakeupTool::sourceTex2)
        .Field("sourceTexPath2", &MakeupTool::sourceTexPath2);
}

}  // namespace game

REGISTER_COMPONENT(game::MakeupTool, game::BaseTool);
