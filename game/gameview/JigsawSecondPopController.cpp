/*
 * Runs the popup as two coroutines joined by a counter. OnShow starts Scatter, which tweens the
 * children of topParts to the points of the same name and turns dragging on after the flight. A
 * collision message enters OnPartHover, which snaps the part to its slot and hands it to Placed
 * when the last tween ends. Placed raises m_Count, and when that equals the number of children of
 * bottomPartsPoints, Completion plays the ending and closes. The number of parts and the number of
 * scattered points must therefore agree.
 */
#include "game/gameview/JigsawSecondPopController.h"

#include <algorithm>

#include "engine/time/Routine.h"
#include "engine/core/Debug.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/services/AudioManager.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/CollisionTriggerTool.h"

namespace game {

namespace tw = engine::tween;
using engine::Transform;

namespace {
// An empty path means no sound, which is the normal case for placeSoundName until it is given a
// value.
void Sfx(const std::string& path) {
    if (!path.empty()) AudioManager::Instance()->PlaySoundEffect(path, 1, 0);
}
}  // namespace

void JigsawSecondPopController::Describe(engine::TypeInfo<JigsawSecondPopController>& t) {
    using J = JigsawSecondPopController;
    t.Field("topPartsPoints", &J::topPartsPoints)
        .Field("topParts", &J::topParts)
        .Field("bottomPartsPoints", &J::bottomPartsPoints)
        .Field("part1", &J::part1)
        .Field("part2", &J::part2)
        .Field("part3", &J::part3)
        .Field("part4", &J::part4)
        .Field("part5", &J::part5)
        .Field("maskLight", &J::maskLight)
        .Field("maskLights", &J::maskLights)
        .Field("handTip", &J::handTip)
        .Field("currentText", &J::currentText)
        .Field("totalText", &J::totalText)
        .Field("doneImage", &J::doneImage)
        .Field("doneParticle", &J::doneParticle)
        .Field("crackSoundName", &J::crackSoundName)
        .Field("placeSoundName", &J::placeSoundName)
        .Field("finishShowDoneImage", &J::finishShowDoneImage)
        .Field("jigsawFinishedEvent", &J::jigsawFinishedEvent);
    // Messages are matched by string, so these names are a contract with whatever sends them,
    // independent of the C++ method names.
    t.Message("OnPartHover", &J::OnPartHover).Message("ShowLight", &J::ShowLight).Message("HideLight", &J::HideLight);
}

// Reaches only direct children of topParts. Parts without a CanvasDrag, such as those already
// placed, are skipped.
void JigsawSecondPopController::SetDrags(bool on) {
    if (!topParts) return;
    for (int i = 0; i < topParts->childCount(); ++i)
        if (auto* d = topParts->GetChild(i)->gameObject()->GetComponent<CanvasDrag>()) d->enabled(on);
}

void JigsawSecondPopController::OnStart() {
    BasePopUp::OnStart();
    // All three references are needed. Without them the popup still opens, but OnShow skips the
    // scattering as well.
    if (!topParts || !bottomPartsPoints || !topPartsPoints) {
        engine::Debug::LogWarning("JigsawSecondPopController: parts or points not set on " + gameObject()->name());
        return;
    }
    // The total counts scattered points, the same number Placed compares m_Count with, so the text
    // and the finish condition agree.
    if (totalText) totalText->text(std::to_string(bottomPartsPoints->childCount()));
    // Parts stay locked until Scatter has flown them out, otherwise a drag and the flight tween
    // would both move the same part.
    SetDrags(false);
}

void JigsawSecondPopController::OnShow() {
    BasePopUp::OnShow();
    if (topParts && bottomPartsPoints && topPartsPoints) StartCoroutine(Scatter());
}

engine::Routine JigsawSecondPopController::Scatter() {
    // Timeline from the start: 0.3 s crack sound and flight, 2.3 s dragging on, 2.6 s hand hint.
    co_await engine::Seconds(0.3f);
    Sfx(crackSoundName);
    // Emptied before refilling, so a second run does not list parts twice.
    m_Childs.clear();
    for (int i = 0; i < topParts->childCount(); ++i) {
        Transform* part = topParts->GetChild(i);
        // Pairs by name, so the two child lists may be in different order. The point's local
        // values are copied to the part, which fits only while topParts and bottomPartsPoints
        // share the same local frame.
        Transform* point = bottomPartsPoints->Find(part->gameObject()->name());
        if (!point) {
            engine::Debug::LogWarning("JigsawSecondPopController: no scattered point for " + part->gameObject()->name());
        } else {
            tw::LocalMove(part, point->localPosition(), 2).SetEase(engine::Ease::InOutQuart);
            tw::Scale(part, point->localScale(), 2);
            tw::LocalRotate(part, point->localEulerAngles(), 2, engine::RotateMode::Beyond360);
        }
        // Added even when no point was found, so that SortParts still knows the part's place in
        // the order.
        m_Childs.push_back(part);
    }
    // Equals the 2 s length of the tweens above; change them together.
    co_await engine::Seconds(2);
    SetDrags(true);
    co_await engine::Seconds(0.3f);
    // The hint pairs the first children by index, not by name: it glides from the first scattered
    // point to the first slot, over and over.
    if (handTip && bottomPartsPoints->childCount() > 0 && topPartsPoints->childCount() > 0) {
        handTip->position(bottomPartsPoints->GetChild(0)->position());
        handTip->gameObject()->SetActive(true);
        tw::Move(handTip.get(), topPartsPoints->GetChild(0)->position(), 2).SetLoops(-1, engine::LoopType::Restart);
    }
}

// The tool sits on the part and its current collider on the slot. From the call on: 0 to 0.5 s
// move to the slot, 0.5 to 0.9 s grow to 1.2, 1.0 to 2.5 s shrink to 1 while spinning, then
// Placed.
void JigsawSecondPopController::OnPartHover(CollisionTriggerTool* tool) {
    if (!tool || !tool->m_currentCollider) return;
    Transform* part = tool->transform();
    Transform* slot = tool->m_currentCollider->transform();
    tw::Move(part, slot->position(), 0.5f);
    tw::Scale(part, 1.2f, 0.4f).SetDelay(0.5f);
    Sfx("UI/Click");
    // The 720 adds two full turns: a slot at 30 degrees gives a target of 750, which ends looking
    // the same as 30.
    const engine::Vector3 angles = slot->localEulerAngles() + engine::Vector3{0, 0, 720};
    engine::Ref<Transform> partRef = part;
    tw::Scale(part, 1.0f, 1.5f).SetDelay(1).SetEase(engine::Ease::InBack);
    tw::LocalRotate(part, angles, 1.5f, engine::RotateMode::Beyond360)
        .SetDelay(1)
        .SetEase(engine::Ease::InOutQuart)
        // The tween belongs to the part: the popup may be closed (and gone) before it ends.
        .OnComplete(engine::Bound(this, [this, partRef] {
            if (partRef) Placed(partRef.get());
        }));
    HideLight();
    // Removing the slot's collider keeps another part from matching it, and removing the drag and
    // the tool keeps this part from being moved or counted again. The tool goes last because its
    // collider is read here.
    engine::Object::Destroy(tool->m_currentCollider.get());
    if (auto* d = part->gameObject()->GetComponent<CanvasDrag>()) engine::Object::Destroy(d);
    engine::Object::Destroy(tool);
}

// Orders by name as plain text, so "p10" comes before "p2". A part that no longer exists counts as
// an empty name and sorts to the front.
void JigsawSecondPopController::SortParts() {
    std::sort(m_Childs.begin(), m_Childs.end(), [](const engine::Ref<Transform>& a, const engine::Ref<Transform>& b) {
        const std::string na = a ? a->gameObject()->name() : "", nb = b ? b->gameObject()->name() : "";
        return na < nb;
    });
    // Parts hanging under another parent are left alone, since the index only has meaning among
    // the children of topParts.
    for (size_t i = 0; i < m_Childs.size(); ++i)
        if (m_Childs[i] && m_Childs[i]->parent() == topParts.get()) m_Childs[i]->SetSiblingIndex(static_cast<int>(i));
}

void JigsawSecondPopController::Placed(Transform* part) {
    // Must come before SortParts, which skips parts outside topParts. Completion also fades only
    // the children of topParts.
    if (topParts) part->SetParent(topParts.get());
    SortParts();
    Sfx(placeSoundName);
    if (doneParticle) {
        doneParticle->transform()->position(part->position());
        doneParticle->Play();
    }
    Sfx("UI/shiny");
    ++m_Count;
    if (currentText) currentText->text(std::to_string(m_Count));
    // m_Count grows by one per placed part, so the equality is met once, by the last part.
    if (bottomPartsPoints && m_Count == bottomPartsPoints->childCount()) {
        BlockLayer::Show("BlockLayer2");
        StartCoroutine(Completion());
    }
}

// Timeline: fades and jigsawFinishedEvent at once, particles and sound at 1 s when the done
// picture has finished fading in, close at 2.5 s.
engine::Routine JigsawSecondPopController::Completion() {
    // When off, the parts stay visible and the done picture is not faded in; the rest of the
    // ending is the same.
    if (finishShowDoneImage) {
        for (int i = 0; i < topParts->childCount(); ++i)
            if (auto* img = topParts->GetChild(i)->gameObject()->GetComponent<engine::Image>()) tw::Fade(img, 0, 0.3f);
        if (doneImage) tw::Fade(doneImage.get(), 1, 1);
    }
    jigsawFinishedEvent.Invoke();
    co_await engine::Seconds(1);
    if (doneParticle && doneImage) {
        doneParticle->transform()->position(doneImage->transform()->position());
        doneParticle->Play();
    }
    Sfx("UI/shiny");
    co_await engine::Seconds(1.5f);
    // Cuts from "Popup" onward: "CakePopup" and "CakePopup(Clone)" both give "Cake" and the
    // message "OnCakeDone". Without "Popup" in it, the whole name is kept.
    const std::string full = gameObject()->name();
    const std::string name = full.substr(0, full.find("Popup"));
    BlockLayer::Remove(0);
    // Has to be added before Close, so that the game view is told by the close event and not while
    // the popup is still up. The name is captured by value because this coroutine's locals end
    // with it.
    onCloseEvent.AddListener(std::function<void()>(engine::Bound(this, [this, name] {
        OnFinished.Invoke();
        auto* page = GamePageManager::gamePageInstance();
        if (page && page->baseGameViewController)
            page->baseGameViewController->gameObject()->SendMessage("On" + name + "Done", this);
        else
            engine::Debug::LogError("JigsawSecondPopController: no game view for On" + name + "Done");
    })));
    Close();
}

void JigsawSecondPopController::FadeLights(float alpha, float delay) {
    auto fade = [&](engine::Image* img) {
        // Drops a fade that is still waiting or running. Without this, a HideLight in its 0.4 s
        // delay would darken lights that a later ShowLight had just turned on.
        tw::Kill(img);
        tw::Fade(img, alpha, 0.2f).SetDelay(delay);
    };
    if (maskLight) fade(maskLight.get());
    for (auto& l : maskLights)
        if (l) fade(l.get());
}

void JigsawSecondPopController::ShowLight() { FadeLights(1, 0); }
void JigsawSecondPopController::HideLight() { FadeLights(0, 0.4f); }

}  // namespace game

REGISTER_COMPONENT(game::JigsawSecondPopController, game::BasePopUp);
