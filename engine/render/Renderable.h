// How every module puts pixels on the screen: draw items.
//
// A draw item is a textured, vertex-coloured triangle mesh with a material and a
// sort key. Each frame (and each manual Camera::Render) the renderer asks, for
// every camera in depth order:
//   1. every enabled Renderer component on an active object whose layer the
//      camera sees (Renderer::Submit), in the order the renderers were created;
//   2. every world source added with RenderHooks::AddWorldSource, in the order
//      they were added (sources test layers themselves: view.Sees(gameObject));
// then sorts the items by sorting layer value, sorting order, then distance from
// the camera (farther first), then submission order, and draws them. After the
// last camera that draws to the screen, the overlay sources (screen-space
// canvases) are asked in their order and drawn in screen pixels, sorted by
// sorting layer and order only.
//
// Positions are world units for camera items and screen pixels (origin bottom
// left) for overlay items. Texture coordinates have v = 0 at the bottom.
//
// Canvases (the UI module): a screen-space canvas adds an overlay source and
// submits its batches as items in screen pixels, each with its material,
// texture, colour per vertex and, for masks, a clip rectangle (hasClip/clip);
// canvases of lower order are asked first and their items keep submission
// order within equal sorting keys. A canvas that a camera draws adds a world
// source instead. To draw a list straight into a render texture, make it
// active and call Draw::Geometry (Draw.h).
//
//   class MyRenderer : public engine::Renderer {
//       void Submit(const engine::CameraView& view, engine::DrawList& out) override {
//           engine::DrawItem item = MakeItem();            // material, sorting layer and order, sort point
//           item.texture = tex;
//           engine::DrawVertex* v = out.AddQuad(item);    // corners bottom left, bottom right, top right, top left
//           ...fill v[0..3]...
//       }
//   };
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/render/Material.h"

namespace engine {

class Camera;
class GameObject;

struct DrawVertex {
    Vector3 position;
    Vector2 uv;
    Color32 color{255, 255, 255, 255};
};

struct DrawItem {
    Material* material = nullptr;   // null: the default sprite material
    Texture* texture = nullptr;     // this item's "_MainTex" (overrides the material's); null: the material's
    const MaterialPropertyBlock* properties = nullptr;  // overrides; must outlive the frame's drawing
    int sortingLayer = 0;           // a sorting layer value (SortingLayer::GetLayerValueFromName)
    int sortingOrder = 0;
    Vector3 sortPoint;              // the point whose distance from the camera orders equal keys
    bool hasClip = false;           // when set, only pixels inside `clip` are drawn
    Rect clip;                      // in the item's space (world x/y, or screen pixels for overlays)
    // Filled in by DrawList.
    uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    uint32_t sequence = 0;
};

// The items of one camera (or of the overlay), with their vertices and indices.
class DrawList {
public:
    // Adds an item of `vertexCount` vertices, to fill through the returned pointer
    // (valid until the next Add), and `indexCount` indices (triples, one per
    // triangle) into them. Indices naming missing vertices drop their triangle.
    DrawVertex* Add(const DrawItem& item, int vertexCount, const int* indices, int indexCount);
    DrawVertex* Add(const DrawItem& item, int vertexCount, const std::vector<int>& indices) {
        return Add(item, vertexCount, indices.data(), static_cast<int>(indices.size()));
    }
    // Two triangles over corners 0 1 2 3 (bottom left, bottom right, top right, top left).
    DrawVertex* AddQuad(const DrawItem& item);

    void Clear();
    size_t size() const { return items_.size(); }
    const std::vector<DrawItem>& items() const { return items_; }
    std::vector<DrawItem>& items() { return items_; }
    const std::vector<DrawVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }

private:
    std::vector<DrawItem> items_;
    std::vector<DrawVertex> vertices_;
    std::vector<uint32_t> indices_;
};

// What a camera sees, for culling and for placing camera-facing items.
struct CameraView {
    Camera* camera = nullptr;         // null for the overlay
    int cullingMask = -1;
    int pixelWidth = 0, pixelHeight = 0;
    Rect worldRect;                   // the world x/y rectangle an unrotated orthographic camera shows
    Vector3 position;                 // the camera's world position and view direction
    Vector3 forward{0, 0, 1};
    bool Sees(int layer) const { return (cullingMask & (1 << (layer & 31))) != 0; }
    bool Sees(const GameObject* go) const;
};

// Base of components that draw: SpriteRenderer, MeshRenderer, and those of other
// modules. Renderers register themselves when made and leave when destroyed.
class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;

    bool enabled() const { return enabled_; }
    void enabled(bool e) { enabled_ = e; }
    bool isEnabledFlag() const override { return enabled_; }
    bool isVisible() const { return visible_; }

    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void sortingLayerName(const std::string& n);
    int sortingLayerID() const;
    void sortingLayerID(int id);
    int sortingOrder() const { return sortingOrder_; }
    void sortingOrder(int o) { sortingOrder_ = o; }

    // The shared material (may be null: the default sprite material draws).
    Material* sharedMaterial() const { return sharedMaterial_.get(); }
    void sharedMaterial(Material* m);
    // This renderer's own material: a copy of the shared one, made on first use
    // and destroyed with the renderer.
    Material* material();
    void material(Material* m) { sharedMaterial(m); }
    std::vector<Material*> sharedMaterials() const;
    void sharedMaterials(const std::vector<Material*>& ms) { sharedMaterial(ms.empty() ? nullptr : ms[0]); }

    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    bool HasPropertyBlock() const { return hasBlock_; }
    const MaterialPropertyBlock* propertyBlock() const { return hasBlock_ ? &block_ : nullptr; }

    // World bounds of what the renderer draws.
    virtual Bounds bounds() const;

    // Contributes this renderer's items to a camera's list.
    virtual void Submit(const CameraView& view, DrawList& out) = 0;

    // An item with this renderer's material, sort key and sort point filled in.
    DrawItem MakeItem() const;

    static void Describe(TypeInfo<Renderer>& t);

    // Internal: set by the renderer when it drew this frame.
    void SetVisible(bool v) { visible_ = v; }
    uint64_t registrationSerial() const { return serial_; }

protected:
    void OnComponentDestroyed() override;

private:
    bool enabled_ = true;
    bool visible_ = false;
    std::string sortingLayerName_ = "Default";
    int sortingOrder_ = 0;
    Ref<Material> sharedMaterial_;
    Ref<Material> ownMaterial_;
    MaterialPropertyBlock block_;
    bool hasBlock_ = false;
    uint64_t serial_ = 0;
    bool registered_ = false;
};

// Sources of items that are not Renderer components (particles, skeletons,
// canvases). Hooks belong to the current engine.
class RenderHooks {
public:
    using WorldSource = std::function<void(const CameraView& view, DrawList& out)>;
    using OverlaySource = std::function<void(const CameraView& screen, DrawList& out)>;
    static int AddWorldSource(WorldSource fn);
    // Lower order is asked first.
    static int AddOverlaySource(int order, OverlaySource fn);
    static void RemoveSource(int id);
};

}  // namespace engine
