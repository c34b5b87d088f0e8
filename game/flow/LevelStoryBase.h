// A scripted story scene: for each line of a dialogue script the character that
// owns the line's animation is shown and plays it (the others are hidden), the
// line's sound effects play, the voice is spoken with its subtitle, and the
// story waits for the child: the subtitle bar's next button, or a tap on the
// scene object the line names. StartStory (bound in the scene) begins it.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/io/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/time/Routine.h"
#include "game/services/SoundTimeLinePlayer.h"

namespace engine {
class Armature;
class SkeletonAnimation;
}  // namespace engine

namespace game {

class BottomText;
class SpriteTouch;

class LevelStoryBase : public engine::Behaviour {
public:
    using TimeLineData = SoundTimeLinePlayer::TimeLineData;
    // The side of a line.
    enum class DD { NONE = -1, LEFT = 0, RIGHT = 1 };

    engine::Ref<BottomText> bottomText;
    engine::Ref<engine::TextAsset> dialogueCsv;
    std::map<std::string, engine::Ref<engine::Sprite>> headIconSprites;
    engine::Event<> OnStoryEnd;
    engine::Event<engine::GameObject*, std::string> OnPlayAnimationCallBack;
    std::vector<DD> _direction;
    int _totalDialogueCount = 0;
    std::map<std::string, engine::Ref<engine::GameObject>> _interactionGo;
    engine::Ref<engine::Armature> mainArmature;
    std::vector<engine::Ref<engine::Armature>> _armatures;
    engine::Ref<engine::SkeletonAnimation> mainSkAnimation;
    std::vector<engine::Ref<engine::SkeletonAnimation>> _skAnimations;
    std::deque<TimeLineData> _datas;
    std::map<std::string, engine::Vector3> _armaturesScale;

    // Activates the story object (its set-up runs then, if it has not yet).
    virtual void StartStory();
    virtual void ReadData();
    virtual void OnInteraction(SpriteTouch* touch);
    // One line per run; finishes the story when no line is left.
    virtual engine::Routine StartDialogue();
    virtual void CheckRoleAnimation(TimeLineData data);
    // The next line, or the end of the story (the bar's next button).
    virtual void Skip();
    // Ends the story at once, ending a pending voice line.
    virtual void SkipAll();
    virtual void OnStoryFinish();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo<LevelStoryBase>& t);

protected:
    engine::Routine DelayCall(float delay, std::function<void()> callBack);

private:
    // What follows a character's animation: its end animation, and the line's
    // tap-to-continue object with the hand click tip.
    void OnCharacterDone(engine::Armature* arm, engine::SkeletonAnimation* sk, TimeLineData data);
    void OnLineEnd(std::string interaction);
    void StartNextDialogue();
    bool listeningNext_ = false;
};

namespace StoryPage1 {

// The shipped story: begins its first line 0.2 s after StartStory and removes
// its own object when it ends.
class LevelStartStory : public LevelStoryBase {
public:
    void StartStory() override;
    void OnStoryFinish() override;
    static void Describe(engine::TypeInfo<LevelStartStory>& t) { (void)t; }
};

}  // namespace StoryPage1
}  // namespace game
