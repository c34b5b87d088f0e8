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

void GameViewController::AddToStart() {
    engine::Ref<GameViewController> self = this;
    PlayCharacterAni("8", [self] {
        if (!self) return;
        self->DisplayBackGround(3);
        Show(self->addTo.get());
        Show(self->guo.get());
        Show(self->guoSwitch.get());
        if (Transform* sw = Child(self->guo.get(), "Switch")) self->guoSwitch->position(sw->position());
        self->ToolTopDownIn(TransformOf(self->sugarAni.get()), [self] {
            if (self) self->SugarWork();
        }, 0.1f, 2, true);
    }, 2);
}

void GameViewController::SugarWork() {
    Sfx("vocal/9");
    engine::Ref<GameViewController> self = this;
    SpriteClickMethod(Child(TransformOf(sugarAni.get()), "On"), [self] {
        if (!self) return;
        Sfx("common/handle");
        Skeletons::PlayAnimation(self->sugarAni.get(), "2work", true);
        PlayChildParticle(TransformOf(self->sugarAni.get()), true);
        Sfx("common/add_powder");
        tween::LocalMoveY(Child(self->guo.get(), "Sugar"), 1, 2.2f).OnComplete([self] {
            if (!self) return;
            Skeletons::PlayAnimation(self->sugarAni.get(), "1standby", false);
            PlayChildParticle(TransformOf(self->sugarAni.get()), false);
            self->ToolDownTopAway(TransformOf(self->sugarAni.get()), nullptr, 0.1f, true);
            // The can's tap hint would stand where the can sets off, off the
            // screen: it waits, hidden, and is shown on the can's tap point once
            // the can stands in view (unless the can was tapped on its way).
            self->ObsDomoveInAndWait(TransformOf(self->milkAni.get()), [self] {
                if (!self) return;
                Transform* on = Child(TransformOf(self->milkAni.get()), "On");
                auto* col = on ? on->gameObject()->GetComponent<engine::Collider2D>() : nullptr;
                if (col && col->enabled()) self->ShowClickHand(on);
            }, 0.2f, true);
            self->MilkWork();
            self->HideClickHand();
        });
    }, true, false);
}

void GameViewController::MilkWork() {
    Sfx("vocal/10");
    engine::Ref<GameViewController> self = this;
    SpriteClickMethod(Child(TransformOf(milkAni.get()), "On"), [self] {
        if (!self) return;
        auto* popup = game::BasePopUp::Show<game::SlideRoundPopUp>("WaterRoundPopUp", nullptr);
        if (!popup) {
            engine::Debug::LogError("Level1: the popup \"WaterRoundPopUp\" is missing");
            return;
        }
        popup->onCloseEvent.AddListener([self] {
            if (!self) return;
            Sfx("common/valve");
            Skeletons::PlayAnimation(self->milkAni.get(), "2work", [self] {
                if (!self) return;
                self->ShakeEffect(TransformOf(self->milkAni.get()), 5);
                Loop("common/add_water");
                PlayChildParticle(TransformOf(self->milkAni.get()), true);
                Transform* milk = Child(self->guo.get(), "Milk");
                tween::Scale(milk, 1, 5);
                tween::LocalMoveY(milk, 1.2f, 5).OnComplete([self] {
                    if (!self) return;
                    PlayChildParticle(TransformOf(self->milkAni.get()), false);
                    StopLoop("common/add_water");
                    self->PlayRandomSmallParticle({0, 0, 0});
                    self->ObMoveAway(TransformOf(self->milkAni.get()), 0.2f, [self] {
                        if (!self) return;
                        self->guoSwithchBool = true;
                        Transform* s = self->guoSwitch.get();
                        self->ShowMoveHand(s->position() - Vector3(1, 0, 0), s->position() + Vector3(1, 0, 0), 0.5f);
                        if (SwitchSlider* slider = SliderOf(s); slider && slider->handleImage())
                            slider->handleImage()->raycastTarget(true);
                    });
                });
            });
        });
    }, false);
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
    if (up && slider->handle && slider->endPos())
        ShowMoveHand(slider->handle->position(), slider->endPos()->position(), 0.5f);
}

void GameViewController::GuoSwitch() {
    Loop("common/guo");
    PlayParticleByPath("Particles/Steam_White", {0, 0, 0});
    if (auto* r = Renderer(Child(guo.get(), "MilkMix"))) engine::tween::Fade(r, 1, 5);
    engine::Ref<GameViewController> self = this;
    ShakeEffect(guo.get(), 5, [self] {
        if (!self) return;
        StopLoop("common/guo");
        self->NextStep([self] {
            if (!self) return;
            self->AddADS();
            self->StopParticleByPath("Particles/Steam_White");
            self->guo->localScale({1, 1, 1});
            game::BaseGameUIController* ui = Ui("GameViewController.GuoSwitch");
            if (ui && ui->bottomSecondBar) Show(ui->bottomSecondBar->parent());
            Transform* transport = TransformOf(self->bgTransportAni.get());
            auto p = transport->localPosition();
            transport->localPosition({p.x, 3, p.z});
            self->StartCoroutine(self->DelayCallBack(1, [self] {
                if (!self) return;
                Sfx("common/track", 0.3f);
                Transform* tr = TransformOf(self->bgTransportAni.get());
                self->ToolTopDownIn(tr, [self] {
                    if (!self) return;
                    Transform* tr2 = TransformOf(self->bgTransportAni.get());
                    Show(tr2);
                    Sfx("vocal/11");
                    game::BaseGameUIController* ui2 = Ui("GameViewController.GuoSwitch");
                    if (ui2 && ui2->bottomSecondBar) {
                        ui2->bottomSecondBar->position(tr2->position() + Vector3(0, 0.3f, 0));
                        ui2->ShowBottomSecondBar(self->bi);
                    }
                    self->ObsDomoveInAndWait(TransformOf(self->colorAni.get()), nullptr, 0.2f, true);
                }, 0, 2, false);
            }));
        }, 0.3f);
    });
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
    engine::Ref<GameViewController> self = this;
    colorAni->Play("1standby", 1, [self] {
        if (!self) return;
        self->colorAni->Play("2work", 1, [self] {
            if (!self) return;
            engine::Time::timeScale(1);
            UnblockInput();
            self->SelectClipColor();
        });
    });
}

void GameViewController::SelectClipColor() {
    game::BaseGameUIController* ui = Ui("GameViewController.SelectClipColor");
    if (ui && ui->handClickTip) {
        Hide(ui->handClickTip->Find("Arrows"));
        Show(ui->handClickTip->Find("SpriteArrows"));
    }
    engine::Ref<GameViewController> self = this;
    SpriteClickMethod(ColourSlot(colorAni.get(), "Lid"), [self] {
        if (!self) return;
        game::BaseGameUIController* u = Ui("GameViewController.SelectClipColor");
        if (u && u->handClickTip) {
            Show(u->handClickTip->Find("Arrows"));
            Hide(u->handClickTip->Find("SpriteArrows"));
        }
        BlockInput();
        if (u) u->HideBottomSecondBar(false);
        Transform* transport = TransformOf(self->bgTransportAni.get());
        engine::Ref<Transform> rt = transport;
        self->ToolDownTopAway(transport, [rt] {
            if (!rt) return;
            auto p = rt->localPosition();
            rt->localPosition({p.x, 2, p.z});
        }, 0.6f, false);
        self->ToolJumpAway(ColourSlot(self->colorAni.get(), "Lid"), [self] {
            if (!self) return;
            PlayChildParticle(Child(TransformOf(self->colorAni.get()), "5"), true);
            self->colorAni->Play("3work", -1);
            Loop("common/stir2");
            if (auto* r = Renderer(ColourSlot(self->colorAni.get(), "Juice"))) engine::tween::Fade(r, 0.3f, 5);
            tween::Scale(Child(self->guo.get(), "Colour1"), 1, 2.1f).OnComplete([self] {
                if (!self) return;
                UnblockInput();
                StopLoop("common/stir2");
                Sfx("sound/machine_hand");
                self->ToolJumpAway(TransformOf(self->colorAni.get()), nullptr, 0.3f);
                self->PlayAwardVo(false);
                self->ToolTopDownInNoEase(TransformOf(self->mixAni.get()), [self] {
                    if (self) self->MixWork();
                }, 1, 1, true);
            });
        }, 0.9f);
    }, false);
}

void GameViewController::MixWork() {
    Sfx("vocal/12");
    engine::Ref<GameViewController> self = this;
    SpriteClickMethod(Child(TransformOf(mixAni.get()), "On"), [self] {
        if (!self) return;
        self->PlayParticleByPath("Particles/StirSmall", {0, 0, 0});
        Loop("common/blender");
        self->mixAni->timeScale = 3;
        Skeletons::PlayAnimation(self->mixAni.get(), "2work", true);
        auto* r = Renderer(Child(self->guo.get(), "Colour2"));
        if (!r) return;
        engine::tween::Fade(r, 1, 3.5f).OnComplete([self] {
            if (!self) return;
            StopLoop("common/blender");
            self->StopParticleByPath("Particles/StirSmall");
            self->ToolDownTopAway(TransformOf(self->mixAni.get()), nullptr, 0.6f, true);
            self->PlayDefaultParticleByPath("WuCai", {0, 0, 0});
            self->PlayAwardVo(false);
            self->NextStep([self] {
                if (!self) return;
                Hide(self->addTo.get());
                self->AddMould();
            }, 0.3f);
        });
    }, false);
}

}  // namespace Level1
