/*
 * Builds slot and display objects from armature data, animates them by posing bones, and draws
 * sprite displays as quads. Build adopts or creates the child objects and resets playback. Play,
 * FadeIn and the start animation all go through StartPlay, which fills play_. Advance then moves
 * the clock, lets ApplyPose write bones, slots and transforms, and runs DispatchEvents last,
 * because handlers may play again or destroy the armature. bones_, world_ and slots_ match the
 * data by index, so Build has to run before they are used and again when the data reference
 * changes.
 */
#include "engine/anim/Armature.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimDraw.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Project.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// Times are kept in double; this much counts as "reached" (float frame sums
// such as 60 x (1/60 f) land a hair either side of a whole second).
constexpr double kEps = 1e-6;

// A direct child of `parent` with that name (not a path: slot names may hold '/').
GameObject* DirectChild(Transform* parent, const std::string& name) {
    // The first match wins, so children that share a name resolve to one object.
    for (Transform* c : parent->children())
        if (c->gameObject() && c->gameObject()->name() == name) return c->gameObject();
    return nullptr;
}

GameObject* MakeChild(Transform* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name);
    // The parent must belong to a game object, since its layer is read without a check.
    go->layer(parent->gameObject()->layer());
    go->transform()->SetParent(parent, false);
    return go;
}

float LerpAngle(float a, float b, float t) {
    // Turns the short way round: from 350 to 10 the difference is -340, which becomes 20, so t =
    // 0.5 gives 360. The result is not wrapped back into a single turn.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return a + d * t;
}

const std::string& EmptyString() {
    // Static, so that slotName can hand out a reference that stays valid.
    static const std::string s;
    return s;
}
}  // namespace

// ---------------------------------------------------------------- ArmatureSlot

void ArmatureSlot::Describe(TypeInfo<ArmatureSlot>& t) {
    // The armature link, slot index and display list are not described; Build fills them in again.
    t.Field("displayIndex", &ArmatureSlot::displayIndex_).Field("color", &ArmatureSlot::color_);
}

const std::string& ArmatureSlot::slotName() const {
    Armature* a = armature_.get();
    // Falls back to the object's name while the slot is not linked to an armature with matching
    // data. Build finds and creates slot objects by the data's slot name.
    if (a && a->data() && slotIndex_ >= 0 && slotIndex_ < static_cast<int>(a->data()->slots().size()))
        return a->data()->slots()[slotIndex_].name;
    return gameObject() ? gameObject()->name() : EmptyString();
}

GameObject* ArmatureSlot::display(int i) const {
    // Null stands both for an index out of range and for a display whose object does not exist.
    if (i < 0 || i >= static_cast<int>(displays_.size())) return nullptr;
    return displays_[i].get();
}

void ArmatureSlot::displayIndex(int index) {
    // Every negative index becomes -1, which matches no display and hides them all. An index that
    // is too high is kept as given and also shows none.
    displayIndex_ = index < 0 ? -1 : index;
    if (displayIndex_ >= static_cast<int>(displays_.size()) && armature_)
        Debug::LogWarning("Armature " + armature_->gameObject()->name() + ": slot " + slotName() + " has no display " +
                          std::to_string(displayIndex_) + "; it shows none");
    ShowDisplay();
}

void ArmatureSlot::ShowDisplay() {
    for (int i = 0; i < static_cast<int>(displays_.size()); ++i) {
        GameObject* g = displays_[i].get();
        if (!g) continue;
        bool on = i == displayIndex_;
        // SetActive is called only on a real change, as this runs whenever a keyed display is
        // written.
        if (g->activeSelf() != on) g->SetActive(on);
    }
}

// ---------------------------------------------------------------- ArmatureSpriteFrame

void ArmatureSpriteFrame::Describe(TypeInfo<ArmatureSpriteFrame>& t) {
    t.Field("sprite", &ArmatureSpriteFrame::sprite_)
        .Field("color", &ArmatureSpriteFrame::color_)
        .Field("size", &ArmatureSpriteFrame::size);
}

Armature* ArmatureSpriteFrame::FindArmature() const {
    // The link set by Build comes first; the search through the parents serves a frame that has no
    // linked slot.
    if (ArmatureSlot* s = owner_.get())
        if (Armature* a = s->armature()) return a;
    return gameObject() ? gameObject()->GetComponentInParent<Armature>() : nullptr;
}

Bounds ArmatureSpriteFrame::bounds() const {
    Transform* t = transform();
    if (!t) return {};
    AttachmentQuad q;
    // With nothing to draw, the bounds shrink to a point at the object's position.
    if (!MakeAttachmentQuad(sprite_.get(), size.x, size.y, q)) return Bounds(t->position(), Vector3::zero());
    const Matrix4x4& m = t->localToWorldMatrix();
    Vector3 lo = m.MultiplyPoint3x4(Vector3(q.corners[0].x, q.corners[0].y, 0)), hi = lo;
    // All four corners are needed because rotation can make any of them the extreme one: a 1 x 1
    // quad turned by 45 degrees needs a box about 1.41 wide.
    for (int i = 1; i < 4; ++i) {
        Vector3 p = m.MultiplyPoint3x4(Vector3(q.corners[i].x, q.corners[i].y, 0));
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    return Bounds((lo + hi) * 0.5f, hi - lo);
}

void ArmatureSpriteFrame::Submit(const CameraView&, DrawList& out) {
    Transform* t = transform();
    if (!t) return;
    AttachmentQuad q;
    if (!MakeAttachmentQuad(sprite_.get(), size.x, size.y, q)) return;
    DrawItem item = MakeItem();
    Color tint = color_;
    if (Armature* a = FindArmature()) {
        // The frames of one armature share its sort key and sort point, so they
        // draw in the order they were made: the slots' order.
        item.sortingLayer = SortingLayer::GetLayerValueFromName(a->sortingLayerName);
        item.sortingOrder = a->sortingOrder;
        item.sortPoint = a->transform()->position();
        // The frame's own material wins; the armature's first one is only a fallback.
        if (!item.material && !a->materials.empty()) item.material = a->materials.front().get();
        tint = tint * a->color();
    }
    // The final tint is the product of the frame, armature and slot colours, so fading the
    // armature fades its frames without touching their own colours.
    if (ArmatureSlot* s = owner_.get()) tint = tint * s->color();
    item.texture = q.texture;
    DrawVertex* v = out.AddQuad(item);
    const Matrix4x4& m = t->localToWorldMatrix();
    const Color32 c(tint);
    for (int i = 0; i < 4; ++i) {
        v[i].position = m.MultiplyPoint3x4(Vector3(q.corners[i].x, q.corners[i].y, 0));
        v[i].uv = q.uvs[i];
        v[i].color = c;
    }
}

// ---------------------------------------------------------------- Armature

Armature::Armature() : alive_(std::make_shared<bool>(true)) {}

// Tells a DispatchEvents call still on the stack that it must not touch the members any more.
Armature::~Armature() { *alive_ = false; }

void Armature::Describe(TypeInfo<Armature>& t) {
    t.Field("armatureData", &Armature::armatureData)
        .Field("animationName", &Armature::animationName)
        .Field("playTimes", &Armature::playTimes)
        .Field("timeScale", &Armature::timeScale)
        .Field("sortingLayerName", &Armature::sortingLayerName)
        .Field("sortingOrder", &Armature::sortingOrder)
        .Field("materials", &Armature::materials)
        .Property("color", &Armature::color, &Armature::color);
}

std::vector<std::string> Armature::animationNames() const {
    std::vector<std::string> out;
    if (ArmatureData* d = data())
        for (auto& a : d->animations()) out.push_back(a.name);
    return out;
}

bool Armature::HasAnimation(const std::string& name) const {
    ArmatureData* d = data();
    return d && d->FindAnimation(name);
}

ArmatureSlot* Armature::GetSlot(const std::string& name) const {
    ArmatureData* d = data();
    if (!d) return nullptr;
    // Both sizes are checked because slots_ belongs to the data last built, while the reference
    // may already point to other data.
    for (size_t i = 0; i < slots_.size() && i < d->slots().size(); ++i)
        if (d->slots()[i].name == name) return slots_[i].get();
    return nullptr;
}

bool Armature::upToDate() const {
    // Compares the id and also whether the reference resolves, so data that appears or vanishes
    // under the same id causes a rebuild too.
    return built_ && armatureData.id() == builtId_ && (armatureData.get() != nullptr) == builtAlive_;
}

void Armature::Build(bool force) {
    if (!force && upToDate()) return;
    ArmatureData* d = armatureData.get();
    // Recorded even when there is no data, otherwise each Advance would build again until some
    // arrived.
    built_ = true;
    builtId_ = armatureData.id();
    builtAlive_ = d != nullptr;
    // Playback points into the data it was started with.
    play_ = Playback();
    events_.clear();
    for (auto& s : slots_)
        if (ArmatureSlot* slot = s.get()) {
            // Unlinks the old slots first, so one that the new data does not name stops referring
            // to this armature. Its object is left in the scene.
            slot->armature_.reset();
            slot->displays_.clear();
        }
    slots_.clear();
    bones_.clear();
    world_.clear();
    if (!d || !gameObject()) return;

    for (auto& b : d->bones()) bones_.push_back(b.setup);
    world_.resize(bones_.size());
    const std::string& owner = gameObject()->name();
    Transform* root = transform();
    for (auto& sd : d->slots()) {
        // Adopt what exists (a copy of a built armature, scene-authored children).
        GameObject* slotGo = DirectChild(root, sd.name);
        bool fresh = slotGo == nullptr;
        if (fresh) slotGo = MakeChild(root, sd.name);
        ArmatureSlot* slot = slotGo->GetComponent<ArmatureSlot>();
        if (!slot) {
            slot = slotGo->AddComponent<ArmatureSlot>();
            // An existing object without the slot component counts as fresh as well. Only fresh
            // slots take the data's display index and colour; adopted ones keep what they have.
            fresh = true;
        }
        if (fresh) {
            slot->displayIndex_ = sd.displayIndex;
            slot->color_ = sd.color;
        }
        slot->armature_ = this;
        slot->slotIndex_ = sd.index;
        for (auto& dd : sd.displays) {
            GameObject* disp = DirectChild(slotGo->transform(), dd.name);
            if (dd.kind == ArmatureDisplayData::Kind::Object) {
                if (!disp) Debug::LogWarning("Armature " + owner + ": slot " + sd.name + " has no child object " + dd.name);
                // Object displays are not created here. A missing one is still pushed as null, so
                // that later displays keep the position their index refers to.
                slot->displays_.push_back(disp);
                continue;
            }
            if (!disp) {
                disp = MakeChild(slotGo->transform(), dd.name);
                // The offset is applied only to a display made here; an adopted child keeps its
                // placement.
                disp->transform()->localPosition(Vector3(dd.offset.x, dd.offset.y, 0));
                disp->transform()->localEulerAngles(Vector3(0, 0, dd.offset.rotation));
                disp->transform()->localScale(Vector3(dd.offset.scaleX, dd.offset.scaleY, 1));
            }
            ArmatureSpriteFrame* frame = disp->GetComponent<ArmatureSpriteFrame>();
            if (!frame) {
                frame = disp->AddComponent<ArmatureSpriteFrame>();
                frame->sprite_ = dd.sprite;
                frame->color_ = dd.color;
                frame->size = {dd.width, dd.height};
            }
            // Linked for adopted frames too, since Submit reads the slot's colour through this.
            frame->owner_ = slot;
            slot->displays_.push_back(disp);
        }
        // Has to follow the loop above, because the index counts positions in the finished list.
        slot->ShowDisplay();
        slots_.push_back(slot);
    }
    // Places the slots at their bones now, without waiting for the first Advance.
    ApplyPose();
}

void Armature::Awake() { Build(); }

void Armature::Start() {
    // StartPlay sets the same flag, so an animation played before Start is not replaced by the
    // default, even if it has been stopped since.
    if (startedDefault_) return;
    startedDefault_ = true;
    if (play_.active || !data()) return;
    std::string name = animationName.empty() ? data()->defaultAnimation() : animationName;
    if (!name.empty()) Play(name, playTimes);
}

void Armature::Update() { Advance(Time::deltaTime()); }

void Armature::Play(const std::string& name, int times) { StartPlay(name, times, 0.0f); }

void Armature::Play(const std::string& name, int times, std::function<void()> onCompleteOnce) {
    // The callback is not tied to this name: it runs with the next Complete that is delivered, and
    // an endless play does not raise one.
    if (onCompleteOnce) onceCallbacks_.push_back(std::move(onCompleteOnce));
    StartPlay(name, times, 0.0f);
}

void Armature::FadeIn(const std::string& name, float fadeInTime, int times) {
    StartPlay(name, times, std::max(0.0f, fadeInTime));
}

void Armature::StartPlay(const std::string& name, int times, float fade) {
    // Must come before play_ is filled, since a rebuild resets playback and drops pending events.
    Build();
    startedDefault_ = true;  // an explicit play replaces the start animation
    ArmatureData* d = data();
    const ArmatureAnimationData* a = d ? d->FindAnimation(name) : nullptr;
    if (!a)
        Debug::LogWarning("Armature " + (gameObject() ? gameObject()->name() : name) + ": no animation named \"" +
                          name + "\"; it completes at once");
    Playback p;
    p.animation = a;
    p.name = name;
    p.active = true;
    p.missing = a == nullptr;
    // A negative count takes the animation's own playTimes, or 1 for a missing animation. A count
    // of 0 loops without end, as Advance completes only counts above 0.
    p.playTimes = times < 0 ? (a ? a->playTimes : 1) : times;
    if (a && fade > 0) {
        p.fadeTime = fade;
        // Fades from the bones as last posed, so a fade begun in the middle of another continues
        // from the blended pose.
        p.fadeFrom = bones_;
    }
    play_ = std::move(p);
    lastName_ = name;
    // A missing animation raises no Start; its only event is the Complete that Advance adds.
    if (a) events_.push_back({EventType::Start, name});
    ApplyPose();
}

// The animation and its time stay, so later updates hold the current pose. No Complete is raised,
// and waiting callbacks stay registered.
void Armature::Stop() { play_.active = false; }

bool Armature::isPlaying() const { return play_.active && !play_.completed; }

bool Armature::isCompleted() const { return play_.completed; }

float Armature::currentTime() const {
    if (!play_.animation) return 0;
    double dur = play_.animation->duration;
    // After completion the time stands at dur x playTimes, for example 2 x 3 = 6. Clamping gives
    // 2, the last pose, where fmod would give 0 and jump back to the first.
    if (play_.completed || dur <= 0) return static_cast<float>(std::min(play_.time, dur));
    double t = std::fmod(play_.time, dur);
    return static_cast<float>(t + kEps >= dur ? 0.0 : t);  // a hair short of a loop end is the next loop's start
}

void Armature::Advance(float delta) {
    Build();
    if (play_.active && !play_.completed) {
        Playback& p = play_;
        double dur = p.animation ? p.animation->duration : 0.0;
        if (p.missing || dur <= 0) {
            // Nothing to play: the whole count ends at once.
            p.completed = true;
            // An endless count of 0 ends here as well and is reported as one loop.
            p.loopsDone = std::max(1, p.playTimes);
            if (!p.missing) events_.push_back({EventType::LoopComplete, p.name});
            events_.push_back({EventType::Complete, p.name});
        } else {
            double d = std::max(0.0, static_cast<double>(delta) * timeScale);
            // The fade runs on scaled time, so timeScale slows or stops it together with the
            // animation.
            p.fadeElapsed += static_cast<float>(d);
            double old = p.time;
            p.time = old + d;
            // Counts loop ends passed in this step: with dur = 0.5, going from 0.4 to 1.1 gives 2
            // - 0 = 2. The tolerance lets a time a hair short of a loop end count as reached.
            long long crossed = static_cast<long long>(std::floor(p.time / dur + kEps)) -
                                static_cast<long long>(std::floor(old / dur + kEps));
            for (long long i = 0; i < crossed && i < 1000; ++i) {
                ++p.loopsDone;
                events_.push_back({EventType::LoopComplete, p.name});
                if (p.playTimes > 0 && p.loopsDone >= p.playTimes) {
                    p.completed = true;
                    // Drops the time beyond the last loop: with dur = 0.5 and two plays, a step
                    // that lands on 1.03 is set back to 1.0.
                    p.time = dur * p.playTimes;
                    events_.push_back({EventType::Complete, p.name});
                    break;
                }
            }
        }
    }
    ApplyPose();
    // Nothing may follow this call, since a handler may have destroyed the armature.
    DispatchEvents();
}

void Armature::ApplyPose() {
    ArmatureData* d = data();
    // bones_ comes from the last Build; if the data now has another bone count, posing waits for
    // the rebuild.
    if (!d || bones_.size() != d->bones().size()) return;
    // Starts from the setup pose each time, so bones without a timeline return to it and nothing
    // builds up between frames.
    for (size_t i = 0; i < bones_.size(); ++i) bones_[i] = d->bones()[i].setup;
    const ArmatureAnimationData* a = play_.animation;
    if (a) {
        float time = currentTime();
        for (auto& bt : a->bones) {
            if (bt.bone < 0 || bt.bone >= static_cast<int>(bones_.size())) continue;
            anim::PoseBone(bt, time, bones_[bt.bone]);
        }
        if (play_.fadeTime > 0 && play_.fadeElapsed < play_.fadeTime && play_.fadeFrom.size() == bones_.size()) {
            // With fadeTime 0.2 and 0.05 elapsed, w is 0.25: a quarter new pose, three quarters
            // old. Only bones blend; slot displays and colours switch at once.
            float w = Mathf::Clamp01(play_.fadeElapsed / play_.fadeTime);
            for (size_t i = 0; i < bones_.size(); ++i) {
                const auto& f = play_.fadeFrom[i];
                auto& b = bones_[i];
                b.x = anim::LerpValue(f.x, b.x, w);
                b.y = anim::LerpValue(f.y, b.y, w);
                b.rotation = LerpAngle(f.rotation, b.rotation, w);
                b.scaleX = anim::LerpValue(f.scaleX, b.scaleX, w);
                b.scaleY = anim::LerpValue(f.scaleY, b.scaleY, w);
            }
        }
        // Slots: write only what changed since the last pose of this play.
        if (play_.memo.size() != a->slots.size()) play_.memo.assign(a->slots.size(), {});
        long long loop = 0;
        if (!play_.completed && a->duration > 0)
            loop = static_cast<long long>(std::floor(play_.time / a->duration + kEps));
        else if (play_.completed)
            loop = play_.memoLoop;  // holding the last pose is no restart
        // True when a new loop begins, which writes the keyed slots again even if their key is the
        // same and so replaces values set by code.
        bool restart = loop != play_.memoLoop;
        play_.memoLoop = loop;
        for (size_t i = 0; i < a->slots.size(); ++i) {
            const ArmatureSlotTimeline& st = a->slots[i];
            if (st.slot < 0 || st.slot >= static_cast<int>(slots_.size())) continue;
            ArmatureSlot* slot = slots_[st.slot].get();
            if (!slot) continue;
            SlotMemo& m = play_.memo[i];
            if (!st.displayIndex.empty()) {
                int k = anim::KeyIndexAt(st.displayIndex, time);
                if (restart || k != m.displayKey) {
                    m.displayKey = k;
                    // A negative key index selects the slot's default display from the data.
                    slot->displayIndex(k < 0 ? d->slots()[st.slot].displayIndex : st.displayIndex[k].value);
                }
            }
            if (!st.color.empty()) {
                Color c = anim::Sample(st.color, time);
                // Compares the sampled colour with the last one written, not with the slot's, so a
                // colour set by code holds until the animation's value changes.
                if (restart || !m.colorSet || c != m.color) {
                    m.color = c;
                    m.colorSet = true;
                    slot->color(c);
                }
            }
        }
    }
    // Bones to armature space, then each slot object takes its bone's placement.
    for (size_t i = 0; i < bones_.size(); ++i) {
        anim::Affine2D local = bones_[i].ToAffine();
        int parent = d->bones()[i].parent;
        // world_[parent] must already hold this frame's value, so only a parent with a lower index
        // is used; a bone with any other is treated as a root.
        world_[i] = parent >= 0 && parent < static_cast<int>(i) ? world_[parent] * local : local;
    }
    for (size_t i = 0; i < slots_.size() && i < d->slots().size(); ++i) {
        ArmatureSlot* slot = slots_[i].get();
        if (!slot) continue;
        int b = d->slots()[i].bone;
        if (b < 0 || b >= static_cast<int>(world_.size())) continue;
        const anim::Affine2D& w = world_[b];
        Transform* t = slot->transform();
        // The bones are flat, so the slot object keeps its own depth.
        float z = t->localPosition().z;
        // world_ is in armature space and Build takes slot objects from the armature's direct
        // children, so the placement goes in as local values.
        t->localPosition(Vector3(w.tx, w.ty, z));
        t->localEulerAngles(Vector3(0, 0, w.rotationDeg()));
        t->localScale(Vector3(w.scaleX(), w.scaleY(), 1));
    }
}

void Armature::DispatchEvents() {
    std::shared_ptr<bool> alive = alive_;
    // Handlers may play again, which queues more events: delivered in this pass.
    size_t i = 0;
    for (; i < events_.size() && i < 10000; ++i) {
        // Copied because a handler that plays again may grow events_ and move its elements.
        Pending ev = events_[i];
        switch (ev.type) {
            case EventType::Start:
                onStart.Invoke(ev.name);
                break;
            case EventType::LoopComplete:
                onLoopComplete.Invoke(ev.name);
                break;
            case EventType::Complete: {
                // Taken out before any handler runs, so a callback registered by one of them waits
                // for the next Complete instead of running in this round.
                auto once = std::move(onceCallbacks_);
                onceCallbacks_.clear();
                onComplete.Invoke(ev.name);
                if (!*alive) return;
                for (auto& fn : once) {
                    fn();
                    // once is a local list, so the loop itself outlives the armature, but the
                    // callbacks left in it are then dropped.
                    if (!*alive) return;
                }
                break;
            }
        }
        if (!*alive) return;  // a handler destroyed the armature
    }
    // Reached when handlers keep triggering each other; without the limit of 10000 this pass would
    // not end.
    if (i < events_.size())
        Debug::LogError("Armature " + (gameObject() ? gameObject()->name() : std::string()) +
                        ": animation events keep re-raising; dropped the rest");
    events_.clear();
}

REGISTER_COMPONENT(Armature, Behaviour);
REGISTER_COMPONENT(ArmatureSlot, Behaviour);
REGISTER_COMPONENT(ArmatureSpriteFrame, Renderer);

}  // namespace engine
