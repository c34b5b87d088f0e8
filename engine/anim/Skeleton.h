// Skeleton: the pose of one skeleton instance — bones with their current local
// transforms and world transforms in skeleton space, slots with the attachment
// they show and their colour, and the skin attachments are looked up in.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/SkeletonData.h"

namespace engine {

class SkeletonBone {
public:
    const SkeletonBoneData& data() const { return *data_; }
    const std::string& name() const { return data_->name; }
    int parentIndex() const { return data_->parent; }
    anim::LocalTransform local;       // current pose
    anim::Affine2D world;             // skeleton space, after UpdateWorldTransform

private:
    friend class Skeleton;
    const SkeletonBoneData* data_ = nullptr;
};

class SkeletonSlot {
public:
    const SkeletonSlotData& data() const { return *data_; }
    const std::string& name() const { return data_->name; }
    int index() const { return data_->index; }
    int boneIndex() const { return data_->bone; }
    // The attachment shown (null: none). Points into the skeleton's data.
    const AttachmentData* attachment() const { return attachment_; }
    void attachment(const AttachmentData* a) { attachment_ = a; }
    Color color = Color::white();

private:
    friend class Skeleton;
    const SkeletonSlotData* data_ = nullptr;
    const AttachmentData* attachment_ = nullptr;
};

class Skeleton {
public:
    Skeleton() = default;
    explicit Skeleton(const SkeletonData* data);

    const SkeletonData* data() const { return data_; }
    std::vector<SkeletonBone>& bones() { return bones_; }
    const std::vector<SkeletonBone>& bones() const { return bones_; }
    // Slots in draw order (the data's order).
    std::vector<SkeletonSlot>& slots() { return slots_; }
    const std::vector<SkeletonSlot>& slots() const { return slots_; }
    SkeletonSlot* FindSlot(const std::string& name);
    SkeletonBone* FindBone(const std::string& name);

    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    void UpdateWorldTransform();

    // The current skin (null: only the default skin). Attachments are looked up
    // in the current skin first, then in the default skin.
    const SkinData* skin() const { return skin_; }
    // False (and a warning) for an unknown skin name; "" returns to the default.
    bool SetSkin(const std::string& name);
    const AttachmentData* GetAttachment(int slotIndex, const std::string& attachmentName) const;
    // The default skin's attachments of a slot, in order.
    std::vector<const AttachmentData*> DefaultSkinAttachments(int slotIndex) const;
    // Shows the named attachment in the slot ("" clears it). False when the slot
    // or the attachment does not exist.
    bool SetAttachment(const std::string& slotName, const std::string& attachmentName);

    Color color = Color::white();

private:
    const SkeletonData* data_ = nullptr;
    std::vector<SkeletonBone> bones_;
    std::vector<SkeletonSlot> slots_;
    const SkinData* skin_ = nullptr;
};

}  // namespace engine
