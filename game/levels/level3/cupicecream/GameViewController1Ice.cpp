// Water into the ice box, freezing, crushing and the three lever turns of ice
// cubes; then the freezing mat laid on the ice, frozen, and the syrup poured on it.
#include "engine/core/Random.h"
#include "engine/io/Resources.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Image.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/ProgressIndicator.h"
#include "game/gameview/SlideRoundPopUp.h"
#include "game/levels/level3/cupicecream/GameViewController1.h"
#include "game/levels/level3/cupicecream/GameViewController1Helpers.h"

namespace game::Level3 {

using namespace cup;

namespace {

// Opens a crank popup and runs `closed` when it has closed (at once when the
// popup cannot be made, so the step goes on).
game::SlideRoundPopUp* OpenCrank(const std::string& name, std::function<void()> closed) {
    auto* popup = game::BasePopUp::Show<game::SlideRoundPopUp>(name, nullptr);
    if (popup) popup->onCloseEvent.AddListener(closed);
    else Run(closed);
    return popup;
}

}  // namespace

// ---- water and crushed ice -------------------------------------------------------------

void GameViewController1::WaterStart() {
    Show(water.get());
    ObsDomoveInAndWait(iceBox.get(), engine::Bound(this, [this] {
        if (!pipeAni) return;
        ObsDomoveInAndWait(pipeAni->transform(), engine::Bound(this, [this] { StartCoroutine(WaterPipe()); }), 0.2f, true);
    }), 0.9f, true);
}

// The water pipe: a tap opens the water popup, whose valve the child turns; the
// water runs into the box until it is full, and the pipe goes.
engine::Routine GameViewController1::WaterPipe() {
    if (!pipeAni) co_return;
    Sfx("vocal/41");
    co_await engine::OnCallback([&](engine::Resume r) { TapMethod(Need(pipeAni->transform(), "On"), r, false); });
    co_await engine::OnCallback([](engine::Resume r) {
        // The water crank shows the water gauge on its own background.
        if (auto* popup = OpenCrank("WaterRoundPopUp", r)) {
            SetSprite(popup->transform()->Find("Container/FillImage"), game::SpriteLoader::LoadSprite("Water"));
            SetSprite(popup->transform()->Find("Container/Bg"), game::SpriteLoader::LoadSprite("ui3"));
            SetSprite(popup->transform()->Find("Container/Fruit"), game::SpriteLoader::LoadSprite("UI/valve_water"));
        }
    });
    if (!pipeAni) co_return;
    Sfx("sound/valve");
    Skeletons::PlayAnimation(pipeAni.get(), "2work", true);
    PlayPs(pipeAni->transform()->Find("P"));
    Loop("tool/add_water");
    Transform* w = Need(iceBox.get(), "Water");
    if (!w) co_return;
    tween::LocalMoveY(w, 0.26f, 6);
    co_await tween::ScaleY(w, 1, 6).Completed();
    if (!pipeAni) co_return;
    Skeletons::PlayAnimation(pipeAni.get(), "1standby", false);
    StopLoop("tool/add_water");
    StopPs(pipeAni->transform()->Find("P"));
    PlayAwardVo(false);
    PlayRandomSmallParticle(Vector3(0, 0, 0));
    co_await engine::OnCallback([&](engine::Resume r) { ObMoveAway(pipeAni->transform(), 0.9f, r); });
    co_await WaterFreezing();
}

// The box slides aside; the child taps the freezing valve and turns it in its
// popup; the water freezes; the box comes back and the crusher drops onto it.
engine::Routine GameViewController1::WaterFreezing() {
    Sfx("sound/machine_slide");
    co_await tween::LocalMoveX(iceBox.get(), -1, 2).Completed();
    Sfx("vocal/42");
    engine::Ref<Transform> valve = Need(iceBox.get(), "Switch2");
    co_await engine::OnCallback([&](engine::Resume r) { TapMethod(valve.get(), r, false); });
    co_await engine::OnCallback([&](engine::Resume r) { OpenCrank("IceRoundPopUp", r); });
    if (!valve) co_return;
    Sfx("sound/valve");
    if (auto* turn = valve->gameObject()->GetComponent<engine::TweenAnimation>()) turn->Play();
    Transform* boxT = iceBox.get();
    PlayPs(Need(boxT, "Snow_P"));
    Sfx("tool/ice");
    if (auto* r = RendererOf(Need(boxT, "Ice/IceMask"))) engine::tween::Fade(r, 1, 6.5f);
    if (auto* r = RendererOf(Need(boxT, "Ice"))) co_await engine::tween::Fade(r, 1, 6.5f).Completed();
    else co_await engine::Seconds(6.5f);
    Hide(iceBox->Find("Water"));
    StopPs(iceBox->Find("Snow_P"));
    co_await tween::LocalMoveX(iceBox.get(), 0, 1.5f).Completed();
    if (!brokenAni) co_return;
    engine::Ref<Transform> crusher = brokenAni->transform();
    co_await engine::OnCallback([&](engine::Resume r) { ToolTopDownIn(crusher.get(), r, 0.1f, 2, true); });
    if (crusher) StartCoroutine(WaterBroken(crusher));
}

// The child holds the crusher until the ice is broken; after Next the box is
// raised behind its fence and the lever is armed.
engine::Routine GameViewController1::WaterBroken(engine::Ref<Transform> crusher) {
    Sfx("vocal/43");
    co_await engine::OnCallback([&](engine::Resume r) {
        AnimationPressMethod(Need(crusher.get(), "On"), brokenAni.get(), "2work", "1standby", 4.3f, nullptr, r,
                             "sound/ice_blender");
    });
    if (!crusher) co_return;
    Show(iceBox->Find("IceCube"));
    Hide(iceBox->Find("Ice"));
    PlayAwardVo(false);
    co_await engine::OnCallback([&](engine::Resume r) { ToolDownTopAway(crusher.get(), r, 0.1f, true); });
    co_await engine::OnCallback([&](engine::Resume r) { NextStep(r, 0.3f); });
    tween::LocalMoveY(iceBox.get(), 1, 0);
    co_await tween::Scale(iceBox.get(), 0.8f, 0).Completed();
    Show(iceBox->Find("Fence"));
    WaterSwitch2(Need(iceBox.get(), "Switch1"));
    Sfx("vocal/44");
}

void GameViewController1::WaterSwitch2(Transform* tran) {
    if (!tran) return;
    engine::Ref<Transform> lever = tran;
    TapMethod(tran, engine::Bound(this, [this, lever] {
        if (!lever) return;
        Frame(lever.get(), 1);
        PlayPs(iceBox->Find("Snow"));
        Loop("sound/ice_blender");
        StartCoroutine(CreateIceCube(Need(lever.get(), "Cube"), lever));
    }), false);
}

engine::Routine GameViewController1::CreateIceCube(engine::Ref<Transform> prefeb, engine::Ref<Transform> tranParent) {
    for (int i = 0; i < 6; ++i) {
        if (prefeb && tranParent) {
            engine::GameObject* copy = engine::Instantiate(prefeb->gameObject(), tranParent.get(), true);
            copy->name("Cube" + std::to_string(i + 1));
            SetSprite(copy->transform(),
                      game::SpriteLoader::LoadSprite("Make3/ice" + std::to_string(engine::Random::Range(1, 8))));
            copy->SetActive(true);
            if (auto* rb = copy->GetComponent<engine::Rigidbody2D>())
                rb->AddForce(engine::Vector2(0, -15), engine::ForceMode2D::Impulse);
        }
        co_await engine::Seconds(engine::Random::Range(0.3f, 0.6f));
        // Each cube takes one piece of the heap; a heap that runs out is an error of the scene.
        Transform* heap = iceBox ? iceBox->Find("IceCube") : nullptr;
        if (heap && heap->childCount() > 0)
            engine::Object::Destroy(heap->GetChild(0)->gameObject());
        else
            engine::Debug::LogError(std::string(kClass) + ": the ice heap \"IceCube\" has no piece left");
    }
    StopPs(iceBox ? iceBox->Find("Snow") : nullptr);
    StopLoop("sound/ice_blender");
    if (tranParent) Frame(tranParent.get(), 0);
    if (forceIce == 3) {
        PlayRandomBigParticle(Vector3(0, 0, 0));
        PlayAwardVo(false);
        NextStep(engine::Bound(this, [this] {
            Hide(water.get());
            PutMatStart();
        }), 0.3f);
    } else {
        forceIce++;
        if (tranParent) WaterSwitch2(tranParent.get());
    }
}

// ---- the freezing mat -------------------------------------------------------------------

void GameViewController1::PutMatStart() {
    Show(putMat.get());
    auto showHint = [this] {
        if (Transform* ice = Need(putMat.get(), "IceCube")) ShowToolHint(matTool.get(), ice->position());
    };
    ToolJumpIn(matTool.get(), engine::Bound(this, showHint), 0.1f);
    // The mat tapped, or let go short of the ice, goes home: the hint carries it
    // onto the ice again.
    RubHandOnRelease(matTool.get(), [this] { return !matTool || !matTool->gameObject()->activeSelf(); }, showHint);
}

void GameViewController1::OnMatToolHover(game::CollisionTriggerTool* c) {
    (void)c;
    HideMoveHand();
    if (matTool) tween::Kill(matTool->gameObject());
    Hide(matTool.get());
    Transform* laid = Need(putMat.get(), "Mat");
    Show(laid);
    if (laid) Shake(laid, nullptr, 0.15f, 1);
    Sfx("sound/board_ice");
    PlayAwardVo(false);
    NextStep(engine::Bound(this, [this] {
        AddADS();
        Hide(putMat.get());
        StirStart();
    }), 0.3f);
}

// The mat's switch: a tap starts the freezing, which fills the bar; when the mat
// has frosted over, the straw comes down to pour the blend.
engine::Routine GameViewController1::StirMat() {
    engine::Ref<Transform> on = Need(mat.get(), "On");
    co_await engine::OnCallback([&](engine::Resume r) { TapMethod(on.get(), r, false); });
    matIceTime = 8;
    if (indicator && indicator->mark) tween::Scale(indicator->mark->transform(), 1, 0);
    Loop("tool/ice");
    if (on) Frame(on.get(), 1);
    PlayPs(Need(stir.get(), "Snow"));
    PlayPs(Need(mat.get(), "P"));
    if (auto* light = RendererOf(Need(mat.get(), "LightOff/LightOn")))
        engine::tween::Fade(light, 1, 0.9f).SetLoops(-1, engine::LoopType::Yoyo);
    if (auto* flower = RendererOf(Need(mat.get(), "IceFlower")))
        co_await engine::tween::Fade(flower, 1, matIceTime).Completed();
    else
        co_await engine::Seconds(matIceTime);
    StopPs(stir->Find("Snow"));
    StopLoop("tool/ice");
    PlayAwardVo(false);
    PlayRandomSmallParticle(Vector3(0, 0, 0));
    if (indicator && indicator->mark)
        if (Transform* image = indicator->mark->transform()->Find("Image")) tween::Scale(image, 0, 0.3f);
    Sfx("sound/straw_drop", 1);
    if (!strawAni) co_return;
    engine::Armature* straw = strawAni.get();
    if (auto* s = straw->GetSlot("juice1")) s->displayIndex(numMixInt - 1);
    co_await tween::LocalMoveY(straw->transform(), 1, 0).Completed();
    if (!strawAni) co_return;
    co_await engine::OnCallback([&](engine::Resume r) { ToolTopDownIn(strawAni->transform(), r, 0.1f, 2, false); });
    if (!strawAni) co_return;
    StartCoroutine(MatStraw());
    if (auto* s = strawAni->GetSlot("juice1")) s->displayIndex(numMixInt - 1);
}

// The straw over the frosted mat: a tap pours the blend, the ice cream grows on
// the mat, and the straw goes up before the topping is chosen.
engine::Routine GameViewController1::MatStraw() {
    if (!strawAni) co_return;
    co_await engine::OnCallback([&](engine::Resume r) { TapMethod(Need(strawAni->transform(), "On"), r, false); });
    if (!strawAni) co_return;
    SetSprite(iceCream1.get(), Cached("Make3/Atlas_IceCream/1_" + numMix));
    PlayPs(strawAni->transform()->Find("P"));
    Sfx("tool/add_water");
    if (!iceCream1) co_return;
    co_await tween::Scale(iceCream1.get(), 1.5f, 3).Completed();
    if (!strawAni) co_return;
    if (auto* s = strawAni->GetSlot("juice1")) s->displayIndex(-1);
    StopPs(strawAni->transform()->Find("P"));
    Sfx("sound/straw_drop");
    co_await engine::OnCallback([&](engine::Resume r) { ToolDownTopAway(strawAni->transform(), r, 0.1f, false); });
    Frame(backGround.get(), 1);
    FruitSelect();
    Hide(mat.get());
    if (indicator) indicator->hideProgress();
}

}  // namespace game::Level3
