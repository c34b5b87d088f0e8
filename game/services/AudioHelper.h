// Spoken lines of story scenes: a voice clip with its subtitle on the subtitle
// bar (directly, or through "EVENT_SHOW_TIMELINE_TEXT"), and one completion
// callback per line, run when the voice has ended or the line is skipped
// (Skip, also on "EVENT_SKIP_TEXT"). Also plays plain clips and reports their
// length. Lives on a scene object of the current scene.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class BottomText;

class AudioHelper : public engine::Behaviour {
public:
    static constexpr float kVoiceDelay = 0.3f;

    // The live instance; made on a new object "AudioHelper" when there is none.
    static AudioHelper* Instance();

    // Plays a clip once; its length in seconds (also when the game is muted), 0 when missing.
    float PlaySoundEffect(const std::string& resourcePath, float volume = 1.0f, float delay = 0.0f);
    // Plays a voice line 0.3 s from now with its subtitle typed over half its
    // length; `callBack` runs 0.3 s + length from now, or at once when the clip is
    // missing (result 0, no subtitle). Returns the clip length.
    float PlaySoundEffectWithText(const std::string& resourcePath, const std::string& text, bool dirRight,
                                  std::function<void()> callBack);
    // Ends the oldest pending line at once: stops its voice and runs its callback.
    void Skip();

    // Pending lines, oldest first.
    size_t pendingCount() const { return _soundEffectCallBack.size(); }
    bool IsPending(const std::string& resourcePath) const;

    engine::Ref<BottomText> bottomText;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo<AudioHelper>& t);

private:
    struct Pending {
        std::string path;
        uint64_t serial = 0;
        std::function<void()> callBack;
    };
    // Runs and forgets the pending line `serial` (nothing when it has ended already).
    void ExcuteCallBack(uint64_t serial);

    std::vector<Pending> _soundEffectCallBack;
    uint64_t nextSerial_ = 0;
    bool listening_ = false;
};

}  // namespace game
