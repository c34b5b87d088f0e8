// Skeleton data from our JSON format, the asset NAME.skel.json:
//
//   {
//     "bones": [{"name": "root"},
//               {"name": "arm", "parent": "root", "x": 0.4, "y": 1, "rotation": 10, "scaleX": 1, "scaleY": 1}],
//     "slots": [{"name": "body", "bone": "root", "attachment": "body_a", "color": "#ffffffff"}],
//     "skins": {"default": {"body": {"body_a": {"sprite": "Anim/cow_body", "x": 0, "y": 0.2},
//                                    "body_b": {"width": 1, "height": 0.5, "color": "#ff8800"}}}},
//     "animations": {"1standby": {"duration": 1.0,
//                      "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 30}],
//                                        "translate": [{"time": 0, "x": 0, "y": 0, "curve": "stepped"}],
//                                        "scale": [{"time": 0, "x": 1, "y": 1}]}},
//                      "slots": {"body": {"attachment": [{"time": 0.5, "name": "body_b"}, {"time": 0.8, "name": null}],
//                                         "color": [{"time": 0, "color": "#ffffff"}]}}}}
//   }
//
// - Units are world units (1 unit = 100 canvas pixels for SkeletonGraphic),
//   degrees and seconds; y points up.
// - "bones": parents before their children; the first bone is the root. A bone
//   has a setup transform: "x", "y", "rotation", "scale" (or "scaleX"/"scaleY").
//   No bones gives one "root" bone.
// - "slots": in draw order (first drawn first). "bone" defaults to the root;
//   "attachment" is what the setup pose shows (absent: nothing); "color" tints it.
// - "skins": skin name -> slot name -> attachment name -> attachment, keeping the
//   written order (an array of {"name": ..., "attachments": {...}} works as well).
//   The skin "default" (else the first) is the default skin. An attachment is a
//   sprite by resource path ("sprite"), or without one a plain rectangle of
//   "width" x "height" (placeholder art), placed on its slot's bone by "x", "y",
//   "rotation", "scaleX", "scaleY" and tinted by "color".
// - "animations": name -> animation, in written order (or an array of
//   {"name": ...}). "duration" in seconds; without it the animation lasts until
//   its last key. Bone timelines "translate" (x, y), "rotate" ("angle") and
//   "scale" (x, y) interpolate linearly between keys unless a key says
//   "curve": "stepped"; a value left out of a key is the bone's setup value. Slot
//   timelines "attachment" ("name", null clears) and "color" ("color").
// - Colours: "#RRGGBB[AA]", [r, g, b(, a)] in 0..1, or {"r": .., "g": .., "b": .., "a": ..}.
//
// Bad data is logged under the asset's path and skipped piece by piece: a text
// that is not a JSON object loads nothing; unknown bones, slots or parents in
// references are dropped with a warning; a missing sprite leaves an attachment
// that draws nothing.
#include "engine/anim/SkeletonData.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/io/Resources.h"
#include "engine/render/Sprite.h"

namespace engine {

using anim::OJson;

const AttachmentData* SkinData::Find(int slotIndex, const std::string& n) const {
    if (slotIndex < 0 || slotIndex >= static_cast<int>(attachments.size())) return nullptr;
    for (auto& a : attachments[slotIndex])
        if (a.name == n) return &a;
    return nullptr;
}

const SkeletonAnimationData* SkeletonData::FindAnimation(const std::string& name) const {
    for (auto& a : animations_)
        if (a.name == name) return &a;
    return nullptr;
}

int SkeletonData::FindBoneIndex(const std::string& name) const {
    for (auto& b : bones_)
        if (b.name == name) return b.index;
    return -1;
}

int SkeletonData::FindSlotIndex(const std::string& name) const {
    for (auto& s : slots_)
        if (s.name == name) return s.index;
    return -1;
}

const SkeletonSlotData* SkeletonData::FindSlot(const std::string& name) const {
    int i = FindSlotIndex(name);
    return i < 0 ? nullptr : &slots_[i];
}

const SkinData* SkeletonData::FindSkin(const std::string& name) const {
    for (auto& s : skins_)
        if (s.name == name) return &s;
    return nullptr;
}

const SkinData* SkeletonData::defaultSkin() const {
    if (const SkinData* s = FindSkin("default")) return s;
    return skins_.empty() ? nullptr : &skins_.front();
}

void SkeletonData::CollectDependencies(std::vector<ObjectId>& out) const {
    for (auto& skin : skins_)
        for (auto& slot : skin.attachments)
            for (auto& a : slot)
                if (a.sprite.id().valid()) out.push_back(a.sprite.id());
}

SkeletonData* SkeletonData::FromJson(const std::string& text, const std::string& label) {
    OJson j = anim::ParseAnimJson(text, label);
    if (j.is_null()) return nullptr;
    auto* d = new SkeletonData();
    d->name(label);

    // Bones: a parent must come before its children.
    if (auto it = j.find("bones"); it != j.end() && it->is_array()) {
        for (auto& b : *it) {
            SkeletonBoneData bone;
            bone.name = anim::ReadString(b, "name");
            bone.index = static_cast<int>(d->bones_.size());
            std::string parent = anim::ReadString(b, "parent");
            if (!parent.empty()) {
                bone.parent = d->FindBoneIndex(parent);
                if (bone.parent < 0) Debug::LogWarning("Skeleton " + label + ": bone " + bone.name + " names an unknown parent " + parent);
            }
            bone.setup = anim::ReadLocalTransform(b);
            d->bones_.push_back(std::move(bone));
        }
    }
    if (d->bones_.empty()) d->bones_.push_back({"root", 0, -1, {}});

    if (auto it = j.find("slots"); it != j.end() && it->is_array()) {
        for (auto& s : *it) {
            SkeletonSlotData slot;
            slot.name = anim::ReadString(s, "name");
            slot.index = static_cast<int>(d->slots_.size());
            std::string bone = anim::ReadString(s, "bone");
            slot.bone = bone.empty() ? 0 : d->FindBoneIndex(bone);
            if (slot.bone < 0) {
                Debug::LogWarning("Skeleton " + label + ": slot " + slot.name + " names an unknown bone " + bone);
                slot.bone = 0;
            }
            slot.attachment = anim::ReadString(s, "attachment");
            slot.color = anim::ReadColorField(s, "color", Color::white());
            d->slots_.push_back(std::move(slot));
        }
    }

    if (auto it = j.find("skins"); it != j.end()) {
        for (auto& [skinName, skinJson] : anim::NamedEntries(*it)) {
            SkinData skin;
            skin.name = skinName;
            skin.attachments.resize(d->slots_.size());
            // {"slot": {"att": {...}}} or, inside an array entry, {"name": ..., "attachments": {...}}
            const OJson* slotsJson = skinJson;
            if (auto a = skinJson->find("attachments"); a != skinJson->end()) slotsJson = &*a;
            for (auto& [slotName, attsJson] : anim::NamedEntries(*slotsJson)) {
                if (slotName == "name") continue;
                int si = d->FindSlotIndex(slotName);
                if (si < 0) {
                    Debug::LogWarning("Skeleton " + label + ": skin " + skinName + " names an unknown slot " + slotName);
                    continue;
                }
                for (auto& [attName, attJson] : anim::NamedEntries(*attsJson)) {
                    AttachmentData a;
                    a.name = attName;
                    a.offset = anim::ReadLocalTransform(*attJson);
                    a.width = anim::ReadFloat(*attJson, "width", 0);
                    a.height = anim::ReadFloat(*attJson, "height", 0);
                    a.color = anim::ReadColorField(*attJson, "color", Color::white());
                    a.spritePath = anim::ReadString(*attJson, "sprite");
                    if (!a.spritePath.empty()) {
                        a.sprite = Resources::Load<Sprite>(a.spritePath);
                        if (!a.sprite)
                            Debug::LogWarning("Skeleton " + label + ": attachment " + attName + " has no sprite " +
                                              a.spritePath);
                    }
                    skin.attachments[si].push_back(std::move(a));
                }
            }
            d->skins_.push_back(std::move(skin));
        }
    }

    if (auto it = j.find("animations"); it != j.end()) {
        for (auto& [animName, animJson] : anim::NamedEntries(*it)) {
            SkeletonAnimationData an;
            an.name = animName;
            float last = 0;
            if (auto bj = animJson->find("bones"); bj != animJson->end()) {
                for (auto& [boneName, tl] : anim::NamedEntries(*bj)) {
                    int bi = d->FindBoneIndex(boneName);
                    if (bi < 0) {
                        Debug::LogWarning("Skeleton " + label + ": animation " + animName + " names an unknown bone " + boneName);
                        continue;
                    }
                    BoneTimeline t;
                    t.bone = bi;
                    last = std::max(last, anim::ReadBoneKeys(*tl, d->bones_[bi].setup, t));
                    an.bones.push_back(std::move(t));
                }
            }
            if (auto sj = animJson->find("slots"); sj != animJson->end()) {
                for (auto& [slotName, tl] : anim::NamedEntries(*sj)) {
                    int si = d->FindSlotIndex(slotName);
                    if (si < 0) {
                        Debug::LogWarning("Skeleton " + label + ": animation " + animName + " names an unknown slot " + slotName);
                        continue;
                    }
                    SlotTimeline t;
                    t.slot = si;
                    if (auto k = tl->find("attachment"); k != tl->end()) t.attachment = anim::ReadNameKeys(*k, "name");
                    if (auto k = tl->find("color"); k != tl->end()) t.color = anim::ReadColorKeys(*k);
                    last = std::max({last, anim::LastKeyTime(t.attachment), anim::LastKeyTime(t.color)});
                    an.slots.push_back(std::move(t));
                }
            }
            an.duration = std::max(0.0f, anim::ReadFloat(*animJson, "duration", last));
            d->animations_.push_back(std::move(an));
        }
    }
    return d;
}

namespace {
Object* LoadSkeletonData(const std::string& file, const std::string& path, const std::string&) {
    if (file.empty()) return nullptr;
    std::string text;
    if (!ReadFileBytes(file, text)) {
        Debug::LogError("Skeleton data " + path + " cannot be read");
        return nullptr;
    }
    return SkeletonData::FromJson(text, path);
}
ResourceLoaderRegistrar g_skeletonLoader(typeid(SkeletonData), {".skel.json"}, LoadSkeletonData);
}  // namespace

}  // namespace engine
