// Scene scaling aids: Native2DLayerScaler matches a world layer to a canvas of
// 100 pixels per unit; SceneScaleController zooms the main orthographic camera
// in and out by the mouse wheel, one small step a frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"

namespace game {

class Native2DLayerScaler : public engine::Behaviour {
public:
    engine::Ref<engine::CanvasScaler> referenceCanvas;

    void Start() override;
    static void Describe(engine::TypeInfo<Native2DLayerScaler>& t);
};

enum class SceneScaleType { sstNone = 0, sstShrink = 1, sstEnlarge = 2 };
enum class SceneScaleState { sssNormal = 0, sssShrinked = 1, sstEnlarged = 2 };

class SceneScaleController : public engine::Behaviour {
public:
    static constexpr float cScaleRange = 0.8f;
    static constexpr float cScaleFactor = 0.05f;

    float normalCameraSize = 0;
    float minCameraSize = 0;
    float maxCameraSize = 0;
    SceneScaleType scaleType = SceneScaleType::sstNone;
    SceneScaleState scaleState = SceneScaleState::sssNormal;

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo<SceneScaleController>& t);
};

}  // namespace game

namespace engine {
template <>
struct EnumNames<game::SceneScaleType> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{{"sstNone", 0}, {"sstShrink", 1}, {"sstEnlarge", 2}};
        return &n;
    }
};
template <>
struct EnumNames<game::SceneScaleState> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{
            {"sssNormal", 0}, {"sssShrinked", 1}, {"sstEnlarged", 2}};
        return &n;
    }
};
}  // namespace engine
