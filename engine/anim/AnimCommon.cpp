/*
 * Turns animation JSON into keyframe tracks, colours and local transforms, and poses bones from
 * those tracks. Text enters through ParseAnimJson, NamedEntries lists the parts of a section, and
 * the typed key readers all pass through ReadKeys, which leaves each track sorted by time.
 * ReadBoneKeys fills a bone's tracks and PoseBone later samples them. Data of the wrong shape
 * gives a fallback or a dropped key instead of an exception, and the functions keep no state
 * between calls.
 */
#include "engine/anim/AnimCommon.h"

#include <algorithm>

#include "engine/core/Debug.h"

namespace engine::anim {

// Integers count as numbers here, but a numeric string such as "3" does not and gives the
// fallback.
float ReadFloat(const OJson& j, const char* key, float fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

// Rounds to the nearest integer, halves away from zero: 2.9 gives 3 and -2.5 gives -3, where a
// plain cast would cut them to 2 and -2.
int ReadInt(const OJson& j, const char* key, int fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? static_cast<int>(std::lround(it->get<double>())) : fallback;
}

// Takes JSON true and false alone; 0 and 1 give the fallback.
bool ReadBool(const OJson& j, const char* key, bool fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::string ReadString(const OJson& j, const char* key, const std::string& fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

namespace {
// The value of one hex digit in either case, or -1, which ParseColor uses to reject the whole
// string.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// Writes out only on success, so a caller's value survives a bad colour. The '#' is optional, and
// a missing alpha is 1. Array and object channels are taken as written, without clamping. An
// object succeeds whatever it holds: {} gives opaque white.
bool ParseColor(const OJson& j, Color& out) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        if (s.size() != 6 && s.size() != 8) return false;
        float ch[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < s.size() / 2; ++i) {
            int hi = Hex(s[2 * i]), lo = Hex(s[2 * i + 1]);
            if (hi < 0 || lo < 0) return false;
            // Two digits make one channel: "80" is 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
            ch[i] = (hi * 16 + lo) / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float ch[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return false;
            ch[i] = j[i].get<float>();
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    if (j.is_object()) {
        out = {ReadFloat(j, "r", 1), ReadFloat(j, "g", 1), ReadFloat(j, "b", 1), ReadFloat(j, "a", 1)};
        return true;
    }
    return false;
}

Color ReadColorField(const OJson& j, const char* key, Color fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    Color c;
    return it != j.end() && ParseColor(*it, c) ? c : fallback;
}

LocalTransform ReadLocalTransform(const OJson& j) {
    LocalTransform t;
    t.x = ReadFloat(j, "x", 0);
    t.y = ReadFloat(j, "y", 0);
    t.rotation = ReadFloat(j, "rotation", 0);
    // The uniform scale serves as the fallback for each axis: "scale" 2 with "scaleY" 3 gives (2,
    // 3).
    float s = ReadFloat(j, "scale", 1);
    t.scaleX = ReadFloat(j, "scaleX", s);
    t.scaleY = ReadFloat(j, "scaleY", s);
    return t;
}

namespace {
// The shared loop behind the typed readers. The callback fills the key's value and returns false
// to drop that key; entries that are not objects are dropped too. Negative times become 0.
template <class V, class F>
std::vector<Keyframe<V>> ReadKeys(const OJson& arr, F value) {
    std::vector<Keyframe<V>> keys;
    if (!arr.is_array()) return keys;
    for (auto& k : arr) {
        if (!k.is_object()) continue;
        Keyframe<V> key;
        key.time = std::max(0.0f, ReadFloat(k, "time", 0));
        key.stepped = ReadString(k, "curve") == "stepped";
        if (!value(k, key.value)) continue;
        keys.push_back(std::move(key));
    }
    // KeyIndexAt does a binary search, so the track must be sorted. Stability keeps keys of equal
    // time in written order, which allows a jump: with A at 0, B at 1 and C at 1, an unstepped
    // track nears B just before 1 and gives C at 1.
    std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    return keys;
}
}  // namespace

// A key without the field is kept and takes the fallback, unlike in the colour, integer and name
// readers, which drop it.
std::vector<Keyframe<float>> ReadFloatKeys(const OJson& arr, const char* field, float fallback) {
    return ReadKeys<float>(arr, [&](const OJson& k, float& v) {
        v = ReadFloat(k, field, fallback);
        return true;
    });
}

std::vector<Keyframe<Vector2>> ReadVector2Keys(const OJson& arr, const char* fx, const char* fy, Vector2 fallback) {
    return ReadKeys<Vector2>(arr, [&](const OJson& k, Vector2& v) {
        v = {ReadFloat(k, fx, fallback.x), ReadFloat(k, fy, fallback.y)};
        return true;
    });
}

// "color" wins over "value" when both are present. If "color" does not parse, the key is dropped
// and "value" is not tried.
std::vector<Keyframe<Color>> ReadColorKeys(const OJson& arr) {
    return ReadKeys<Color>(arr, [&](const OJson& k, Color& v) {
        auto it = k.find("color");
        if (it == k.end()) it = k.find("value");
        return it != k.end() && ParseColor(*it, v);
    });
}

std::vector<Keyframe<int>> ReadIntKeys(const OJson& arr, const char* field) {
    auto keys = ReadKeys<int>(arr, [&](const OJson& k, int& v) {
        auto it = k.find(field);
        if (it == k.end()) it = k.find("value");
        if (it == k.end() || !it->is_number()) return false;
        v = static_cast<int>(std::lround(it->get<double>()));
        return true;
    });
    // Integers are not blended, so each key holds until the next, whatever its "curve" says.
    for (auto& k : keys) k.stepped = true;
    return keys;
}

// A null is kept as a key with an empty name, so it takes effect at its time. Dropping it would
// let the previous name run on.
std::vector<Keyframe<std::string>> ReadNameKeys(const OJson& arr, const char* field) {
    auto keys = ReadKeys<std::string>(arr, [&](const OJson& k, std::string& v) {
        auto it = k.find(field);
        if (it == k.end()) it = k.find("value");
        if (it == k.end()) return false;
        if (it->is_null()) v.clear();  // null clears the slot
        else if (it->is_string()) v = it->get<std::string>();
        else return false;
        return true;
    });
    for (auto& k : keys) k.stepped = true;
    return keys;
}

OJson ParseAnimJson(const std::string& text, const std::string& label) {
    // With exceptions turned off, bad syntax comes back as a discarded value, which the test below
    // catches together with valid JSON whose root is not an object.
    OJson j = OJson::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Debug::LogError("Animation data " + label + " is not a JSON object; nothing loaded");
        return OJson();
    }
    return j;
}

// The pointers refer into j, so j must outlive the result and stay unchanged. Array elements that
// are not objects are skipped, and one without a "name" gets an empty string. The object form
// keeps values of every type and takes the key as the name.
std::vector<std::pair<std::string, const OJson*>> NamedEntries(const OJson& j) {
    std::vector<std::pair<std::string, const OJson*>> out;
    if (j.is_array()) {
        for (auto& e : j)
            if (e.is_object()) out.emplace_back(ReadString(e, "name"), &e);
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) out.emplace_back(it.key(), &it.value());
    }
    return out;
}

// Fields missing from a key take the setup value: {"time": 1, "x": 5} with a setup y of 2 gives
// (5, 2). A timeline that is absent leaves its track in t untouched, and that track still counts
// towards the returned time.
float ReadBoneKeys(const OJson& tl, const LocalTransform& setup, BoneKeys& t) {
    if (auto k = tl.find("translate"); k != tl.end()) t.translate = ReadVector2Keys(*k, "x", "y", {setup.x, setup.y});
    if (auto k = tl.find("rotate"); k != tl.end()) t.rotate = ReadFloatKeys(*k, "angle", setup.rotation);
    if (auto k = tl.find("scale"); k != tl.end()) t.scale = ReadVector2Keys(*k, "x", "y", {setup.scaleX, setup.scaleY});
    return std::max({LastKeyTime(t.translate), LastKeyTime(t.rotate), LastKeyTime(t.scale)});
}

// The empty checks matter because Sample returns a zero value for an empty track, which would move
// the bone to its origin or shrink it to nothing.
void PoseBone(const BoneKeys& keys, float time, LocalTransform& local) {
    if (!keys.translate.empty()) {
        const Vector2 p = Sample(keys.translate, time);
        local.x = p.x;
        local.y = p.y;
    }
    if (!keys.rotate.empty()) local.rotation = Sample(keys.rotate, time);
    if (!keys.scale.empty()) {
        const Vector2 s = Sample(keys.scale, time);
        local.scaleX = s.x;
        local.scaleY = s.y;
    }
}

}  // namespace engine::anim
