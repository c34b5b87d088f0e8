// Skeleton data: bones with setup transforms, slots in draw order, attachments
// per skin, and named animations with durations and keyframes, read from our
// JSON format (described at the top of SkeletonData.cpp) as the asset
// NAME.skel.json, e.g. Resources::Load<SkeletonData>("Anim/Cow").
#pragma once

#include <string>
#include <vector>

#include "engine/anim/AnimCommon.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Sprite;

struct SkeletonBoneData {
    std::string name;
    int index = 0;
    int parent = -1;
    anim::LocalTransform setup;
};

struct SkeletonSlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    std::string attachment;  // shown in the setup pose ("" = none)
    Color color = Color::white();
};

struct AttachmentData {
    std::string name;
    std::string spritePath;
    Ref<Sprite> sprite;  // loaded with the data; may be missing
    anim::LocalTransform offset;
    float width = 0, height = 0;  // the placeholder rectangle when no sprite
    Color color = Color::white();
};

struct SkinData {
    std::string name;
    // Per slot index, the attachments in written order.
    std::vector<std::vector<AttachmentData>> attachments;
    const AttachmentData* Find(int slotIndex, const std::string& name) const;
};

using BoneTimeline = anim::BoneKeys;

struct SlotTimeline {
    int slot = 0;
    std::vector<anim::Keyframe<std::string>> attachment;
    std::vector<anim::Keyframe<Color>> color;
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
};

class SkeletonData : public Object {
public:
    SkeletonData() { isAsset = true; }

    // Builds data from our JSON text; null (with a logged error) when it is not a
    // skeleton. Sprites are loaded by resource path; missing ones are logged.
    static SkeletonData* FromJson(const std::string& text, const std::string& label);
    void CollectDependencies(std::vector<ObjectId>& out) const override;

    const std::vector<SkeletonBoneData>& bones() const { return bones_; }
    const std::vector<SkeletonSlotData>& slots() const { return slots_; }
    const std::vector<SkinData>& skins() const { return skins_; }
    const std::vector<SkeletonAnimationData>& animations() const { return animations_; }

    // The first animation of that name, or null.
    const SkeletonAnimationData* FindAnimation(const std::string& name) const;
    int FindBoneIndex(const std::string& name) const;
    int FindSlotIndex(const std::string& name) const;
    const SkeletonSlotData* FindSlot(const std::string& name) const;
    const SkinData* FindSkin(const std::string& name) const;
    // The skin named "default" (the first skin when none has that name).
    const SkinData* defaultSkin() const;

private:
    std::vector<SkeletonBoneData> bones_;
    std::vector<SkeletonSlotData> slots_;
    std::vector<SkinData> skins_;
    std::vector<SkeletonAnimationData> animations_;
};

}  // namespace engine
