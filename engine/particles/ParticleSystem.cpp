/*
 * Runs particle systems from their settings to the data needed for drawing. Once a frame the
 * engine's ParticleWorld calls Step on the active systems; Step ages and moves the live particles,
 * then passes the stretch of cycle time just covered to EmitWindow, which works out a count and
 * calls SpawnOne for each. Settings come from a template with per-module JSON overrides on top,
 * and Rebuild puts the two together again. All random values of a system come from its own rng_,
 * so the order of draws is part of its behaviour. Size, colour and frame are worked out from a
 * particle's age on request, not stored.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Transform.h"
#include "engine/io/DataAsset.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/particles/ParticleTemplate.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

constexpr float kGravity = 9.81f;
// Bursts at time 0 belong to the first window of a cycle, which therefore starts
// just before 0.
constexpr double kCycleStart = -1e-7;
// Lower limit for both the cycle length and the burst interval. With a duration of 0 the cycle
// loop in Step would subtract nothing and make no headway.
constexpr double kMinDuration = 1e-4;
// Summed frame times can end just short of the lifetime; this margin keeps such a particle from
// living one frame longer.
constexpr double kAgeEpsilon = 1e-5;

const char* const kModuleKeys[] = {"main", "emission", "shape", "colorOverLifetime", "sizeOverLifetime",
                                   "textureSheetAnimation"};

float Uniform01(std::mt19937& rng) { return static_cast<float>(rng() >> 8) * (1.0f / 16777216.0f); }

// Radius of a uniformly spread point in a ring from (1 - thickness) r to r.
float RingRadius(float r, float thickness, std::mt19937& rng) {
    // Area grows with the square of the radius, so the draw is spread over squared radii and the
    // root taken; a plain draw would crowd the centre. For r = 2 and thickness 0.5, u = 0 gives 1,
    // u = 0.5 about 1.58, and u near 1 almost 2.
    float inner = 1.0f - Mathf::Clamp01(thickness);
    float u = Uniform01(rng);
    return r * std::sqrt(inner * inner + (1.0f - inner * inner) * u);
}

// Turns anticlockwise for positive degrees and leaves z alone: +y turned by -90 becomes +x.
Vector3 RotateZ(Vector3 v, float degrees) {
    float a = degrees * Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

}  // namespace

// The engine's live systems in creation order, stepped once a frame after LateUpdate.
struct ParticleWorld {
    // Plain pointers that own nothing; each system adds itself in its constructor and must leave
    // through Unregister before its memory goes.
    std::vector<ParticleSystem*> systems;
    uint32_t created = 0;
    int hook = 0;
    ParticleWorld() {
        if (Engine* e = Engine::Current())
            hook = e->AddHook(Phase::AfterLateUpdate, 0, [this] { StepAll(Time::deltaTime()); });
    }
    void StepAll(float dt) {
        std::vector<ParticleSystem*> now = systems;  // a callback may add or remove systems
        for (ParticleSystem* ps : now) {
            // An earlier step may have destroyed this system, so its address is looked up in the
            // live list before it is touched. Systems added during the loop wait for the next
            // frame.
            if (std::find(systems.begin(), systems.end(), ps) == systems.end()) continue;
            if (!ps->isActiveAndEnabled()) continue;
            ps->Step(dt);
        }
    }
    static ParticleWorld* Find() {
        return PerEngineIfAny<ParticleWorld>();
    }
};

ParticleSystem::ParticleSystem() {
    auto& w = PerEngine<ParticleWorld>();
    w.systems.push_back(this);
    registered_ = true;
    // A fixed seed per creation order keeps runs repeatable without touching the
    // game's own random sequence.
    uint32_t base = 12345;
    if (Engine* e = Engine::Current(); e && e->config().randomSeed) base = e->config().randomSeed;
    // Unsigned arithmetic wraps, so overflow here is harmless. The counter goes up before use and
    // isn't lowered on removal, so the seed depends on how many systems were created before, not
    // on how many are alive.
    rng_.seed(base * 2654435761u + (++w.created) * 40503u);
}

ParticleSystem::~ParticleSystem() { Unregister(); }

// Runs from both OnComponentDestroyed and the destructor; the flag turns the second call into a
// no-op.
void ParticleSystem::Unregister() {
    if (!registered_) return;
    registered_ = false;
    if (ParticleWorld* w = ParticleWorld::Find()) {
        auto it = std::find(w->systems.begin(), w->systems.end(), this);
        if (it != w->systems.end()) w->systems.erase(it);
    }
}

void ParticleSystem::OnComponentDestroyed() {
    Unregister();
    Behaviour::OnComponentDestroyed();
}

// ---- settings ----

ParticleTemplate* ParticleSystem::particleTemplate() const { return template_.get(); }

// Copies the template's settings, so later edits to the template don't show here until Rebuild.
// Overrides are dropped, null restores the defaults, and live particles and the play state are
// left as they are.
void ParticleSystem::ApplyTemplate(const ParticleTemplate* t) {
    template_ = Ref<ParticleTemplate>(t);
    overrides_.clear();
    settings_ = t ? t->settings : ParticleSystemSettings{};
}

// Starts again from the template, so changes made to settings_ at run time are lost unless they
// are also in overrides_.
void ParticleSystem::Rebuild() {
    const ParticleTemplate* t = template_.get();
    settings_ = t ? t->settings : ParticleSystemSettings{};
    // Overrides were checked (and their problems reported) when they were read;
    // applying them again reports nothing new.
    FileReadContext quiet;
    for (const char* key : kModuleKeys)
        for (auto& [k, j] : overrides_)
            if (k == key) ParticleTemplate::ReadModule(settings_, key, j, quiet);
    // Reading may put work off until later. This context is local, so that work has to run before
    // the method returns.
    for (auto& d : quiet.deferred) d();
}

void ParticleSystem::Describe(TypeInfo<ParticleSystem>& t) {
    TypeDesc& d = t.desc();
    {
        FieldDesc f;
        f.name = "template";
        f.read = [](void* obj, const Json& j, ReadContext& ctx) {
            auto* ps = static_cast<ParticleSystem*>(obj);
            FieldTraits<Ref<ParticleTemplate>>::Read(ps->template_, j, ctx);
            // The module blocks may have been read before the template. Rebuild lays the stored
            // overrides over the new template, so either order gives the same settings.
            ps->Rebuild();
        };
        // The template's copy carries every setting, including ones changed at run time.
        f.copy = [](void* dst, const void* src, CopyContext&) {
            auto* a = static_cast<ParticleSystem*>(dst);
            auto* b = static_cast<const ParticleSystem*>(src);
            a->template_ = b->template_;
            a->overrides_ = b->overrides_;
            a->settings_ = b->settings_;
        };
        // Every asset the settings name, so that unloading unused assets keeps them.
        f.collect = [](const void* obj, std::vector<ObjectId>& out) {
            auto* ps = static_cast<const ParticleSystem*>(obj);
            auto add = [&](ObjectId id) {
                if (id.valid()) out.push_back(id);
            };
            add(ps->template_.id());
            for (auto& s : ps->settings_.textureSheetAnimation.sprites) add(s.id());
            add(ps->settings_.renderer.material.id());
            add(ps->settings_.renderer.texture.id());
            add(ps->settings_.renderer.sprite.id());
        };
        d.fields.push_back(std::move(f));
    }
    for (const char* key : kModuleKeys) {
        FieldDesc f;
        f.name = key;
        std::string k = key;
        f.read = [k](void* obj, const Json& j, ReadContext& ctx) {
            auto* ps = static_cast<ParticleSystem*>(obj);
            auto& o = ps->overrides_;
            // Keeps at most one override per module: a block read again takes the place of the
            // former one.
            o.erase(std::remove_if(o.begin(), o.end(), [&](auto& e) { return e.first == k; }), o.end());
            o.emplace_back(k, j);
            // Applied on top of what is there: the template (when read already) and
            // the other blocks, which are disjoint modules.
            ParticleTemplate::ReadModule(ps->settings_, k, j, ctx);
        };
        // Nothing to do, since the "template" field's copy already brings the overrides and the
        // settings.
        f.copy = [](void*, const void*, CopyContext&) {};
        d.fields.push_back(std::move(f));
    }
}

REGISTER_COMPONENT(ParticleSystem, Behaviour);

// ---- lifecycle ----

void ParticleSystem::Awake() { EnsureRenderer(); }

// A renderer already on the object is left untouched; the template's renderer settings go only to
// one added here. Unset assets are not passed on, while sorting layer and order are.
void ParticleSystem::EnsureRenderer() {
    GameObject* go = gameObject();
    if (!go || go->GetComponent<ParticleSystemRenderer>()) return;
    auto* r = go->AddComponent<ParticleSystemRenderer>();
    if (!r || !settings_.hasRenderer) return;
    const ParticleRendererSettings& s = settings_.renderer;
    if (s.material) r->sharedMaterial(s.material.get());
    if (s.texture) r->texture(s.texture.get());
    if (s.sprite) r->sprite(s.sprite.get());
    r->sortingLayerName(s.sortingLayerName);
    r->sortingOrder(s.sortingOrder);
}

void ParticleSystem::OnEnable() {
    if (settings_.main.playOnAwake) PlaySelf();
}

// Drops the particles at once. Enabling again starts over only through playOnAwake or a call to
// Play.
void ParticleSystem::OnDisable() {
    state_ = State::Stopped;
    emitting_ = false;
    particles_.clear();
}

// ---- playing ----

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    std::vector<ParticleSystem*> out{this};
    if (!withChildren || !gameObject()) return out;
    // The search can return this system as well; it is already first in the list and must not
    // appear twice.
    for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        if (ps != this) out.push_back(ps);
    return out;
}

// Does nothing while the system is still emitting. One that has finished emitting but has
// particles left does restart, and those particles live on.
void ParticleSystem::PlaySelf() {
    if (state_ == State::Playing && emitting_) return;
    state_ = State::Playing;
    emitting_ = true;
    // Makes the next Step skip adding its dt, so the first window ends at the start time itself
    // and not a frame later.
    fresh_ = true;
    // The delay is held as negative cycle time: a delay of 2 starts at -2 and reaches the cycle
    // two seconds later.
    time_ = -static_cast<double>(std::max(0.0f, settings_.main.startDelay.Evaluate(rng_)));
    emittedTo_ = time_ + kCycleStart;
    rateCarry_ = 0;
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren)) ps->PlaySelf();
}

// With StopEmitting the remaining particles still age and move, because Step does that in any
// state.
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* ps : Family(withChildren)) {
        ps->state_ = State::Stopped;
        ps->emitting_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps->particles_.clear();
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren)) ps->particles_.clear();
}

// A stopped system counts as alive until its last particle is gone.
bool ParticleSystem::IsAlive(bool withChildren) const {
    auto alive = [](const ParticleSystem* ps) { return ps->state_ == State::Playing || !ps->particles_.empty(); };
    if (alive(this)) return true;
    if (!withChildren || !gameObject()) return false;
    for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        if (alive(ps)) return true;
    return false;
}

// ---- simulation ----

void ParticleSystem::Step(float dt) {
    if (dt < 0) dt = 0;
    const MainModule& m = settings_.main;

    // Age and move the live particles; the dead leave in order.
    if (!particles_.empty()) {
        // Gravity points down in the world, but in Local mode velocities are in the system's own
        // space, so it is converted or a rotated system would pull sideways.
        Vector3 g{0, -kGravity * m.gravityModifier, 0};
        if (m.simulationSpace == ParticleSystemSimulationSpace::Local && transform())
            g = transform()->InverseTransformVector(g);
        for (Particle& p : particles_) {
            p.age += dt;
            // Velocity changes before position, so a particle already feels this frame's gravity
            // in its move. Those spawned further down are first moved in the next step.
            p.velocity = p.velocity + g * dt;
            p.position = p.position + p.velocity * dt;
        }
        particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                        [](const Particle& p) { return p.age >= p.lifetime - kAgeEpsilon; }),
                         particles_.end());
    }

    if (state_ == State::Playing && emitting_) {
        if (!fresh_) time_ += dt;
        fresh_ = false;
        const double duration = std::max(static_cast<double>(m.duration), kMinDuration);
        // Each pass handles one cycle. With a duration of 5, going from 4.9 to 5.2 emits for 4.9
        // to 5, wraps the time to 0.2, then emits from the cycle start to 0.2.
        for (int cycles = 0;; ++cycles) {
            if (time_ < duration) {
                EmitWindow(emittedTo_, time_);
                emittedTo_ = time_;
                break;
            }
            // The rest of the cycle is emitted before the loop test, so a one-shot system doesn't
            // lose bursts near its end. It stays Playing until its particles have died.
            EmitWindow(emittedTo_, duration);
            if (!m.loop) {
                emitting_ = false;
                time_ = duration;
                break;
            }
            time_ -= duration;
            emittedTo_ = kCycleStart;
            // A frame far longer than the cycle does not replay every missed cycle.
            if (cycles > 100) time_ = std::fmod(time_, duration);
        }
    }
    if (state_ == State::Playing && !emitting_ && particles_.empty()) state_ = State::Stopped;
}

// The window excludes `from` and includes `to`, so adjoining windows neither miss a burst nor fire
// it twice. Step moves on even when emission is disabled, so that time isn't made up later.
void ParticleSystem::EmitWindow(double from, double to) {
    if (!settings_.emission.enabled || to <= from) return;
    const EmissionModule& e = settings_.emission;
    const double duration = std::max(static_cast<double>(settings_.main.duration), kMinDuration);
    int count = 0;
    for (const ParticleBurst& b : e.bursts) {
        int cycles = std::max(1, b.cycleCount);
        double interval = std::max(static_cast<double>(b.repeatInterval), kMinDuration);
        for (int c = 0; c < cycles; ++c) {
            // A burst at 1 with interval 0.5 and three cycles falls at 1, 1.5 and 2. Repeats at or
            // past the duration are cut off and do not run into the next cycle.
            double t = b.time + c * interval;
            if (t >= duration) break;
            // The count is drawn afresh for each repeat, rounded to the nearest whole number, and
            // negative results count as none.
            if (t > from && t <= to) count += std::max(0, static_cast<int>(std::lround(b.count.Evaluate(rng_))));
        }
    }
    // Only time inside the cycle earns particles at the steady rate, which removes the start delay
    // and the tiny lead before 0. A window from -0.5 to 0.25 counts as 0.25 seconds.
    double lo = std::max(from, 0.0), hi = std::min(std::max(to, 0.0), duration);
    if (hi > lo) {
        double rate = std::max(0.0f, e.rateOverTime.Evaluate(rng_));
        // Fractions carry over between frames. At 10 per second and 0.016 s a frame adds 0.16, so
        // the seventh reaches 1.12, spawns one and leaves 0.12.
        rateCarry_ += rate * (hi - lo);
        // The small allowance keeps 60 frames of 1/60 s at 10 per second at 10.
        double whole = std::floor(rateCarry_ + 1e-6);
        // The allowance can round up past the real sum, which would leave a slightly negative
        // carry.
        rateCarry_ = std::max(0.0, rateCarry_ - whole);
        count += static_cast<int>(whole);
    }
    for (int i = 0; i < count; ++i) SpawnOne();
}

void ParticleSystem::SpawnOne() {
    const MainModule& m = settings_.main;
    // At the limit the particle is dropped, not queued for later.
    if (static_cast<int>(particles_.size()) >= m.maxParticles) return;
    const ShapeModule& s = settings_.shape;
    // Straight up is the direction for box, edge, no shape and a disabled shape; cone and circle
    // set their own.
    Vector3 pos, dir{0, 1, 0};
    if (s.enabled) {
        switch (s.shapeType) {
            case ParticleSystemShapeType::Cone: {
                // The base is the segment [-r, r] on x; a particle's spread grows with
                // its distance from the centre, so the cone opens by `angle` at its edge.
                float side = Uniform01(rng_) < 0.5f ? -1.0f : 1.0f;
                float inner = 1.0f - Mathf::Clamp01(s.radiusThickness);
                float k = side * (inner + (1.0f - inner) * Uniform01(rng_));
                float r = std::max(0.0f, s.radius);
                pos = {k * r, 0, 0};
                // With angle 25 and k = 0.5 the tilt is 12.5 degrees. It is negated below because
                // positive turns go anticlockwise, while a positive k must lean towards +x. At
                // radius 0 there is no offset to follow, so the tilt is drawn at random.
                float spread = r > 0 ? k * s.angle : (Uniform01(rng_) * 2.0f - 1.0f) * s.angle;
                dir = RotateZ({0, 1, 0}, -spread);
                break;
            }
            case ParticleSystemShapeType::Circle: {
                // One angle serves both position and direction, so particles leave straight
                // outwards, even with a radius of 0.
                float a = Uniform01(rng_) * s.arc * Mathf::Deg2Rad;
                Vector3 out{std::cos(a), std::sin(a), 0};
                pos = out * RingRadius(std::max(0.0f, s.radius), s.radiusThickness, rng_);
                dir = out;
                break;
            }
            case ParticleSystemShapeType::Box:
                // Centred on the origin: a scale of 2 spans -1 to 1. Braces evaluate left to
                // right, so the draws go to x, y and z in a fixed order.
                pos = {(Uniform01(rng_) - 0.5f) * s.scale.x, (Uniform01(rng_) - 0.5f) * s.scale.y,
                       (Uniform01(rng_) - 0.5f) * s.scale.z};
                break;
            case ParticleSystemShapeType::Edge:
                pos = {(Uniform01(rng_) * 2.0f - 1.0f) * std::max(0.0f, s.radius), 0, 0};
                break;
            case ParticleSystemShapeType::None: break;
        }
    }
    Particle p;
    // Kept above zero because the Current methods divide by it.
    p.lifetime = std::max(0.001f, m.startLifetime.Evaluate(rng_));
    p.velocity = dir * m.startSpeed.Evaluate(rng_);
    p.position = pos;
    p.startSize = std::max(0.0f, m.startSize.Evaluate(rng_));
    p.rotation = m.startRotation.Evaluate(rng_);
    p.startColor = m.startColor.Evaluate(rng_);
    const TextureSheetAnimationModule& ts = settings_.textureSheetAnimation;
    if (ts.enabled) {
        int frames = ts.frameCount();
        // With 8 frames the start lies in 0..7. frameCount is at least 1, so the upper bound can't
        // fall below the lower one, as std::clamp requires.
        p.startFrame = std::clamp(ts.startFrame.Evaluate(rng_), 0.0f, static_cast<float>(frames - 1));
    }
    // World particles are converted once, at birth, and no longer follow the system when it moves.
    // Local ones keep coordinates relative to it.
    if (m.simulationSpace == ParticleSystemSimulationSpace::World && transform()) {
        p.position = transform()->TransformPoint(p.position);
        p.velocity = transform()->TransformDirection(p.velocity);
    }
    particles_.push_back(p);
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    float size = p.startSize;
    if (settings_.sizeOverLifetime.enabled) size *= settings_.sizeOverLifetime.size.Evaluate(p.age / p.lifetime);
    // A curve may go below zero; the size stops at 0.
    return std::max(0.0f, size);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    Color c = p.startColor;
    if (settings_.colorOverLifetime.enabled) c = c * settings_.colorOverLifetime.color.Evaluate(p.age / p.lifetime);
    return c;
}

int ParticleSystem::CurrentFrame(const Particle& p) const {
    const TextureSheetAnimationModule& ts = settings_.textureSheetAnimation;
    if (!ts.enabled) return 0;
    int frames = ts.frameCount();
    float t = Mathf::Clamp01(p.age / p.lifetime);
    // With 8 frames, 2 cycles and start frame 3, half a life gives 3 + 8 = 11, which wraps to
    // frame 3.
    int f = static_cast<int>(std::floor(p.startFrame + t * ts.cycleCount * frames));
    f %= frames;
    // The remainder keeps the sign of a negative position, as with a negative cycleCount: -3 of 8
    // becomes 5.
    return f < 0 ? f + frames : f;
}

}  // namespace engine
