/*
 * Runs the story page's skip button and hand hints. Awake looks up the three children once, and
 * the operations then quietly do nothing for a child that was not found. The drag hint is an
 * endless sequence kept in m_HandTipQue, so that the next show or hide can stop it.
 */
#include "game/flow/StoryUIController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

namespace game {

using engine::RectTransform;

namespace {
// Gives null both when the path does not exist and when the object there has no RectTransform.
RectTransform* Child(engine::Transform* t, const char* path) {
    engine::Transform* c = t->Find(path);
    return c ? engine::ComponentCast<RectTransform>(c) : nullptr;
}
engine::Image* ImageOf(const engine::Ref<RectTransform>& rt) {
    return rt ? rt->GetComponent<engine::Image>() : nullptr;
}
}  // namespace

void StoryUIController::Awake() {
    btnSkip = Child(transform(), "Right_Top_Anchor/btnSkip");
    handTip = Child(transform(), "HandUITip");
    handClickTip = Child(transform(), "HandClickTip");
}

engine::Routine StoryUIController::ShowUI(float delay) { co_await engine::Seconds(delay); }

void StoryUIController::ShowSkipBtn() {
    if (!btnSkip) return;
    // The animation ends 1.5 s from now (1 s delay, 0.5 s growth), so it holds a reference that
    // can be tested in case the button is destroyed meanwhile.
    engine::Ref<RectTransform> b = btnSkip;
    engine::tween::Scale(btnSkip.get(), 1.0f, 0.5f).SetDelay(1.0f).SetEase(engine::Ease::OutBack).OnComplete([b] {
        if (auto* img = ImageOf(b)) img->raycastTarget(true);
    });
}

void StoryUIController::ShowHandTip(engine::Vector3 startPos, engine::Vector3 endPos, float during) {
    // The former loop never ends by itself and would pull the hand back to its old path.
    m_HandTipQue.Kill();
    if (!handTip) return;
    handTip->gameObject()->SetActive(true);
    engine::Image* img = ImageOf(handTip);
    // A loop stopped halfway through its fade leaves the hand partly transparent; this makes it
    // opaque again.
    if (img) img->color(engine::Color::white());
    handTip->position(startPos);
    handTip->SetAsLastSibling();
    // One round is a fade of 0.2 s, the move, a fade of 0.2 s and a pause of 0.2 s, so a move of 1
    // s repeats every 1.6 s. Without an image the fades drop out and the round lasts 1.2 s.
    auto seq = engine::tween::NewSequence();
    if (img) seq.Append(engine::tween::Fade(img, 1.0f, 0.2f));
    seq.Append(engine::tween::Move(handTip.get(), endPos, during).SetEase(engine::Ease::OutSine));
    if (img) seq.Append(engine::tween::Fade(img, 0.0f, 0.2f));
    seq.AppendInterval(0.2f).SetLoops(-1, engine::LoopType::Restart).SetTarget(handTip.get());
    m_HandTipQue = seq;
}

void StoryUIController::HideHandTip() {
    // Hiding the object is not enough: the endless sequence has to be stopped too.
    m_HandTipQue.Kill();
    if (handTip) handTip->gameObject()->SetActive(false);
}

void StoryUIController::ShowHandClickTip(engine::Vector3 pos) {
    if (!handClickTip) return;
    handClickTip->position(pos);
    handClickTip->gameObject()->SetActive(true);
}

void StoryUIController::HideHandClickTip() {
    if (handClickTip) handClickTip->gameObject()->SetActive(false);
}

void StoryUIController::Describe(engine::TypeInfo<StoryUIController>& t) {
    t.Message("ShowSkipBtn", &StoryUIController::ShowSkipBtn);
    t.Message("HideHandTip", &StoryUIController::HideHandTip);
    t.Message("HideHandClickTip", &StoryUIController::HideHandClickTip);
}

REGISTER_COMPONENT(game::StoryUIController, Behaviour);

}  // namespace game
