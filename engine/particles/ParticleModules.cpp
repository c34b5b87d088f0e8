/*
 * Turns JSON into the value types of a particle system and evaluates those types while the system
 * runs. The readers accept several written forms and warn through the ReadContext on a shape they
 * don't know. Constants, ranges and colours then keep their former value, while gradients and
 * curves are built afresh and replace the old one in any case. ReadKeys leaves keys sorted by time
 * within 0..1, and the two key-based Evaluate methods depend on that order. The Describe functions
 * tie JSON names to members, a few of them under two names.
 */
#include "engine/particles/ParticleModules.h"

#include <algorithm>

#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// The shift drops the low 8 of the 32 random bits because a float holds only 24 significant ones.
// The largest result is 16777215/16777216, so 1 itself never comes out.
float Uniform01(std::mt19937& rng) {
    // 24 random bits: every float in [0, 1) that the draw can give is exact.
    return static_cast<float>(rng() >> 8) * (1.0f / 16777216.0f);
}

// Checks the outer shape only: any string passes, whatever its text, and an object needs just one
// of the three channels.
bool IsColourJson(const Json& j) {
    if (j.is_string()) return true;
    if (j.is_array()) return (j.size() == 3 || j.size() == 4) && std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); });
    return j.is_object() && (j.contains("r") || j.contains("g") || j.contains("b"));
}

bool ReadColourChecked(Color& c, const Json& j, ReadContext& ctx) {
    if (!IsColourJson(j)) {
        ctx.Warn("expected a colour");
        return false;
    }
    ReadColor(c, j);
    return true;
}

// Accepts both {"time": 0.5, "value": 2} and the short form [0.5, 2], with valueName naming the
// second member of the long form. readValue fills in the rest of the key and reports its own
// problems; returning false drops that key. Input that isn't an array leaves `out` empty.
template <class Key, class ReadValue>
void ReadKeys(std::vector<Key>& out, const Json& j, ReadContext& ctx, const char* valueName, ReadValue readValue) {
    out.clear();
    if (!j.is_array()) {
        ctx.Warn("expected an array of keys");
        return;
    }
    for (const Json& k : j) {
        Key key;
        const Json* time = nullptr;
        const Json* value = nullptr;
        if (k.is_object()) {
            if (auto it = k.find("time"); it != k.end()) time = &*it;
            if (auto it = k.find(valueName); it != k.end()) value = &*it;
        } else if (k.is_array() && k.size() == 2) {
            time = &k[0];
            value = &k[1];
        }
        // A bad key is skipped with a warning and the others are kept, so one mistake doesn't lose
        // the whole list.
        if (!time || !time->is_number() || !value) {
            ctx.Warn(std::string("a key needs \"time\" and \"") + valueName + "\"");
            continue;
        }
        // Times are fractions of a life, so 1.5 becomes 1 and -0.2 becomes 0.
        key.time = Mathf::Clamp01(time->get<float>());
        if (!readValue(key, *value)) continue;
        out.push_back(key);
    }
    // Files may list keys in any order. The sort is stable so that two keys at the same time stay
    // in file order, which gives a sudden step from the first to the second.
    std::stable_sort(out.begin(), out.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

}  // namespace

// Constant mode takes nothing from the generator, so switching a setting between modes shifts
// every later draw from the same rng. In the other mode [2, 4] with a draw of 0.25 gives 2.5.
float MinMaxCurve::Evaluate(std::mt19937& rng) const {
    if (mode == ParticleSystemCurveMode::Constant) return constantMax;
    return Mathf::LerpUnclamped(constantMin, constantMax, Uniform01(rng));
}

Color MinMaxGradient::Evaluate(std::mt19937& rng) const {
    if (mode == ParticleSystemGradientMode::Color) return colorMax;
    return Color::LerpUnclamped(colorMin, colorMax, Uniform01(rng));
}

// Finds the first key at or after t and blends from the one before it. With two keys at 0.5, t =
// 0.5 still gives the first one's colour, and anything later starts from the second.
Color ParticleGradient::Evaluate(float t) const {
    if (keys.empty()) return Color::white();
    if (t <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key& b = keys[i];
        if (t <= b.time) {
            const Key& a = keys[i - 1];
            float span = b.time - a.time;
            return span > 0 ? Color::Lerp(a.color, b.color, (t - a.time) / span) : b.color;
        }
    }
    return keys.back().color;
}

// Same search as for the gradient. With keys (0, 1) and (0.5, 3), t = 0.25 is halfway and gives 2,
// while t = 0.8 lies past the last key and gives 3.
float ParticleCurve::Evaluate(float t) const {
    if (keys.empty()) return 1.0f;
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key& b = keys[i];
        if (t <= b.time) {
            const Key& a = keys[i - 1];
            float span = b.time - a.time;
            return span > 0 ? Mathf::Lerp(a.value, b.value, (t - a.time) / span) : b.value;
        }
    }
    return keys.back().value;
}

// The result is at least 1, even for an empty sprite list or zero tiles, because callers take a
// remainder by it and subtract one from it. A 4 by 2 grid gives 8.
int TextureSheetAnimationModule::frameCount() const {
    if (mode == ParticleSystemAnimationMode::Sprites) return std::max<int>(1, static_cast<int>(sprites.size()));
    return std::max(1, numTilesX) * std::max(1, numTilesY);
}

// ---- JSON ----

void FieldTraits<MinMaxCurve>::Read(MinMaxCurve& v, const Json& j, ReadContext& ctx) {
    // The forms are tried in turn and the first match wins, so an object with numeric "min" and
    // "max" ignores "constant". Each contains test must come before its lookup, since indexing a
    // const object needs the key to exist.
    if (j.is_number()) {
        v = MinMaxCurve(j.get<float>());
    } else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        v = MinMaxCurve(j[0].get<float>(), j[1].get<float>());
    } else if (j.is_object() && j.contains("min") && j.contains("max") && j["min"].is_number() &&
               j["max"].is_number()) {
        v = MinMaxCurve(j["min"].get<float>(), j["max"].get<float>());
    } else if (j.is_object() && j.contains("constant") && j["constant"].is_number()) {
        v = MinMaxCurve(j["constant"].get<float>());
    } else {
        ctx.Warn("expected a number, [min, max] or {\"min\", \"max\"}");
    }
}

// An object with both "min" and "max" is read as a range and nothing else; the early return keeps
// it from being tried as a single colour too. Both ends must be readable before v changes.
void FieldTraits<MinMaxGradient>::Read(MinMaxGradient& v, const Json& j, ReadContext& ctx) {
    if (j.is_object() && j.contains("min") && j.contains("max")) {
        Color lo, hi;
        if (ReadColourChecked(lo, j["min"], ctx) && ReadColourChecked(hi, j["max"], ctx)) v = MinMaxGradient(lo, hi);
        return;
    }
    Color c;
    if (ReadColourChecked(c, j, ctx)) v = MinMaxGradient(c);
}

// Reads into a new gradient, so old keys never mix with new ones. If no key is usable the result
// is empty, which evaluates to white.
void FieldTraits<ParticleGradient>::Read(ParticleGradient& v, const Json& j, ReadContext& ctx) {
    ParticleGradient g;
    ReadKeys(g.keys, j, ctx, "color", [&](ParticleGradient::Key& k, const Json& value) {
        return ReadColourChecked(k.color, value, ctx);
    });
    v = std::move(g);
}

// As with gradients, the old curve is replaced even when nothing could be read; an empty curve
// multiplies by 1.
void FieldTraits<ParticleCurve>::Read(ParticleCurve& v, const Json& j, ReadContext& ctx) {
    ParticleCurve c;
    ReadKeys(c.keys, j, ctx, "value", [&](ParticleCurve::Key& k, const Json& value) {
        if (!value.is_number()) {
            ctx.Warn("a curve value must be a number");
            return false;
        }
        k.value = value.get<float>();
        return true;
    });
    v = std::move(c);
}

// "cycles" and "interval" are second names for cycleCount and repeatInterval, so a file may use
// either spelling.
void ParticleBurst::Describe(TypeInfo<ParticleBurst>& t) {
    t.Field("time", &ParticleBurst::time)
        .Field("count", &ParticleBurst::count)
        .Field("cycleCount", &ParticleBurst::cycleCount)
        .Field("cycles", &ParticleBurst::cycleCount)
        .Field("repeatInterval", &ParticleBurst::repeatInterval)
        .Field("interval", &ParticleBurst::repeatInterval);
}

// "looping" and "loop" set the same member.
void MainModule::Describe(TypeInfo<MainModule>& t) {
    t.Field("duration", &MainModule::duration)
        .Field("loop", &MainModule::loop)
        .Field("looping", &MainModule::loop)
        .Field("startDelay", &MainModule::startDelay)
        .Field("startLifetime", &MainModule::startLifetime)
        .Field("startSpeed", &MainModule::startSpeed)
        .Field("startSize", &MainModule::startSize)
        .Field("startRotation", &MainModule::startRotation)
        .Field("startColor", &MainModule::startColor)
        .Field("gravityModifier", &MainModule::gravityModifier)
        .Field("simulationSpace", &MainModule::simulationSpace)
        .Field("playOnAwake", &MainModule::playOnAwake)
        .Field("maxParticles", &MainModule::maxParticles);
}

void EmissionModule::Describe(TypeInfo<EmissionModule>& t) {
    t.Field("enabled", &EmissionModule::enabled)
        .Field("rateOverTime", &EmissionModule::rateOverTime)
        .Field("bursts", &EmissionModule::bursts);
}

void ShapeModule::Describe(TypeInfo<ShapeModule>& t) {
    t.Field("enabled", &ShapeModule::enabled)
        .Field("shapeType", &ShapeModule::shapeType)
        .Field("angle", &ShapeModule::angle)
        .Field("radius", &ShapeModule::radius)
        .Field("radiusThickness", &ShapeModule::radiusThickness)
        .Field("arc", &ShapeModule::arc)
        .Field("scale", &ShapeModule::scale);
}

void ColorOverLifetimeModule::Describe(TypeInfo<ColorOverLifetimeModule>& t) {
    t.Field("enabled", &ColorOverLifetimeModule::enabled).Field("color", &ColorOverLifetimeModule::color);
}

void SizeOverLifetimeModule::Describe(TypeInfo<SizeOverLifetimeModule>& t) {
    t.Field("enabled", &SizeOverLifetimeModule::enabled).Field("size", &SizeOverLifetimeModule::size);
}

void TextureSheetAnimationModule::Describe(TypeInfo<TextureSheetAnimationModule>& t) {
    t.Field("enabled", &TextureSheetAnimationModule::enabled)
        .Field("mode", &TextureSheetAnimationModule::mode)
        .Field("numTilesX", &TextureSheetAnimationModule::numTilesX)
        .Field("numTilesY", &TextureSheetAnimationModule::numTilesY)
        .Field("cycleCount", &TextureSheetAnimationModule::cycleCount)
        .Field("startFrame", &TextureSheetAnimationModule::startFrame)
        .Field("sprites", &TextureSheetAnimationModule::sprites);
}

void ParticleRendererSettings::Describe(TypeInfo<ParticleRendererSettings>& t) {
    t.Field("material", &ParticleRendererSettings::material)
        .Field("texture", &ParticleRendererSettings::texture)
        .Field("sprite", &ParticleRendererSettings::sprite)
        .Field("sortingLayerName", &ParticleRendererSettings::sortingLayerName)
        .Field("sortingOrder", &ParticleRendererSettings::sortingOrder);
}

}  // namespace engine
