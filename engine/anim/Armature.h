// Armature components. An Armature plays the named animations of its data on a
// tree of ordinary scene objects: one child object per slot (named after the
// slot, with an ArmatureSlot) posed by the slot's bone, and under it one child
// per display: an ArmatureSpriteFrame for a sprite display, or an object the
// scene provides for an "object" display. The slot shows one display at a time
// (its display index; -1 shows none) by activating that child. Other children
// of a slot object (tap targets, particles...) simply follow the slot.
//
//   auto* arm = go->GetComponentInChildren<engine::Armature>();
//   arm->Play("2work", 1);                                   // once
//   arm->Play("1standby", 0);                                // loops
//   arm->FadeIn("3work", 0.2f, 1);                           // cross-fades in 0.2 s
//   arm->Play("2work", 1, [this] { Next(); });               // runs at the next completion
//   arm->onComplete.AddListener([](const std::string& name) { ... });
//   go->GetComponentInParent<engine::ArmatureSlot>()->displayIndex(-1);
//
// Timing: the animation advances in game time x timeScale. playTimes 0 loops
// for ever, n plays n times, -1 uses the data's playTimes. onLoopComplete fires
// at the end of every play (the last one included), onComplete after the last.
// A name the data does not have logs a warning and completes at the next
// update (whatever the time scale), so a chain of steps never stalls.
//
// Display indexes and colours keyed by an animation are written when the keyed
// value changes (a key is reached, a play restarts, an animation starts), so a
// value set by code holds until the animation next changes it.
//
// Events are collected while the armature advances and delivered after its
// pose is applied; handlers may play other animations (taking effect for the
// next update) or destroy the armature.
//
// Scene fields (Armature): armatureData ({"asset": "Anim/Clock"} for
// Anim/Clock.arm.json), animationName (played at start; default: the data's
// defaultAnimation), playTimes, timeScale, color, sortingLayerName,
// sortingOrder, materials (the first one draws every sprite frame).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ArmatureData.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Reflection.h"
#include "engine/render/Renderable.h"
#include "engine/render/Sprite.h"

namespace engine {

class Armature;
class Material;
class Sprite;

// One slot of an armature: its display index and colour.
class ArmatureSlot : public Behaviour {
public:
    int displayIndex() const { return displayIndex_; }
    // Shows display i (activating its object and hiding the others); -1, or an
    // index the slot does not have (logged), shows none.
    void displayIndex(int index);
    Color color() const { return color_; }
    void color(Color c) { color_ = c; }

    Armature* armature() const { return armature_.get(); }
    const std::string& slotName() const;
    int displayCount() const { return static_cast<int>(displays_.size()); }
    // The object of display i (null when out of range or missing).
    GameObject* display(int i) const;

    static void Describe(TypeInfo<ArmatureSlot>& t);

private:
    friend class Armature;
    void ShowDisplay();

    int displayIndex_ = 0;
    Color color_ = Color::white();
    Ref<Armature> armature_;
    int slotIndex_ = -1;
    std::vector<Ref<GameObject>> displays_;
};

// A sprite display of a slot, drawn at its object's transform, tinted by the
// armature's colour, its slot's colour (when it is one of the slot's own
// displays) and its own colour. Without a sprite it draws a plain rectangle of
// `size` (placeholder art).
class ArmatureSpriteFrame : public Renderer {
public:
    Sprite* sprite() const { return sprite_.get(); }
    void sprite(Sprite* s) { sprite_ = s; }
    Color color() const { return color_; }
    void color(Color c) { color_ = c; }
    Vector2 size;

    Bounds bounds() const override;
    void Submit(const CameraView& view, DrawList& out) override;

    static void Describe(TypeInfo<ArmatureSpriteFrame>& t);

private:
    friend class Armature;
    Armature* FindArmature() const;

    Ref<Sprite> sprite_;
    Color color_ = Color::white();
    Ref<ArmatureSlot> owner_;  // set when it is one of that slot's displays
};

class Armature : public Behaviour {
public:
    Armature();
    ~Armature() override;

    Ref<ArmatureData> armatureData;
    std::string animationName;
    int playTimes = -1;
    float timeScale = 1.0f;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    std::vector<Ref<Material>> materials;

    ArmatureData* data() const { return armatureData.get(); }
    // The names of the data's animations, in order.
    std::vector<std::string> animationNames() const;
    bool HasAnimation(const std::string& name) const;

    // Plays from the start, `playTimes` times (0 loops; -1: the data's count).
    void Play(const std::string& name, int playTimes = -1);
    // The same, and `onComplete` runs once at the armature's next completion.
    void Play(const std::string& name, int playTimes, std::function<void()> onComplete);
    // Plays from the start, blending the bones from the present pose over
    // `fadeInTime` seconds.
    void FadeIn(const std::string& name, float fadeInTime, int playTimes = -1);
    // Holds the present pose; no further events.
    void Stop();
    bool isPlaying() const;
    bool isCompleted() const;
    const std::string& lastAnimationName() const { return lastName_; }
    // Seconds into the current animation (wrapped for loops), and plays done.
    float currentTime() const;
    int completedPlays() const { return play_.loopsDone; }

    Color color() const { return color_; }
    void color(Color c) { color_ = c; }

    // The slot components, in the data's order (draw order).
    const std::vector<Ref<ArmatureSlot>>& slots() const { return slots_; }
    ArmatureSlot* GetSlot(const std::string& name) const;

    // Builds (or adopts) the slot and display objects from the data, again when
    // the data changed or `force` is set.
    void Build(bool force = false);
    // Advances by `delta` seconds of game time (times timeScale), poses the
    // slots and delivers events. Update calls it with the frame's time.
    void Advance(float delta);

    Event<const std::string&> onStart;
    Event<const std::string&> onLoopComplete;
    Event<const std::string&> onComplete;

    static void Describe(TypeInfo<Armature>& t);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    enum class EventType { Start, LoopComplete, Complete };
    struct Pending {
        EventType type;
        std::string name;
    };
    struct SlotMemo {
        int displayKey = -2;
        Color color;
        bool colorSet = false;
    };
    struct Playback {
        const ArmatureAnimationData* animation = nullptr;
        std::string name;
        bool active = false;
        bool missing = false;
        bool completed = false;
        int playTimes = 1;
        int loopsDone = 0;
        double time = 0;
        float fadeTime = 0, fadeElapsed = 0;
        std::vector<anim::LocalTransform> fadeFrom;
        std::vector<SlotMemo> memo;
        long long memoLoop = -1;
    };

    bool upToDate() const;
    void StartPlay(const std::string& name, int playTimes, float fade);
    void ApplyPose();
    void DispatchEvents();

    Color color_ = Color::white();
    Playback play_;
    std::string lastName_;
    std::vector<anim::LocalTransform> bones_;
    std::vector<anim::Affine2D> world_;
    std::vector<Ref<ArmatureSlot>> slots_;
    std::vector<Pending> events_;
    std::vector<std::function<void()>> onceCallbacks_;
    bool built_ = false;
    ObjectId builtId_;
    bool builtAlive_ = false;
    bool startedDefault_ = false;
    std::shared_ptr<bool> alive_;
};

}  // namespace engine
