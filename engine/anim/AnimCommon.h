// Pieces shared by the skeleton and armature runtimes: keyframe tracks, 2D
// affine transforms, and the readers of our animation JSON (keys keep their
// order as written, because slot, attachment and animation order is data).
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace engine::anim {

using OJson = nlohmann::ordered_json;

// A keyframe: the value reached at `time` (seconds). A stepped key holds its
// value until the next key; otherwise values are interpolated linearly.
template <class V>
struct Keyframe {
    float time = 0;
    V value{};
    bool stepped = false;
};

inline float LerpValue(float a, float b, float t) { return a + (b - a) * t; }
inline Vector2 LerpValue(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
inline Color LerpValue(Color a, Color b, float t) { return Color::LerpUnclamped(a, b, t); }
inline int LerpValue(int a, int, float) { return a; }
inline std::string LerpValue(const std::string& a, const std::string&, float) { return a; }

// The index of the last key at or before t (-1 when t is before the first key).
template <class V>
int KeyIndexAt(const std::vector<Keyframe<V>>& keys, float t) {
    int lo = 0, hi = static_cast<int>(keys.size()) - 1, found = -1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (keys[mid].time <= t + 1e-6f) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return found;
}

// The value of a track at t; before the first key the first value holds.
template <class V>
V Sample(const std::vector<Keyframe<V>>& keys, float t) {
    if (keys.empty()) return V{};
    int i = KeyIndexAt(keys, t);
    if (i < 0) return keys.front().value;
    if (i + 1 >= static_cast<int>(keys.size()) || keys[i].stepped) return keys[i].value;
    const auto& a = keys[i];
    const auto& b = keys[i + 1];
    float span = b.time - a.time;
    float u = span > 1e-6f ? Mathf::Clamp01((t - a.time) / span) : 1.0f;
    return LerpValue(a.value, b.value, u);
}

// Column-style 2D affine transform: world = (a*x + b*y + tx, c*x + d*y + ty).
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine2D FromTRS(float x, float y, float rotationDeg, float sx, float sy) {
        float r = rotationDeg * Mathf::Deg2Rad;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs * sx, -sn * sy, sn * sx, cs * sy, x, y};
    }
    Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
                a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty};
    }
    Vector2 Apply(Vector2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    float rotationDeg() const { return std::atan2(c, a) * Mathf::Rad2Deg; }
    float scaleX() const { return std::sqrt(a * a + c * c); }
    float scaleY() const {
        float det = a * d - b * c;
        float sx = scaleX();
        return sx > 1e-9f ? det / sx : std::sqrt(b * b + d * d);
    }
};

// Local placement of a bone or display, as written in the data.
struct LocalTransform {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    Affine2D ToAffine() const { return Affine2D::FromTRS(x, y, rotation, scaleX, scaleY); }
};

// ---- JSON readers (lenient: a wrong type keeps the fallback) ----
float ReadFloat(const OJson& j, const char* key, float fallback);
int ReadInt(const OJson& j, const char* key, int fallback);
bool ReadBool(const OJson& j, const char* key, bool fallback);
std::string ReadString(const OJson& j, const char* key, const std::string& fallback = {});
// "#RRGGBB[AA]", [r, g, b(, a)] (0..1) or {"r":..,"g":..,"b":..,"a":..}.
bool ParseColor(const OJson& j, Color& out);
Color ReadColorField(const OJson& j, const char* key, Color fallback);
LocalTransform ReadLocalTransform(const OJson& j);

// Keys of a timeline: an array of {"time": t, <value fields>, "curve": "stepped"}.
std::vector<Keyframe<float>> ReadFloatKeys(const OJson& arr, const char* field, float fallback);
std::vector<Keyframe<Vector2>> ReadVector2Keys(const OJson& arr, const char* fx, const char* fy, Vector2 fallback);
std::vector<Keyframe<Color>> ReadColorKeys(const OJson& arr);
std::vector<Keyframe<int>> ReadIntKeys(const OJson& arr, const char* field);
std::vector<Keyframe<std::string>> ReadNameKeys(const OJson& arr, const char* field);
template <class V>
float LastKeyTime(const std::vector<Keyframe<V>>& keys) {
    return keys.empty() ? 0.0f : keys.back().time;
}

// A bone's keys in an animation: translation, rotation and scale, each
// falling back to the bone's setup values.
struct BoneKeys {
    int bone = 0;
    std::vector<Keyframe<Vector2>> translate;
    std::vector<Keyframe<float>> rotate;
    std::vector<Keyframe<Vector2>> scale;
};
// Poses a bone from its keys at `time`; what has no keys keeps its value.
void PoseBone(const BoneKeys& keys, float time, LocalTransform& local);
// Reads a bone's timeline object ({"translate": [...], "rotate": [...], "scale": [...]});
// returns the time of its last key.
float ReadBoneKeys(const OJson& timeline, const LocalTransform& setup, BoneKeys& out);

// Parses a data file; null JSON (and a logged error naming `label`) on failure.
OJson ParseAnimJson(const std::string& text, const std::string& label);
// Elements of an array, or (name, value) pairs of an object in written order;
// in both forms each element may carry its name in "name".
std::vector<std::pair<std::string, const OJson*>> NamedEntries(const OJson& j);

}  // namespace engine::anim
