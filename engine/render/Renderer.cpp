/*
 * Keeps a renderer listed in the RenderWorld from construction until teardown, and holds the
 * sorting key, material and property overrides that MakeItem copies or points to in a draw item.
 * Teardown can come through OnComponentDestroyed or the destructor alone, and registered_ tells
 * the second that the first has run.
 */
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Transform.h"
#include "engine/io/Project.h"
#include "engine/render/Material.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Renderable.h"

namespace engine {

namespace {
RenderWorld* FindWorld() { return RenderWorld::Find(); }
}  // namespace

Renderer::Renderer() {
    auto& w = RenderWorld::Get();
    serial_ = w.nextSerial++;
    // Appending keeps creation order, the order in which renderers are asked for items.
    w.renderers.push_back(this);
    registered_ = true;
}

Renderer::~Renderer() {
    if (!registered_) return;
    if (RenderWorld* w = FindWorld()) {
        auto it = std::find(w->renderers.begin(), w->renderers.end(), this);
        if (it != w->renderers.end()) w->renderers.erase(it);
    }
}

void Renderer::OnComponentDestroyed() {
    if (RenderWorld* w = FindWorld()) {
        auto it = std::find(w->renderers.begin(), w->renderers.end(), this);
        if (it != w->renderers.end()) w->renderers.erase(it);
    }
    registered_ = false;
    if (Material* m = ownMaterial_.get()) {
        // The reference is dropped before the material is destroyed, so ownMaterial_ never points
        // at a dead object.
        ownMaterial_.reset();
        Object::DestroyImmediate(m);
    }
}

void Renderer::sortingLayerName(const std::string& n) { sortingLayerName_ = n.empty() ? "Default" : n; }

int Renderer::sortingLayerID() const { return SortingLayer::GetLayerValueFromName(sortingLayerName_); }

void Renderer::sortingLayerID(int id) {
    const auto& layers = ProjectSettings::Get().sortingLayers;
    // An id outside the list leaves the layer as it was: with three layers, 0 to 2 are taken,
    // while -1 and 3 are ignored.
    if (id >= 0 && id < static_cast<int>(layers.size())) sortingLayerName_ = layers[id];
}

void Renderer::sharedMaterial(Material* m) {
    // A replaced own copy stays alive for whoever holds it and goes with the renderer.
    sharedMaterial_ = Ref<Material>(m);
}

Material* Renderer::material() {
    Material* shared = sharedMaterial_.get();
    // Repeated calls return the same copy until another shared material is set; the next call then
    // copies that one and destroys the earlier copy.
    if (ownMaterial_ && shared == ownMaterial_.get()) return shared;
    Material* source = shared ? shared : RenderWorld::Get().DefaultMaterial();
    auto* copy = new Material(*source);
    copy->name(source->name() + " (Instance)");
    if (Material* old = ownMaterial_.get()) Object::DestroyImmediate(old);
    ownMaterial_ = Ref<Material>(copy);
    // Sharing the copy makes MakeItem draw with it and lets the check above recognise it.
    sharedMaterial_ = ownMaterial_;
    return copy;
}

std::vector<Material*> Renderer::sharedMaterials() const {
    std::vector<Material*> v;
    if (Material* m = sharedMaterial_.get()) v.push_back(m);
    return v;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    block_.CopyFrom(block);
    // Setting an empty block removes the overrides, as MakeItem then passes null.
    hasBlock_ = !block.isEmpty();
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const {
    if (hasBlock_) out.CopyFrom(block_);
    else out.Clear();
}

Bounds Renderer::bounds() const {
    Transform* t = transform();
    return Bounds(t ? t->position() : Vector3(), Vector3());
}

DrawItem Renderer::MakeItem() const {
    DrawItem item;
    item.material = sharedMaterial_.get();
    // Points into this renderer, so the block must stay unchanged until the item is drawn.
    item.properties = hasBlock_ ? &block_ : nullptr;
    item.sortingLayer = SortingLayer::GetLayerValueFromName(sortingLayerName_);
    item.sortingOrder = sortingOrder_;
    if (Transform* t = transform()) item.sortPoint = t->position();
    return item;
}

void Renderer::Describe(TypeInfo<Renderer>& t) {
    t.Property("enabled", &Renderer::enabled, &Renderer::enabled);
    t.Field("sortingLayerName", &Renderer::sortingLayerName_);
    t.Field("sortingOrder", &Renderer::sortingOrder_);
    // Both names bind to the shared material, so reading "material" by reflection makes no copy,
    // unlike material().
    t.Field("material", &Renderer::sharedMaterial_);
    t.Field("sharedMaterial", &Renderer::sharedMaterial_);
}

REGISTER_COMPONENT(Renderer, Component);

}  // namespace engine
