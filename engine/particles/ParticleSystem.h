// ParticleSystem: the engine's particle emitter. Its settings come from a
// template (ParticleTemplate, authored JSON) and/or the component's own scene
// fields; it plays, stops and clears (with its child systems by default),
// emits by rate and bursts from a shape, moves particles under gravity in local
// or world space and fades and scales them over their life. The particles are
// drawn by the ParticleSystemRenderer on the same object (made when missing).
//
// Simulation runs once per frame after every LateUpdate, in game time, so a
// system moved and played in any script this frame emits its time-0 burst in
// this frame's picture. Each system draws its random numbers from its own
// generator, so particles never disturb the game's random sequence.
//
//   auto* ps = go->GetComponentInChildren<engine::ParticleSystem>();
//   ps->transform()->position(point);
//   if (!ps->isPlaying()) ps->Play();
//   ps->main().startSpeed = 3.0f;            // constant start speed, read with .constant()
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/particles/ParticleModules.h"

namespace engine {

class ParticleTemplate;
class ParticleSystemRenderer;

struct Particle {
    Vector3 position;   // in the system's simulation space
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    float rotation = 0;   // degrees
    Color startColor = Color::white();
    float startFrame = 0;  // texture sheet frame at birth
};

class ParticleSystem : public Behaviour {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    // ---- settings ----
    MainModule& main() { return settings_.main; }
    const MainModule& main() const { return settings_.main; }
    EmissionModule& emission() { return settings_.emission; }
    ShapeModule& shape() { return settings_.shape; }
    ColorOverLifetimeModule& colorOverLifetime() { return settings_.colorOverLifetime; }
    SizeOverLifetimeModule& sizeOverLifetime() { return settings_.sizeOverLifetime; }
    TextureSheetAnimationModule& textureSheetAnimation() { return settings_.textureSheetAnimation; }
    const ParticleSystemSettings& settings() const { return settings_; }
    // Replaces every setting with the template's (null: the defaults).
    void ApplyTemplate(const ParticleTemplate* t);
    ParticleTemplate* particleTemplate() const;

    // ---- playing ----
    // Starts emitting (after the start delay). While this system is still
    // emitting, Play changes nothing; once it has stopped or a non-looping cycle
    // has ended, it starts a new cycle and the live particles carry on.
    void Play(bool withChildren = true);
    // Stops emitting; the live particles finish their lives unless the behaviour
    // also clears them.
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    // Removes every live particle at once (playing systems keep emitting).
    void Clear(bool withChildren = true);

    // Playing: from Play until Stop, or for a non-looping system until its
    // cycle has ended and its last particle has died.
    bool isPlaying() const { return state_ == State::Playing; }
    bool isStopped() const { return state_ == State::Stopped && particles_.empty(); }
    bool isEmitting() const { return state_ == State::Playing && emitting_; }
    // Alive: playing or with live particles (with children: any child too).
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle (negative during the start delay).
    float time() const { return static_cast<float>(time_); }
    const std::vector<Particle>& particles() const { return particles_; }

    // The particle's size and colour at its present age (for drawing).
    float CurrentSize(const Particle& p) const;
    Color CurrentColor(const Particle& p) const;
    int CurrentFrame(const Particle& p) const;

    // One simulation step of `dt` seconds (the frame hook calls this).
    void Step(float dt);

    static void Describe(TypeInfo<ParticleSystem>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnComponentDestroyed() override;

private:
    enum class State { Stopped, Playing };
    void PlaySelf();
    void EmitWindow(double from, double to);
    void SpawnOne();
    void EnsureRenderer();
    std::vector<ParticleSystem*> Family(bool withChildren);
    void Rebuild();
    void Unregister();

    ParticleSystemSettings settings_;
    Ref<ParticleTemplate> template_;
    // Module blocks given in the scene, applied over the template in a fixed
    // order whatever order the scene file lists them in.
    std::vector<std::pair<std::string, Json>> overrides_;

    State state_ = State::Stopped;
    bool emitting_ = false;
    bool fresh_ = false;        // played this frame: the first step does not advance time
    double time_ = 0;           // seconds into the cycle
    double emittedTo_ = 0;      // emission has been done up to this time
    double rateCarry_ = 0;      // fractional particles owed by the rate
    std::vector<Particle> particles_;
    std::mt19937 rng_;
    bool registered_ = false;

    friend struct ParticleWorld;
};

}  // namespace engine
