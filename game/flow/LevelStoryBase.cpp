/*
 * Plays a dialogue script as a queue of lines, one line per run of StartDialogue. Awake collects
 * the characters, Start reads the script into _datas and _direction, and each run takes the front
 * entry of both, shows the matching character and speaks the line. A run never starts the next one
 * itself: the story moves on through Skip, from the subtitle bar's next button, or through
 * OnInteraction, from a tap on the line's object. An empty queue means the end, so the script has
 * to be read before the first run. Both ways of skipping finish in OnStoryFinish, which raises
 * OnStoryEnd.
 */
#include "game/flow/LevelStoryBase.h"

#include "engine/anim/Armature.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Image.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/services/AudioHelper.h"
#include "game/services/AudioManager.h"
#include "game/services/BottomText.h"
#include "game/services/Messenger.h"
#include "game/services/SpriteLoader.h"
#include "game/tools/TouchComponents.h"

namespace game {

using engine::GameObject;
using engine::Ref;

namespace {
// Null while no page manager is up, so callers test the result before showing or hiding the hand
// tip.
BaseGameUIController* UiController() {
    GamePageManager* page = GamePageManager::gamePageInstance();
    return page ? page->baseGameUIController.get() : nullptr;
}
// Active under `root`: every object from it up to root is switched on. (During
// the root's own activation its children may not read as active yet.)
bool ActiveUnder(const engine::Component* c, const engine::Transform* root) {
    // The walk stops before root, so root's own switch is not read, and a component sitting on
    // root itself counts as active.
    for (const engine::Transform* t = c->transform(); t && t != root; t = t->parent())
        if (!t->gameObject()->activeSelf()) return false;
    return true;
}

void HideTip() {
    if (auto* ui = UiController()) ui->HideHandClickTip();
}
}  // namespace

// ---- set-up ----

void LevelStoryBase::Awake() {
    // The argument true brings in inactive objects as well; ActiveUnder then drops those switched
    // off on their own account. Characters left out here are never shown or hidden by
    // CheckRoleAnimation.
    for (auto* a : GetComponentsInChildren<engine::Armature>(true))
        if (ActiveUnder(a, transform())) _armatures.emplace_back(a);
    for (auto* s : GetComponentsInChildren<engine::SkeletonAnimation>(true))
        if (ActiveUnder(s, transform())) _skAnimations.emplace_back(s);
    if (!_armatures.empty()) mainArmature = _armatures.front();
    if (!_skAnimations.empty()) mainSkAnimation = _skAnimations.front();
}

void LevelStoryBase::Start() {
    ReadData();
    if (bottomText) {
        bottomText->OnNextClick.AddListener(this, &LevelStoryBase::Skip);
        listeningNext_ = true;
        // The voice helper needs the bar itself to show a line on its side;
        // the bus form of the subtitle carries no side.
        AudioHelper* helper = AudioHelper::Instance();
        // A bar the helper already has is kept.
        if (!helper->bottomText) helper->bottomText = bottomText;
    }
}

void LevelStoryBase::OnDestroy() {
    // The bar may outlive the story: it must not call back into a dead one.
    if (listeningNext_ && bottomText) bottomText->OnNextClick.RemoveListener(this, &LevelStoryBase::Skip);
    listeningNext_ = false;
}

void LevelStoryBase::StartStory() { gameObject()->SetActive(true); }

// Fills _datas and _direction with one entry per line in the same order; StartDialogue removes
// from the front of both, so every line must add a side, even an unreadable one. Without a script
// the queue stays empty and the first StartDialogue ends the story. _totalDialogueCount keeps the
// full number while _datas shrinks.
void LevelStoryBase::ReadData() {
    std::vector<TimeLineData> lines;
    if (dialogueCsv)
        lines = SoundTimeLinePlayer::Instance()->ReadVoiceData(dialogueCsv->text);
    else
        engine::Debug::LogError("LevelStoryBase: no dialogue script set on " + gameObject()->name());
    _datas.assign(lines.begin(), lines.end());
    _totalDialogueCount = int(_datas.size());

    for (const TimeLineData& d : _datas) {
        // A role that speaks several lines has its head icon loaded once.
        if (!d.role.empty() && !headIconSprites.count(d.role)) headIconSprites[d.role] = SpriteLoader::LoadSprite(d.role);
        if (d.direction == "None" || d.direction.empty()) {
            _direction.push_back(DD::NONE);
        } else if (d.direction == "Left") {
            _direction.push_back(DD::LEFT);
        } else if (d.direction == "Right") {
            _direction.push_back(DD::RIGHT);
        } else {
            engine::Debug::LogError("无效的方向名字! " + d.direction);
            // Keeps the sides in step with the lines: such a line speaks on the default side.
            _direction.push_back(DD::NONE);
        }
    }

    for (const TimeLineData& d : _datas) {
        if (d.interaction.empty()) continue;
        if (GameObject* go = GameObject::Find(d.interaction)) {
            _interactionGo[d.interaction] = go;
            // Hidden until the line's character has finished its animation; OnCharacterDone
            // switches it on again.
            go->SetActive(false);
            if (auto* touch = go->GetComponent<SpriteTouch>()) {
                // The touch object may outlive the story, so the listener holds Refs and tests
                // both before calling back.
                Ref<LevelStoryBase> self = this;
                Ref<SpriteTouch> t = touch;
                touch->onClick().AddListener([self, t] {
                    if (self && t) self->OnInteraction(t.get());
                });
            }
        } else {
            engine::Debug::LogError("缺少交互对象: " + d.interaction);
            engine::Debug::LogError("已经创建好，编辑器状态下复制保存即可！ ");
            // An authoring aid: the object to copy into the scene.
            GameObject* placeholder = GameObject::Create(d.interaction);
            placeholder->transform()->SetParent(transform(), false);
            placeholder->transform()->localScale({1, 1, 1});
            placeholder->AddComponent<engine::CircleCollider2D>()->isTrigger(true);
            placeholder->AddComponent<SpriteTouch>()->layerMask = 1;
        }
    }
    engine::Debug::Log("Data Readed!");
}

// ---- lines ----

engine::Routine LevelStoryBase::DelayCall(float delay, std::function<void()> callBack) {
    co_await engine::Seconds(delay);
    if (callBack) callBack();
}

void LevelStoryBase::StartNextDialogue() { StartCoroutine(StartDialogue()); }

// Takes one line off the queue, shows its character, starts its sounds and then its voice. The
// closing waits only keep the routine alive; nothing follows them, because the next line is
// started from outside by Skip or OnInteraction.
engine::Routine LevelStoryBase::StartDialogue() {
    if (_datas.empty()) {
        SkipAll();  // stops this routine too
        co_return;
    }
    co_await engine::Seconds(0.1f);
    // Tested again because another run may have taken the last line during the wait, and front()
    // needs a non-empty queue.
    if (_datas.empty()) co_return;
    TimeLineData data = _datas.front();
    _datas.pop_front();
    DD side = DD::NONE;
    if (!_direction.empty()) {
        side = _direction.front();
        _direction.erase(_direction.begin());
    }
    // Only an explicit "Left" gives the left side: LEFT makes this false, while RIGHT and NONE
    // both make it true.
    const bool dirRight = side != DD::LEFT;

    CheckRoleAnimation(data);
    for (const auto& fx : data.soundEffects) AudioHelper::Instance()->PlaySoundEffect(fx.path, 1, fx.delay);

    if (!data.filePath.empty() && !data.text.empty()) {
        // The subtitle call takes no delay, so the line's delay is waited out here; the voice-only
        // branch below hands it to the player instead.
        if (data.delay > 0) co_await engine::Seconds(data.delay);
        // The voice may end after the story object is gone, so the callback keeps a Ref to test
        // and its own copy of the object's name.
        Ref<LevelStoryBase> self = this;
        std::string interaction = data.interaction;
        const float length = AudioHelper::Instance()->PlaySoundEffectWithText(
            data.filePath, data.text, dirRight, [self, interaction] {
                if (self) self->OnLineEnd(interaction);
            });
        co_await engine::Seconds(length + 0.5f);
    } else if (!data.filePath.empty()) {
        AudioHelper::Instance()->PlaySoundEffect(data.filePath, 1, data.delay);
        co_await engine::Seconds(0.5f);
    } else {
        co_await engine::Seconds(0.5f);
    }
}

// Decides how the child goes on once the voice is done: with the next button, or, when the line
// has a usable tap object, with the bar hidden so that the tap is the way forward.
void LevelStoryBase::OnLineEnd(std::string interaction) {
    if (!bottomText) return;
    // A tap-to-continue object the scene lacks would leave the story waiting for
    // ever: such a line goes on by the next button instead.
    if (interaction.empty() || !_interactionGo.count(interaction) || !_interactionGo[interaction])
        bottomText->ShowNext();
    else
        bottomText->HideText();
}

// Goes through each character's animation names and compares them with the line's. Until a match
// the character is scaled to zero; a match restores its scale, plays the animation and leaves the
// loop. With animations "idle" and "talk" and a line asking for "talk", "idle" sets zero and
// "talk" brings the size back. A character without the animation ends at zero, hidden but still
// active.
void LevelStoryBase::CheckRoleAnimation(TimeLineData data) {
    for (const Ref<engine::Armature>& ref : _armatures) {
        engine::Armature* arm = ref.get();
        if (!arm) continue;
        engine::Transform* t = arm->transform();
        const std::string key = arm->gameObject()->name();
        for (const std::string& name : arm->animationNames()) {
            // Must come before the scale is first zeroed, and only once per name: read later, the
            // stored size could be zero and the character would never reappear. Characters are
            // told apart by object name, so two with the same name share one stored scale.
            if (!_armaturesScale.count(key)) _armaturesScale[key] = t->localScale();
            if (name == data.animation) {
                arm->gameObject()->SetActive(true);
                t->localScale(_armaturesScale[key]);
                OnPlayAnimationCallBack.Invoke(arm->gameObject(), name);
                Ref<LevelStoryBase> self = this;
                arm->Play(name, -1, [self, ref, data] {
                    if (self && ref) self->OnCharacterDone(ref.get(), nullptr, data);
                });
                break;
            }
            t->localScale({0, 0, 0});
        }
    }
    for (const Ref<engine::SkeletonAnimation>& ref : _skAnimations) {
        engine::SkeletonAnimation* sk = ref.get();
        if (!sk || !sk->skeletonData()) continue;
        engine::Transform* t = sk->transform();
        const std::string key = sk->gameObject()->name();
        for (const auto& anim : sk->skeletonData()->animations()) {
            // Skeletons use the same map as the armatures, so their names should differ from the
            // armatures' too.
            if (!_armaturesScale.count(key)) _armaturesScale[key] = t->localScale();
            if (anim.name == data.animation) {
                sk->gameObject()->SetActive(true);
                sk->timeScale = 1;
                t->localScale(_armaturesScale[key]);
                OnPlayAnimationCallBack.Invoke(sk->gameObject(), anim.name);
                sk->state().SetAnimation(0, anim.name, false);
                Ref<LevelStoryBase> self = this;
                // The end of a skeleton's animation is timed by its duration in a coroutine of
                // this object, so StopAllCoroutines in Skip or SkipAll also cancels the follow-up
                // of the line being left.
                StartCoroutine(DelayCall(anim.duration, [self, ref, data] {
                    if (self && ref) self->OnCharacterDone(nullptr, ref.get(), data);
                }));
                break;
            }
            t->localScale({0, 0, 0});
        }
    }
    if (!data.role.empty() && bottomText && bottomText->headIcon)
        bottomText->headIcon->sprite(headIconSprites[data.role].get());
}

// Called with either arm or sk set and the other null, depending on which kind of character played
// the line.
void LevelStoryBase::OnCharacterDone(engine::Armature* arm, engine::SkeletonAnimation* sk, TimeLineData data) {
    if (!data.endAnimation.empty()) {
        if (arm) arm->Play(data.endAnimation);
        if (sk) sk->state().SetAnimation(0, data.endAnimation, false);
    }
    if (data.interaction.empty()) return;
    auto it = _interactionGo.find(data.interaction);
    if (it == _interactionGo.end() || !it->second) return;
    GameObject* go = it->second.get();
    // If two characters share the line's animation, the second to finish finds the object already
    // on and does not show the tip again.
    if (go->activeSelf()) return;
    go->SetActive(true);
    if (auto* ui = UiController()) ui->ShowHandClickTip(go->transform()->position());
}

void LevelStoryBase::OnInteraction(SpriteTouch* touch) {
    AudioManager::Instance()->PlaySoundEffect("UI/button", 1, 0);
    if (touch) {
        // A second tap would take another line off the queue, so the object loses its listeners
        // and is hidden before the next line starts.
        touch->onClick().RemoveAllListeners();
        touch->gameObject()->SetActive(false);
    }
    HideTip();
    StartNextDialogue();
}

// ---- the end ----

void LevelStoryBase::Skip() {
    // Stops the running line first; a StartDialogue still in one of its waits would otherwise go
    // on beside the new one and speak over it or take a further line.
    StopAllCoroutines();
    if (!_datas.empty())
        StartNextDialogue();
    else
        OnStoryFinish();
}

void LevelStoryBase::SkipAll() {
    // When StartDialogue calls this on an empty queue it stops its own routine, which is why it
    // returns straight afterwards.
    StopAllCoroutines();
    if (bottomText) bottomText->HideText();
    Messenger::DispatchEvent(BottomText::EVENT_SKIP_TEXT);
    OnStoryFinish();
}

void LevelStoryBase::OnStoryFinish() {
    HideTip();
    if (bottomText) {
        if (listeningNext_) bottomText->OnNextClick.RemoveListener(this, &LevelStoryBase::Skip);
        // Cleared so that OnDestroy does not remove the listener a second time.
        listeningNext_ = false;
        bottomText->HideNext();
    }
    if (GameObject* skipBtn = GameObject::Find("SkipBtn")) skipBtn->SetActive(false);
    // Comes last, so listeners find the tip, the next button and the skip button already put away.
    OnStoryEnd.Invoke();
}

void LevelStoryBase::Describe(engine::TypeInfo<LevelStoryBase>& t) {
    t.Field("bottomText", &LevelStoryBase::bottomText)
        .Field("dialogueCsv", &LevelStoryBase::dialogueCsv)
        .Field("OnStoryEnd", &LevelStoryBase::OnStoryEnd);
    t.Message("StartStory", &LevelStoryBase::StartStory);
    t.Message("Skip", &LevelStoryBase::Skip);
    t.Message("SkipAll", &LevelStoryBase::SkipAll);
}

REGISTER_COMPONENT(game::LevelStoryBase, Behaviour);

// ---- the shipped story ----

namespace StoryPage1 {

void LevelStartStory::StartStory() {
    LevelStoryBase::StartStory();
    Ref<LevelStartStory> self = this;
    // StartDialogue would take an unread script for a finished story, so the wait gives Start time
    // to fill the queue. StartDialogue waits 0.1 s more, so the first line is taken about 0.3 s
    // after this call.
    StartCoroutine(DelayCall(0.2f, [self] {
        if (self) self->StartCoroutine(self->StartDialogue());
    }));
}

void LevelStartStory::OnStoryFinish() {
    LevelStoryBase::OnStoryFinish();
    // The base goes first, so OnStoryEnd is raised while the story object still exists.
    engine::Object::Destroy(gameObject());
}

}  // namespace StoryPage1

REGISTER_COMPONENT(game::StoryPage1::LevelStartStory, game::LevelStoryBase);

}  // namespace game
