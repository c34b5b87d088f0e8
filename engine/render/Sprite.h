// Sprite: a rectangle of a texture with a pivot and a scale in pixels per unit,
// drawn by SpriteRenderer and the UI. Loaded by resource path from pictures (PNG,
// JPEG or a NAME.pic.json placeholder) or made in code with Sprite::Create.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace engine {

enum class SpriteMeshType { FullRect = 0, Tight = 1 };

class Sprite : public Object {
public:
    Sprite() { isAsset = true; }

    // rect in texture pixels (from the bottom left); pivot normalised within the
    // rect ((0.5, 0.5) = centre). A null texture gives a sprite that draws nothing.
    static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit = 100.0f,
                          unsigned extrude = 0, SpriteMeshType meshType = SpriteMeshType::Tight);

    Texture2D* texture() const { return texture_.get(); }
    Ref<Texture2D> textureRef() const { return texture_; }
    Rect rect() const { return rect_; }
    Rect textureRect() const { return rect_; }
    // Pivot in pixels from the rect's bottom-left corner.
    Vector2 pivot() const { return {pivotN_.x * rect_.width, pivotN_.y * rect_.height}; }
    Vector2 normalizedPivot() const { return pivotN_; }
    float pixelsPerUnit() const { return ppu_; }
    unsigned extrude() const { return extrude_; }
    SpriteMeshType meshType() const { return meshType_; }
    bool packed() const { return packed_; }
    void packed(bool p) { packed_ = p; }
    // Local bounds in world units (centre relative to the pivot).
    Bounds bounds() const;
    // Local corners in world units: bottom left, bottom right, top right, top left.
    void LocalCorners(Vector2 out[4]) const;
    // A sprite needs its texture: unloading unused assets keeps the two together.
    void CollectDependencies(std::vector<ObjectId>& out) const override {
        if (texture_.id().valid()) out.push_back(texture_.id());
    }
    // Texture coordinates of the same corners.
    void UVCorners(Vector2 out[4]) const;

private:
    Ref<Texture2D> texture_;
    Rect rect_;
    Vector2 pivotN_{0.5f, 0.5f};
    float ppu_ = 100.0f;
    unsigned extrude_ = 0;
    SpriteMeshType meshType_ = SpriteMeshType::Tight;
    bool packed_ = false;
};

}  // namespace engine
