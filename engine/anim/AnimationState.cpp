/*
 * Advances animation entries on their tracks, collects events from their progress and writes the
 * resulting pose into a skeleton. Update moves each playing entry's clock and hands over to the
 * queued entry once its trigger time is reached. Apply samples the current entries into bones and
 * slots, and DispatchEvents delivers what SetAnimation, ClearTrack and Update pushed to events_.
 * Track, queue and pending events share ownership of an entry, so one that has left its track
 * lives on until its End is delivered. Track changes bump changes_, from which DispatchEvents
 * tells its caller that the pose is out of date.
 */
#include "engine/anim/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Skeleton.h"
#include "engine/core/Debug.h"

namespace engine {

namespace {
// Times are kept in double; this much is "reached" (float frame sums such as
// 60 x (1/60 f) land a hair either side of a whole second).
constexpr double kEps = 1e-6;
}  // namespace

AnimationState::AnimationState() : alive_(std::make_shared<bool>(true)) {}
AnimationState::AnimationState(const SkeletonData* data) : data_(data), alive_(std::make_shared<bool>(true)) {}
// A DispatchEvents call still on the stack holds the same flag and learns from it that the members
// are gone.
AnimationState::~AnimationState() { *alive_ = false; }

bool TrackEntry::isComplete() const { return completions_ > 0 || time_ + kEps >= duration(); }

// The tolerance is added after the division, so it is a fraction of a loop: with d = 2 and time_ =
// 3.9999999 the quotient 1.99999995 counts as loop 2.
long long TrackEntry::loopIndex() const {
    double d = duration();
    if (!loop || d <= 0) return 0;
    return static_cast<long long>(std::floor(time_ / d + kEps));
}

float TrackEntry::animationTime() const {
    float d = duration();
    if (d <= 0) return 0;
    if (loop) {
        double t = std::fmod(time_, static_cast<double>(d));
        return static_cast<float>(t + kEps >= d ? 0.0 : t);  // a hair short of a loop end is the next loop's start
    }
    // Past the end, a non-looping entry holds its last pose.
    return static_cast<float>(std::min(time_, static_cast<double>(d)));
}

void AnimationState::data(const SkeletonData* d) {
    data_ = d;
    tracks_.clear();
    events_.clear();
    ++changes_;
}

// Negative indices fall on track 0, and index 3 on an empty state creates tracks 0 to 3. Growing
// may move the tracks, so a Track& does not outlive a later call with a higher index.
AnimationState::Track& AnimationState::TrackAt(int index) {
    if (index < 0) index = 0;
    if (index >= static_cast<int>(tracks_.size())) tracks_.resize(index + 1);
    return tracks_[index];
}

std::shared_ptr<TrackEntry> AnimationState::NewEntry(int track, const std::string& name, bool loop) {
    auto e = std::make_shared<TrackEntry>();
    e->name_ = name;
    e->track_ = track < 0 ? 0 : track;
    e->loop = loop;
    e->animation_ = data_ ? data_->FindAnimation(name) : nullptr;
    if (!e->animation_)
        Debug::LogWarning("Skeleton " + (ownerName.empty() ? std::string("?") : ownerName) + ": no animation named \"" +
                          name + "\"; it completes at once");
    return e;
}

void AnimationState::EndEntry(const std::shared_ptr<TrackEntry>& e) {
    // A null entry is accepted, so callers can pass an empty track's current; ended_ limits End to
    // once per entry.
    if (!e || e->ended_) return;
    e->ended_ = true;
    events_.push_back({EventType::End, e});
}

void AnimationState::SetTrigger(const TrackEntry& previous, TrackEntry& next) {
    double d = previous.duration();
    double end = d;
    // A looping predecessor ends with its running loop: with d = 2 and time_ = 5 that is (2 + 1) x
    // 2 = 6, so a delay of -0.5 gives trigger 5.5.
    if (previous.loop && d > 0) end = (std::floor(previous.time_ / d + kEps) + 1.0) * d;
    next.trigger_ = end + next.delay_;
    next.triggerSet_ = true;
}

TrackEntry* AnimationState::SetAnimation(int trackIndex, const std::string& animationName, bool loop) {
    Track& t = TrackAt(trackIndex);
    EndEntry(t.current);
    t.queue.clear();
    t.idle = 0;
    t.current = NewEntry(trackIndex, animationName, loop);
    // Start is only queued here, so the caller can still subscribe to the returned entry before it
    // is delivered.
    events_.push_back({EventType::Start, t.current});
    ++changes_;
    return t.current.get();
}

TrackEntry* AnimationState::AddAnimation(int trackIndex, const std::string& animationName, bool loop, float delay) {
    Track& t = TrackAt(trackIndex);
    auto e = NewEntry(trackIndex, animationName, loop);
    e->delay_ = delay;
    if (!t.current && t.queue.empty()) t.idle = 0;
    // A trigger is measured on the predecessor's clock. Entries further back in the queue get
    // theirs when the one before them becomes current.
    if (t.current && t.queue.empty()) SetTrigger(*t.current, *e);
    t.queue.push_back(e);
    ++changes_;
    return e.get();
}

void AnimationState::ClearTracks() {
    for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) ClearTrack(i);
}

void AnimationState::ClearTrack(int trackIndex) {
    if (trackIndex < 0 || trackIndex >= static_cast<int>(tracks_.size())) return;
    Track& t = tracks_[trackIndex];
    EndEntry(t.current);
    t.current.reset();
    // Waiting entries go without an End event, since they never started.
    t.queue.clear();
    t.idle = 0;
    ++changes_;
}

TrackEntry* AnimationState::GetCurrent(int trackIndex) const {
    if (trackIndex < 0 || trackIndex >= static_cast<int>(tracks_.size())) return nullptr;
    return tracks_[trackIndex].current.get();
}

void AnimationState::Update(float delta) {
    if (delta < 0) delta = 0;
    for (auto& t : tracks_) {
        // Time never runs backwards, whatever the scales say.
        double stateDelta = std::max(0.0, static_cast<double>(delta) * timeScale);
        // A queue on an empty track starts after its first entry's delay.
        if (!t.current && !t.queue.empty()) {
            auto& first = t.queue.front();
            // The wait runs at the waiting entry's own time scale, so a scale of 0 holds it back.
            t.idle += std::max(0.0, stateDelta * first->timeScale);
            if (t.idle + kEps >= first->delay_) {
                // first refers to the queue's own element, so it must be copied before pop_front
                // destroys it.
                t.current = first;
                t.queue.pop_front();
                t.current->time_ = 0;
                t.idle = 0;
                events_.push_back({EventType::Start, t.current});
                if (!t.queue.empty()) SetTrigger(*t.current, *t.queue.front());
            }
            continue;
        }
        if (!t.current) continue;

        TrackEntry& e = *t.current;
        double d = std::max(0.0, stateDelta * e.timeScale);
        double old = e.time_;
        e.time_ = old + d;
        double dur = e.duration();
        if (dur <= 0) {
            // Without this check an entry of no duration would raise Complete at every update.
            if (e.completions_ == 0) {
                ++e.completions_;
                events_.push_back({EventType::Complete, t.current});
            }
        } else if (e.loop) {
            // Counts the loop ends passed in this step: with dur = 1, going from 0.9 to 3.1 gives
            // 3 - 0 = 3 completions.
            long long crossed = static_cast<long long>(std::floor(e.time_ / dur + kEps)) -
                                static_cast<long long>(std::floor(old / dur + kEps));
            for (long long i = 0; i < crossed && i < 100; ++i) {
                ++e.completions_;
                events_.push_back({EventType::Complete, t.current});
            }
        } else if (old + kEps < dur && e.time_ + kEps >= dur) {
            // Reached only by the update that crosses the end; time_ keeps growing afterwards, but
            // old is then already past dur.
            ++e.completions_;
            events_.push_back({EventType::Complete, t.current});
        }

        if (!t.queue.empty()) {
            auto next = t.queue.front();
            if (!next->triggerSet_) SetTrigger(e, *next);
            if (e.time_ + kEps >= next->trigger_) {
                // The time past the trigger carries over: trigger 2.0 and time 2.03 start the next
                // entry at 0.03. The cap at d matters when the trigger lies far back, as for an
                // entry queued long after its predecessor ended; it then skips no more than this
                // step.
                double overshoot = std::clamp(e.time_ - next->trigger_, 0.0, d);
                EndEntry(t.current);
                t.queue.pop_front();
                t.current = next;
                next->time_ = overshoot;
                events_.push_back({EventType::Start, next});
                // Needs next->time_ to be set already, because a looping entry's trigger depends
                // on its running loop.
                if (!t.queue.empty()) SetTrigger(*next, *t.queue.front());
            }
        }
    }
}

void AnimationState::Apply(Skeleton& skeleton) {
    // Only bones are reset; slots keep their values, which is what lets the memo below skip
    // unchanged writes.
    skeleton.SetBonesToSetupPose();
    auto& bones = skeleton.bones();
    auto& slots = skeleton.slots();
    for (auto& t : tracks_) {
        if (!t.current || !t.current->animation_) continue;
        TrackEntry& e = *t.current;
        const SkeletonAnimationData& a = *e.animation_;
        float time = e.animationTime();
        for (auto& bt : a.bones) {
            if (bt.bone < 0 || bt.bone >= static_cast<int>(bones.size())) continue;
            anim::PoseBone(bt, time, bones[bt.bone].local);
        }
        // Slots: write only what changed since this entry's last Apply.
        if (e.memo_.size() != a.slots.size()) e.memo_.assign(a.slots.size(), {});
        long long loopIndex = e.loopIndex();
        // memoLoop_ starts at -1, so an entry's first Apply counts as a restart and writes every
        // keyed slot that exists.
        bool restart = loopIndex != e.memoLoop_;
        e.memoLoop_ = loopIndex;
        for (size_t i = 0; i < a.slots.size(); ++i) {
            const SlotTimeline& st = a.slots[i];
            if (st.slot < 0 || st.slot >= static_cast<int>(slots.size())) continue;
            SkeletonSlot& slot = slots[st.slot];
            TrackEntry::SlotMemo& m = e.memo_[i];
            if (!st.attachment.empty()) {
                int k = anim::KeyIndexAt(st.attachment, time);
                if (restart || k != m.attachmentKey) {
                    m.attachmentKey = k;
                    // A negative key index falls back to the slot's setup attachment; an empty
                    // name clears the slot.
                    const std::string& name = k < 0 ? slot.data().attachment : st.attachment[k].value;
                    slot.attachment(name.empty() ? nullptr : skeleton.GetAttachment(st.slot, name));
                }
            }
            if (!st.color.empty()) {
                Color c = anim::Sample(st.color, time);
                if (restart || !m.colorSet || c != m.color) {
                    m.color = c;
                    m.colorSet = true;
                    slot.color = c;
                }
            }
        }
    }
    // World transforms come last, once all tracks have written their local bone values.
    skeleton.UpdateWorldTransform();
}

bool AnimationState::DispatchEvents() {
    uint64_t before = changes_;
    // This local copy keeps the flag readable after a handler has destroyed the state.
    std::shared_ptr<bool> alive = alive_;
    // Handlers may add events (a Complete handler that sets a new animation adds
    // End and Start); those are delivered in the same pass.
    size_t i = 0;
    for (; i < events_.size() && i < 10000; ++i) {
        // Copied because a handler may grow events_ and move its elements; the copy also keeps the
        // entry alive while its handlers run.
        PendingEvent ev = events_[i];
        TrackEntry* e = ev.entry.get();
        Event<TrackEntry*>& own = ev.type == EventType::Start ? e->Start : ev.type == EventType::Complete ? e->Complete : e->End;
        Event<TrackEntry*>& all = ev.type == EventType::Start ? Start : ev.type == EventType::Complete ? Complete : End;
        own.Invoke(e);
        if (!*alive) return true;  // a handler destroyed this state's owner
        all.Invoke(e);
        if (!*alive) return true;
    }
    if (i < events_.size()) Debug::LogError("Skeleton " + ownerName + ": animation events keep re-raising; dropped the rest");
    events_.clear();
    return changes_ != before;
}

}  // namespace engine
