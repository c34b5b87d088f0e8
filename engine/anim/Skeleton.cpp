/*
 * Holds the pose of one skeleton instance on top of shared, read-only data. The constructor links
 * each bone and slot to its data entry, then sets the setup pose and computes world transforms.
 * Later changes to a bone's local transform reach its world transform only through
 * UpdateWorldTransform. Attachment lookups go through the current skin and then the default one,
 * so the skin has to be chosen before slots are reset by name.
 */
#include "engine/anim/Skeleton.h"

#include "engine/core/Debug.h"

namespace engine {

// Bones and slots keep raw pointers into the data, which must therefore outlive this skeleton.
// Null data leaves both lists empty.
Skeleton::Skeleton(const SkeletonData* data) : data_(data) {
    if (!data_) return;
    bones_.resize(data_->bones().size());
    for (size_t i = 0; i < bones_.size(); ++i) bones_[i].data_ = &data_->bones()[i];
    slots_.resize(data_->slots().size());
    for (size_t i = 0; i < slots_.size(); ++i) slots_[i].data_ = &data_->slots()[i];
    SetToSetupPose();
    UpdateWorldTransform();
}

SkeletonSlot* Skeleton::FindSlot(const std::string& name) {
    for (auto& s : slots_)
        if (s.name() == name) return &s;
    return nullptr;
}

SkeletonBone* Skeleton::FindBone(const std::string& name) {
    for (auto& b : bones_)
        if (b.name() == name) return &b;
    return nullptr;
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (auto& b : bones_) b.local = b.data_->setup;
}

void Skeleton::SetSlotsToSetupPose() {
    for (auto& s : slots_) {
        s.color = s.data_->color;
        // The name is resolved through the skin in use now, so the same setup name can give
        // another picture after SetSkin. A name found in neither skin leaves the slot empty.
        s.attachment_ = s.data_->attachment.empty() ? nullptr : GetAttachment(s.index(), s.data_->attachment);
    }
}

// One forward pass is enough because a parent's world transform is ready before its child needs
// it. With no rotation or scale, a child at x 1 under a root at x 2 ends at x 3.
void Skeleton::UpdateWorldTransform() {
    // Parents come before their children in the data.
    for (auto& b : bones_) {
        anim::Affine2D local = b.local.ToAffine();
        int p = b.parentIndex();
        b.world = (p >= 0 && p < static_cast<int>(bones_.size())) ? bones_[p].world * local : local;
    }
}

// Changes only where later lookups go: slots keep the attachments they show until they are set
// again. An unknown name keeps the present skin.
bool Skeleton::SetSkin(const std::string& name) {
    if (!data_) return false;
    if (name.empty()) {
        skin_ = nullptr;
        return true;
    }
    const SkinData* s = data_->FindSkin(name);
    if (!s) {
        Debug::LogWarning("Skeleton " + data_->name() + ": no skin named " + name);
        return false;
    }
    skin_ = s;
    return true;
}

const AttachmentData* Skeleton::GetAttachment(int slotIndex, const std::string& attachmentName) const {
    if (!data_) return nullptr;
    if (skin_)
        if (const AttachmentData* a = skin_->Find(slotIndex, attachmentName)) return a;
    if (const SkinData* d = data_->defaultSkin()) return d->Find(slotIndex, attachmentName);
    return nullptr;
}

std::vector<const AttachmentData*> Skeleton::DefaultSkinAttachments(int slotIndex) const {
    std::vector<const AttachmentData*> out;
    const SkinData* d = data_ ? data_->defaultSkin() : nullptr;
    if (!d || slotIndex < 0 || slotIndex >= static_cast<int>(d->attachments.size())) return out;
    for (auto& a : d->attachments[slotIndex]) out.push_back(&a);
    return out;
}

bool Skeleton::SetAttachment(const std::string& slotName, const std::string& attachmentName) {
    SkeletonSlot* slot = FindSlot(slotName);
    if (!slot) return false;
    if (attachmentName.empty()) {
        slot->attachment(nullptr);
        return true;
    }
    const AttachmentData* a = GetAttachment(slot->index(), attachmentName);
    // A failed lookup returns before the slot is touched, so it goes on showing what it had.
    if (!a) return false;
    slot->attachment(a);
    return true;
}

}  // namespace engine
