/*
 * Helps to rearrange colliders and to wire tools to targets. StartSet puts the target in the
 * source's place, then rehangs each enabled collider's object under the matching path.
 * ToolTargetSetting works in two stages joined by its lists: Check fills tools and targets, a name
 * is entered for each tool, and SetupToolsTarget uses those names to fill the collision tools. The
 * other types here only expose their data by reflection and, where they are components, rename
 * their object at start.
 */
#include "game/tools/ToolAuthoring.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/CollisionTriggerTool.h"

namespace game {

// ---------------------------------------------------------------- TargetColliderTransfer

void TargetColliderTransfer::Start() { gameObject()->name("[TargetColliderTransfer]"); }

// Walks up from `t` and then joins the names in reverse. For root/Body/Arm with `t` at Arm it
// collects Arm, Body and returns "Body/Arm". The result is empty when `t` is the root or has its
// name. Below ten levels the names nearest the root are lost, so the path no longer starts just
// under it.
std::string TargetColliderTransfer::RelativePath(const engine::Transform* t, const engine::Transform* root) {
    std::vector<std::string> names;
    const std::string& rootName = root->gameObject()->name();
    for (const engine::Transform* p = t; p && p != root && names.size() < 10; p = p->parent()) {
        if (p->gameObject()->name() == rootName) break;
        names.push_back(p->gameObject()->name());
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += "/";
        path += *it;
    }
    return path;
}

void TargetColliderTransfer::StartSet() {
    if (!source || !target) return;
    engine::Transform* src = source.get();
    engine::Transform* dst = target.get();
    // The parent comes first because local scale and rotation are relative to it: copied under a
    // different parent, the same numbers would give another pose.
    dst->SetParent(src->parent(), true);
    dst->position(src->position());
    dst->localScale(src->localScale());
    dst->localRotation(src->localRotation());
    src->gameObject()->name(src->gameObject()->name() + "_old");

    // Collected first: moving colliders changes the tree being walked.
    std::vector<engine::Ref<engine::Collider2D>> cols;
    // Disabled colliders are not collected and so are not moved on their own account.
    for (engine::Collider2D* c : src->gameObject()->GetComponentsInChildren<engine::Collider2D>(false))
        if (c->enabled()) cols.push_back(c);
    for (auto& ref : cols) {
        if (!ref) continue;
        engine::Transform* owner = ref->transform();
        engine::Transform* parent = owner->parent();
        // A collider directly under the source goes directly under the target.
        std::string path = parent && parent != src ? RelativePath(parent, src) : std::string();
        // The target needs the same child names as the source. A collider object Hand under
        // Body/Arm moves to the target's own Body/Arm; the whole object moves, not just its
        // collider component.
        engine::Transform* place = path.empty() ? dst : dst->Find(path);
        if (place) {
            owner->SetParent(place, true);
            engine::Debug::Log("修改成功：" + ref->gameObject()->name());
        } else {
            // Says "not found" and the path; the collider's object keeps its present parent.
            engine::Debug::Log("未找到: " + path);
        }
    }
}

void TargetColliderTransfer::Describe(engine::TypeInfo<TargetColliderTransfer>& t) {
    t.Field("source", &TargetColliderTransfer::source).Field("target", &TargetColliderTransfer::target);
    t.Message("StartSet", &TargetColliderTransfer::StartSet);
}

// ---------------------------------------------------------------- ToolTargetSetting

void ToolTargetSetting::Start() { gameObject()->name("[ToolTargetSetting]"); }

// Both flags act as one-shot switches, cleared before their work runs. With both set in one frame,
// the lists are collected first and then used for the wiring.
void ToolTargetSetting::Update() {
    if (startCheck) {
        startCheck = false;
        Check();
    }
    if (startSetupToolsTarget) {
        startSetupToolsTarget = false;
        SetupToolsTarget();
    }
}

void ToolTargetSetting::Check() {
    tools.clear();
    for (CanvasDrag* d : engine::GameObject::FindObjectsOfType<CanvasDrag>()) tools.push_back(d->gameObject());
    // Names pair with tools by index. The list is sized only while it is empty, so names already
    // entered survive another Check, even when the number of tools has changed.
    if (toolTargetNames.empty()) toolTargetNames.assign(tools.size(), std::string());
    targets.clear();
    toolTarget.clear();
    checkedToolTargetNames.clear();
    for (engine::Collider2D* c : engine::GameObject::FindObjectsOfType<engine::Collider2D>()) {
        targets.push_back(c->gameObject());
        const std::string& name = c->gameObject()->name();
        auto it = toolTarget.find(name);
        if (it == toolTarget.end()) {
            // The first sighting counts as 0, so the value is the number of extra colliders with
            // that name: three named Cup end at 2. checkedToolTargetNames gets Cup once.
            toolTarget[name] = 0;
            checkedToolTargetNames.push_back(name);
        } else {
            ++it->second;
        }
    }
}

void ToolTargetSetting::SetupToolsTarget() {
    for (size_t i = 0; i < tools.size() && i < toolTargetNames.size(); ++i) {
        // An empty name leaves the tool as it is. Without this test the search below would match
        // every target, since an empty string is found in any name.
        if (!tools[i] || toolTargetNames[i].empty()) continue;
        auto* tool = tools[i]->GetComponent<CollisionTriggerTool>();
        if (!tool) continue;
        const std::string& want = toolTargetNames[i];
        // Both lists are rebuilt from nothing, so running the setup again adds no second copy of
        // the earlier results.
        tool->colliders.clear();
        tool->draggingTips.clear();
        for (auto& go : targets) {
            // A match anywhere in the name is enough: Cup also takes Cup2 and BigCup, so one entry
            // can wire a group of targets.
            if (!go || go->name().find(want) == std::string::npos) continue;
            if (auto* col = go->GetComponent<engine::Collider2D>()) tool->colliders.push_back(col);
            // A target without a child called Arrow adds a collider but no tip, so the two lists
            // need not line up by index.
            if (engine::Transform* arrow = go->transform()->Find("Arrow")) tool->draggingTips.push_back(arrow);
        }
        tool->startDragVoice = nullptr;
    }
    // Says that target setup is complete; it is logged even when no tool or target matched.
    engine::Debug::Log("Target设置完成!");
}

void ToolTargetSetting::Describe(engine::TypeInfo<ToolTargetSetting>& t) {
    t.Field("startCheck", &ToolTargetSetting::startCheck)
        .Field("targets", &ToolTargetSetting::targets)
        .Field("tools", &ToolTargetSetting::tools)
        .Field("toolTargetNames", &ToolTargetSetting::toolTargetNames)
        .Field("checkedToolTargetNames", &ToolTargetSetting::checkedToolTargetNames)
        .Field("startSetupToolsTarget", &ToolTargetSetting::startSetupToolsTarget);
}

// ---------------------------------------------------------------- data holders

void ToolData::Describe(engine::TypeInfo<ToolData>& t) {
    t.Field("toolName", &ToolData::toolName)
        .Field("tool", &ToolData::tool)
        .Field("pickVoClip", &ToolData::pickVoClip)
        .Field("pickVoPath", &ToolData::pickVoPath)
        .Field("dragingClip", &ToolData::dragingClip)
        .Field("dragingSoundPath", &ToolData::dragingSoundPath)
        .Field("startDragClip", &ToolData::startDragClip)
        .Field("startDragSoundPath", &ToolData::startDragSoundPath);
}

// Replaces the name the object had in the scene, so a lookup by that former name finds it no more
// once this has run.
void ToolSoundSetting::Start() { gameObject()->name("[ToolSoundSetting]"); }

void ToolSoundSetting::Describe(engine::TypeInfo<ToolSoundSetting>& t) {
    t.Field("searchParents", &ToolSoundSetting::searchParents)
        .Field("toolPickClipPath", &ToolSoundSetting::toolPickClipPath)
        .Field("tools", &ToolSoundSetting::tools)
        .Field("toolDatas", &ToolSoundSetting::toolDatas);
}

void ToolTargetGenerator::Start() { gameObject()->name("[ToolTargetGenerator]"); }

void ToolTargetGenerator::Describe(engine::TypeInfo<ToolTargetGenerator>& t) {
    t.Field("targetTransform", &ToolTargetGenerator::targetTransform)
        .Field("targetTemplate", &ToolTargetGenerator::targetTemplate)
        .Field("targetNames", &ToolTargetGenerator::targetNames)
        .Field("targetFind", &ToolTargetGenerator::targetFind)
        .Field("lastTargetSetCache", &ToolTargetGenerator::lastTargetSetCache);
}

}  // namespace game

// ToolData has no entry because it is a plain struct held inside ToolSoundSetting, not a
// component.
REGISTER_COMPONENT(game::TargetColliderTransfer, Behaviour);
REGISTER_COMPONENT(game::ToolTargetSetting, Behaviour);
REGISTER_COMPONENT(game::ToolSoundSetting, Behaviour);
REGISTER_COMPONENT(game::ToolTargetGenerator, Behaviour);
