// A brush on the tool bar that lays a coloured layer on a picture. While it
// moves, each layer (a paint canvas, with an optional second one painted at the
// same time) is erased under the brush, and a temporary canvas just in front of
// it reveals the makeup picture at the same points; at release the temporary
// result is stamped into the layer and the temporary canvas is destroyed.
#pragma once

#include <string>

#include "game/tools/BaseTool.h"

namespace engine {
class Texture2D;
}

namespace game {

class RenderTexturePainter;

class MakeupTool : public BaseTool {
public:
    engine::Ref<RenderTexturePainter> painterCanvas;
    engine::Ref<engine::Texture2D> penTex;
    engine::Ref<engine::Texture2D> sourceTex;
    float penScale = 1.0f;
    std::string sourceTexPath;
    engine::Ref<RenderTexturePainter> painterCanvas2;
    engine::Ref<engine::Texture2D> sourceTex2;
    std::string sourceTexPath2;
    engine::Ref<RenderTexturePainter> m_tempPainterCanvas;
    engine::Ref<RenderTexturePainter> m_tempPainterCanvas2;

    void OnDragToolBegin(CanvasDrag* drag, engine::PointerEventData* eventData) override;
    void OnDragTool(CanvasDrag* drag, engine::PointerEventData* eventData) override;
    void OnDragToolEnd(CanvasDrag* drag, engine::PointerEventData* eventData) override;

    static void Describe(engine::TypeInfo<MakeupTool>& t);

protected:
    virtual void CreateTempPainter();
    // A temporary canvas matching `layer`, revealing `picture`.
    RenderTexturePainter* CreateTempPainterFor(RenderTexturePainter* layer, engine::Texture2D* picture);
    // The layers' makeup pictures of the current drag (null: none given).
    engine::Ref<engine::Texture2D> m_picture, m_picture2;

private:
    // sourceTex, else the page's texture under the key; null (logged) when neither gives one.
    engine::Texture2D* PictureOf(const engine::Ref<engine::Texture2D>& tex, const std::string& path) const;
    void PrepareLayer(RenderTexturePainter* layer, engine::Texture2D* picture);
    void Transfer(RenderTexturePainter* layer, engine::Ref<RenderTexturePainter>& temp);
};

}  // namespace game
