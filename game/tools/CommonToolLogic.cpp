/*
 * Carries a tool's work on its current target forward by one hover report at a time, then retires
 * that target. Progress lives outside the manager: in HandleTarget records added on demand to
 * target and tool, or in the alpha of the target's sprite. CurrentTarget guards the entry to the
 * handlers, RemoveCurrentCollider tells through its callback that the last target is gone, and
 * SendHome holds the caller's callback back until the tool has returned. The two move handlers
 * differ: they start a tween and leave the target current. ArrowLineTool stands apart and shares
 * none of this state.
 */
#include "game/tools/CommonToolLogic.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimTweens.h"
#include "engine/anim/Armature.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/tween/Tween.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/GamePageManager.h"
#include "game/services/AudioManager.h"
#include "game/services/Messenger.h"
#include "game/services/Singleton.h"
#include "game/services/SpriteLoader.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/CollisionTriggerTool.h"

namespace game {

using engine::Color;
using engine::Vector3;

namespace {

// Red, green and blue are 0 as well, so a tween to this color darkens while it fades, whereas Fade
// changes the alpha alone.
constexpr Color kClear{0, 0, 0, 0};
// Listeners find these events by their text, so a new spelling has to be made on their side too.
const char* const kShowProgress = "event_show_progress_indicator";
const char* const kSetProgress = "event_set_progress_indicator_progress";
const char* const kHideProgress = "event_hide_progress_indicator";

// Lets the handlers count on objects that were set up without a record: the first report adds one
// with its defaults, 0 and false, and later reports find the same one.
template <class T>
T* GetOrAdd(engine::GameObject* go) {
    T* c = go->GetComponent<T>();
    return c ? c : go->AddComponent<T>();
}

void HideArrows(engine::GameObject* target) {
    for (const char* name : {"Arrow", "UIArrow"})
        if (engine::Transform* t = target->transform()->Find(name)) t->gameObject()->SetActive(false);
}

void PlayShiny() { AudioManager::Instance()->PlaySoundEffect("UI/shiny", 1.0f, 0.0f); }

void HideProgress() { Messenger::DispatchEvent<>(kHideProgress); }

// The show event goes first, then the value for the same key. The value is passed on unclamped.
void ShowProgress(const std::string& key, float value) {
    Messenger::DispatchEvent<std::string>(kShowProgress, key);
    Messenger::DispatchEvent<std::string, float>(kSetProgress, key, value);
}

void PlaySmallParticleAt(Vector3 position) {
    if (GamePageManager* page = GamePageManager::gamePageInstance()) page->PlayQuanpingsmallParticleAt(position, false);
}

// The page holds a single particle system for this, moved and restarted by each call, so two calls
// in quick succession share it.
void PlayTargetParticleAt(Vector3 position) {
    GamePageManager* page = GamePageManager::gamePageInstance();
    if (!page || !page->targerParticle) return;
    page->targerParticle->transform()->position(position);
    page->targerParticle->Play();
}

// The handlers need a hovered target; a call without one is a wiring fault.
engine::GameObject* CurrentTarget(CollisionTriggerTool* tool, const char* handler) {
    // Both failures give null before a handler has changed a counter, so the report is simply
    // dropped.
    if (!tool) {
        engine::Debug::LogError(std::string("CommonToolLogicManager.") + handler + ": no tool");
        return nullptr;
    }
    engine::Collider2D* col = tool->currentCollider();
    if (!col) {
        engine::Debug::LogWarning(std::string("CommonToolLogicManager.") + handler + ": \"" +
                                  tool->gameObject()->name() + "\" has no current target");
        return nullptr;
    }
    return col->gameObject();
}

// Sends the tool home; `then` runs when its return ends.
void SendHome(CollisionTriggerTool* tool, std::function<void()> then) {
    // Without a drag there is no return to wait for, so `then` runs at once and the caller's
    // sequence still goes on.
    CanvasDrag* drag = tool->drager();
    if (!drag) {
        engine::Debug::LogWarning("CommonToolLogicManager: \"" + tool->gameObject()->name() + "\" has no CanvasDrag");
        if (then) then();
        return;
    }
    // Listen first: a return without a tween ends inside BackPosition.
    if (then) drag->OnTweenOverActionOnce.AddListener([then](CanvasDrag*) { then(); });
    drag->BackPosition();
}

// The end listener that hides the progress bar, added once per tool.
void AddHideOnEnd(CollisionTriggerTool* tool, HandleTarget* record) {
    // The record must be the tool's, because on a target the same flag means a running shake.
    // Hover reports come many times during a drag, and without the flag each of them would add
    // another listener.
    if (record->userBool) return;
    tool->onToolEnd().AddListener(std::function<void()>([] { HideProgress(); }));
    record->userBool = true;
}

// Falls back from the drag's trigger point to the object it drags, then to the tool's own
// position.
Vector3 TriggerPoint(CollisionTriggerTool* tool) {
    CanvasDrag* drag = tool->drager();
    if (drag && drag->triggerPos) return drag->triggerPos->position();
    if (drag && drag->dragTarget) return drag->dragTarget->position();
    return tool->transform()->position();
}

}  // namespace

// ---------------------------------------------------------------- HandleTarget

void HandleTarget::Start() {
    // The handlers below do not rely on these two references; HideArrows looks the child up by
    // itself.
    if (engine::Transform* a = transform()->Find("Arrow")) arrow = a->gameObject();
    col = gameObject()->GetComponent<engine::Collider2D>();
}

void HandleTarget::Describe(engine::TypeInfo<HandleTarget>& t) {
    t.Field("userData", &HandleTarget::userData)
        .Field("userInteger", &HandleTarget::userInteger)
        .Field("userFloat", &HandleTarget::userFloat)
        .Field("userBool", &HandleTarget::userBool)
        .Field("userSceneObject", &HandleTarget::userSceneObject);
}

// ---------------------------------------------------------------- manager

CommonToolLogicManager* CommonToolLogicManager::Instance() {
    return SingletonInstance<CommonToolLogicManager>();
}

void CommonToolLogicManager::Awake() { ClaimSingleton(this, "[CommonToolLogicManager]", true); }

// Two sums grow by delta: the target's decides when its piece comes off, the tool's runs on over
// all targets and feeds the bar. With 4 targets and a delta of 0.25, the first piece comes off at
// the fourth report, when its own sum is 1.0 and the bar stands at 1.0 / 4 = 0.25.
void CommonToolLogicManager::HandleHookTool(CollisionTriggerTool* tool, Callback done, float delta) {
    engine::GameObject* target = CurrentTarget(tool, "HandleHookTool");
    if (!target) return;
    HideArrows(target);
    HandleTarget* targetRec = GetOrAdd<HandleTarget>(target);
    HandleTarget* toolRec = GetOrAdd<HandleTarget>(tool->gameObject());
    AddHideOnEnd(tool, toolRec);

    engine::Transform* parent = target->transform()->parent();
    // One shake has to finish before the next begins. Reports can come faster than the 0.2 seconds
    // it takes, and a second shake would start from an already displaced position. The same flag
    // holds back the clip sound.
    if (!targetRec->userBool) {
        targetRec->userBool = true;
        // The target can be destroyed before the shake ends, so the closure keeps a Ref and tests
        // it.
        engine::Ref<HandleTarget> rec = targetRec;
        if (parent && parent->childCount() > 0) {
            engine::tween::ShakePosition(parent->GetChild(0), 0.2f, Vector3{0.2f, 0.1f, 0}, 30, 90.0f, false, true)
                .OnComplete([rec] {
                    if (rec) rec->userBool = false;
                });
        } else {
            // No tween will clear the flag in this case, so it is cleared at once.
            targetRec->userBool = false;
        }
        AudioManager::Instance()->PlaySoundEffect("clip", 1.0f, 0.0f);
    }

    targetRec->userFloat += delta;
    toolRec->userFloat += delta;
    // A count of 0 would otherwise divide by zero in the next step.
    int total = std::max(1, tool->totalColliderCount);
    ShowProgress(tool->gameObject()->name(), toolRec->userFloat / static_cast<float>(total));

    // With the limit just under 1, a sum that rounding leaves slightly short of 1 still counts as
    // finished.
    if (targetRec->userFloat <= 0.99f) return;

    // The piece comes off.
    Vector3 targetPos = target->transform()->position();
    if (parent) {
        // The piece is the child that bears its parent's own name. A copy of it flies off, taken
        // before the slot is cleared further down, while the piece is still in its attached state.
        if (engine::Transform* piece = parent->Find(parent->gameObject()->name())) {
            engine::GameObject* copy = engine::Instantiate(piece->gameObject(), parent);
            engine::Transform* ct = copy->transform();
            ct->localScale(piece->localScale());
            ct->position(piece->position());
            // One full turn and one hop that lands 0.5 lower, both lasting 0.5 seconds.
            engine::tween::Rotate(ct, Vector3{0, 0, 360}, 0.5f, engine::RotateMode::Beyond360).SetRelative(true);
            engine::tween::Jump(ct, ct->position() - Vector3{0, 0.5f, 0}, 1.0f, 1, 0.5f);
            engine::Ref<engine::GameObject> gone = copy;
            auto destroy = [gone] {
                if (gone) engine::Object::Destroy(gone.get());
            };
            // Whichever way the copy vanishes, it ends together with the hop: 0.4 + 0.1 seconds
            // for the fades, 0.3 + 0.2 for the shrinking. The choice depends on what draws the
            // copy; shrinking needs no renderer and so serves as the fallback. Destruction waits
            // for the tween to complete.
            if (auto* sr = copy->GetComponent<engine::SpriteRenderer>())
                engine::tween::Fade(sr, 0.0f, 0.1f).SetDelay(0.4f).OnComplete(destroy);
            else if (auto* frame = copy->GetComponent<engine::ArmatureSpriteFrame>())
                engine::tween::ColorTo(frame, kClear, 0.1f).SetDelay(0.4f).OnComplete(destroy);
            else
                engine::tween::Scale(ct, 0.0f, 0.2f).SetDelay(0.3f).OnComplete(destroy);
        }
    }
    if (auto* slot = target->GetComponentInParent<engine::ArmatureSlot>()) {
        slot->color(kClear);
        slot->displayIndex(-1);
    }
    engine::Ref<CollisionTriggerTool> toolRef = tool;
    // The callback runs when the last target goes, so particles, sound and the hiding of the bar
    // mark the end of the whole job, not of each piece. The position was read beforehand because
    // the target is to be destroyed here.
    tool->RemoveCurrentCollider(
        [toolRef, done, targetPos] {
            if (toolRef) SendHome(toolRef.get(), done);
            PlaySmallParticleAt(targetPos);
            PlayShiny();
            HideProgress();
        },
        true);
}

// The slot shows the rounded sum: picture 0 up to about 0.5, picture 1 up to about 1.5, then
// picture 2 until the target is finished after some 200 reports. The bar shows half the sum, so
// 1.0 gives 0.5. Without a slot on the parent the counting goes on, only without pictures.
void CommonToolLogicManager::HandleCombHair(CollisionTriggerTool* tool, Callback done) {
    engine::GameObject* target = CurrentTarget(tool, "HandleCombHair");
    if (!target) return;
    HideArrows(target);
    HandleTarget* rec = GetOrAdd<HandleTarget>(target);
    rec->userFloat += 0.01f;
    engine::Transform* parent = target->transform()->parent();
    engine::ArmatureSlot* slot = parent ? parent->gameObject()->GetComponent<engine::ArmatureSlot>() : nullptr;
    // Nearest whole number, halves to the even one.
    if (slot) slot->displayIndex(static_cast<int>(std::nearbyint(rec->userFloat)));
    ShowProgress(tool->gameObject()->name(), rec->userFloat * 0.5f);

    if (rec->userFloat < 2.0f) return;
    Vector3 targetPos = target->transform()->position();
    if (slot) engine::tween::ColorTo(slot, kClear, 0.5f);
    engine::Ref<CollisionTriggerTool> toolRef = tool;
    tool->RemoveCurrentCollider(
        [toolRef, done] {
            // The tool's sounds are stopped and done is called after the return has ended, not
            // when the last target is removed.
            if (!toolRef) return;
            SendHome(toolRef.get(), [toolRef, done] {
                if (toolRef) toolRef->StopSounds();
                if (done) done();
            });
        },
        true);
    // Unlike in HandleHookTool, these two run for every finished target.
    PlaySmallParticleAt(targetPos);
    PlayShiny();
}

// The sprite's own alpha is the progress, so a target that starts half clear needs fewer reports.
// From alpha 1 with a delta of 0.25, two reports leave 0.75 and 0.5; the third would give 0.25,
// which is under 0.3, so the target is retired and a tween clears the rest.
void CommonToolLogicManager::HandleEraseSlot(CollisionTriggerTool* tool, Callback done, float delta,
                                             bool destoryCollider) {
    engine::GameObject* target = CurrentTarget(tool, "HandleEraseSlot");
    if (!target) return;
    HideArrows(target);
    auto* sr = target->GetComponent<engine::SpriteRenderer>();
    HandleTarget* toolRec = GetOrAdd<HandleTarget>(tool->gameObject());
    toolRec->userFloat += delta;
    AddHideOnEnd(tool, toolRec);
    if (!sr) {
        engine::Debug::LogWarning("CommonToolLogicManager.HandleEraseSlot: \"" + target->name() +
                                  "\" has no SpriteRenderer");
        return;
    }
    Color c = sr->color();
    if (c.a - delta <= 0.3f) {
        Vector3 targetPos = target->transform()->position();
        engine::tween::ColorTo(sr, kClear, 0.5f);
        engine::Ref<CollisionTriggerTool> toolRef = tool;
        // After the last target, done runs before the sounds stop. The tool is not sent home here;
        // that is left to the caller.
        tool->RemoveCurrentCollider(
            [toolRef, done] {
                if (done) done();
                if (toolRef) toolRef->StopSounds();
            },
            destoryCollider);
        PlayTargetParticleAt(targetPos);
        PlayShiny();
    } else {
        c.a -= delta;
        sr->color(c);
    }
}

// The counterpart of HandleEraseSlot. extra runs for each target that is finished, while it is
// still the current one; done waits until none remains.
void CommonToolLogicManager::HandleDisplaySlot(CollisionTriggerTool* tool, Callback done, float delta,
                                               bool destoryCollider, Callback extra) {
    engine::GameObject* target = CurrentTarget(tool, "HandleDisplaySlot");
    if (!target) return;
    auto* sr = target->GetComponent<engine::SpriteRenderer>();
    if (!sr) {
        engine::Debug::LogWarning("CommonToolLogicManager.HandleDisplaySlot: \"" + target->name() +
                                  "\" has no SpriteRenderer");
        return;
    }
    Color c = sr->color();
    if (c.a + delta >= 1.0f) {
        if (extra) extra();
        Vector3 targetPos = target->transform()->position();
        engine::Ref<CollisionTriggerTool> toolRef = tool;
        tool->RemoveCurrentCollider(
            [toolRef, done] {
                // toolRef is tested again after done, since that is the caller's code and may have
                // destroyed the tool. The return starts last and nobody waits for its end.
                if (toolRef) toolRef->StopSounds();
                if (done) done();
                if (toolRef) SendHome(toolRef.get(), nullptr);
            },
            destoryCollider);
        PlayTargetParticleAt(targetPos);
        PlayShiny();
    } else {
        c.a += delta;
        sr->color(c);
    }
}

// The whole tool shifts by the gap between its trigger point and the target, wherever its own
// origin lies. A target at (5, 2), a trigger point at (3, 1) and no offset give a move by (2, 1).
// The target is not retired here.
void CommonToolLogicManager::HandleMoveToTarget(CollisionTriggerTool* tool, Callback arrived, float duration,
                                                Vector3 offset) {
    engine::GameObject* target = CurrentTarget(tool, "HandleMoveToTarget");
    if (!target) return;
    HideArrows(target);
    tool->SetDragEnable(false);
    BlockLayer::Show("BlockLayer2");
    Vector3 by = target->transform()->position() - TriggerPoint(tool) + offset;
    // The block is lifted before arrived runs, so that arrived can put up one of its own without
    // losing it to this Remove.
    engine::tween::Move(tool->transform(), by, duration).SetRelative(true).OnComplete([arrived] {
        BlockLayer::Remove(0);
        if (arrived) arrived();
    });
}

// Move, animation and return are chained through callbacks. The target's position is read at the
// start, so the particles do not need the target to exist later. Retiring the target is up to the
// caller.
void CommonToolLogicManager::HandleMoveToTargetAndPlayAnimation(CollisionTriggerTool* tool, Callback done,
                                                                std::string playAnim, std::string standbyAnim) {
    engine::GameObject* target = CurrentTarget(tool, "HandleMoveToTargetAndPlayAnimation");
    if (!target) return;
    engine::Ref<engine::Armature> armature = tool->gameObject()->GetComponentInChildren<engine::Armature>();
    Vector3 targetPos = target->transform()->position();
    engine::Ref<CollisionTriggerTool> toolRef = tool;
    HandleMoveToTarget(
        tool,
        [toolRef, armature, done, playAnim, standbyAnim, targetPos] {
            // The block of the move is gone; one of our own covers the animation.
            BlockLayer::Show("BlockLayer2");
            // Both paths end here, after the animation or at once without an armature, so the
            // block raised above is removed and the tool goes home in either case.
            auto finish = [toolRef, armature, done, standbyAnim, targetPos] {
                if (armature) armature->Play(standbyAnim);
                PlaySmallParticleAt(targetPos);
                PlayShiny();
                BlockLayer::Remove(0);
                if (toolRef) SendHome(toolRef.get(), done);
            };
            if (!armature) {
                engine::Debug::LogWarning("CommonToolLogicManager.HandleMoveToTargetAndPlayAnimation: the tool has no armature");
                finish();
                return;
            }
            armature->Play(playAnim, 1, finish);
        },
        0.2f, Vector3{});
}

void CommonToolLogicManager::Describe(engine::TypeInfo<CommonToolLogicManager>&) {}

// ---------------------------------------------------------------- ArrowLineTool

namespace {
// Segments are looked up by their number as a name on each call; a missing one gives null and the
// callers skip its sprite.
engine::SpriteRenderer* Segment(engine::Transform* root, int i) {
    engine::Transform* t = root->Find(std::to_string(i));
    return t ? t->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
}
}  // namespace

// Call this before a new run of SetArrowLine: lit segments go back to the plain sprite only here.
void ArrowLineTool::ShowArrowLine(Vector3 position, Vector3 eulerAngles) {
    gameObject()->SetActive(true);
    engine::Sprite* plain = SpriteLoader::LoadSprite("Make1/arrow1");
    for (int i = 1; i <= 5; ++i)
        if (auto* sr = Segment(transform(), i)) sr->sprite(plain);
    transform()->position(position);
    transform()->rotation(engine::Quaternion::Euler(eulerAngles));
}

// A window includes its start and excludes its end, so 0.41 lights segment 2 and 0.42 lights
// nothing. The windows do not overlap, so at most one matches. Each call inside a window plays the
// sound again, and a value that jumps from 0.19 to 0.23 passes segment 1 by. Segment 5 has no
// window.
void ArrowLineTool::SetArrowLine(float num, bool isYellow) {
    struct Window {
        float from, to;
        int segment;
    };
    static constexpr Window kWindows[] = {{0.20f, 0.22f, 1}, {0.40f, 0.42f, 2}, {0.60f, 0.62f, 3}, {0.95f, 0.97f, 4}};
    for (const Window& w : kWindows) {
        if (num < w.from || num >= w.to) continue;
        if (auto* sr = Segment(transform(), w.segment))
            sr->sprite(SpriteLoader::LoadSprite(isYellow ? "Make1/arrow2" : "Make1/arrow3"));
        AudioManager::Instance()->PlaySoundEffect("tool/tap4", 1.0f, 0.0f);
    }
}

void ArrowLineTool::HideArrowLine() { gameObject()->SetActive(false); }

void ArrowLineTool::Describe(engine::TypeInfo<ArrowLineTool>& t) {
    t.Message("HideArrowLine", &ArrowLineTool::HideArrowLine);
}

}  // namespace game

REGISTER_COMPONENT(game::HandleTarget, Behaviour);
REGISTER_COMPONENT(game::CommonToolLogicManager, Behaviour);
REGISTER_COMPONENT(game::ArrowLineTool, Behaviour);
