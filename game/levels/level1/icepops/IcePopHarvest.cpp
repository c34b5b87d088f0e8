// Sugar cane: the machete fells the cane in three cuts, the three sticks are
// chopped into pieces on a pile, and three pieces go through the cane press
// into the sugar tray; the cooking follows at once.
#include <algorithm>

#include "engine/core/Debug.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/flow/GamePageManager.h"
#include "game/levels/level1/icepops/IcePopShared.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/CollisionTriggerTool.h"
#include "game/tools/TouchComponents.h"

namespace Level1 {

using namespace icepop;

namespace {
Transform* CutMark(Transform* piece) { return piece && piece->childCount() > 0 ? piece->GetChild(0) : nullptr; }
// The machete cuts as it is drawn across the standing cane: its hint slices to
// and fro from one side of the stalk clear to the other.
const Vector3 kSawStroke{0.9f, 0, 0};
constexpr int kHoversPerCut = 20;

game::BaseGameUIController* HintUI() {
    game::GamePageManager* page = game::GamePageManager::gamePageInstance();
    return page && page->baseGameUIController ? page->baseGameUIController.get() : nullptr;
}


// The cut being made at `target` grows across the stalk with each hover, so the
// work shows as it happens; the cane's own notch takes its place once it is cut.
void GrowCut(Transform* target, int hoversIntoCut) {
    Transform* cut = Child(target, "Cut");
    if (!cut) return;
    Show(cut);
    const Vector3 s = cut->localScale();
    cut->localScale({std::min(1.0f, float(hoversIntoCut) / float(kHoversPerCut)), s.y, s.z});
}
}  // namespace

void GameViewController::HarvestStart() {
    Show(harvest.get());
    Show(TransformOf(sugarcaneAni.get()));
    counterInt = 2;
    counterHover = 0;
    Sfx("vocal/5");
    engine::Ref<GameViewController> self = this;
    ToolJumpIn(macheteTool.get(), [self] {
        if (!self) return;
        if (Transform* target = Child(TransformOf(self->sugarcaneAni.get()), std::to_string(self->counterInt)))
            self->ShowMacheteHint(target->position());
    }, 0.1f);
    engine::Ref<Transform> machete = macheteTool.get();
    CanvasToolAddListenerStartAndEnd(
        macheteTool.get(),
        [machete] {
            if (!machete) return;
            tween::LocalRotate(machete.get(), {0, 0, -15}, 0.2f).SetLoops(-1, engine::LoopType::Yoyo);
        },
        [machete] {
            if (machete) tween::Kill(machete.get());
        });
}

void GameViewController::OnMacheteToolHover(game::CollisionTriggerTool* c) {
    ++counterHover;
    HideMoveHand();
    if (!c) return;
    if (counterHover < 3 * kHoversPerCut)
        if (engine::Collider2D* target = c->currentCollider())
            GrowCut(target->transform(), counterHover - (counterInt - 2) * kHoversPerCut);
    if (counterHover == 20 || counterHover == 40) {
        MacheteToolHover(c);
        return;
    }
    if (counterHover != 60) return;
    if (engine::Collider2D* target = c->currentCollider()) Hide(Child(target->transform(), "Cut"));
    Skeletons::PlayAnimation(sugarcaneAni.get(), std::to_string(counterInt) + "work", false);
    if (engine::Collider2D* target = c->currentCollider()) PlayDefaultParticleByPath("SuiMo", target->transform()->position());
    c->SetDragEnable(false);
    c->StopSounds();
    Sfx("common/drop_Harvest");
    engine::Ref<GameViewController> self = this;
    ToolJumpAway(macheteTool.get(), [self] {
        if (!self) return;
        Sfx("common/longaward3", 0.6f);
        Skeletons::PlayAnimation(self->sugarcaneAni.get(), "5work", [self] {
            if (!self) return;
            self->PlayDefaultParticleByPath("Ganzhe", {0, -1, 0});
            self->NextStep([self] {
                if (!self) return;
                Hide(TransformOf(self->sugarcaneAni.get()));
                self->counterInt = 1;
                Show(self->stick.get());
                Sfx("vocal/6");
                self->CarryMacheteStart();
            }, 0.3f);
        });
    }, 0.3f);
}

void GameViewController::MacheteToolHover(game::CollisionTriggerTool* c) {
    Sfx("common/drop_Harvest");
    Skeletons::PlayAnimation(sugarcaneAni.get(), std::to_string(counterInt) + "work", false);
    ++counterInt;
    if (engine::Collider2D* target = c->currentCollider()) PlayDefaultParticleByPath("SuiMo", target->transform()->position());
    c->RemoveCurrentCollider(nullptr, true);
    Transform* next = Child(TransformOf(sugarcaneAni.get()), std::to_string(counterInt));
    if (!next) return;
    if (auto* col = next->gameObject()->GetComponent<engine::Collider2D>()) c->AddCollider(col);
    ShowMacheteHint(next->position());
}

// The hint hand carries a knife like the one in the tile from the tile onto the
// cane and saws with it there, the blade's edge on the cut: a child sees the
// knife being used, not a bare hand beside the stalk.
void GameViewController::ShowMacheteHint(Vector3 target) {
    ShowToolHint(macheteTool.get(), macheteHint.get(), target, kSawStroke);
}

void GameViewController::ShowToolHint(Transform* tool, Transform* picture, Vector3 target, Vector3 stroke) {
    if (!tool) return;
    ShowRubHand(tool, ToolAt(tool, target), 0.5f, stroke);
    game::BaseGameUIController* ui = HintUI();
    Transform* hand = ui && ui->handTip ? ui->handTip.get() : nullptr;
    if (hand && hand->gameObject()->activeSelf()) CarryUnderHand(picture, tool);
}

void GameViewController::CarryUnderHand(Transform* picture, Transform* thing) {
    game::BaseGameUIController* ui = HintUI();
    Transform* hand = ui && ui->handTip ? ui->handTip.get() : nullptr;
    if (!picture || !thing || !hand) return;
    if (carriedHint && carriedHint.get() != picture) Hide(carriedHint.get());
    carriedHint = picture;
    carriedTool = thing;
    carriedHintOffset = thing->position() - hand->position();
    CarryToolHint();
}

void GameViewController::CarryToolHint() {
    game::BaseGameUIController* ui = HintUI();
    Transform* hand = ui && ui->handTip ? ui->handTip.get() : nullptr;
    Transform* picture = carriedHint.get();
    const bool on = picture && hand && hand->gameObject()->activeInHierarchy() && carriedTool &&
                    carriedTool->gameObject()->activeInHierarchy();
    if (!on) {
        if (picture) Hide(picture);
        carriedHint = nullptr;
        return;
    }
    Show(picture);
    picture->SetAsLastSibling();
    const Vector3 p = hand->position() + carriedHintOffset;
    picture->position({p.x, p.y, picture->position().z});
    // It fades with the hand, so it leaves with it at the end of each pass.
    auto* handImage = hand->gameObject()->GetComponentInChildren<engine::Image>();
    if (!handImage) return;
    if (auto* image = picture->gameObject()->GetComponent<engine::Image>()) {
        engine::Color c = image->color();
        c.a = handImage->color().a;
        image->color(c);
    } else if (auto* sprite = Renderer(picture)) {
        engine::Color c = sprite->color();
        c.a = handImage->color().a;
        sprite->color(c);
    }
}

void GameViewController::CarryMacheteStart() {
    Transform* s = Child(stick.get(), "Stick" + std::to_string(counterInt));
    if (!s) return;
    ShowMoveHand(s->position(), Vector3(0, 0, 0), 0.5f);
    // The hand carries a picture of the stick onto the block, so what moves
    // and where it goes read at once.
    CarryUnderHand(Child(stick.get(), "StickHint"), s);
    engine::Ref<GameViewController> self = this;
    engine::Ref<Transform> rs = s;
    SpriteDownMethod(s, [self, rs] {
        if (!self || !rs) return;
        self->HideMoveHand();
        tween::Jump(rs.get(), {0, 0, rs->position().z}, 0.5f, 1, 0.6f).OnComplete([self, rs] {
            if (!self || !rs) return;
            self->Shake(rs.get(), nullptr, 0.15f, 1);
            self->CutMachete1Start();
        });
    });
}

void GameViewController::CutMachete1Start() {
    Show(pile.get());
    Transform* s = Child(stick.get(), "Stick" + std::to_string(counterInt));
    if (!s || s->childCount() < 3) return;
    Transform* p = s->GetChild(0);
    Transform* mark = CutMark(p);
    if (!mark) return;
    ShowMoveHand(mark->position() + Vector3(0.5f, 0.5f, 0), mark->position() + Vector3(0.5f, -0.5f, 0), 0.5f);
    engine::Ref<GameViewController> self = this;
    engine::Ref<Transform> rp = p, rmark = mark;
    SpriteDownMethod(mark, [self, rp, rmark] {
        if (!self || !rp || !rmark) return;
        self->HideMoveHand();
        Sfx("common/peel");
        self->PlayParticleByPath("Particles/Cut_P", rmark->position() + Vector3(0, 0.5f, 0));
        engine::Ref<Transform> place = Child(self->pile.get(), rp->gameObject()->name());
        if (!place) return;
        tween::Jump(rp.get(), place->position(), 0.5f, 1, 0.3f).OnComplete([self, rp, place] {
            if (!self || !rp || !place) return;
            Hide(rp.get());
            Show(place.get());
            self->Shake(place.get(), [self] {
                if (!self) return;
                self->PlayAwardVoCount(3);
                ++self->stickSmallCount;
                self->CutMachete2Start();
            }, 0.15f, 1);
        });
    });
}

void GameViewController::CutMachete2Start() {
    Transform* s = Child(stick.get(), "Stick" + std::to_string(counterInt));
    if (!s || s->childCount() < 3) return;
    Transform* q = s->GetChild(1);
    engine::Debug::Log(q->gameObject()->name());
    Transform* mark = CutMark(q);
    if (!mark) return;
    ShowMoveHand(mark->position() + Vector3(0.5f, 0.5f, 0), mark->position() + Vector3(0.5f, -0.5f, 0), 0.5f);
    engine::Ref<GameViewController> self = this;
    engine::Ref<Transform> rs = s, rq = q, rmark = mark;
    SpriteDownMethod(mark, [self, rs, rq, rmark] {
        if (!self || !rq || !rmark) return;
        self->HideMoveHand();
        Sfx("common/peel");
        self->PlayParticleByPath("Particles/Cut_P", rmark->position() + Vector3(0, 0.5f, 0));
        engine::Ref<Transform> place = Child(self->pile.get(), rq->gameObject()->name());
        if (!place) return;
        tween::Jump(rq.get(), place->position(), 0.5f, 1, 0.3f).OnComplete([self, rs, rq, place] {
            if (!self || !rq || !place || !rs) return;
            Hide(rq.get());
            Show(place.get());
            self->Shake(place.get(), nullptr, 0.15f, 1);
            self->PlayAwardVoCount(3);
            ++self->stickSmallCount;
            Transform* last = rs->GetChild(2);
            Transform* lastPlace = Child(self->pile.get(), last->gameObject()->name());
            if (!lastPlace) return;
            tween::Jump(last, lastPlace->position(), 0.5f, 1, 0.2f).SetDelay(0.2f).OnComplete([self, place] {
                if (!self) return;
                ++self->stickSmallCount;
                if (self->stickSmallCount >= 9) {
                    Hide(self->stick.get());
                    tween::Move(self->pile.get(), {0, 0, self->pile->position().z}, 0.6f).OnComplete([self] {
                        if (!self) return;
                        self->PlayDefaultParticleByPath("Ganzhe", {0, 0, 0});
                        self->HopTwice(self->pile.get(), [self] {
                            if (!self) return;
                            self->DisplayBackGround(2);
                            auto p = self->pile->localPosition();
                            self->pile->localPosition({p.x, 2.5f, p.z});
                            Sfx("vocal/7");
                            self->MachineMacheteSugarStart();
                        });
                    });
                } else {
                    if (place) self->PlayDefaultParticleByPath("Ganzhexiao", place->position());
                    ++self->counterInt;
                    self->CarryMacheteStart();
                }
            });
        });
    });
}

void GameViewController::MachineMacheteSugarStart() {
    counterInt = 1;
    Transform* press = TransformOf(machineSugarAni.get());
    Show(press);
    ShowMoveHand(pile->position(), press->position() + Vector3(0, 1.2f, 0), 0.5f);
    ObsDomoveInAndWait(salver.get(), nullptr, 0.2f, true);
    engine::Ref<GameViewController> self = this;
    for (int i = 0; i < pile->childCount(); ++i) {
        Transform* piece = pile->GetChild(i);
        engine::GameObject* g = piece->gameObject();
        if (!g->GetComponent<engine::Collider2D>()) g->AddComponent<engine::BoxCollider2D>();
        if (!g->GetComponent<game::SpriteTouch>()) g->AddComponent<game::SpriteTouch>()->layerMask = 1;
        engine::Ref<Transform> rp = piece;
        SpriteDownMethod(piece, [self, rp] {
            if (!self || !rp) return;
            self->HideMoveHand();
            Sfx("common/drag", 0.5f);
            for (int k = 0; k < self->pile->childCount(); ++k) SetCollider(self->pile->GetChild(k), false);
            Transform* pressT = TransformOf(self->machineSugarAni.get());
            tween::Jump(rp.get(), pressT->position(), 1, 1, 0.6f).OnComplete([self, rp] {
                if (!self || !rp) return;
                Hide(rp.get());
                Skeletons::PlayAnimation(self->machineSugarAni.get(), "3standby", false);
                self->MachineMacheteSugarWork();
            });
        });
    }
}

void GameViewController::MachineMacheteSugarWork() {
    Transform* press = TransformOf(machineSugarAni.get());
    engine::Ref<GameViewController> self = this;
    SpriteClickMethod(Child(press, "On"), [self] {
        if (!self) return;
        Sfx("common/handle");
        engine::SkeletonComponent* m = self->machineSugarAni.get();
        m->timeScale = 0.8f;
        Transform* pressT = TransformOf(m);
        if (auto* ps = Child(pressT, "P")) ps->gameObject()->GetComponent<engine::ParticleSystem>()->Play();
        Loop("common/add_powder");
        Skeletons::PlayAnimation(m, "2work", [self] {
            if (!self) return;
            Transform* pt = TransformOf(self->machineSugarAni.get());
            if (auto* ps = Child(pt, "P")) ps->gameObject()->GetComponent<engine::ParticleSystem>()->Stop();
            StopLoop("common/add_powder");
            Skeletons::PlayAnimation(self->machineSugarAni.get(), "1standby", false);
        });
        const float s = self->counterInt * 0.33f;
        tween::Scale(Child(self->salver.get(), "Sugar"), s, 0.9f).OnComplete([self] {
            if (!self) return;
            self->PlayAwardVo(false);
            if (self->counterInt >= 3) {
                self->ObMoveAway(self->pile.get(), 0.2f);
                self->ObMoveAway(TransformOf(self->machineSugarAni.get()), 0.2f, [self] {
                    if (!self) return;
                    tween::Move(self->salver.get(), {0, 0, self->salver->position().z}, 0.6f).OnComplete([self] {
                        if (!self) return;
                        auto* ps = Child(self->salver.get(), "P")->gameObject()->GetComponent<engine::ParticleSystem>();
                        if (ps) ps->Play();
                        self->PlayRandomMagic();
                        self->HopTwice(self->salver.get(), [self] {
                            if (!self) return;
                            auto* p2 = Child(self->salver.get(), "P")->gameObject()->GetComponent<engine::ParticleSystem>();
                            if (p2) p2->Stop();
                            Hide(self->harvest.get());
                            self->AddToStart();
                        });
                    });
                });
            } else {
                ++self->counterInt;
                for (int k = 0; k < self->pile->childCount(); ++k) SetCollider(self->pile->GetChild(k), true);
                Transform* pt = TransformOf(self->machineSugarAni.get());
                self->ShowMoveHand(self->pile->position(), pt->position() + Vector3(0, 1, 0), 0.5f);
            }
        });
    }, true, false);
}

}  // namespace Level1
