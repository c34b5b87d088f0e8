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

void SetImage(Transform* t, engine::Sprite* s) {
    if (!t) return;
    if (auto* i = t->gameObject()->GetComponent<engine::Image>()) i->sprite(s);
}

}  // namespace

// ---- water and crushed ice -------------------------------------------------------------

void GameViewController1::WaterStart() {
    Show(water.get());
    engine::Ref<GameViewController1> self = this;
    ObsDomoveInAndWait(iceBox.get(), [self] {
        if (!self || !self->pipeAni) return;
        self->ObsDomoveInAndWait(self->pipeAni->transform(), [self] { if (self) self->WaterPipe(); }, 0.2f, true);
    }, 0.9f, true);
}

void GameViewController1::WaterPipe() {
    if (!pipeAni) return;
    Sfx("vocal/41");
    engine::Ref<GameViewController1> self = this;
    SpriteClickMethod(Need(pipeAni->transform(), "On"), [self] {
        auto* popup = OpenCrank("WaterRoundPopUp", [self] {
            if (!self || !self->pipeAni) return;
            Sfx("sound/valve");
            Skeletons::PlayAnimation(self->pipeAni.get(), "2work", true);
            PlayPs(self->pipeAni->transform()->Find("P"));
            Loop("tool/add_water");
            Transform* w = Need(self->iceBox.get(), "Water");
            if (!w) return;
            tween::LocalMoveY(w, 0.26f, 6);
            tween::ScaleY(w, 1, 6).OnComplete([self] {
                if (!self || !self->pipeAni) return;
                Skeletons::PlayAnimation(self->pipeAni.get(), "1standby", false);
                StopLoop("tool/add_water");
                StopPs(self->pipeAni->transform()->Find("P"));
                self->PlayAwardVo(false);
                self->PlayRandomSmallParticle(Vector3(0, 0, 0));
                self->ObMoveAway(self->pipeAni->transform(), 0.9f, [self] { if (self) self->WaterFreezing(); });
            });
        });
        // The water crank shows the water gauge on its own background.
        if (popup) {
            SetImage(popup->transform()->Find("Container/FillImage"), game::SpriteLoader::LoadSprite("Water"));
            SetImage(popup->transform()->Find("Container/Bg"), game::SpriteLoader::LoadSprite("ui3"));
        }
    }, false);
}

void GameViewController1::WaterFreezing() {
    Sfx("sound/machine_slide");
    engine::Ref<GameViewController1> self = this;
    tween::LocalMoveX(iceBox.get(), -1, 2).OnComplete([self] {
        if (!self) return;
        Sfx("vocal/42");
        engine::Ref<Transform> valve = Need(self->iceBox.get(), "Switch2");
        self->SpriteClickMethod(valve.get(), [self, valve] {
            OpenCrank("IceRoundPopUp", [self, valve] {
                if (!self || !valve) return;
                Sfx("sound/valve");
                if (auto* turn = valve->gameObject()->GetComponent<engine::TweenAnimation>()) turn->Play();
                Transform* boxT = self->iceBox.get();
                PlayPs(Need(boxT, "Snow_P"));
                Sfx("tool/ice");
                if (auto* r = RendererOf(Need(boxT, "Ice/IceMask"))) engine::tween::Fade(r, 1, 6.5f);
                auto frozen = [self] {
                    if (!self) return;
                    Hide(self->iceBox->Find("Water"));
                    StopPs(self->iceBox->Find("Snow_P"));
                    tween::LocalMoveX(self->iceBox.get(), 0, 1.5f).OnComplete([self] {
                        if (!self || !self->brokenAni) return;
                        engine::Ref<Transform> crusher = self->brokenAni->transform();
                        self->ToolTopDownIn(crusher.get(), [self, crusher] {
                            if (self && crusher) self->WaterBroken(crusher.get());
                        }, 0.1f, 2, true);
                    });
                };
                if (auto* r = RendererOf(Need(boxT, "Ice"))) engine::tween::Fade(r, 1, 6.5f).OnComplete(frozen);
                else self->StartCoroutine(self->DelayCallBack(6.5f, frozen));
            });
        }, false);
    });
}

void GameViewController1::WaterBroken(Transform* tran) {
    if (!tran) return;
    Sfx("vocal/43");
    engine::Ref<GameViewController1> self = this;
    engine::Ref<Transform> crusher = tran;
    AnimationPressMethod(Need(tran, "On"), brokenAni.get(), "2work", "1standby", 4.3f, nullptr, [self, crusher] {
        if (!self || !crusher) return;
        Show(self->iceBox->Find("IceCube"));
        Hide(self->iceBox->Find("Ice"));
        self->PlayAwardVo(false);
        self->ToolDownTopAway(crusher.get(), [self] {
            if (!self) return;
            self->NextStep([self] {
                if (!self) return;
                tween::LocalMoveY(self->iceBox.get(), 1, 0);
                tween::Scale(self->iceBox.get(), 0.8f, 0).OnComplete([self] {
                    if (!self) return;
                    Show(self->iceBox->Find("Fence"));
                    self->WaterSwitch2(Need(self->iceBox.get(), "Switch1"));
                    Sfx("vocal/44");
                });
            }, 0.3f);
        }, 0.1f, true);
    }, "sound/ice_blender");
}

void GameViewController1::WaterSwitch2(Transform* tran) {
    if (!tran) return;
    engine::Ref<GameViewController1> self = this;
    engine::Ref<Transform> lever = tran;
    SpriteClickMethod(tran, [self, lever] {
        if (!self || !lever) return;
        Frame(lever.get(), 1);
        PlayPs(self->iceBox->Find("Snow"));
        Loop("sound/ice_blender");
        self->StartCoroutine(self->CreateIceCube(Need(lever.get(), "Cube"), lever));
    }, false);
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
        engine::Ref<GameViewController1> self = this;
        NextStep([self] {
            if (!self) return;
            Hide(self->water.get());
            self->PutMatStart();
        }, 0.3f);
    } else {
        forceIce++;
        if (tranParent) WaterSwitch2(tranParent.get());
    }
}

// ---- the freezing mat -------------------------------------------------------------------

void GameViewController1::PutMatStart() {
    Show(putMat.get());
    engine::Ref<GameViewController1> self = this;
    ToolJumpIn(matTool.get(), [self] {
        if (self) self->ShowMoveHand(self->matTool.get(), Need(self->putMat.get(), "IceCube"), 0.5f);
    }, 0.1f);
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
    engine::Ref<GameViewController1> self = this;
    NextStep([self] {
        if (!self) return;
        self->AddADS();
        Hide(self->putMat.get());
        self->StirStart();
    }, 0.3f);
}

void GameViewController1::StirMat() {
    engine::Ref<GameViewController1> self = this;
    engine::Ref<Transform> on = Need(mat.get(), "On");
    SpriteClickMethod(on.get(), [self, on] {
        if (!self) return;
        self->matIceTime = 8;
        if (self->indicator && self->indicator->mark) tween::Scale(self->indicator->mark->transform(), 1, 0);
        Loop("tool/ice");
        if (on) Frame(on.get(), 1);
        PlayPs(Need(self->stir.get(), "Snow"));
        PlayPs(Need(self->mat.get(), "P"));
        if (auto* light = RendererOf(Need(self->mat.get(), "LightOff/LightOn")))
            engine::tween::Fade(light, 1, 0.9f).SetLoops(-1, engine::LoopType::Yoyo);
        auto frosted = [self] {
            if (!self) return;
            StopPs(self->stir->Find("Snow"));
            StopLoop("tool/ice");
            self->PlayAwardVo(false);
            self->PlayRandomSmallParticle(Vector3(0, 0, 0));
            if (self->indicator && self->indicator->mark)
                if (Transform* image = self->indicator->mark->transform()->Find("Image")) tween::Scale(image, 0, 0.3f);
            Sfx("sound/straw_drop", 1);
            if (!self->strawAni) return;
            engine::Armature* straw = self->strawAni.get();
            if (auto* s = straw->GetSlot("juice1")) s->displayIndex(self->numMixInt - 1);
            tween::LocalMoveY(straw->transform(), 1, 0).OnComplete([self] {
                if (!self || !self->strawAni) return;
                self->ToolTopDownIn(self->strawAni->transform(), [self] {
                    if (!self || !self->strawAni) return;
                    self->MatStraw();
                    if (auto* s = self->strawAni->GetSlot("juice1")) s->displayIndex(self->numMixInt - 1);
                }, 0.1f, 2, false);
            });
        };
        if (auto* flower = RendererOf(Need(self->mat.get(), "IceFlower")))
            engine::tween::Fade(flower, 1, self->matIceTime).OnComplete(frosted);
        else
            self->StartCoroutine(self->DelayCallBack(self->matIceTime, frosted));
    }, false);
}

void GameViewController1::MatStraw() {
    if (!strawAni) return;
    engine::Ref<GameViewController1> self = this;
    SpriteClickMethod(Need(strawAni->transform(), "On"), [self] {
        if (!self || !self->strawAni) return;
        SetSprite(self->iceCream1.get(), self->Cached("Make3/Atlas_IceCream/1_" + self->numMix));
        PlayPs(self->strawAni->transform()->Find("P"));
        Sfx("tool/add_water");
        if (!self->iceCream1) return;
        tween::Scale(self->iceCream1.get(), 1.5f, 3).OnComplete([self] {
            if (!self || !self->strawAni) return;
            if (auto* s = self->strawAni->GetSlot("juice1")) s->displayIndex(-1);
            StopPs(self->strawAni->transform()->Find("P"));
            Sfx("sound/straw_drop");
            self->ToolDownTopAway(self->strawAni->transform(), [self] {
                if (!self) return;
                Frame(self->backGround.get(), 1);
                self->FruitSelect();
                Hide(self->mat.get());
                if (self->indicator) self->indicator->hideProgress();
            }, 0.1f, false);
        });
    }, false);
}

}  // namespace game::Level3
