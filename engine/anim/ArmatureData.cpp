// Armature data from our JSON format, the asset NAME.arm.json:
//
//   {
//     "bones": [{"name": "root"}, {"name": "lid", "parent": "root", "y": 0.5}],
//     "slots": [{"name": "5", "bone": "lid", "displayIndex": 0, "color": "#ffffff",
//                "displays": [{"name": "lid_a", "sprite": "Anim/lid_a", "x": 0, "y": 0.1},
//                             {"name": "lid_b", "width": 1, "height": 0.4, "color": "#88ccff"},
//                             {"name": "Juice", "type": "object"}]}],
//     "animations": [{"name": "1standby", "duration": 1, "playTimes": 0,
//                     "bones": {"lid": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 20}]}},
//                     "slots": {"5": {"displayIndex": [{"time": 0, "value": 0}, {"time": 0.5, "value": -1}],
//                                     "color": [{"time": 0, "color": "#ffffff"}]}}}],
//     "defaultAnimation": "1standby"
//   }
//
// - Units are world units, degrees and seconds; y points up.
// - "bones": parents before their children, each with a setup transform "x",
//   "y", "rotation", "scale" (or "scaleX"/"scaleY"). No bones gives one "root".
// - "slots": in draw order. "bone" defaults to the root; "displayIndex" is the
//   display shown at setup (-1: none; default 0); "color" tints the slot.
//   "displays" in order: a sprite display is a picture by resource path
//   ("sprite") or, without one, a plain rectangle of "width" x "height" in its
//   "color" (placeholder art), placed in its slot by "x", "y", "rotation",
//   "scaleX", "scaleY"; a display of "type": "object" is a child object of the
//   slot that the scene provides, found by name.
// - "animations": an array of {"name": ...} (or name -> animation), in order.
//   "duration" in seconds (default: the last key's time); "playTimes" is how
//   often Play without a count plays it (0 loops; default 1). Bone timelines
//   "translate" (x, y), "rotate" ("angle"), "scale" (x, y) interpolate linearly
//   unless a key says "curve": "stepped"; slot timelines "displayIndex"
//   ("value", stepped) and "color" ("color").
// - "defaultAnimation": played when the armature starts (none when absent).
// - Colours: "#RRGGBB[AA]", [r, g, b(, a)] in 0..1, or {"r": .., "g": .., "b": .., "a": ..}.
//
// Bad data is logged under the asset's path and skipped piece by piece, as for
// skeleton data.
#include "engine/anim/ArmatureData.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/io/Resources.h"
#include "engine/render/Sprite.h"

namespace engine {

using anim::OJson;

const ArmatureAnimationData* ArmatureData::FindAnimation(const std::string& name) const {
    for (auto& a : animations_)
        if (a.name == name) return &a;
    return nullptr;
}

int ArmatureData::FindBoneIndex(const std::string& name) const {
    for (auto& b : bones_)
        if (b.name == name) return b.index;
    return -1;
}

int ArmatureData::FindSlotIndex(const std::string& name) const {
    for (auto& s : slots_)
        if (s.name == name) return s.index;
    return -1;
}

void ArmatureData::CollectDependencies(std::vector<ObjectId>& out) const {
    for (auto& slot : slots_)
        for (auto& d : slot.displays)
            if (d.sprite.id().valid()) out.push_back(d.sprite.id());
}

ArmatureData* ArmatureData::FromJson(const std::string& text, const std::string& label) {
    OJson j = anim::ParseAnimJson(text, label);
    if (j.is_null()) return nullptr;
    auto* d = new ArmatureData();
    d->name(label);

    if (auto it = j.find("bones"); it != j.end() && it->is_array()) {
        for (auto& b : *it) {
            ArmatureBoneData bone;
            bone.name = anim::ReadString(b, "name");
            bone.index = static_cast<int>(d->bones_.size());
            std::string parent = anim::ReadString(b, "parent");
            if (!parent.empty()) {
                bone.parent = d->FindBoneIndex(parent);
                if (bone.parent < 0) Debug::LogWarning("Armature " + label + ": bone " + bone.name + " names an unknown parent " + parent);
            }
            bone.setup = anim::ReadLocalTransform(b);
            d->bones_.push_back(std::move(bone));
        }
    }
    if (d->bones_.empty()) d->bones_.push_back({"root", 0, -1, {}});

    if (auto it = j.find("slots"); it != j.end() && it->is_array()) {
        for (auto& s : *it) {
            ArmatureSlotData slot;
            slot.name = anim::ReadString(s, "name");
            slot.index = static_cast<int>(d->slots_.size());
            std::string bone = anim::ReadString(s, "bone");
            slot.bone = bone.empty() ? 0 : d->FindBoneIndex(bone);
            if (slot.bone < 0) {
                Debug::LogWarning("Armature " + label + ": slot " + slot.name + " names an unknown bone " + bone);
                slot.bone = 0;
            }
            slot.displayIndex = anim::ReadInt(s, "displayIndex", 0);
            slot.color = anim::ReadColorField(s, "color", Color::white());
            if (auto ds = s.find("displays"); ds != s.end() && ds->is_array()) {
                for (auto& dj : *ds) {
                    ArmatureDisplayData disp;
                    disp.name = anim::ReadString(dj, "name");
                    disp.kind = anim::ReadString(dj, "type") == "object" ? ArmatureDisplayData::Kind::Object
                                                                          : ArmatureDisplayData::Kind::Sprite;
                    disp.offset = anim::ReadLocalTransform(dj);
                    disp.width = anim::ReadFloat(dj, "width", 0);
                    disp.height = anim::ReadFloat(dj, "height", 0);
                    disp.color = anim::ReadColorField(dj, "color", Color::white());
                    disp.spritePath = anim::ReadString(dj, "sprite");
                    if (!disp.spritePath.empty()) {
                        disp.sprite = Resources::Load<Sprite>(disp.spritePath);
                        if (!disp.sprite)
                            Debug::LogWarning("Armature " + label + ": display " + disp.name + " has no sprite " +
                                              disp.spritePath);
                    }
                    slot.displays.push_back(std::move(disp));
                }
            }
            d->slots_.push_back(std::move(slot));
        }
    }

    if (auto it = j.find("animations"); it != j.end()) {
        for (auto& [animName, aj] : anim::NamedEntries(*it)) {
            ArmatureAnimationData an;
            an.name = animName;
            an.playTimes = std::max(0, anim::ReadInt(*aj, "playTimes", 1));
            float last = 0;
            if (auto bj = aj->find("bones"); bj != aj->end()) {
                for (auto& [boneName, tl] : anim::NamedEntries(*bj)) {
                    int bi = d->FindBoneIndex(boneName);
                    if (bi < 0) {
                        Debug::LogWarning("Armature " + label + ": animation " + animName + " names an unknown bone " + boneName);
                        continue;
                    }
                    ArmatureBoneTimeline t;
                    t.bone = bi;
                    last = std::max(last, anim::ReadBoneKeys(*tl, d->bones_[bi].setup, t));
                    an.bones.push_back(std::move(t));
                }
            }
            if (auto sj = aj->find("slots"); sj != aj->end()) {
                for (auto& [slotName, tl] : anim::NamedEntries(*sj)) {
                    int si = d->FindSlotIndex(slotName);
                    if (si < 0) {
                        Debug::LogWarning("Armature " + label + ": animation " + animName + " names an unknown slot " + slotName);
                        continue;
                    }
                    ArmatureSlotTimeline t;
                    t.slot = si;
                    if (auto k = tl->find("displayIndex"); k != tl->end()) t.displayIndex = anim::ReadIntKeys(*k, "value");
                    if (auto k = tl->find("color"); k != tl->end()) t.color = anim::ReadColorKeys(*k);
                    last = std::max({last, anim::LastKeyTime(t.displayIndex), anim::LastKeyTime(t.color)});
                    an.slots.push_back(std::move(t));
                }
            }
            an.duration = std::max(0.0f, anim::ReadFloat(*aj, "duration", last));
            d->animations_.push_back(std::move(an));
        }
    }
    d->defaultAnimation_ = anim::ReadString(j, "defaultAnimation");
    return d;
}

namespace {
Object* LoadArmatureData(const std::string& file, const std::string& path, const std::string&) {
    if (file.empty()) return nullptr;
    std::string text;
    if (!ReadFileBytes(file, text)) {
        Debug::LogError("Armature data " + path + " cannot be read");
        return nullptr;
    }
    return ArmatureData::FromJson(text, path);
}
ResourceLoaderRegistrar g_armatureLoader(typeid(ArmatureData), {".arm.json"}, LoadArmatureData);
}  // namespace

}  // namespace engine
