// Dialogue scripts: comma-separated text with a header row and nine columns per
// line (direction, role, delay, filePath, text, animation, endAnimation,
// interaction, soundEffects), read into TimeLineData records for the level story.
// Column 8 holds "delay,path" entries separated by ";".
#pragma once

#include <queue>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game {

class SoundTimeLinePlayer : public engine::Behaviour {
public:
    struct SoundEffect {
        float delay = 0;
        std::string path;
    };

    struct TimeLineData {
        std::string direction;
        std::string role;
        float delay = 0;
        std::string filePath;
        std::string text;
        std::string animation;
        std::string endAnimation;
        std::string interaction;
        std::vector<SoundEffect> soundEffects;
    };

    struct TimeLineScheduler {
        explicit TimeLineScheduler(std::vector<TimeLineData> lines);
        std::vector<TimeLineData> datas;
        float timeTick = 0;
        std::queue<TimeLineData> _timeLineQueue;
        bool _isSkip = false;
    };

    static constexpr int kColumns = 9;

    // The live instance; made on a new scene object when there is none.
    static SoundTimeLinePlayer* Instance();

    // Row 0 is the header. Blank rows are skipped; a short row reads its missing
    // columns as empty; a delay that is no number reads as 0 (each logged).
    static std::vector<TimeLineData> ReadVoiceData(const std::string& csvString);
    // "" gives no entries; a malformed entry is logged and left out.
    static std::vector<SoundEffect> DecodeSoundEffect(const std::string& soundeffect);
    // A decimal number with '.' as separator, surrounding blanks allowed.
    static bool ParseDecimal(const std::string& s, float& out);

    std::vector<TimeLineScheduler> _schedulers;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
