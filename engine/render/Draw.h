// Immediate drawing into the active render target (RenderTexture::active(), or
// the screen framebuffer when none is active). Every call draws at once, so a
// source texture may be destroyed right after it was drawn from.
//
//   Draw::PushProjection();
//   Draw::PixelProjection();                 // pixels, origin top left, y down
//   RenderTexture::active(rt);
//   Draw::Texture(Rect(10, 10, 32, 32), pen, penMaterial);
//   penMaterial->SetPass(0);
//   Draw::Begin(Draw::Primitive::TriangleStrip);
//   Draw::Color(c); Draw::TexCoord(0.5f, 0.5f); Draw::Vertex(p); ...
//   Draw::End();
//   Draw::PopProjection();
//   RenderTexture::active(nullptr);
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Renderable.h"

namespace engine {

class Material;
class RenderTexture;
class Texture;

class Draw {
public:
    enum class Primitive { Triangles, TriangleStrip, Quads };

    // The projection maps drawing coordinates to target pixels. The default is
    // the unit square with the origin at the bottom left (0..1 on both axes).
    static void PushProjection();
    static void PopProjection();
    // Pixels of the active target, origin at the top left, y growing downwards.
    static void PixelProjection();
    // Pixels with the given extents (left, right, bottom, top).
    static void PixelProjection(float left, float right, float bottom, float top);
    static void UnitProjection();

    // Clears the active target (the depth flag has no effect: there is no depth buffer).
    static void Clear(bool clearDepth, bool clearColor, Color color);

    // The texture stretched over a rectangle in projection coordinates, upright
    // (the texture's top at the rectangle's top), drawn with the material's
    // program and its "_MainTex" set to `tex` for this draw (the default sprite
    // material when null).
    static void Texture(Rect screenRect, engine::Texture* tex, Material* mat = nullptr);
    static void Texture(Rect screenRect, engine::Texture* tex, Rect sourceRect, Material* mat = nullptr);

    // Stretched copy of a whole texture over the whole of `dst` (the active
    // target when dst is null), through `mat` when given (its "_MainTex" set to
    // src for this draw), otherwise a straight copy of the pixels.
    static void Copy(engine::Texture* src, RenderTexture* dst, Material* mat = nullptr);

    // Primitives with the pass set by Material::SetPass (the default sprite
    // material when none). Vertex takes the current colour and texture coordinate.
    static void Begin(Primitive p);
    static void Color(engine::Color c);
    static void TexCoord(float u, float v);
    static void TexCoord(Vector2 uv) { TexCoord(uv.x, uv.y); }
    static void Vertex(Vector3 p);
    static void Vertex(float x, float y, float z = 0) { Vertex(Vector3{x, y, z}); }
    static void End();

    // Textured, vertex-coloured triangles into the active target, at once, in
    // the current projection's coordinates (DrawVertex positions; z unused). The
    // items are drawn in list order, not sorted: each with its material (the
    // default sprite material when null), its texture as "_MainTex", its
    // property block, and only inside its clip rectangle (projection
    // coordinates) when hasClip is set. This is what a canvas uses to draw its
    // batches into a render texture; canvases that draw with the frame add an
    // overlay source (RenderHooks) instead.
    static void Geometry(const DrawList& list);

    // Internal: Material::SetPass.
    static void SetPass(Material* m);
};

}  // namespace engine
