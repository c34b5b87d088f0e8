// Cooking and colour: sugar and milk go into the pot, the child slides the pot's
// switch to heat it; after Next a colour is picked from the bottom bar, the
// colour machine pours it, and the mixer blends it in.
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/gameview/SlideRoundPopUp.h"
#include "game/levels/level1/icepops/IcePopShared.h"
#include "game/levels/level1/icepops/SwitchSlider.h"

namespace Level1 {

using namespace icepop;

namespace {
void PlayChildParticle(Transform* t, bool play) {
    Transform* p = t ? t->Find("P") : nullptr;
    auto* ps = p ? p->gameObject()->GetComponent<engine::ParticleSystem>() : nullptr;
    if (!ps) return;
    if (play) ps->Play();
    else ps->Stop();
}

SwitchSlider* SliderOf(Transform* t) { return t ? t->gameObject()->GetComponent<SwitchSlider>() : nullptr; }

Transform* ColourSlot(engine::Armature* colour, const char* child) {
    return Child(TransformOf(colour), std::string("5/") + child);
}
}  // namespace

void GameViewController::AddToStart() { StartCoroutine(PotIn()); }

// After the character's line the pot and its switch show and the sugar comes in.
engine::Routine GameViewController::PotIn() {
    co_await engine::OnCallback([&](engine::Resume r) { PlayCharacterAni("8", r, 2); });
    DisplayBackGround(3);
    Show(addTo.get());
    Show(guo.get());
    Show(guoSwitch.get());
    if (Transform* sw = Child(guo.get(), "Switch")) guoSwitch->position(sw->position());
    ToolTopDownIn(TransformOf(sugarAni.get()), engine::Bound(this, [this] { SugarWork(); }), 0.1f, 2, true);
}

void GameViewController::SugarWork() { StartCoroutine(PourSugar()); }

// A tap on the sugar pours it into the pot; then the milk can comes in.
engine::Routine GameViewController::PourSugar() {
    Sfx("vocal/9");
    co_await engine::OnCallback([&](engine::Resume r) {
        SpriteClickMethod(Child(TransformOf(sugarAni.get()), "On"), r, true, false);
    });
    Sfx("common/handle");
    Skeletons::PlayAnimation(sugarAni.get(), "2work", true);
    PlayChildParticle(TransformOf(sugarAni.get()), true);
    Sfx("common/add_powder");
    co_await tween::LocalMoveY(Child(guo.get(), "Sugar"), 1, 2.2f).Completed();
    Skeletons::PlayAnimation(sugarAni.get(), "1standby", false);
    PlayChildParticle(TransformOf(sugarAni.get()), false);
    ToolDownTopAway(TransformOf(sugarAni.get()), nullptr, 0.1f, true);
    // The can's tap hint would stand where the can sets off, off the
    // screen: it waits, hidden, and is shown on the can's tap point once
    // the can stands in view (unless the can was tapped on its way).
    ObsDomoveInAndWait(TransformOf(milkAni.get()), engine::Bound(this, [this] {
        Transform* on = Child(TransformOf(milkAni.get()), "On");
        auto* col = on ? on->gameObject()->GetComponent<engine::Collider2D>() : nullptr;
        if (col && col->enabled()) ShowClickHand(on);
    }), 0.2f, true);
    MilkWork();
    HideClickHand();
}

void GameViewController::MilkWork() { StartCoroutine(PourMilk()); }

// A tap on the can opens its valve popup; once the valve is turned the milk
// pours into the pot, the can leaves and the pot's switch waits to be slid.
engine::Routine GameViewController::PourMilk() {
    Sfx("vocal/10");
    co_await engine::OnCallback([&](engine::Resume r) {
        SpriteClickMethod(Child(TransformOf(milkAni.get()), "On"), r, false);
    });
    auto* popup = game::BasePopUp::Show<game::SlideRoundPopUp>("WaterRoundPopUp", nullptr);
    if (!popup) {
        engine::Debug::LogError("Level1: the popup \"WaterRoundPopUp\" is missing");
        co_return;
    }
    co_await engine::OnCallback([&](engine::Resume r) { popup->onCloseEvent.AddListener(r); });
    Sfx("common/valve");
    co_await engine::OnCallback([&](engine::Resume r) { Skeletons::PlayAnimation(milkAni.get(), "2work", r); });
    ShakeEffect(TransformOf(milkAni.get()), 5);
    Loop("common/add_water");
    PlayChildParticle(TransformOf(milkAni.get()), true);
    Transform* milk = Child(guo.get(), "Milk");
    tween::Scale(milk, 1, 5);
    co_await tween::LocalMoveY(milk, 1.2f, 5).Completed();
    PlayChildParticle(TransformOf(milkAni.get()), false);
    StopLoop("common/add_water");
    PlayRandomSmallParticle({0, 0, 0});
    co_await engine::OnCallback([&](engine::Resume r) { ObMoveAway(TransformOf(milkAni.get()), 0.2f, r); });
    guoSwithchBool = true;
    ShowSwitchHint();
    if (SwitchSlider* slider = SliderOf(guoSwitch.get()); slider && slider->handleImage())
        slider->handleImage()->raycastTarget(true);
}

// The moving hand carries a pale copy of the switch's handle from where the
// handle stands to the end of its track: the slide that throws it.
void GameViewController::ShowSwitchHint() {
    SwitchSlider* slider = SliderOf(guoSwitch.get());
    if (!slider || !slider->handle || !slider->endPos()) return;
    ShowMoveHand(slider->handle->position(), slider->endPos()->position(), 0.5f, slider->hintHandle());
}

void GameViewController::GuoSwitchUpdate() {
    SwitchSlider* slider = SliderOf(guoSwitch.get());
    if (!slider) {
        guoSwithchBool = false;
        return;
    }
    if (slider->value >= 1) {
        guoSwithchBool = false;
        Show(Child(guo.get(), "Switch"));
        PlayAwardVo(false);
        Hide(guoSwitch.get());
        HideMoveHand();
        GuoSwitch();
    }
    if (slider->fillImage) slider->fillImage->fillAmount(slider->value);
    const bool down = engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began;
    const bool up = engine::Input::touchCount() > 0 && (engine::Input::GetTouch(0).phase == engine::TouchPhase::Ended ||
                                                        engine::Input::GetTouch(0).phase == engine::TouchPhase::Canceled);
    if (down) HideMoveHand();
    if (up && guoSwithchBool) ShowSwitchHint();
}

void GameViewController::GuoSwitch() { StartCoroutine(Cook()); }

// The pot cooks, shaking, for five seconds; the Next button then brings the
// belt with the colours.
engine::Routine GameViewController::Cook() {
    Loop("common/guo");
    PlayParticleByPath("Particles/Steam_White", {0, 0, 0});
    if (auto* r = Renderer(Child(guo.get(), "MilkMix"))) engine::tween::Fade(r, 1, 5);
    co_await engine::OnCallback([&](engine::Resume r) { ShakeEffect(guo.get(), 5, r); });
    StopLoop("common/guo");
    NextStep(engine::Bound(this, [this] { StartCoroutine(ColoursIn()); }), 0.3f);
}

// The belt comes down with the colour bar, and the colour machine comes in.
engine::Routine GameViewController::ColoursIn() {
    AddADS();
    StopParticleByPath("Particles/Steam_White");
    guo->localScale({1, 1, 1});
    game::BaseGameUIController* ui = Ui("GameViewController.GuoSwitch");
    if (ui && ui->bottomSecondBar) Show(ui->bottomSecondBar->parent());
    Transform* transport = TransformOf(bgTransportAni.get());
    const Vector3 p = transport->localPosition();
    transport->localPosition({p.x, 3, p.z});
    co_await engine::Seconds(1);
    Sfx("common/track", 0.3f);
    co_await engine::OnCallback([&](engine::Resume r) { ToolTopDownIn(TransformOf(bgTransportAni.get()), r, 0, 2, false); });
    Transform* tr2 = TransformOf(bgTransportAni.get());
    Show(tr2);
    Sfx("vocal/11");
    game::BaseGameUIController* ui2 = Ui("GameViewController.GuoSwitch");
    if (ui2 && ui2->bottomSecondBar) {
        ui2->bottomSecondBar->position(tr2->position() + Vector3(0, 0.3f, 0));
        ui2->ShowBottomSecondBar(bi);
    }
    ObsDomoveInAndWait(TransformOf(colorAni.get()), nullptr, 0.2f, true);
}

void GameViewController::LoadBowlSprite(const std::string& num) {
    SetSprite(ColourSlot(colorAni.get(), "Juice"), Cached("Make1/Atlas_cup/juice_" + num));
    SetSprite(ColourSlot(colorAni.get(), "Box"), Cached("Make1/Atlas_cup/box_" + num));
    SetSprite(ColourSlot(colorAni.get(), "Lid"), Cached("Make1/Atlas_cup/lid_" + num));
    SetSprite(Child(guo.get(), "Colour1"), Cached("Make1/Atlas_colour/colour2_" + num));
    SetSprite(Child(guo.get(), "Colour2"), Cached("Make1/Atlas_colour/colour1_" + num));
}

void GameViewController::OnChangecup(Transform* t) {
    if (!t) return;
    HideClickHand();
    numMix = IconIndex(t->gameObject()->name());
    BlockInput();
    Sfx("sound/machine_hand");
    LoadBowlSprite(numMix);
    engine::Time::timeScale(1.5f);
    StartCoroutine(ColourMachineRuns());
}

// The colour machine sets the chosen colour out at one and a half times the
// game's speed; then its lid waits for the tap that pours it.
engine::Routine GameViewController::ColourMachineRuns() {
    co_await engine::OnCallback([&](engine::Resume r) { colorAni->Play("1standby", 1, r); });
    co_await engine::OnCallback([&](engine::Resume r) { colorAni->Play("2work", 1, r); });
    engine::Time::timeScale(1);
    UnblockInput();
    SelectClipColor();
}

void GameViewController::SelectClipColor() {
    game::BaseGameUIController* ui = Ui("GameViewController.SelectClipColor");
    if (ui && ui->handClickTip) {
        Hide(ui->handClickTip->Find("Arrows"));
        Show(ui->handClickTip->Find("SpriteArrows"));
    }
    StartCoroutine(PourColour());
}

// A tap on the lid pours the colour into the pot; then the mixer comes in.
engine::Routine GameViewController::PourColour() {
    co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(ColourSlot(colorAni.get(), "Lid"), r, false); });
    game::BaseGameUIController* u = Ui("GameViewController.SelectClipColor");
    if (u && u->handClickTip) {
        Show(u->handClickTip->Find("Arrows"));
        Hide(u->handClickTip->Find("SpriteArrows"));
    }
    BlockInput();
    if (u) u->HideBottomSecondBar(false);
    engine::Ref<Transform> transport = TransformOf(bgTransportAni.get());
    ToolDownTopAway(transport.get(), [transport] {
        if (!transport) return;
        const Vector3 p = transport->localPosition();
        transport->localPosition({p.x, 2, p.z});
    }, 0.6f, false);
    co_await engine::OnCallback([&](engine::Resume r) { ToolJumpAway(ColourSlot(colorAni.get(), "Lid"), r, 0.9f); });
    PlayChildParticle(Child(TransformOf(colorAni.get()), "5"), true);
    colorAni->Play("3work", -1);
    Loop("common/stir2");
    if (auto* r = Renderer(ColourSlot(colorAni.get(), "Juice"))) engine::tween::Fade(r, 0.3f, 5);
    co_await tween::Scale(Child(guo.get(), "Colour1"), 1, 2.1f).Completed();
    UnblockInput();
    StopLoop("common/stir2");
    Sfx("sound/machine_hand");
    ToolJumpAway(TransformOf(colorAni.get()), nullptr, 0.3f);
    PlayAwardVo(false);
    ToolTopDownInNoEase(TransformOf(mixAni.get()), engine::Bound(this, [this] { MixWork(); }), 1, 1, true);
}

void GameViewController::MixWork() { StartCoroutine(Mix()); }

// A tap on the mixer stirs the colour in; the Next button then leads to the moulds.
engine::Routine GameViewController::Mix() {
    Sfx("vocal/12");
    co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(Child(TransformOf(mixAni.get()), "On"), r, false); });
    PlayParticleByPath("Particles/StirSmall", {0, 0, 0});
    Loop("common/blender");
    mixAni->timeScale = 3;
    Skeletons::PlayAnimation(mixAni.get(), "2work", true);
    auto* colour = Renderer(Child(guo.get(), "Colour2"));
    if (!colour) co_return;
    co_await engine::tween::Fade(colour, 1, 3.5f).Completed();
    StopLoop("common/blender");
    StopParticleByPath("Particles/StirSmall");
    ToolDownTopAway(TransformOf(mixAni.get()), nullptr, 0.6f, true);
    PlayDefaultParticleByPath("WuCai", {0, 0, 0});
    PlayAwardVo(false);
    NextStep(engine::Bound(this, [this] {
        Hide(addTo.get());
        AddMould();
    }), 0.3f);
}

}  // namespace Level1
