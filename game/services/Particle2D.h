// A CPU particle emitter: a fixed pool of particles, each a textured quad in
// one shared mesh, born at an emission rate, moved by gravity with radial and
// tangential acceleration (GRAVITY) or along a shrinking or growing circle
// around the emitter (RADIAL), and faded, scaled and turned over its life.
// Particle2DConfig is the effect's description (scene data). The emitter is
// owned and driven by a host component (Particle2DSystem, Particle2DCanvas).
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/tween/Curve.h"

namespace game {

// The numbers must agree with the EnumNames tables at the end of the header.
enum class EmitterType { GRAVITY = 0, RADIAL = 1 };
// Makes a difference only for GRAVITY: World leaves particles where they were born when the
// transform moves, Local carries them along.
enum class ParticleSimulationSpace { World = 0, Local = 1 };

// A field with the suffix Variance is the half-width of a random spread around its partner, drawn
// anew for each particle. Angles are in radians and times in seconds.
struct Particle2DConfig {
    // Takes precedence over texture for both the quad's size and its texture coordinates.
    engine::Ref<engine::Sprite> sprite;
    // InitParticle applies the configured sizes only when this is set. The host writes it again
    // before each advance.
    engine::Ref<engine::Texture> texture;
    EmitterType emitterType = EmitterType::GRAVITY;
    int maxParticles = 500;
    float emitterXVariance = 0, emitterYVariance = 0;
    // Counts only when isLooop is false.
    float defaultDuration = 1;
    bool isLooop = true;
    // Also sets the emission rate, which is maxParticles / lifespan: 500 / 2 = 250 a second.
    float lifespan = 2, lifespanVariance = 1.9f;
    float startSize = 70, startSizeVariance = 49.53f;
    float endSize = 10, endSizeVariance = 5;
    // The default angle is close to −3π/2, whose cosine is about 0 and sine about 1, so particles
    // fly upwards.
    float emitAngle = -4.7123f, emitAngleVariance = -0.0349f;
    float startRotation = 0, startRotationVariance = 0;
    bool enableEndRotation = true;
    float endRotation = 0, endRotationVariance = 0;
    float speed = 100, speedVariance = 30;
    float gravityX = 0, gravityY = 0;
    // Positive radial values push away from the emission point, and positive tangential values
    // turn counterclockwise around it.
    float radialAcceleration = 0, radialAccelerationVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
    // RADIAL particles start at maxRadius and end at minRadius, so a larger minRadius makes the
    // circle grow.
    float maxRadius = 100, maxRadiusVariance = 0;
    float minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    engine::Color startColor{1, 0.3593508f, 0, 0.6196079f};
    engine::Color startColorVariance{0, 0, 0, 0};
    engine::Color endColor{1, 0.3593508f, 0, 1};
    engine::Color endColorVariance{0, 0, 0, 0};
    bool enableLifeColor = false;
    engine::Gradient lifeColors;

    static void Describe(engine::TypeInfo<Particle2DConfig>& t);
};

// The state that the mesh write reads. The destructor is virtual so that derived records can be
// deleted through a base pointer.
struct ParticleVO {
    float x = 0, y = 0;
    float scale = 1;
    float rotation = 0;
    engine::Color color = engine::Color::white();
    float currentTime = 0;
    float totalTime = 1;
    virtual ~ParticleVO() = default;
};

// Adds what is needed to move a particle. The Delta fields are changes per second, fixed at birth
// by InitParticle.
struct PDParticle : ParticleVO {
    // colorArgb is the running value, and AdvanceParticle copies it to color after each step.
    engine::Color colorArgb, colorArgbDelta;
    float startX = 0, startY = 0;
    float velocityX = 0, velocityY = 0;
    float radialAcceleration = 0, tangentialAcceleration = 0;
    float emitRadius = 0, emitRadiusDelta = 0;
    float emitRotation = 0, emitRotationDelta = 0;
    float rotationDelta = 0, scaleDelta = 0;
};

// Call Init first, then SetParticle2DConfigVO, then AdvanceTime once a frame. It owns its mesh,
// hence no copying.
class Particle2D {
public:
    // At four corners a particle, this allows at most 65,532 vertices.
    static constexpr int MAX_NUM_PARTICLES = 16383;
    // "Without end" for emissionTime.
    static constexpr float kForever = std::numeric_limits<float>::max();

    Particle2D() = default;
    virtual ~Particle2D();
    Particle2D(const Particle2D&) = delete;
    Particle2D& operator=(const Particle2D&) = delete;

    // Births per second. A value of 0 or less pauses births.
    float emissionRate = 10;
    // Seconds of emission left, counted down by AdvanceTime to exactly 0.
    float emissionTime = 0;
    float emitterX = 0, emitterY = 0;
    engine::Color color = engine::Color::white();
    engine::Ref<engine::Material> material;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::World;
    // Raised once emission has ended and the last particle has died.
    engine::Event<> OnComplete;

    void Init(engine::Transform* transform, bool isPlayOnAwake);
    void SetParticle2DConfigVO(const Particle2DConfig& config, bool prewarm);
    // Not-a-number: the configured duration (for ever when looping).
    void Play(float duration = std::numeric_limits<float>::quiet_NaN());
    void Stop(bool clearParticles);
    void Clear();
    void Populate(int count);
    void AdvanceTime(float passedTime);
    void UpdateMesh();
    void UpdateUV();
    void Destroy();

    const std::vector<engine::Vector3>& vertices() const { return m_Vertices; }
    const std::vector<engine::Vector2>& uvs() const { return m_Uvs; }
    const std::vector<engine::Color32>& colors() const { return m_Colors; }
    Particle2DConfig& config() { return m_particleConfigVO; }
    const Particle2DConfig& config() const { return m_particleConfigVO; }
    // True when the latest AdvanceTime left no live particle, and before the first one. It does
    // not say whether emission has ended.
    bool isOver() const { return m_isOver; }
    // Tells whether the emitter has been started at all; it stays true after Stop.
    bool isPlaying() const { return m_IsPlayed; }
    int numParticles() const { return m_NumParticles; }
    engine::Mesh* mesh() const { return m_Mesh.get(); }
    int capacity() const { return m_Capacity; }
    void capacity(int value);
    float textureWidth() const;
    float textureHeight() const;
    bool isEmitting() const { return emissionTime > 0 && emissionRate > 0; }
    const engine::Bounds& bounds() const { return m_bounds; }
    // Live particles, for inspection.
    const PDParticle& particle(int i) const { return *m_Particles[static_cast<size_t>(i)]; }

protected:
    // Called once for each slot whenever the pool is rebuilt.
    virtual std::unique_ptr<PDParticle> CreateParticle() { return std::make_unique<PDParticle>(); }
    // An override must set totalTime, since AdvanceTime counts the birth only when it is above 0.
    virtual void InitParticle(PDParticle& p);
    virtual void AdvanceParticle(PDParticle& p, float passedTime);

private:
    bool WorldGravity() const;
    void ComputeCellUv();
    void CollapseQuad(int q);
    void UploadPositionsAndColors();

    engine::Ref<engine::Mesh> m_Mesh;
    std::vector<engine::Vector3> m_Vertices;
    std::vector<engine::Vector2> m_Uvs;
    std::vector<engine::Color32> m_Colors;
    std::vector<int> m_Triangles;
    // One set of corners for all quads, since every particle shows the same picture.
    engine::Vector2 m_CellUv[4];
    // Held by pointer, so filling a freed slot swaps two pointers instead of whole records.
    std::vector<std::unique_ptr<PDParticle>> m_Particles;
    // Emission time not yet paid out in births. It is often negative, which puts off the next
    // birth.
    float m_FrameTime = 0;
    int m_NumParticles = 0;
    int m_Capacity = 100;
    engine::Bounds m_bounds;
    Particle2DConfig m_particleConfigVO;
    engine::Ref<engine::Transform> m_transform;
    bool m_isOver = true;
    bool m_IsPlayed = false;
};

}  // namespace game

namespace engine {
// Pairs each name with its enum number; extend it together with the enum.
template <>
struct EnumNames<game::EmitterType> {
    // The table is built on the first call and lives until the program ends, so the pointer stays
    // valid.
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{{"GRAVITY", 0}, {"RADIAL", 1}};
        return &n;
    }
};
template <>
struct EnumNames<game::ParticleSimulationSpace> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{{"World", 0}, {"Local", 1}};
        return &n;
    }
};
}  // namespace engine
