// Authoring aids for setting tool scenes up. They change nothing during play
// unless their flags or operations are used: TargetColliderTransfer moves the
// colliders of an old object onto a new one; ToolTargetSetting collects the
// scene's tools and targets and wires collision tools to targets by name;
// ToolSoundSetting and ToolTargetGenerator only hold data.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {
class AudioClip;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class BaseTool;

class TargetColliderTransfer : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> source;
    engine::Ref<engine::Transform> target;

    void Start() override;
    void StartSet();

    // The names of the ancestors of `t` from just below `root` down to `t`
    // itself, joined by "/" (at most 10 levels; stops at an ancestor named as `root`).
    static std::string RelativePath(const engine::Transform* t, const engine::Transform* root);

    static void Describe(engine::TypeInfo<TargetColliderTransfer>& t);
};

class ToolTargetSetting : public engine::Behaviour {
public:
    bool startCheck = false;
    std::vector<engine::Ref<engine::GameObject>> targets;
    std::vector<engine::Ref<engine::GameObject>> tools;
    std::map<std::string, int> toolTarget;  // collider name -> repeats seen
    std::vector<std::string> toolTargetNames;
    std::vector<std::string> checkedToolTargetNames;
    bool startSetupToolsTarget = false;

    void Start() override;
    void Update() override;

    static void Describe(engine::TypeInfo<ToolTargetSetting>& t);

private:
    void Check();
    void SetupToolsTarget();
};

struct ToolData {
    std::string toolName;
    engine::Ref<BaseTool> tool;
    engine::Ref<engine::AudioClip> pickVoClip;
    std::string pickVoPath;
    engine::Ref<engine::AudioClip> dragingClip;
    std::string dragingSoundPath;
    engine::Ref<engine::AudioClip> startDragClip;
    std::string startDragSoundPath;

    static void Describe(engine::TypeInfo<ToolData>& t);
};

class ToolSoundSetting : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Transform>> searchParents;
    std::string toolPickClipPath = "UI/tools_picked";
    std::vector<engine::Ref<BaseTool>> tools;
    std::vector<ToolData> toolDatas;

    void Start() override;
    static void Describe(engine::TypeInfo<ToolSoundSetting>& t);
};

class ToolTargetGenerator : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> targetTransform;
    engine::Ref<engine::GameObject> targetTemplate;
    std::vector<std::string> targetNames;
    std::vector<engine::Ref<engine::Transform>> targetFind;
    std::vector<engine::Ref<engine::Transform>> lastTargetSetCache;

    void Start() override;
    static void Describe(engine::TypeInfo<ToolTargetGenerator>& t);
};

class ToolCommonScripts {};

}  // namespace game
