/*
 * Wraps skeleton and armature calls in static helpers that keep no state of their own. Playing and
 * slot changes go through a shared null check that warns and gives up, while the lookups and
 * tweens return an empty result silently. A null slot name or an unknown attachment is treated as
 * a caller's error and raises an exception. The fades build on the colour tweens.
 */
#include "game/services/SkeletonExtensions.h"

#include <memory>

#include "engine/anim/AnimTweens.h"
#include "engine/anim/Armature.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Debug.h"

namespace game::GameUtils {

namespace {
// The guard for calls that need a skeleton; `what` is the animation or slot name, so the warning
// shows which request was dropped.
bool Usable(engine::SkeletonComponent* anim, const std::string& what) {
    if (anim) return true;
    engine::Debug::LogWarning("SkeletonExtensions: no skeleton for " + what);
    return false;
}
}  // namespace

void SkeletonExtensions::PlayAnimation(Skeleton* anim, const std::string& animationName, bool loop) {
    if (!Usable(anim, animationName)) return;
    anim->state().SetAnimation(0, animationName, loop);
}

void SkeletonExtensions::PlayAnimation(Skeleton* anim, const std::string& animationName,
                                       std::function<void()> callBackOnce) {
    if (!Usable(anim, animationName)) return;
    engine::AnimationState& state = anim->state();
    // Shared with the listener because its handle is known only after AddListener has returned,
    // when the lambda already exists.
    struct Once {
        uint64_t handle = 0;
        bool done = false;
    };
    auto once = std::make_shared<Once>();
    engine::AnimationState* owner = &state;
    once->handle = state.Complete.AddListener([once, owner, animationName, callBackOnce](engine::TrackEntry*) {
        if (once->done) return;
        // Set before the callback runs, so a completion raised from inside the callback cannot run
        // it a second time.
        once->done = true;
        if (callBackOnce) callBackOnce();
        // The state raising the event is alive while it dispatches.
        owner->Complete.RemoveListener(once->handle);
        engine::Debug::Log("remove: " + animationName);
    });
    state.SetAnimation(0, animationName, false);
}

void SkeletonExtensions::CrossAnimation(Skeleton* anim, const std::string& animationName, bool loop, float delay) {
    if (!Usable(anim, animationName)) return;
    anim->state().AddAnimation(0, animationName, loop, delay);
}

// Also null, without a warning, when the skeleton or its data is missing, so callers can use it to
// test whether an animation exists.
const engine::SkeletonAnimationData* SkeletonExtensions::GetAnimation(Skeleton* anim, const std::string& animName) {
    if (!anim || !anim->skeletonData()) return nullptr;
    return anim->skeletonData()->FindAnimation(animName);
}

std::string SkeletonExtensions::GetAnimationNameByIndex(Skeleton* anim, int animIndex) {
    if (!anim || !anim->skeletonData()) return "";
    const auto& list = anim->skeletonData()->animations();
    // The negative test must come before the cast to size_t, which would turn -1 into a huge
    // index. With three animations, 0 to 2 are valid.
    if (animIndex < 0 || animIndex >= static_cast<int>(list.size())) return "";
    return list[size_t(animIndex)].name;
}

void SkeletonExtensions::ChangeSlotDisplay(Skeleton* anim, const char* slotName, int attachmentIndex) {
    // Must stay ahead of Usable, which builds a std::string from the pointer. A null name
    // therefore throws even when the skeleton is null too.
    if (!slotName) throw ArgumentNullException("slotName", "slotName cannot be null.");
    if (!Usable(anim, slotName)) return;
    engine::Skeleton& sk = anim->skeleton();
    engine::SkeletonSlot* slot = sk.FindSlot(slotName);
    if (!slot) return;
    std::vector<const engine::AttachmentData*> list = sk.DefaultSkinAttachments(slot->index());
    // Tested before the index, so even -1 throws for a slot without attachments. With three
    // attachments, -1 clears the slot, 0 to 2 show one and 3 throws. An unknown slot, by contrast,
    // returned silently above.
    if (list.empty())
        throw AttachmentException("Attachment not found, attachmentIndex: " + std::to_string(attachmentIndex) +
                                  ", for slot: " + slot->name());
    if (attachmentIndex < 0) {
        slot->attachment(nullptr);
    } else if (attachmentIndex < static_cast<int>(list.size())) {
        slot->attachment(list[size_t(attachmentIndex)]);
    } else {
        throw AttachmentException("AttachmentIndex is out of range, attachmentIndex: " +
                                  std::to_string(attachmentIndex) + ", for slot: " + slot->name());
    }
}

void SkeletonExtensions::ChangeSlotDisplay(Skeleton* anim, const char* slotName, const char* attachmentName) {
    if (!slotName) throw ArgumentNullException("slotName", "slotName cannot be null.");
    if (!Usable(anim, slotName)) return;
    engine::Skeleton& sk = anim->skeleton();
    engine::SkeletonSlot* slot = sk.FindSlot(slotName);
    if (!slot) return;
    // Only a null pointer clears the slot; the std::string overloads never pass null, so they
    // always end in a lookup.
    if (!attachmentName) {
        slot->attachment(nullptr);
        return;
    }
    const engine::AttachmentData* a = sk.GetAttachment(slot->index(), attachmentName);
    if (!a)
        throw AttachmentException(std::string("Attachment not found: ") + attachmentName +
                                  ", for slot: " + slot->name());
    slot->attachment(a);
}

engine::Tween ArmatureExtensions::DOColor(engine::ArmatureSlot* slot, engine::Color endValue, float duration) {
    if (!slot) return {};  // an inert handle
    return engine::tween::ColorTo(slot, endValue, duration);
}

engine::Tween ArmatureExtensions::DOColor(engine::Armature* armature, engine::Color endValue, float duration) {
    if (!armature) return {};
    return engine::tween::ColorTo(armature, endValue, duration);
}

// Red, green and blue are read once, at the call: from (1, 0.5, 0, 1) with `a` 0 the target is (1,
// 0.5, 0, 0). A colour change made by other code during the fade does not alter that target.
engine::Tween ArmatureExtensions::DOFade(engine::ArmatureSlot* slot, float a, float duration) {
    if (!slot) return {};
    engine::Color c = slot->color();
    return DOColor(slot, {c.r, c.g, c.b, a}, duration);
}

engine::Tween ArmatureExtensions::DOFade(engine::Armature* armature, float a, float duration) {
    if (!armature) return {};
    engine::Color c = armature->color();
    return DOColor(armature, {c.r, c.g, c.b, a}, duration);
}

}  // namespace game::GameUtils
