// Skeleton components: a skeleton instance with its animation state, advanced
// every frame in game time and drawn as sprites (each slot's attachment, in slot
// order) through the renderer's world items, sorted with the other renderers by
// sorting layer, order and distance. SkeletonAnimation lives in the world;
// SkeletonGraphic is the form used under a canvas: its data units are scaled by
// `pixelsPerUnit` (canvas pixels per data unit) and it draws where its transform
// puts it, which is right for camera and world-space canvases (the ones whose
// elements stand in the world). Ordinary child objects of a skeleton's object
// follow it as children do.
//
//   auto* sk = go->GetComponent<engine::SkeletonAnimation>();
//   sk->state().SetAnimation(0, "2work", false);
//   sk->state().Complete.AddListener([](engine::TrackEntry* e) { ... });
//   sk->timeScale = 0;                                  // holds the pose
//   sk->skeleton().SetAttachment("fruit", "fruit_2");
//
// Scene fields: skeletonDataAsset ({"asset": "Anim/cow"} for Anim/cow.skel.json),
// initialSkinName, animationName and loop (played from the start), timeScale,
// color, sortingLayerName, sortingOrder, material, rendererEnabled. Without
// data (or with data that failed to load) every animation set completes at
// the next update, as a missing name does.
#pragma once

#include <memory>
#include <string>

#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

class Material;
struct CameraView;
class DrawList;

class SkeletonComponent : public Behaviour {
public:
    SkeletonComponent();
    ~SkeletonComponent() override;

    Ref<SkeletonData> skeletonDataAsset;
    std::string initialSkinName;
    std::string animationName;
    bool loop = false;
    float timeScale = 1.0f;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    Ref<Material> material;
    // Whether the skeleton draws (the animation runs either way).
    bool rendererEnabled = true;

    SkeletonData* skeletonData() const { return skeletonDataAsset.get(); }
    // True once a skeleton was built from data.
    bool valid() const { return upToDate() && builtAlive_; }
    // Builds the skeleton and state from skeletonDataAsset (again when `overwrite`
    // or when the data changed). Plays animationName when it is set.
    void Initialize(bool overwrite = false);
    void ClearState();

    engine::AnimationState& state();
    Skeleton& skeleton();
    // Tint of the whole skeleton (times each slot's and attachment's colour).
    Color color() const { return color_; }
    void color(Color c) { color_ = c; }

    // Advances by `delta` seconds of game time (times timeScale) and delivers the
    // animation events. Update calls it with the frame's time.
    void Advance(float delta);

    // Units of the object's transform per data unit (1 in the world).
    virtual float meshScale() const { return 1.0f; }
    void Submit(const CameraView& view, DrawList& out) const;

    static void Describe(TypeInfo<SkeletonComponent>& t);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::AnimationState state_;
    Skeleton skeleton_;
    bool upToDate() const;
    // The data skeleton_ and state_ were built from, and whether it existed.
    bool initialized_ = false;
    ObjectId builtId_;
    bool builtAlive_ = false;
    Color color_ = Color::white();
    std::shared_ptr<bool> alive_;
};

class SkeletonAnimation : public SkeletonComponent {
public:
    static void Describe(TypeInfo<SkeletonAnimation>& t) { (void)t; }
};

class SkeletonGraphic : public SkeletonComponent {
public:
    // Canvas pixels per data unit (data authored in world units, 100 px each).
    float pixelsPerUnit = 100.0f;
    float meshScale() const override { return pixelsPerUnit; }
    static void Describe(TypeInfo<SkeletonGraphic>& t) { t.Field("pixelsPerUnit", &SkeletonGraphic::pixelsPerUnit); }
};

}  // namespace engine
