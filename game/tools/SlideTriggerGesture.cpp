/*
 * Completes a slide gesture once the dragged sprite hovers over its target. Start registers the
 * target with the drag listener and subscribes OnHoverEnter, which pauses the drag and starts a
 * chain of tweens: pull, then fade, then OnFinished. With both references set, the event comes
 * about 0.4 s after the hover, 0.2 s of pull plus 0.2 s of fade. OnDestroy takes the subscription
 * back.
 */
#include "game/tools/SlideTriggerGesture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/tools/SpriteDrag.h"
#include "game/tools/SpriteDragHoverListener.h"

namespace game {

namespace {
constexpr float kPullSeconds = 0.2f;
constexpr float kFadeSeconds = 0.2f;
}  // namespace

void SlideTriggerGesture::Start() {
    if (!dragFrom) return;
    // Without dragTo the subscription is still made, but OnHoverEnter then returns at once.
    if (dragTo) dragFrom->AddSpecifiedTarget(dragTo.get());
    dragFrom->callBack.OnHoverEnterEvent.AddListener(this, &SlideTriggerGesture::OnHoverEnter);
}

void SlideTriggerGesture::OnDestroy() {
    if (dragFrom) dragFrom->callBack.OnHoverEnterEvent.RemoveListener(this, &SlideTriggerGesture::OnHoverEnter);
}

void SlideTriggerGesture::SetDragEnable(bool enable) {
    if (dragFrom && dragFrom->dragger) dragFrom->dragger->touchEnable(enable);
}

void SlideTriggerGesture::OnHoverEnter(engine::GameObject*, engine::GameObject*) {
    if (!dragFrom || !dragTo) return;
    // Paused before the pull starts, so that the drag and the tween do not both set the sprite's
    // position.
    if (dragFrom->dragger) dragFrom->dragger->PauseDragState();
    // The tweens outlive this call, so their callbacks hold Refs and test them again before use.
    engine::Ref<SlideTriggerGesture> self(this);
    engine::Ref<SpriteDragHoverListener> from = dragFrom;
    engine::Ref<engine::Collider2D> to = dragTo;
    engine::tween::Move(dragFrom->transform(), dragTo->transform()->position(), kPullSeconds).OnComplete([self, from, to] {
        if (from)
            for (auto* r : from->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>())
                engine::tween::Fade(r, 0.0f, kFadeSeconds);
        // Only the first renderer's fade carries the completion: a target with three renderers
        // starts three fades but raises OnFinished once.
        bool finishing = false;
        if (to)
            for (auto* r : to->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>()) {
                auto fade = engine::tween::Fade(r, 0.0f, kFadeSeconds);
                if (!finishing) {
                    finishing = true;
                    fade.OnComplete([self] {
                        if (self) self->OnFinished.Invoke(self.get());
                    });
                }
            }
        // A target without a picture still finishes after the fade's time.
        if (!finishing)
            engine::tween::DelayedCall(kFadeSeconds, [self] {
                if (self) self->OnFinished.Invoke(self.get());
            });
    });
}

void SlideTriggerGesture::Describe(engine::TypeInfo<SlideTriggerGesture>& t) {
    t.Field("OnFinished", &SlideTriggerGesture::OnFinished);
    t.Field("dragFrom", &SlideTriggerGesture::dragFrom).Field("dragTo", &SlideTriggerGesture::dragTo);
    t.Message("SetDragEnable", &SlideTriggerGesture::SetDragEnable);
}

REGISTER_COMPONENT(game::SlideTriggerGesture, Behaviour);

}  // namespace game
