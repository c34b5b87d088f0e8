// SpriteRenderer: draws a sprite at its object's transform, tinted, optionally
// flipped, sorted by sorting layer and order.
#pragma once

#include "engine/core/Reflection.h"
#include "engine/render/Renderable.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class SpriteDrawMode { Simple = 0, Sliced = 1, Tiled = 2 };

template <>
struct EnumNames<SpriteDrawMode> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}};
        return &n;
    }
};


class SpriteRenderer : public Renderer {
public:
    Sprite* sprite() const { return sprite_.get(); }
    void sprite(Sprite* s) { sprite_ = s; }
    Color color() const { return color_; }
    void color(Color c) { color_ = c; }
    bool flipX() const { return flipX_; }
    void flipX(bool f) { flipX_ = f; }
    bool flipY() const { return flipY_; }
    void flipY(bool f) { flipY_ = f; }
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    // Sprite size in world units (before the transform).
    Vector2 size() const;

    Bounds bounds() const override;
    void Submit(const CameraView& view, DrawList& out) override;

    static void Describe(TypeInfo<SpriteRenderer>& t);

private:
    Ref<Sprite> sprite_;
    Color color_ = Color::white();
    bool flipX_ = false, flipY_ = false;
};

}  // namespace engine
