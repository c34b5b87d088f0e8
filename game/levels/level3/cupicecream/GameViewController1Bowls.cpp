// The mixing machine, the three bowl passes on the recipe's conveyor and the
// cup colour with its clips, lid and blender.
//
// The bowl passes are one pattern: a bowl rides in, stops, waits for its input,
// is filled (or drunk), leaves, and the next one follows; after the third the
// Next button ends the pass. Pass 1 is filled by the mixing machine, pass 2 by
// the blender, pass 3 is drunk by the straw.
#include <charconv>

#include "engine/core/Debug.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/SlideRoundPopUp.h"
#include "game/levels/level3/cupicecream/GameViewController1.h"
#include "game/levels/level3/cupicecream/GameViewController1Helpers.h"

namespace game::Level3 {

using namespace cup;

namespace {

void SetSlot(engine::Armature* arm, const char* slot, int index) {
    if (!arm) return;
    if (auto* s = arm->GetSlot(slot)) s->displayIndex(index);
}

// The colour chosen by an icon: the text between the first and the second underscore.
std::string ColourOf(const std::string& iconName) {
    auto first = iconName.find('_');
    if (first == std::string::npos) return "";
    auto second = iconName.find('_', first + 1);
    return iconName.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

}  // namespace

// ---- the mixing machine ------------------------------------------------------------

void GameViewController1::MixStart() {
    Show(mix.get());
    MixOn1();
}

void GameViewController1::MixOn1() {
    Sfx("vocal/39");
    engine::Ref<GameViewController1> self = this;
    Transform* machine = mixMachineAni ? mixMachineAni->transform() : nullptr;
    SpriteClickMethod(Need(machine, "On1"), [self] {
        auto* popup = game::BasePopUp::Show<game::SlideRoundPopUp>("WaterRoundPopUp", nullptr);
        auto afterValve = [self] {
            if (!self) return;
            Sfx("sound/valve");
            Sfx("tool/add_water");
            Skeletons::PlayAnimation(self->mixMachineAni.get(), "2work", [self] {
                if (!self) return;
                self->PlayRandomSmallParticle(Vector3(0, 0, 0));
                self->MixOn2();
            });
        };
        if (popup) popup->onCloseEvent.AddListener(afterValve);
        else afterValve();  // no popup to turn: the valve opens at once
    }, false);
}

void GameViewController1::MixOn2() {
    Sfx("vocal/16");
    engine::Ref<GameViewController1> self = this;
    Transform* machine = mixMachineAni ? mixMachineAni->transform() : nullptr;
    SpriteClickMethod(Need(machine, "On2"), [self] {
        if (!self) return;
        Sfx("sound/valve");
        Sfx("tool/add_water");
        Skeletons::PlayAnimation(self->mixMachineAni.get(), "3work", [self] {
            if (!self) return;
            self->PlayAwardVo(false);
            self->PlayRandomSmallParticle(Vector3(0, 0, 0));
            Sfx("tool/machine2");
            Transform* m = self->mixMachineAni->transform();
            tween::ShakePosition(m, 3.5f, 0.05f, 1, 45, false, false).SetEase(Ease::Linear);
            tween::ShakeScale(m, 3.5f, 0.02f, 1, 45, false).SetEase(Ease::Linear).OnComplete([self] {
                if (self) self->NextStep([self] { if (self) self->BowlStart(); }, 0.3f);
            });
        });
    }, false);
}

// ---- the bowl passes ---------------------------------------------------------------------

Transform* GameViewController1::CurrentBowl() const {
    return Need(bowl.get(), std::to_string(BowlCount));
}

// The bowl leaves on the belt; `countNow` runs the count check as it starts to
// leave (passes 1 and 2), otherwise when it has left (pass 3). After the third
// bowl the pass ends through the Next button.
void GameViewController1::BowlLeaves(Transform* theBowl, bool countNow, Action nextBowl, Action passEnd) {
    ConveyorStar(0.5f);
    engine::Ref<GameViewController1> self = this;
    auto countCheck = [self, nextBowl, passEnd] {
        if (!self) return;
        if (self->BowlCount == 3) {
            self->NextStep(passEnd, 0.3f);
        } else {
            self->BowlCount++;
            Run(nextBowl);
        }
    };
    auto move = tween::LocalMoveX(theBowl, 5, 1).SetDelay(0.5f);
    if (countNow) countCheck();
    else move.OnComplete(countCheck);
}

// Every bowl back to the start of the belt, for the next pass.
void GameViewController1::BowlsBack(bool emptyJuice) {
    if (!bowl) return;
    for (int i = 0; i < bowl->childCount(); ++i) {
        Transform* b = bowl->GetChild(i);
        tween::LocalMoveX(b, -5, 0);
        if (emptyJuice)
            if (Transform* juice = b->Find("Juice")) tween::Scale(juice, 0, 0);
    }
}

// ---- pass 1: the mixing machine fills the syrup ----------------------------------------------

void GameViewController1::BowlStart() {
    // Entered directly (the step table's second entry), the machine's stage would
    // stay hidden and its fill button could never be tapped.
    Show(mix.get());
    if (mixMachineAni) {
        Transform* m = mixMachineAni->transform();
        tween::LocalMove(m, Vector3(1.5f, 1.5f, 0.1f), 0);
        tween::Scale(m, 1, 0);
    }
    Show(bowl.get());
    BowAdd();
}

void GameViewController1::BowAdd() {
    Transform* b = CurrentBowl();
    if (!b) return;
    engine::Ref<GameViewController1> self = this;
    engine::Ref<Transform> rb = b;
    ConveyorStar(0.1f);
    tween::LocalMoveX(b, -0.9f, 2.3f).OnComplete([self, rb] {
        if (!self || !rb) return;
        self->ConveyorStop();
        Transform* machine = self->mixMachineAni ? self->mixMachineAni->transform() : nullptr;
        self->SpriteClickMethod(Need(machine, "On3"), [self, rb] {
            if (self && rb) self->MixAdd(Need(rb.get(), "Juice"));
        }, false);
    });
}

void GameViewController1::MixAdd(Transform* tran) {
    if (!tran) return;
    engine::Ref<GameViewController1> self = this;
    engine::Ref<Transform> theBowl = tran->parent();
    Transform* machine = mixMachineAni ? mixMachineAni->transform() : nullptr;
    PlayPs(Need(machine, "P"));
    Sfx("tool/add_water");
    tween::Scale(tran, 1, 2.5f).OnComplete([self, theBowl] {
        if (!self) return;
        Transform* m = self->mixMachineAni ? self->mixMachineAni->transform() : nullptr;
        StopPs(m ? m->Find("P") : nullptr);
        self->PlayAwardVo(false);
        self->PlayRandomSmallParticle(Vector3(0, 0, 0));
        if (theBowl) self->Shake(theBowl.get(), nullptr, 0.15f, 1);
    });
    // The bowl leaves when the machine's numbered animation ends, beside the end actions.
    Skeletons::PlayAnimation(mixMachineAni.get(), std::to_string(BowlCount + 5) + "work", [self, theBowl] {
        if (!self || !theBowl) return;
        self->BowlLeaves(theBowl.get(), true, [self] { if (self) self->BowAdd(); }, [self] {
            if (!self) return;
            self->BowlsBack(true);
            Hide(self->mix.get());
            Hide(self->bowl.get());
            if (self->conveyorAni) Hide(self->conveyorAni->transform());
            self->ConveyorStop();
            self->SelectStart();
        });
    });
}

// ---- pass 2: the blender pours the blend -------------------------------------------------------

void GameViewController1::Mix2Start() {
    BowlCount = 1;
    if (blenderTool) {
        tween::LocalMove(blenderTool.get(), Vector3(-1, 1, 0.1f), 0);
        tween::Scale(blenderTool.get(), 0.8f, 0);
    }
    Show(bowl.get());
    Bow2Add();
}

void GameViewController1::Bow2Add() {
    Transform* b = CurrentBowl();
    if (!b) return;
    engine::Ref<GameViewController1> self = this;
    engine::Ref<Transform> rb = b;
    ConveyorStar(0.1f);
    tween::LocalMoveX(b, 0, 2.2f).OnComplete([self, rb] {
        if (!self || !rb) return;
        self->ConveyorStop();
        engine::Ref<Transform> on2 = Need(self->blenderTool.get(), "On2");
        self->SpriteClickMethod(on2.get(), [self, rb, on2] {
            if (!self || !rb) return;
            Sfx("sound/handle");
            if (on2) tween::ScaleY(on2.get(), -1, 0);
            Transform* mixT = Need(rb.get(), "Mix");
            SetSprite(mixT, self->Cached("Make3/Atlas_Bowl/mix" + self->numMix));
            self->Mix2Add(mixT);
        }, true, true);
    });
}

void GameViewController1::Mix2Add(Transform* tran) {
    if (!tran) return;
    engine::Ref<GameViewController1> self = this;
    engine::Ref<Transform> theBowl = tran->parent();
    PlayPs(Need(blenderTool.get(), "P"));
    Sfx("tool/add_water");
    tween::ScaleX(tran, 0.35f, 2.5f);
    tween::ScaleY(tran, 0.4f, 2.5f).OnComplete([self, theBowl] {
        if (!self || !theBowl) return;
        StopPs(self->blenderTool->Find("P"));
        self->PlayAwardVoCount(2);
        self->PlayRandomSmallParticle(Vector3(0, 0, 0));
        self->Shake(theBowl.get(), nullptr, 0.15f, 1);
        if (Transform* on2 = self->blenderTool->Find("On2")) tween::ScaleY(on2, 1, 0);
        self->BowlLeaves(theBowl.get(), true, [self] { if (self) self->Bow2Add(); }, [self] {
            if (!self) return;
            // The belt keeps running into pass 3.
            self->BowlsBack(false);
            Hide(self->bowl.get());
            Hide(self->select.get());
            self->StrawStart();
            self->AddADS();
        });
    });
}

// ---- pass 3: the straw drinks the bowls ---------------------------------------------------------

void GameViewController1::StrawStart() {
    // The colour is a whole number taken from an icon's name; anything else is an
    // error of the scene, and the straw then shows no juice.
    int value = 0;
    const char* first = numMix.data();
    const char* last = first + numMix.size();
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || numMix.empty()) {
        engine::Debug::LogError(std::string(kClass) + ": the cup colour \"" + numMix + "\" is not a whole number");
        value = 0;
    }
    numMixInt = value;
    BowlCount = 1;
    Show(bowl.get());
    Bow3Add();
}

void GameViewController1::Bow3Add() {
    Transform* b = CurrentBowl();
    if (!b) return;
    tween::Scale(bowl.get(), 2, 0);
    tween::LocalMoveY(bowl.get(), 1.2f, 0);
    engine::Ref<GameViewController1> self = this;
    engine::Ref<Transform> rb = b;
    ConveyorStar(0.1f);
    tween::LocalMoveX(b, 0, 1.5f).OnComplete([self, rb] {
        if (!self || !rb) return;
        self->ConveyorStop();
        engine::Armature* straw = self->strawAni.get();
        for (const char* slot : {"1_3", "1_2", "1_1"}) SetSlot(straw, slot, self->BowlCount - 1);
        SetSlot(straw, "juice1", -1);
        if (self->BowlCount == 1) Sfx("vocal/40");
        Sfx("sound/machine_in");
        if (!straw) return;
        self->ToolTopDownIn(straw->transform(), [self, rb] {
            if (!self || !rb || !self->strawAni) return;
            self->SpriteClickMethod(Need(self->strawAni->transform(), "On"), [self, rb] {
                if (self && rb) self->StrawAdd(Need(rb.get(), "Mix"));
            }, false);
        }, 0.1f, 2, false);
    });
}

void GameViewController1::StrawAdd(Transform* tran) {
    if (!tran || !strawAni) return;
    engine::Ref<GameViewController1> self = this;
    engine::Ref<Transform> theBowl = tran->parent();
    SetSlot(strawAni.get(), "juice1", numMixInt - 1);
    strawAni->Play("2work", 1);
    Loop("sound/suck");
    tween::Scale(tran, 0, 1.1f).OnComplete([self, theBowl] {
        if (!self || !theBowl || !self->strawAni) return;
        StopLoop("sound/suck");
        self->PlayAwardVo(false);
        self->PlayRandomSmallParticle(Vector3(0, 0, 0));
        Sfx("sound/straw_drop");
        engine::Ref<Transform> straw = self->strawAni->transform();
        self->ToolDownTopAway(straw.get(), [self, straw] {
            if (!self || !straw) return;
            // By now the bowl's count check has run: only the first bowl rests the straw.
            if (self->BowlCount != 3 && self->strawAni) self->strawAni->Play("1standby", 1);
            Hide(straw.get());
            tween::LocalMoveY(straw.get(), -0.5f, 0);
        }, 0.1f, false);
        self->BowlLeaves(theBowl.get(), false, [self] { if (self) self->Bow3Add(); }, [self] {
            if (!self) return;
            self->BowlsBack(false);
            Hide(self->bowl.get());
            if (self->conveyorAni) Hide(self->conveyorAni->transform());
            self->ConveyorStop();
            self->WaterStart();
        });
    });
}

// ---- the cup colour ----------------------------------------------------------------------------

void GameViewController1::SelectStart() {
    game::BaseGameUIController* ui = UI();
    if (ui && ui->bottomSecondBar && ui->bottomSecondBar->parent()) Show(ui->bottomSecondBar->parent());
    Show(select.get());
    Show(blenderTool.get());
    Sfx("vocal/34");
    engine::Ref<GameViewController1> self = this;
    StartCoroutine(DelayCallBack(1.5f, [self] {
        if (!self) return;
        if (game::BaseGameUIController* u = UI()) u->ShowBottomSecondBar(self->bi);
    }));
}

void GameViewController1::OnChangecup(Transform* t) {
    if (!t || !clipColor) return;
    HideClickHand();
    numMix = ColourOf(t->gameObject()->name());
    game::BlockLayer::Show("BlockLayer2");
    Sfx("sound/machine_hand");
    engine::Ref<GameViewController1> self = this;
    tween::LocalMoveX(clipColor.get(), -7, 0.8f).OnComplete([self] {
        if (!self) return;
        self->LoadBowlSprite(self->numMix);
        Sfx("sound/machine_hand");
        tween::LocalMoveX(self->clipColor.get(), -3, 1.5f).SetEase(Ease::OutBack).OnComplete([self] {
            if (!self) return;
            game::BlockLayer::Remove(0);
            self->SelectClipColor();
        });
    });
}

void GameViewController1::LoadBowlSprite(const std::string& num) {
    Transform* color = Need(clipColor.get(), "Color");
    if (auto* r = RendererOf(color)) engine::tween::Fade(r, 1, 0);
    SetSprite(color, Cached("Dec3/cup/2/Atlas_cup/color" + num));
    SetSprite(Need(clipColor.get(), "Color/Box"), Cached("Dec3/cup/2/Atlas_cup/box" + num));
    SetSprite(Need(clipColor.get(), "Color/Lid"), Cached("Dec3/cup/2/Atlas_cup/lid" + num));
    SetSprite(Need(blenderTool.get(), "Bowl/Juice"), Cached("Make3/Atlas_Bowl/juice" + num));
    SetSprite(Need(blenderTool.get(), "Bowl/Mix"), Cached("Make3/Atlas_Bowl/mix" + num));
}

void GameViewController1::SelectClipColor() {
    engine::Ref<GameViewController1> self = this;
    SpriteClickMethod(Need(clipColor.get(), "On"), [self] {
        if (!self) return;
        game::BlockLayer::Show("BlockLayer2");
        self->HideClickHand();
        if (game::BaseGameUIController* ui = UI()) {
            ui->HideBottomSecondBar(false);
            if (ui->bottomSecondBar) Hide(ui->bottomSecondBar->Find("Bg"));
        }
        tween::LocalMoveX(Need(self->clipColor.get(), "Color/Lid"), 0.5f, 0.5f).OnComplete([self] {
            if (!self) return;
            game::BlockLayer::Remove(0.5f);
            Loop("tool/add_water");
            Transform* color = self->clipColor->Find("Color");
            PlayPs(Need(self->clipColor.get(), "Color/P"));
            self->ShakeEffect(self->clipColor.get(), 5);
            if (auto* r = RendererOf(color)) engine::tween::Fade(r, 0, 6);
            Transform* juice = Need(self->blenderTool.get(), "Bowl/Juice");
            if (!juice) return;
            tween::LocalMoveY(juice, -0.25f, 5);
            tween::ScaleY(juice, 1, 5).OnComplete([self] {
                if (!self) return;
                StopLoop("tool/add_water");
                self->PlayAwardVo(false);
                self->PlayRandomSmallParticle(Vector3(0, 0, 0));
                StopPs(self->clipColor->Find("Color/P"));
                self->ObMoveAway(self->clipColor.get(), 0.5f, [self] {
                    if (!self) return;
                    Sfx("sound/machine_hand");
                    self->ObsDomoveInAndWait(self->clipMilk.get(), [self] { if (self) self->SelectClipMilk(); },
                                             0.2f, true);
                });
            });
        });
    }, false);
}

void GameViewController1::SelectClipMilk() {
    engine::Ref<GameViewController1> self = this;
    SpriteClickMethod(Need(clipMilk.get(), "On"), [self] {
        if (!self) return;
        PlayPs(Need(self->clipMilk.get(), "Milk/P"));
        Loop("tool/add_water");
        self->ShakeEffect(self->clipMilk.get(), 5);
        Transform* milk = Need(self->blenderTool.get(), "Bowl/Milk");
        if (!milk) return;
        tween::Scale(milk, 1, 5).OnComplete([self] {
            if (!self) return;
            self->PlayAwardVo(false);
            self->PlayRandomSmallParticle(Vector3(0, 0, 0));
            StopLoop("tool/add_water");
            StopPs(self->clipMilk->Find("Milk/P"));
            self->ObMoveAway(self->clipMilk.get(), 0.8f, [self] {
                if (!self || !self->lidTool) return;
                // The lid comes without a hint: its place on the bowl is drawn faintly,
                // so that the lid below reads as going there.
                if (Transform* place = Need(self->blenderTool.get(), "Bowl/Lid")) {
                    SetAlpha(place, kLidPlaceAlpha);
                    Show(place);
                }
                self->ToolJumpIn(self->lidTool.get(), nullptr, 0.1f);
            });
        });
    }, false);
}

void GameViewController1::OnLidToolHover(game::CollisionTriggerTool* c) {
    (void)c;
    HideMoveHand();
    if (lidTool) tween::Kill(lidTool->gameObject());
    Hide(lidTool.get());
    PlayRandomSmallParticle(Vector3(0, 0, 0));
    Sfx("sound/lid");
    Transform* placed = Need(blenderTool.get(), "Bowl/Lid");
    SetAlpha(placed, 1);
    Show(placed);
    engine::Ref<GameViewController1> self = this;
    Shake(Need(blenderTool.get(), "Bowl"), [self] { if (self) self->SelectBlenderOn(); }, 0.15f, 1);
}

void GameViewController1::SelectBlenderOn() {
    engine::Ref<GameViewController1> self = this;
    SpriteClickMethod(Need(blenderTool.get(), "On"), [self] {
        if (!self) return;
        Frame(self->blenderTool.get(), 1);
        Loop("tool/machine");
        Transform* bowlT = Need(self->blenderTool.get(), "Bowl");
        if (!bowlT) return;
        tween::ShakeScale(bowlT, 8, 0.1f, 5, 90, true).SetEase(Ease::Linear);
        tween::ShakeRotation(bowlT, 8, 10, 5, 90, true).SetEase(Ease::Linear);
        self->PlayParticleByPath("Particles/StirBig", Vector3(0, -2, 0));
        auto* mixR = RendererOf(bowlT->Find("Mix"));
        auto done = [self] {
            if (!self) return;
            Frame(self->blenderTool.get(), 0);
            self->PlayAwardVo(false);
            self->StopParticleByPath("Particles/StirBig");
            StopLoop("tool/machine");
            self->NextStep([self] { if (self) self->Mix2Start(); }, 0.3f);
        };
        if (mixR) engine::tween::Fade(mixR, 1, 8).OnComplete(done);
        else self->StartCoroutine(self->DelayCallBack(8, done));
    }, false);
}

}  // namespace game::Level3
