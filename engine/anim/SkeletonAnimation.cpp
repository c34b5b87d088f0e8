/*
 * Runs a skeleton and its animation state as a component and turns the resulting pose into quads.
 * Initialize builds both from the data asset, and the accessors and Advance call it again whenever
 * that asset has changed. Each frame Advance moves the state on, applies it to the skeleton and
 * then delivers events, whose handlers may change tracks or destroy the component. Submit only
 * reads the finished pose, so it draws nothing while the build is out of date.
 */
#include "engine/anim/SkeletonAnimation.h"

#include "engine/anim/AnimDraw.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Project.h"
#include "engine/render/Material.h"
#include "engine/render/Renderable.h"
#include "engine/render/Sprite.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
AnimDrawRegistry<SkeletonComponent>& Registry() { return PerEngine<AnimDrawRegistry<SkeletonComponent>>(); }
}  // namespace

SkeletonComponent::SkeletonComponent() : alive_(std::make_shared<bool>(true)) { Registry().Add(this); }

// Clears the flag that Advance may still hold a copy of, which tells it that the component is
// gone.
SkeletonComponent::~SkeletonComponent() { *alive_ = false; }

void SkeletonComponent::Describe(TypeInfo<SkeletonComponent>& t) {
    // These strings are the keys that scene data uses, so renaming one breaks scenes that set it.
    // The colour goes through its accessors because the member is private.
    t.Field("skeletonDataAsset", &SkeletonComponent::skeletonDataAsset)
        .Field("initialSkinName", &SkeletonComponent::initialSkinName)
        .Field("animationName", &SkeletonComponent::animationName)
        .Field("loop", &SkeletonComponent::loop)
        .Field("timeScale", &SkeletonComponent::timeScale)
        .Field("sortingLayerName", &SkeletonComponent::sortingLayerName)
        .Field("sortingOrder", &SkeletonComponent::sortingOrder)
        .Field("material", &SkeletonComponent::material)
        .Field("rendererEnabled", &SkeletonComponent::rendererEnabled)
        .Property("color", &SkeletonComponent::color, &SkeletonComponent::color);
}

bool SkeletonComponent::upToDate() const {
    // Compares existence as well as id, so data that disappears or turns up under an unchanged id
    // also triggers a rebuild.
    return initialized_ && skeletonDataAsset.id() == builtId_ && (skeletonDataAsset.get() != nullptr) == builtAlive_;
}

void SkeletonComponent::Initialize(bool overwrite) {
    if (!overwrite && upToDate()) return;
    SkeletonData* data = skeletonDataAsset.get();
    // Recorded before the null check, so a missing asset counts as built and is not tried again on
    // every call.
    initialized_ = true;
    builtId_ = skeletonDataAsset.id();
    builtAlive_ = data != nullptr;
    state_.ownerName = gameObject() ? gameObject()->name() : name();
    if (!data) {
        skeleton_ = Skeleton();
        state_.data(nullptr);
        return;
    }
    skeleton_ = Skeleton(data);
    if (!initialSkinName.empty() && initialSkinName != "default") {
        skeleton_.SetSkin(initialSkinName);
        // The constructor filled the slots from the default skin, and SetSkin does not refresh
        // them, so they are looked up again here.
        skeleton_.SetSlotsToSetupPose();
    }
    state_.data(data);
    if (!animationName.empty()) state_.SetAnimation(0, animationName, loop);
    // Poses the skeleton at once, so it can be drawn properly before the first Advance.
    state_.Apply(skeleton_);
}

void SkeletonComponent::ClearState() {
    state_.ClearTracks();
    skeleton_.SetToSetupPose();
    // Submit reads world transforms, which resetting the local ones leaves stale.
    skeleton_.UpdateWorldTransform();
}

AnimationState& SkeletonComponent::state() {
    if (!upToDate()) Initialize();
    return state_;
}

Skeleton& SkeletonComponent::skeleton() {
    if (!upToDate()) Initialize();
    return skeleton_;
}

void SkeletonComponent::Awake() { Initialize(); }

void SkeletonComponent::Update() { Advance(Time::deltaTime()); }

void SkeletonComponent::Advance(float delta) {
    if (!upToDate()) Initialize();
    // Without data every animation is missing and completes at once; the state
    // still runs so that those completions arrive.
    state_.Update(delta * timeScale);
    if (valid()) state_.Apply(skeleton_);
    // Handlers may change the tracks, or destroy this component outright.
    std::shared_ptr<bool> alive = alive_;
    bool changed = state_.DispatchEvents();
    // The local copy keeps the flag readable after destruction, and it must be tested first
    // because the other operands may touch members. Applying again shows a track started by a
    // handler in this same frame.
    if (*alive && changed && valid()) state_.Apply(skeleton_);
}

void SkeletonComponent::Submit(const CameraView& view, DrawList& out) const {
    (void)view;
    if (!valid() || !gameObject()) return;
    const Matrix4x4& m = transform()->localToWorldMatrix();
    const float s = meshScale();
    DrawItem base;
    base.material = material.get();
    base.sortingLayer = SortingLayer::GetLayerValueFromName(sortingLayerName);
    base.sortingOrder = sortingOrder;
    // Every slot gets the same layer, order and sort point, so these keys cannot put one slot
    // ahead of another.
    base.sortPoint = transform()->position();
    Color tint = color_ * skeleton_.color;
    for (const SkeletonSlot& slot : skeleton_.slots()) {
        const AttachmentData* a = slot.attachment();
        if (!a) continue;
        const SkeletonBone& bone = skeleton_.bones()[slot.boneIndex()];
        // The attachment's offset applies first, then the bone, which takes the corners into
        // skeleton space.
        anim::Affine2D local = bone.world * a->offset.ToAffine();
        AttachmentQuad q;
        if (!MakeAttachmentQuad(a->sprite.get(), a->width, a->height, q)) continue;
        DrawItem item = base;
        item.texture = q.texture;
        DrawVertex* v = out.AddQuad(item);
        // The factors multiply: a component alpha of 0.5 and a slot alpha of 0.5 give 0.25 when
        // the others are 1.
        Color32 c(tint * slot.color * a->color);
        for (int i = 0; i < 4; ++i) {
            Vector2 p = local.Apply(q.corners[i]);
            // Scaling comes before the object's matrix: with a mesh scale of 100, a corner at x
            // 0.5 lies at x 50 in the object's own space.
            v[i].position = m.MultiplyPoint3x4(Vector3(p.x * s, p.y * s, 0));
            v[i].uv = q.uvs[i];
            v[i].color = c;
        }
    }
}

REGISTER_COMPONENT(SkeletonComponent, Behaviour);
REGISTER_COMPONENT(SkeletonAnimation, SkeletonComponent);
REGISTER_COMPONENT(SkeletonGraphic, SkeletonComponent);

}  // namespace engine
