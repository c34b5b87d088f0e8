// AnimationState: the tracks of one skeleton. Each track plays one animation at
// a time (looped or once) and may hold a queue of animations that follow it.
//
// Timing: a track's time grows by delta x state timeScale x entry timeScale.
// Complete fires when an entry's time reaches its duration, and for a looping
// entry at every multiple of it. An animation queued with AddAnimation starts
// `delay` seconds after the end of the entry before it (for a looping entry,
// after the end of the loop that is running when it becomes next; a negative
// delay starts it earlier). A name the data does not have logs a warning and
// gives an entry of no duration, which completes at the next update (whatever
// the time scale), so a chain of steps never stalls on bad content.
//
// Posing: bones are posed from the setup pose and the current entries at every
// Apply. Slot attachments and colours are written only when an animation's
// keyed value changes (a key is reached, a loop restarts, an entry starts), so
// an attachment or colour set by code holds until the animation next changes it.
//
// Events (Start, Complete, End) are collected while the tracks advance and are
// delivered after the update; their handlers may set, queue or clear animations,
// which take effect for the next update (never in the middle of one).
//
// A TrackEntry* stays valid while its entry is queued or playing, and inside the
// handlers of its own End event; keep no pointer past that.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/SkeletonData.h"
#include "engine/core/Event.h"

namespace engine {

class Skeleton;

class TrackEntry {
public:
    const std::string& animationName() const { return name_; }
    // Null for a name the data does not have.
    const SkeletonAnimationData* animation() const { return animation_; }
    float duration() const { return animation_ ? animation_->duration : 0.0f; }
    int trackIndex() const { return track_; }
    bool loop = false;
    float timeScale = 1.0f;
    float delay() const { return delay_; }
    // Seconds since the entry started (not wrapped for loops).
    float trackTime() const { return static_cast<float>(time_); }
    // The time within the animation that is shown.
    float animationTime() const;
    bool isComplete() const;
    // Number of completions so far.
    int completions() const { return completions_; }

    Event<TrackEntry*> Start;
    Event<TrackEntry*> Complete;
    Event<TrackEntry*> End;

private:
    friend class AnimationState;
    long long loopIndex() const;

    std::string name_;
    const SkeletonAnimationData* animation_ = nullptr;
    int track_ = 0;
    float delay_ = 0;
    double time_ = 0;
    double trigger_ = 0;      // when queued: the predecessor's time at which this starts
    bool triggerSet_ = false;
    int completions_ = 0;
    bool ended_ = false;
    // What Apply last wrote per slot timeline (see "Posing" above).
    struct SlotMemo {
        int attachmentKey = -2;
        Color color;
        bool colorSet = false;
    };
    std::vector<SlotMemo> memo_;
    long long memoLoop_ = -1;
};

class AnimationState {
public:
    AnimationState();
    explicit AnimationState(const SkeletonData* data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const SkeletonData* data() const { return data_; }
    // Replaces the data (clearing every track without events).
    void data(const SkeletonData* d);

    // Plays an animation on a track at once, replacing what plays there and
    // dropping its queue.
    TrackEntry* SetAnimation(int trackIndex, const std::string& animationName, bool loop);
    // Queues an animation after the last one of the track (see the top of the file).
    TrackEntry* AddAnimation(int trackIndex, const std::string& animationName, bool loop, float delay);
    void ClearTracks();
    void ClearTrack(int trackIndex);
    // The entry playing on a track (null when none).
    TrackEntry* GetCurrent(int trackIndex) const;
    int trackCount() const { return static_cast<int>(tracks_.size()); }

    float timeScale = 1.0f;

    // Advances the tracks by delta seconds; events wait for DispatchEvents.
    void Update(float delta);
    // Poses the skeleton from the current entries.
    void Apply(Skeleton& skeleton);
    // Delivers the collected events; handlers may change the tracks. Returns
    // true when the tracks changed meanwhile (the pose should be applied again).
    // Stops at once when a handler destroys this state.
    bool DispatchEvents();
    size_t pendingEvents() const { return events_.size(); }

    // Raised for the entries of every track, after the entry's own event.
    Event<TrackEntry*> Start;
    Event<TrackEntry*> Complete;
    Event<TrackEntry*> End;

    // Label used in warnings (the owning object's name).
    std::string ownerName;

private:
    struct Track {
        std::shared_ptr<TrackEntry> current;
        std::deque<std::shared_ptr<TrackEntry>> queue;
        double idle = 0;  // time the track has been empty (for a queue on an empty track)
    };
    enum class EventType { Start, Complete, End };
    struct PendingEvent {
        EventType type;
        std::shared_ptr<TrackEntry> entry;
    };

    std::shared_ptr<TrackEntry> NewEntry(int track, const std::string& name, bool loop);
    Track& TrackAt(int index);
    void EndEntry(const std::shared_ptr<TrackEntry>& e);
    static void SetTrigger(const TrackEntry& previous, TrackEntry& next);

    const SkeletonData* data_ = nullptr;
    std::vector<Track> tracks_;
    std::vector<PendingEvent> events_;
    uint64_t changes_ = 0;
    std::shared_ptr<bool> alive_;
};

}  // namespace engine
