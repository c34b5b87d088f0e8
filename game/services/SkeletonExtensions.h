// The game's way of driving skeletal and armature animations: a named animation
// on track 0 (looped, or once with a callback at the next completion), queued
// animations, lookups by name and index, slot attachments by index or name, and
// colour and fade tweens of armatures and their slots.
#pragma once

#include <concepts>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class Armature;
class ArmatureSlot;
class SkeletonComponent;
struct SkeletonAnimationData;
}  // namespace engine

namespace game {

// An argument that must not be null was null.
class ArgumentNullException : public std::invalid_argument {
public:
    ArgumentNullException(std::string paramName, const std::string& message)
        : std::invalid_argument(message), paramName(std::move(paramName)) {}
    std::string paramName;
};

// A slot's attachment that does not exist.
class AttachmentException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace GameUtils {

class SkeletonExtensions {
public:
    using Skeleton = engine::SkeletonComponent;

    // Sets the animation on track 0, replacing what plays there.
    static void PlayAnimation(Skeleton* anim, const std::string& animationName, bool loop);
    // Plays the animation once on track 0; callBackOnce runs at the first
    // completion the skeleton reports after this call (whatever animation it is),
    // then the handler detaches and logs "remove: " + animationName.
    static void PlayAnimation(Skeleton* anim, const std::string& animationName, std::function<void()> callBackOnce);
    // Any callable (a lambda with or without captures) takes the once form, never
    // the bool one.
    template <class F>
        requires std::invocable<F&>
    static void PlayAnimation(Skeleton* anim, const std::string& animationName, F&& callBackOnce) {
        PlayAnimation(anim, animationName, std::function<void()>(std::forward<F>(callBackOnce)));
    }
    // Queues the animation on track 0 after the current one.
    static void CrossAnimation(Skeleton* anim, const std::string& animationName, bool loop, float delay);
    // The first animation of that name, or null.
    static const engine::SkeletonAnimationData* GetAnimation(Skeleton* anim, const std::string& animName);
    // "" when the index lies outside the list.
    static std::string GetAnimationNameByIndex(Skeleton* anim, int animIndex);

    // Shows the n-th attachment of the default skin for the slot; a negative index
    // clears it. Raises ArgumentNullException for a null slot name and
    // AttachmentException for a slot without attachments or an index past them.
    static void ChangeSlotDisplay(Skeleton* anim, const char* slotName, int attachmentIndex);
    static void ChangeSlotDisplay(Skeleton* anim, const std::string& slotName, int attachmentIndex) {
        ChangeSlotDisplay(anim, slotName.c_str(), attachmentIndex);
    }
    // Shows the named attachment; a null name clears the slot. AttachmentException
    // when the skeleton has no such attachment for the slot.
    static void ChangeSlotDisplay(Skeleton* anim, const char* slotName, const char* attachmentName);
    static void ChangeSlotDisplay(Skeleton* anim, const std::string& slotName, const std::string& attachmentName) {
        ChangeSlotDisplay(anim, slotName.c_str(), attachmentName.c_str());
    }
    static void ChangeSlotDisplay(Skeleton* anim, const char* slotName, const std::string& attachmentName) {
        ChangeSlotDisplay(anim, slotName, attachmentName.c_str());
    }
};

class ArmatureExtensions {
public:
    // The colour from its present value to `endValue` over `duration` seconds.
    static engine::Tween DOColor(engine::ArmatureSlot* slot, engine::Color endValue, float duration);
    static engine::Tween DOColor(engine::Armature* armature, engine::Color endValue, float duration);
    // DOColor to the present red, green and blue with alpha `a`.
    static engine::Tween DOFade(engine::ArmatureSlot* slot, float a, float duration);
    static engine::Tween DOFade(engine::Armature* armature, float a, float duration);
};

}  // namespace GameUtils
}  // namespace game
