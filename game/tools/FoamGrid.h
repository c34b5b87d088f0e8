// The foam blobs of a foam tool: at most one blob per grid point of a
// ScribbleCheckData, parented to a container whose local space is the grid's.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {
class AudioClip;
}

namespace game {

class ScribbleCheckData;

class FoamGrid {
public:
    enum class RemoveStyle { SinkAndShrink, Shrink };  // bar tool: down 0.3 and to 0 in 0.3 s; others: to 0 in 0.25 s

    struct AddSettings {
        engine::GameObject* foamTemplate = nullptr;
        engine::Transform* container = nullptr;
        float randomOffset = 0.25f;
        float randomScale = 0.5f;
        bool breathe = false;
        engine::Ref<engine::AudioClip> sound;
        std::string soundPath;

        // What a foam tool's own fields of the same names give.
        template <class Tool>
        static AddSettings Of(const Tool& tool) {
            AddSettings s;
            s.foamTemplate = tool.foamTemplate.get();
            s.container = tool.foamAddContainer.get();
            s.randomOffset = tool.randomOffset;
            s.randomScale = tool.randomScale;
            s.soundPath = tool.addFoamSoundPath;
            return s;
        }
    };

    // "x-y" with each number in the general float format.
    static std::string Key(engine::Vector2 p);

    // Adds a blob on each free grid point within reach of the world point;
    // `afterEach` runs after each blob and ends the walk by returning false.
    void Add(const std::vector<engine::Vector2>& points, float reach, engine::Vector3 worldPos,
             const AddSettings& s, const std::function<bool()>& afterEach);
    // Removes the blobs strictly within `radius` of the world point for which
    // `chance` (when set) agrees; returns how many went.
    int Remove(const std::vector<engine::Vector2>& points, engine::Transform* container, engine::Vector3 worldPos,
               float radius, RemoveStyle style, const engine::Ref<engine::AudioClip>& sound,
               const std::string& soundPath, const std::function<bool()>& chance = nullptr);
    // The removal animation of one blob (sound, shrink, destroy).
    static void RemoveAnim(engine::Transform* blob, RemoveStyle style, const engine::Ref<engine::AudioClip>& sound,
                           const std::string& soundPath);

    int count() const { return static_cast<int>(foams.size()); }
    void Clear() { foams.clear(); }

    std::map<std::string, engine::Ref<engine::Transform>> foams;
};

}  // namespace game
