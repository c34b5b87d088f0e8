// Armature data: bones, slots with their displays, and named animations with
// keyframes of bone transforms, slot display indexes and slot colours, read from
// our JSON format (described at the top of ArmatureData.cpp) as the asset
// NAME.arm.json, e.g. Resources::Load<ArmatureData>("Anim/Clock").
#pragma once

#include <string>
#include <vector>

#include "engine/anim/AnimCommon.h"
#include "engine/core/Object.h"

namespace engine {

class Sprite;

struct ArmatureBoneData {
    std::string name;
    // Equals the bone's position in the data's bone list, so it can be used directly as a
    // subscript.
    int index = 0;
    // -1 for a root, and also when the named parent was not found. FromJson searches only the
    // bones read so far, so a parent's index is lower than its child's.
    int parent = -1;
    anim::LocalTransform setup;
};

struct ArmatureDisplayData {
    enum class Kind { Sprite, Object };
    std::string name;
    Kind kind = Kind::Sprite;
    std::string spritePath;
    Ref<Sprite> sprite;
    anim::LocalTransform offset;
    float width = 0, height = 0;
    Color color = Color::white();
};

struct ArmatureSlotData {
    std::string name;
    int index = 0;
    // FromJson puts 0, the first bone, here when the name is absent or unknown, so a loaded slot
    // has a bone to follow.
    int bone = 0;
    int displayIndex = 0;
    Color color = Color::white();
    std::vector<ArmatureDisplayData> displays;
};

using ArmatureBoneTimeline = anim::BoneKeys;

struct ArmatureSlotTimeline {
    int slot = 0;
    std::vector<anim::Keyframe<int>> displayIndex;
    std::vector<anim::Keyframe<Color>> color;
};

struct ArmatureAnimationData {
    std::string name;
    // Without a "duration" in the JSON this is the latest key time over bones and slots: keys
    // ending at 0.5 and 0.8 give 0.8. Negative values become 0.
    float duration = 0;
    int playTimes = 1;
    std::vector<ArmatureBoneTimeline> bones;
    std::vector<ArmatureSlotTimeline> slots;
};

class ArmatureData : public Object {
public:
    ArmatureData() { isAsset = true; }
    // Returns a newly allocated object, or null when the text parses to null. Unknown bone or slot
    // names cost only their own timeline.
    static ArmatureData* FromJson(const std::string& text, const std::string& label);
    void CollectDependencies(std::vector<ObjectId>& out) const override;

    const std::vector<ArmatureBoneData>& bones() const { return bones_; }
    const std::vector<ArmatureSlotData>& slots() const { return slots_; }
    const std::vector<ArmatureAnimationData>& animations() const { return animations_; }
    const std::string& defaultAnimation() const { return defaultAnimation_; }
    // The pointer refers into animations_, so it must not outlive this object. With duplicate
    // names the first entry wins.
    const ArmatureAnimationData* FindAnimation(const std::string& name) const;
    int FindBoneIndex(const std::string& name) const;
    int FindSlotIndex(const std::string& name) const;

private:
    std::vector<ArmatureBoneData> bones_;
    std::vector<ArmatureSlotData> slots_;
    std::vector<ArmatureAnimationData> animations_;
    std::string defaultAnimation_;
};

}  // namespace engine
