// The value types and settings modules of a particle system: values that are a
// constant or random between two, colour gradients, size curves, and the main,
// emission, shape, colour-over-lifetime, size-over-lifetime and texture-sheet
// modules. ParticleTemplate.h documents how they are written in JSON.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

class Material;
class Sprite;
class Texture;

enum class ParticleSystemCurveMode { Constant = 0, TwoConstants = 3 };
enum class ParticleSystemGradientMode { Color = 0, TwoColors = 2 };
enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemShapeType { None = -1, Cone = 4, Circle = 10, Box = 5, Edge = 12 };
enum class ParticleSystemAnimationMode { Grid = 0, Sprites = 1 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

// A float that is either one constant or drawn uniformly between two.
struct MinMaxCurve {
    ParticleSystemCurveMode mode = ParticleSystemCurveMode::Constant;
    float constantMin = 0;
    float constantMax = 0;

    MinMaxCurve() = default;
    MinMaxCurve(float v) : constantMin(v), constantMax(v) {}
    MinMaxCurve(float lo, float hi) : mode(ParticleSystemCurveMode::TwoConstants), constantMin(lo), constantMax(hi) {}

    // The constant (the upper value in two-constant mode). Setting it makes the
    // value a plain constant.
    float constant() const { return constantMax; }
    void constant(float v) {
        mode = ParticleSystemCurveMode::Constant;
        constantMin = constantMax = v;
    }
    float Evaluate(std::mt19937& rng) const;
    float Evaluate(float t01) const { return mode == ParticleSystemCurveMode::Constant ? constantMax : Mathf::LerpUnclamped(constantMin, constantMax, t01); }
};

// A colour that is either one constant or drawn between two (each channel
// interpolated by the same random factor).
struct MinMaxGradient {
    ParticleSystemGradientMode mode = ParticleSystemGradientMode::Color;
    Color colorMin = Color::white();
    Color colorMax = Color::white();

    MinMaxGradient() = default;
    MinMaxGradient(Color c) : colorMin(c), colorMax(c) {}
    MinMaxGradient(Color lo, Color hi) : mode(ParticleSystemGradientMode::TwoColors), colorMin(lo), colorMax(hi) {}

    Color color() const { return colorMax; }
    void color(Color c) {
        mode = ParticleSystemGradientMode::Color;
        colorMin = colorMax = c;
    }
    Color Evaluate(std::mt19937& rng) const;
};

// Colour keys over a particle's life (0..1), linearly interpolated; outside the
// keys the nearest key holds. No keys: white.
struct ParticleGradient {
    struct Key {
        float time = 0;
        Color color = Color::white();
    };
    std::vector<Key> keys;
    Color Evaluate(float t) const;
};

// A multiplier over a particle's life (0..1), linearly interpolated; no keys: 1.
struct ParticleCurve {
    struct Key {
        float time = 0;
        float value = 1;
    };
    std::vector<Key> keys;
    float Evaluate(float t) const;
};

struct ParticleBurst {
    float time = 0;          // seconds into the cycle
    MinMaxCurve count{10};   // particles per burst (rounded to whole numbers)
    int cycleCount = 1;      // bursts per cycle
    float repeatInterval = 0.01f;
    static void Describe(TypeInfo<ParticleBurst>& t);
};

struct MainModule {
    float duration = 5;
    bool loop = true;
    MinMaxCurve startDelay{0};
    MinMaxCurve startLifetime{5};
    MinMaxCurve startSpeed{5};
    MinMaxCurve startSize{1};
    MinMaxCurve startRotation{0};   // degrees
    MinMaxGradient startColor;
    float gravityModifier = 0;      // times 9.81 units/s² downwards in world space
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    bool playOnAwake = true;
    int maxParticles = 1000;
    static void Describe(TypeInfo<MainModule>& t);
};

struct EmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime{10};   // particles per second (random mode: drawn each frame)
    std::vector<ParticleBurst> bursts;
    static void Describe(TypeInfo<EmissionModule>& t);
};

// Where particles are born and which way they leave, in the system's local
// space (the x-y plane; +y is "up", the cone's axis and the emit direction of
// box and edge).
struct ShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float angle = 25;               // cone: half-angle of the spread around +y, degrees
    float radius = 1;               // cone base, circle; edge: half its length along x
    float radiusThickness = 1;      // 1 = anywhere in the disc, 0 = on its rim only
    float arc = 360;                // circle: degrees from +x, anticlockwise
    Vector3 scale{1, 1, 1};         // box size
    static void Describe(TypeInfo<ShapeModule>& t);
};

struct ColorOverLifetimeModule {
    bool enabled = false;
    ParticleGradient color;
    static void Describe(TypeInfo<ColorOverLifetimeModule>& t);
};

struct SizeOverLifetimeModule {
    bool enabled = false;
    ParticleCurve size;
    static void Describe(TypeInfo<SizeOverLifetimeModule>& t);
};

// Frames of a grid of tiles over the main texture, or a list of sprites, played
// `cycleCount` times over each particle's life from a (random) start frame.
struct TextureSheetAnimationModule {
    bool enabled = false;
    ParticleSystemAnimationMode mode = ParticleSystemAnimationMode::Grid;
    int numTilesX = 1, numTilesY = 1;
    float cycleCount = 1;
    MinMaxCurve startFrame{0};
    std::vector<Ref<Sprite>> sprites;
    int frameCount() const;
    static void Describe(TypeInfo<TextureSheetAnimationModule>& t);
};

// What a template says about the renderer (applied to a renderer the system makes).
struct ParticleRendererSettings {
    Ref<Material> material;
    Ref<Texture> texture;
    Ref<Sprite> sprite;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    static void Describe(TypeInfo<ParticleRendererSettings>& t);
};

// Every setting of a particle system: what a template holds.
struct ParticleSystemSettings {
    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    TextureSheetAnimationModule textureSheetAnimation;
    ParticleRendererSettings renderer;
    bool hasRenderer = false;
};

template <> struct FieldTraits<MinMaxCurve> {
    static void Read(MinMaxCurve& v, const Json& j, ReadContext& ctx);
    static void Copy(MinMaxCurve& d, const MinMaxCurve& s, CopyContext&) { d = s; }
};
template <> struct FieldTraits<MinMaxGradient> {
    static void Read(MinMaxGradient& v, const Json& j, ReadContext& ctx);
    static void Copy(MinMaxGradient& d, const MinMaxGradient& s, CopyContext&) { d = s; }
};
template <> struct FieldTraits<ParticleGradient> {
    static void Read(ParticleGradient& v, const Json& j, ReadContext& ctx);
    static void Copy(ParticleGradient& d, const ParticleGradient& s, CopyContext&) { d = s; }
};
template <> struct FieldTraits<ParticleCurve> {
    static void Read(ParticleCurve& v, const Json& j, ReadContext& ctx);
    static void Copy(ParticleCurve& d, const ParticleCurve& s, CopyContext&) { d = s; }
};

template <> struct EnumNames<ParticleSystemSimulationSpace> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{{"Local", 0}, {"World", 1}};
        return &n;
    }
};
template <> struct EnumNames<ParticleSystemShapeType> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{
            {"None", -1}, {"Cone", 4}, {"Circle", 10}, {"Box", 5}, {"Edge", 12}};
        return &n;
    }
};
template <> struct EnumNames<ParticleSystemAnimationMode> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{{"Grid", 0}, {"Sprites", 1}};
        return &n;
    }
};

}  // namespace engine
