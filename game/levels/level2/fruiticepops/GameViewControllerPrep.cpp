// The preparation steps of the fruit ice-pop recipe: colour board, picking, the
// fruit truck, berry cutting, bowls, pineapple and kiwi.
#include <cctype>

#include "engine/anim/Armature.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/io/Project.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/SlideRoundPopUp.h"
#include "game/levels/level2/fruiticepops/GameViewController.h"
#include "game/services/AudioManager.h"
#include "game/services/SpriteLoader.h"
#include "game/tools/CollisionTriggerTool.h"
#include "game/tools/SpriteDrag.h"
#include "game/tools/SpriteDragHoverListener.h"
#include "game/tools/TouchComponents.h"

namespace game::Level2 {

using engine::Ease;
using engine::Transform;
using engine::Vector3;
namespace tween = engine::tween;

namespace {

// A slot of a plant is a child whose name holds a character other than an ASCII
// letter or digit.
bool IsSlotName(const std::string& name) {
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) > 127) return true;
    return false;
}


void PlayArmature(engine::Armature* a, const std::string& name, int times) {
    if (a) a->Play(name, times);
}

}  // namespace

// ---- colour board -------------------------------------------------------------------------

void GameViewController::ColorStart() {
    AddADS();
    Self self(this);
    PlayCharacterAni("35", [self] {
        if (!self || !self->color) return;
        self->ObsDomoveInAndWait(self->color.get(), [self] {
            if (!self || !self->color) return;
            if (self->colorTool) {
                Show(self->colorTool.get(), true);
                self->colorTool->position(self->color->position());
            }
            Sfx("vocal/36");
            self->SlideColor();
        }, 0.6f, true);
    }, 5.4f);
    for (float t : {3.0f, 3.5f, 4.0f, 4.5f}) Sfx("common/slide", t);
    Sfx("vocal/wow", 4.6f);
    counterInt = 1;
}

void GameViewController::SlideColor() {
    const int n = counterInt;
    Transform* cell = Child(color.get(), std::to_string(n));
    if (!cell) {
        engine::Debug::LogWarning("Level2.GameViewController: no colour cell " + std::to_string(n));
        return;
    }
    ShowMoveHand(cell->position(), cell->position() + Vector3(3, 0, 0), 0.5f);
    Self self(this);
    engine::Ref<Transform> rc = cell;
    SpriteDownMethod(cell, [self, rc, n] {
        if (!self || !rc) return;
        Sfx("vocal/color_" + std::to_string(n));
        self->HideMoveHand();
        Sfx("common/draw_color");
        tween::Scale(rc.get(), 0, 0.4f).SetEase(Ease::InBack);
        auto finish = [self, rc, n] {
            if (!self || !rc) return;
            if (auto* r = RendererOf(rc.get())) r->enabled(false);
            self->Shake(rc.get(), nullptr, 0.15f, 1);
            self->PlayOneselfParticle(self->color.get(), "P" + std::to_string(n), rc->position() + Vector3(2, 0, 0));
            if (n < 5) {
                self->counterInt++;
                self->SlideColor();
                return;
            }
            self->PlayAwardVo(false);
            self->NextHiding(self->colorTool.get(), [self] { if (self) self->MouldFruit(); });
        };
        Transform* fill = Child(self->colorTool.get(), std::to_string(n));
        auto* image = fill ? fill->gameObject()->GetComponent<engine::Image>() : nullptr;
        if (image) tween::FillAmount(image, 1, 0.9f).SetEase(Ease::InBack).OnComplete(finish);
        else finish();
    });
}

void GameViewController::MouldFruit() {
    Show(Child(color.get(), "Pop"), true);
    Sfx("common/machine");
    color->localScale(Vector3(0.95f, 0.95f, 0.95f));
    counterInt = 1;
    Self self(this);
    tween::LocalRotate(color.get(), Vector3(0, 0, -180), 2.1f, engine::RotateMode::Beyond360)
        .SetEase(Ease::OutBack)
        .OnComplete([self] {
            if (!self) return;
            Sfx("vocal/37");
            self->ClickColor();
        });
}

void GameViewController::ClickColor() {
    const int n = counterInt;
    Transform* cell = Child(color.get(), std::to_string(n));
    if (!cell || cell->childCount() == 0) {
        engine::Debug::LogWarning("Level2.GameViewController: colour cell " + std::to_string(n) + " has no fruit");
        return;
    }
    ShowClickHand(cell->position() + Vector3(-1, 0, 0));
    cell->localScale(Vector3(1, 1, 1));
    Self self(this);
    engine::Ref<Transform> rc = cell;
    SpriteDownMethod(cell, [self, rc, n] {
        if (!self || !rc) return;
        self->HideClickHand();
        engine::Ref<Transform> fruit = rc->GetChild(0);
        tween::Scale(fruit.get(), 1, 0.6f).SetEase(Ease::OutBack).OnComplete([self, rc, fruit, n] {
            if (!self || !rc || !fruit) return;
            tween::Jump(fruit.get(), fruit->position(), 0.6f, 1, 0.3f);
            const std::string particle = self->clickFruitLizi[n];
            self->PlayParticleByPath("Particles/" + particle, rc->position() + Vector3(-1, 0, 0));
            engine::Debug::Log(particle);
            if (n == 3) self->PlayAwardVo(false);
            if (n < 5) {
                self->counterInt++;
                self->ClickColor();
                return;
            }
            Sfx("vocal/38");
            self->After(1.8f, [self] {
                if (self) self->NextHiding(self->color.get(), [self] { if (self) self->PickStart(); });
            });
        });
    });
}

// ---- picking -----------------------------------------------------------------------------------

void GameViewController::PickStart() {
    Show(pick.get(), true);
    counterInt = 1;
    StrawberryStart();
}

void GameViewController::PlantStart(const std::string& fruit, const std::string& voice, Action endAction) {
    Sfx(voice);
    Show(Child(pick.get(), fruit), true);
    currPickName = fruit;
    Self self(this);
    if (fruit != "Pineapple") {
        ToolJumpIn(Child(pick.get(), fruit + "Tool"), [self, fruit, endAction] {
            if (self) self->PickReadyMethod(fruit, endAction);
        }, 0.1f);
        return;
    }
    if (Transform* path = Child(pick.get(), "Path"))
        for (int i = 0; i < path->childCount(); ++i) pathPos.push_back(path->GetChild(i)->localPosition());
    pineappleTapsClosed_ = false;
    PineappleList.clear();
    PickReadyMethod("Pineapple", endAction);
}

// After a plant's Next: the plant goes and the next one starts.
#define ICEPOP_NEXT_PLANT(fruit, next)                                      \
    [self] {                                                                \
        if (!self) return;                                                  \
        if (Transform* p = Child(self->pick.get(), fruit)) engine::Object::Destroy(p->gameObject()); \
        self->next();                                                       \
    }

void GameViewController::StrawberryStart() {
    Self self(this);
    PlantStart("Strawberry", "vocal/42", ICEPOP_NEXT_PLANT("Strawberry", KiwiFruitStart));
}
void GameViewController::KiwiFruitStart() {
    Self self(this);
    PlantStart("KiwiFruit", "vocal/43", ICEPOP_NEXT_PLANT("KiwiFruit", BlueberryStart));
}
void GameViewController::BlueberryStart() {
    Self self(this);
    PlantStart("Blueberry", "vocal/40", ICEPOP_NEXT_PLANT("Blueberry", GrapeStart));
}
void GameViewController::GrapeStart() {
    Self self(this);
    PlantStart("Grape", "vocal/41", ICEPOP_NEXT_PLANT("Grape", PineappleStart));
}
#undef ICEPOP_NEXT_PLANT

void GameViewController::PineappleStart() {
    Self self(this);
    PlantStart("Pineapple", "vocal/39", [self] {
        if (!self) return;
        for (const char* name : {"Pineapple", "Path"})
            if (Transform* p = Child(self->pick.get(), name)) engine::Object::Destroy(p->gameObject());
        self->FruitCarStart();
    });
}

std::vector<Transform*> GameViewController::Slots(const std::string& pickName) const {
    std::vector<Transform*> out;
    Transform* slots = Child(pick.get(), pickName + "/slots");
    if (!slots) return out;
    for (int i = 0; i < slots->childCount(); ++i) {
        Transform* s = slots->GetChild(i);
        if (IsSlotName(s->gameObject()->name()) && s->childCount() > 0) out.push_back(s);
    }
    return out;
}

void GameViewController::ShowHintOnFirstSlot(const std::string& pickName) {
    Transform* slots = Child(pick.get(), pickName + "/slots");
    if (!slots) return;
    for (SpriteTouch* st : slots->gameObject()->GetComponentsInChildren<SpriteTouch>(true)) {
        if (!st->gameObject()->activeInHierarchy() || !st->enabled() || st->IsMarkedForDestroy()) continue;
        ShowClickHand(st->transform());
        return;
    }
}

void GameViewController::DisableSlotTaps(const std::string& pickName) {
    Transform* slots = Child(pick.get(), pickName + "/slots");
    if (!slots) return;
    for (SpriteTouch* st : slots->gameObject()->GetComponentsInChildren<SpriteTouch>(true)) st->enabled(false);
}

void GameViewController::PickReadyMethod(const std::string& pickName, Action endAction) {
    randNum = randNum == 3 ? 2 : 3;
    const int defaultMask = engine::LayerMask::GetMask("Default");
    Self self(this);
    for (Transform* slot : Slots(pickName)) {
        Transform* fruit = slot->GetChild(0);
        engine::GameObject* go = fruit->gameObject();
        if (!go->GetComponent<engine::Collider2D>()) go->AddComponent<engine::BoxCollider2D>();
        auto* touch = go->GetComponent<SpriteTouch>();
        if (!touch) touch = go->AddComponent<SpriteTouch>();
        touch->layerMask = defaultMask;
        engine::Ref<Transform> rf = fruit;
        touch->onDown().RemoveAllListeners();
        touch->onDown().AddListener([self, rf, pickName, endAction] {
            if (!self || !rf) return;
            self->HideClickHand();
            if (pickName == "Pineapple") self->PineappleEffect(rf.get(), Child(self->pick.get(), "Path"), endAction);
            else self->PickEffectMethod(rf.get(), Child(self->pick.get(), pickName + "Tool"), endAction);
        });
    }
    ShowHintOnFirstSlot(pickName);
}

void GameViewController::PickEffectMethod(Transform* trans, Transform* targetTrans, Action endAction) {
    if (!trans || !targetTrans) return;
    const int n = counterInt;
    const std::string fruit = currPickName;
    Sfx("common/fruit_drop");
    BlockLayer::Show("BlockLayer2");
    float delay = 0;
    Self self(this);
    if (fruit == "Grape" && scissorsAni) {
        Sfx("common/cut", 0.6f);
        delay = 1.1f;
        engine::Ref<engine::SkeletonComponent> sc = scissorsAni;
        tween::Move(scissorsAni->transform(), trans->position() + Vector3(0, -2, 0), 0.6f).OnComplete([self, sc] {
            if (!self || !sc) return;
            Sfx("common/scissors");
            self->PlayAnimThen(sc.get(), "2work", [sc] {
                if (sc) tween::MoveX(sc->transform(), -7, 0.5f);
            });
        });
    }
    Transform* place = Child(targetTrans, std::to_string(n));
    const Vector3 to = place ? place->position() : targetTrans->position();
    engine::Ref<Transform> rt = trans, rb = targetTrans;
    tween::Jump(trans, to, 0.8f, 1, 0.6f).SetDelay(delay).OnComplete([self, rt, rb, n, fruit, endAction] {
        if (!self || !rb) return;
        Show(rt.get(), false);
        Show(Child(rb.get(), std::to_string(n)), true);
        if (n == self->randNum) self->PlayAwardVo(false);
        self->Shake(rb.get(), [self, rb, n, fruit, endAction] {
            if (!self || !rb) return;
            BlockLayer::Remove(0);
            if (n <= 2) {
                self->counterInt++;
                self->ShowHintOnFirstSlot(fruit);
                return;
            }
            self->DisableSlotTaps(fruit);
            self->counterInt = 1;
            self->DoubleJump(rb.get());
            self->PlayParticleByPath("Particles/" + fruit, rb->position() + Vector3(0, 1, 0));
            self->NextStep([self, rb, endAction] {
                if (!self) return;
                if (rb) self->ToolJumpAway(rb.get(), nullptr, 0);
                Run(endAction);
            }, 1);
        });
    });
}

void GameViewController::PineappleEffect(Transform* tran, Transform* path, Action endAction) {
    if (!tran || !path || path->childCount() == 0 || pineappleTapsClosed_) return;
    Sfx("common/place");
    PineappleList.push_back(tran);
    // Switched off at once and removed at the end of the frame: the tap that got
    // here is still being delivered by this very component.
    if (auto* st = tran->gameObject()->GetComponent<SpriteTouch>()) {
        st->enabled(false);
        engine::Object::Destroy(st);
    }
    // The third pineapple closes the plant at once: a quick further tap must not
    // start the path a second time.
    if (PineappleList.size() >= 3) {
        pineappleTapsClosed_ = true;
        DisableSlotTaps("Pineapple");
    }
    Self self(this);
    tween::Jump(tran, path->GetChild(0)->position(), 0.8f, 1, 0.6f).OnComplete([self, endAction] {
        if (!self) return;
        if (self->counterInt > 2) {
            self->StartCoroutine(self->PineapplePath(self->PineappleList, endAction));
            return;
        }
        self->counterInt++;
        self->ShowHintOnFirstSlot("Pineapple");
    });
}

engine::Routine GameViewController::PineapplePath(std::vector<engine::Ref<Transform>> liset, Action endAction) {
    PlayArmature(pineappleAni.get(), "2work", 0);
    Music("common/track");
    for (auto& p : liset) {
        if (p) tween::Path(p.get(), pathPos, 5, engine::PathType::Linear, 10);
        co_await engine::Seconds(0.9f);
    }
    co_await engine::Seconds(0.3f);
    DisableSlotTaps("Pineapple");
    PlayArmature(pineappleAni.get(), "1standby", 0);
    StopMusic("common/track");
    PlayAwardVo(false);
    PlayParticleByPath("Particles/Pineapple", Vector3(0, 1, 0));
    NextStep(endAction, 0.3f);
}

// ---- fruit truck -----------------------------------------------------------------------------------

// The children of `pick` that can be loaded: those with a drag, a hover listener
// and a collider. Anything else under `pick` (the scissors) is left alone.
static std::vector<Transform*> Baskets(Transform* pick, bool logOthers) {
    std::vector<Transform*> out;
    if (!pick) return out;
    for (int i = 0; i < pick->childCount(); ++i) {
        Transform* c = pick->GetChild(i);
        engine::GameObject* go = c->gameObject();
        if (go->IsMarkedForDestroy()) continue;
        if (go->GetComponent<SpriteDrag>() && go->GetComponent<SpriteDragHoverListener>() &&
            go->GetComponent<engine::Collider2D>()) {
            out.push_back(c);
        } else if (logOthers) {
            engine::Debug::Log("Level2.GameViewController: " + go->name() + " is not a basket");
        }
    }
    return out;
}

void GameViewController::FruitCarStart() {
    Show(pick.get(), true);
    counterInt = 0;
    CarStart();
    if (!car) return;
    tween::ShakePosition(car.get(), 3.5f, 0.2f, 1, 5, false, true);
    Self self(this);
    tween::LocalMoveX(car.get(), 0, 3.5f).OnComplete([self] {
        if (!self || !self->car) return;
        self->CarStop();
        Sfx("vocal/44");
        if (Transform* rail = Child(self->car.get(), "HuLan")) tween::LocalMoveY(rail, -1, 0.3f);
        self->PresentBasket(true);
        for (Transform* b : Baskets(self->pick.get(), true)) {
            auto* hover = b->gameObject()->GetComponent<SpriteDragHoverListener>();
            hover->callBack.OnHoverInEvent.RemoveAllListeners();
            hover->callBack.OnHoverInEvent.AddListener([self](engine::GameObject* g1, engine::GameObject* g2) {
                if (self) self->CarryBasketHover(g1, g2);
            });
            b->gameObject()->GetComponent<SpriteDrag>()->enabled(true);
            SetCollider(b, true);
        }
    });
}

void GameViewController::PresentBasket(bool first) {
    std::vector<Transform*> baskets = Baskets(pick.get(), false);
    if (baskets.empty()) {
        engine::Debug::LogWarning("Level2.GameViewController: no basket left to load");
        return;
    }
    Transform* b = baskets.front();
    Show(b, true);
    Self self(this);
    engine::Ref<Transform> rb = b;
    auto hint = [self, rb] {
        if (self && rb && self->car) self->ShowMoveHand(rb.get(), self->car.get(), 0.5f);
    };
    if (first) tween::LocalMove(b, Vector3(-1, -2, -0.1f), 0.6f).SetEase(Ease::OutBack).OnComplete(hint);
    else tween::Move(b, Vector3(0, -2, -0.1f), 0.6f).SetEase(Ease::OutBack).SetDelay(0.6f).OnComplete(hint);
}

void GameViewController::CarryBasketHover(engine::GameObject* g1, engine::GameObject* g2) {
    (void)g2;
    if (!g1 || !car) return;
    Transform* basket = g1->transform();
    if (basket->parent() != pick.get()) return;  // already loaded
    const int n = counterInt;
    Transform* place = Child(car.get(), "Baskets/" + std::to_string(n));
    if (!place) {
        engine::Debug::LogWarning("Level2.GameViewController: the truck has no basket place " + std::to_string(n));
        return;
    }
    HideMoveHand();
    SetCollider(basket, false);
    if (auto* d = g1->GetComponent<SpriteDrag>()) d->enabled(false);
    tween::Scale(basket, 0.5f, 0.3f);
    Self self(this);
    engine::Ref<Transform> rb = basket;
    tween::Move(basket, place->position(), 0.3f).OnComplete([self, rb, n] {
        if (!self || !rb || !self->car) return;
        rb->SetParent(Child(self->car.get(), "Baskets"));
        Sfx("common/basket");
        self->PlayAwardVoCount(3);
        self->Shake(rb.get(), [self, n] {
            if (!self || !self->car) return;
            if (n != 3) {
                self->counterInt++;
                self->PresentBasket(false);
                return;
            }
            self->CarStart();
            if (Transform* rail = Child(self->car.get(), "HuLan")) {
                Vector3 p = rail->localPosition();
                rail->localPosition(Vector3(p.x, p.y, -5));
                tween::LocalMoveY(rail, -0.3f, 0.2f);
            }
            tween::Move(self->car.get(), Vector3(9, 0, 1), 2).SetDelay(1).OnComplete([self] {
                if (!self) return;
                self->NextStep([self] {
                    if (!self) return;
                    self->AddADS();
                    self->CutBerryStart();
                }, 0.3f);
                self->CarStop();
            });
        });
    });
}

// ---- berry cutting -------------------------------------------------------------------------------

void GameViewController::CutBerryStart() {
    counterInt = 0;
    DisplayBackGround(1);
    Self self(this);
    PlayCharacterAni("45", [self] {
        if (!self) return;
        Show(self->cutBerry.get(), true);
        Show(self->bgTransportAni.get(), true);
        if (!self->berryAni) return;
        self->ObsDomoveInAndWait(self->berryAni->transform(), [self] {
            if (!self) return;
            self->CutBerryMethod([self] {
                if (!self) return;
                Show(self->cutBerry.get(), false);
                Show(self->bgTransportAni.get(), false);
                self->AddBerryToBowlStart();
            }, true);
        }, 0.2f, true);
    }, 3);
}

void GameViewController::CutBerryMethod(Action action, bool isJump) {
    Transform* basket = cutBerry && counterInt < cutBerry->childCount() ? cutBerry->GetChild(counterInt) : nullptr;
    if (!basket) {
        engine::Debug::LogWarning("Level2.GameViewController: no basket " + std::to_string(counterInt) + " to cut");
        return;
    }
    BgTransportStar(0.1f);
    Self self(this);
    engine::Ref<Transform> rb = basket;
    tween::LocalMoveX(basket, 0, 1.2f).OnComplete([self, rb, action, isJump] {
        if (!self || !rb) return;
        self->BgTransportStop();
        self->ShowMoveHand(rb->position(), rb->position() + Vector3(0, -1, 0), 0.5f);
        self->SpriteDownMethod(rb.get(), [self, rb, action, isJump] {
            if (!self || !rb) return;
            self->HideMoveHand();
            self->LanZiDongHua(rb.get(), [self, rb, action] {
                if (!self || !rb) return;
                Sfx("common/drop_fruit");
                Transform* pile = Child(rb.get(), "1");
                auto received = [self, rb, action] {
                    if (!self || !rb) return;
                    self->ToolJumpAway(rb.get(), nullptr, 0.3f);
                    int index = -1;
                    for (size_t i = 0; i < self->fruitsArray.size(); ++i)
                        if (self->fruitsArray[i] == rb->gameObject()->name()) index = static_cast<int>(i);
                    self->ShowSlot(self->berryAni.get(), "fruits", index);
                    self->ShowSlot(self->berryAni.get(), "fruits cut", index);
                    self->PlayAnim(self->berryAni.get(), "2work", false);
                    self->BerryAniMethod([self, action] {
                        if (!self) return;
                        if (self->counterInt < 2) {
                            self->counterInt++;
                            self->CutBerryMethod(action, true);
                        } else {
                            self->NextStep(action, 0.3f);
                        }
                    });
                };
                if (!pile) {
                    received();
                    return;
                }
                tween::Scale(pile, 0, 1);
                tween::Jump(pile, Vector3(0, 0, -3), 0.6f, 1, 0.6f).OnComplete(received);
            }, isJump);
        });
    });
}

void GameViewController::LanZiDongHua(Transform* tran, Action callBack, bool isJump) {
    if (!isJump || !tran) {
        Run(callBack);
        return;
    }
    Self self(this);
    engine::Ref<Transform> rt = tran;
    tween::Jump(tran, tran->position() + Vector3(-0.6f, 0.6f, 0), 0.8f, 1, 0.6f)
        .SetEase(Ease::OutBack, 0.3f)
        .OnComplete([self, rt, callBack] {
            if (!self || !rt) return;
            tween::LocalRotateZ(rt.get(), -30, 0.3f).OnComplete([self, rt, callBack] {
                if (!self || !rt) return;
                self->Shake(rt.get());
                Run(callBack);
            });
        });
}

void GameViewController::BerryAniMethod(Action action) {
    BaseGameUIController* ui = Ui();
    auto mirror = [](float x) {
        BaseGameUIController* u = Ui();
        if (!u || !u->arcClickTip) return;
        Vector3 s = u->arcClickTip->localScale();
        u->arcClickTip->localScale(Vector3(x, s.y, s.z));
    };
    (void)ui;
    mirror(-1);
    Transform* on = berryAni ? Child(berryAni->transform(), "On") : nullptr;
    if (!on) {
        engine::Debug::LogWarning("Level2.GameViewController: the cutting machine has no button");
        Run(action);
        return;
    }
    Self self(this);
    const int n = counterInt;
    SpriteClickMethod(on, [self, action, mirror, n] {
        if (!self) return;
        mirror(1);
        Sfx("common/machine_cut");
        self->PlayAnimThen(self->berryAni.get(), "3work", [self, action, n] {
            if (!self || !self->berryAni) return;
            self->berryAni->timeScale = 5;
            Sfx("common/scoop");
            Sfx("common/scoop", 0.6f);
            self->PlayAnim(self->berryAni.get(), "4work", true);
            Transform* basket = n < self->cutBerry->childCount() ? self->cutBerry->GetChild(n) : nullptr;
            auto done = [self, action] {
                if (!self || !self->berryAni) return;
                self->berryAni->timeScale = 1;
                self->PlayAnim(self->berryAni.get(), "1standby", false);
                self->PlayAwardVo(false);
                Run(action);
            };
            if (basket) tween::LocalMoveX(basket, -6, 1.8f).OnComplete(done);
            else self->After(1.8f, done);
        });
    }, true, false);
}

// ---- bowls ---------------------------------------------------------------------------------------------

void GameViewController::SetPipeSlots(int index) {
    for (const char* slot : {"blueberry4", "blueberry3", "blueberry2", "blueberry1", "blueberry"})
        ShowSlot(pipeAni.get(), slot, index);
}

void GameViewController::SpriteLoaderBowl(const std::string& fruitName) {
    if (!bowl) return;
    engine::Sprite* piece = SpriteLoader::LoadSprite("Make2/" + fruitName + "Cut");
    for (int i = 1; i < bowl->childCount(); ++i) SetSprite(Child(bowl.get(), std::to_string(i)), piece);
    SetSprite(Child(bowl.get(), "Mask"), SpriteLoader::LoadSprite("Make2/bowl/" + fruitName + "Mask"));
    SetSprite(bowl.get(), SpriteLoader::LoadSprite("Make2/bowl/" + fruitName + "Bowl"));
    bowl->localScale(Vector3(1, 1, 1));
}

void GameViewController::SprietNullBowl() {
    if (!bowl) return;
    for (int i = 1; i < bowl->childCount(); ++i) Show(Child(bowl.get(), std::to_string(i)), false);
}

engine::Routine GameViewController::OutToBowl(engine::Ref<Transform> outTrans, engine::Ref<Transform> targetTrans,
                                              Action action) {
    if (!outTrans || !targetTrans) {
        Run(action);
        co_return;
    }
    Show(outTrans.get(), true);
    auto* drop = outTrans->parent() ? Child(outTrans->parent(), "Drop") : nullptr;
    auto* ps = drop ? drop->gameObject()->GetComponent<engine::ParticleSystem>() : nullptr;
    if (ps) ps->Play();
    PlayRandomMagic();
    Music("common/machine_cut");
    for (int i = 1; i <= 10; ++i) {
        if (!outTrans || !targetTrans) co_return;
        Transform* part = Child(targetTrans.get(), std::to_string(i));
        if (part) tween::Jump(outTrans.get(), part->position(), 0.3f, 1, 0.5f);
        co_await engine::Seconds(0.25f);
        if (!outTrans || !targetTrans) co_return;
        outTrans->position(Vector3(0, 0, 0));
        part = Child(targetTrans.get(), std::to_string(i));
        if (part) {
            Show(part, true);
            Shake(part);
        }
    }
    if (ps) ps->Stop();
    StopMusic("common/machine_cut");
    Show(outTrans.get(), false);
    Shake(targetTrans.get());
    Run(action);
}

// The pipe's button, the crank popup and the pour into the bowl, shared by the
// berry and kiwi bowls.
static void OpenFruitPopup(const std::string& fruit, std::function<void()> closed) {
    auto* popup = BasePopUp::Show<SlideRoundPopUp>("FruitRoundPopUp", nullptr);
    if (!popup) {
        engine::Debug::LogWarning("Level2.GameViewController: no popup \"FruitRoundPopUp\"");
        if (closed) closed();
        return;
    }
    if (Transform* img = popup->transform()->Find("Container/Fruit"))
        if (auto* image = img->gameObject()->GetComponent<engine::Image>())
            image->sprite(SpriteLoader::LoadSprite("Make2/" + fruit + "Cut"));
    popup->onCloseEvent.AddListener(std::move(closed));
}

void GameViewController::AddBerryToBowlStart() {
    counterInt = 0;
    Show(addToBowl.get(), true);
    Show(conveyorAni.get(), true);
    Show(bowl.get(), true);
    if (!pipeAni) return;
    Self self(this);
    ObsDomoveInAndWait(pipeAni->transform(), [self] {
        if (!self) return;
        self->BerryTOBowl([self] {
            if (!self) return;
            Show(self->addToBowl.get(), false);
            Show(self->conveyorAni.get(), false);
            self->CutPineappleStart();
        });
    }, 0.2f, true);
}

void GameViewController::BerryTOBowl(Action action) {
    const int n = counterInt;
    if (n < 0 || n >= static_cast<int>(fruitsArray.size()) || !bowl || !pipeAni) return;
    const std::string f = fruitsArray[n];
    SpriteLoaderBowl(f);
    SetPipeSlots(n);
    Transform* out = Child(addToBowl.get(), "Out/Fruit");
    SetSprite(out, SpriteLoader::LoadSprite("Make2/" + f + "Cut"));
    ConveyorStar(0.1f);
    Self self(this);
    engine::Ref<Transform> rout = out;
    tween::LocalMoveX(bowl.get(), 0, 1.2f).OnComplete([self, rout, f, n, action] {
        if (!self || !self->pipeAni) return;
        self->ConveyorStop();
        self->SpriteClickMethod(Child(self->pipeAni->transform(), "On"), [self, rout, f, n, action] {
            OpenFruitPopup(f, [self, rout, n, action] {
                if (!self || !self->pipeAni) return;
                self->PlayAnim(self->pipeAni.get(), "2work", true);
                self->pipeAni->timeScale = 2;
                self->StartCoroutine(self->OutToBowl(rout, self->bowl, [self, n, action] {
                    if (!self) return;
                    self->PlayAnim(self->pipeAni.get(), "1standby", false);
                    self->SlideToolAway(self->bowl.get(), Vector3(6, 0, -0.01f), [self, n, action] {
                        if (!self) return;
                        if (n > 2) {
                            self->NextStep(action, 0.3f);
                            return;
                        }
                        int next = n + 1;
                        if (next == 2) next++;  // the kiwi's bowl comes later
                        self->counterInt = next;
                        Vector3 p = self->bowl->localPosition();
                        self->bowl->localPosition(Vector3(-6, p.y, p.z));
                        self->SprietNullBowl();
                        self->BerryTOBowl(action);
                    });
                }));
            });
        }, false);
    });
}

// ---- pineapple ----------------------------------------------------------------------------------------

void GameViewController::CutPineappleStart() {
    Show(cutPineapple.get(), true);
    Show(bowl.get(), false);
    SprietNullBowl();
    Self self(this);
    tween::LocalMoveX(bowl.get(), 0, 0).OnComplete([self] {
        if (self) self->SpriteLoaderBowl(self->fruitsArray[4]);
    });
    if (!cutPineappleAni) return;
    ObsDomoveInAndWait(cutPineappleAni->transform(), [self] {
        if (!self || !self->pullleaveAni) return;
        self->ToolJumpIn(self->pullleaveAni->transform(), [self] {
            if (!self) return;
            Sfx("vocal/47");
            Transform* tool = Child(self->tools.get(), "PineappleTool");
            if (!tool) {
                engine::Debug::LogWarning("Level2.GameViewController: no tool \"PineappleTool\"");
                return;
            }
            engine::Ref<Transform> rt = tool;
            self->ToolJumpIn(tool, [self, rt] {
                if (!self || !rt || !self->cutPineappleAni) return;
                self->ShowMoveHand(rt.get(), Child(self->cutPineappleAni->transform(), "Fruit"), 0.5f);
            }, 0.1f);
        }, 0.1f);
    }, 0.2f, false);
}

void GameViewController::OnPineappleToolHover(CollisionTriggerTool* tool) {
    if (!tool || !tool->gameObject()->activeSelf() || !cutPineappleAni) return;
    tool->gameObject()->SetActive(false);
    Transform* fruit = Child(cutPineappleAni->transform(), "Fruit");
    if (auto* r = RendererOf(fruit)) r->enabled(true);
    if (auto* r = RendererOf(Child(fruit, "1"))) r->enabled(true);
    Self self(this);
    Shake(fruit, [self] { if (self) self->PullleaveWork(); });
}

void GameViewController::PullleaveWork() {
    if (!pullleaveAni || !cutPineappleAni) return;
    Self self(this);
    SpriteClickMethod(Child(pullleaveAni->transform(), "On"), [self] {
        if (!self || !self->cutPineappleAni) return;
        engine::Ref<Transform> leaves = Child(self->cutPineappleAni->transform(), "Fruit/1");
        self->After(1, [leaves] { Show(leaves.get(), false); });
        Sfx("common/drop_leave", 1);
        self->PlayAnimThen(self->pullleaveAni.get(), "2work", [self] {
            if (!self || !self->cutPineappleAni) return;
            self->PlayAwardVo(false);
            if (self->pullleaveAni) self->ToolJumpAway(self->pullleaveAni->transform(), nullptr, 0.3f);
            self->Shake(Child(self->cutPineappleAni->transform(), "Fruit"), [self] {
                if (!self) return;
                self->ObsDomoveInAndWait(self->bowl.get(), [self] {
                    if (!self || !self->cutPineappleAni) return;
                    Music("common/machine");
                    tween::LocalMoveY(self->cutPineappleAni->transform(), -4, 0.9f).OnComplete([self] {
                        StopMusic("common/machine");
                        if (self) self->CutPineappleWork();
                    });
                }, 0.2f, true);
            });
        });
    }, false);
}

void GameViewController::CutPineappleWork() {
    Transform* machine = cutPineappleAni->transform();
    Transform* out = Child(machine, "Out/Fruit");
    SetSprite(out, SpriteLoader::LoadSprite("Make2/PineappleCut"));
    Transform* fruit = Child(machine, "Fruit");
    if (!fruit) return;
    ShowMoveHand(fruit->position(), fruit->position() + Vector3(0, -1, 0), 0.5f);
    Self self(this);
    engine::Ref<Transform> rf = fruit, rout = out;
    SpriteDownMethod(fruit, [self, rf, rout] {
        if (!self) return;
        self->HideMoveHand();
        Show(rf.get(), false);
        self->PlayAnim(self->cutPineappleAni.get(), "2work", false);
        self->StartCoroutine(self->OutToBowl(rout, self->bowl, [self] {
            if (!self || !self->cutPineappleAni) return;
            self->ToolDownTopAway(self->cutPineappleAni->transform(), [self] {
                if (!self) return;
                self->PlayAwardVo(false);
                self->DoubleJump(self->bowl.get(), [self] {
                    if (!self) return;
                    Show(self->cutPineapple.get(), false);
                    Show(self->bowl.get(), false);
                    self->CutKiwiStart();
                });
            }, 0.1f, true);
        }));
    });
}

// ---- kiwi ---------------------------------------------------------------------------------------------------

void GameViewController::CutKiwiStart() {
    counterInt = 1;
    Show(cutKiwi.get(), true);
    Show(bgTransportAni.get(), true);
    Sfx("vocal/49");
    if (!washAni) return;
    Self self(this);
    ObsDomoveInAndWait(washAni->transform(), [self] {
        if (!self) return;
        self->BgTransportStar(0.1f);
        engine::Ref<Transform> basket = Child(self->cutKiwi.get(), "KiwiFruitTool");
        if (!basket) return;
        tween::LocalMoveX(basket.get(), 0, 1.2f).OnComplete([self, basket] {
            if (!self || !basket) return;
            self->BgTransportStop();
            self->ShowMoveHand(basket->position(), basket->position() + Vector3(0, -1, 0), 0.5f);
            self->SpriteDownMethod(basket.get(), [self, basket] {
                if (!self || !basket) return;
                self->HideMoveHand();
                self->LanZiDongHua(basket.get(), [self, basket] {
                    if (!self || !basket || !self->washAni) return;
                    Sfx("common/drop_fruit");
                    Transform* kiwis = Child(basket.get(), "1");
                    Transform* on = Child(self->washAni->transform(), "On");
                    auto landed = [self, basket] {
                        if (!self || !basket || !self->washAni) return;
                        Show(Child(basket.get(), "1"), false);
                        for (int k = 1; k <= 10; ++k) {
                            Transform* kiwi = Child(self->washAni->transform(), std::to_string(k));
                            Show(kiwi, true);
                            if (kiwi) self->Shake(kiwi);
                        }
                        self->PlayRandomSmallParticle(Vector3(0, 0, 0));
                        self->ToolJumpAway(basket.get(), [self, basket] {
                            if (!self) return;
                            self->StartCoroutine(self->Capture_wave([self, basket] {
                                if (!self) return;
                                Show(self->bgTransportAni.get(), false);
                                Show(basket.get(), false);
                                self->WaterPipeWork();
                            }));
                        }, 0.3f);
                    };
                    if (kiwis && on) tween::Jump(kiwis, on->position() + Vector3(0, 1, 0), 0.8f, 1, 0.6f).OnComplete(landed);
                    else landed();
                }, true);
            });
        });
    }, 0.2f, false);
}

void GameViewController::WaterPipeWork() {
    if (!waterPipeAni) return;
    Self self(this);
    ToolTopDownIn(waterPipeAni->transform(), [self] {
        if (!self || !self->waterPipeAni) return;
        Sfx("vocal/48");
        self->SpriteClickMethod(Child(self->waterPipeAni->transform(), "On"), [self] {
            if (!self) return;
            auto opened = [self] {
                if (!self || !self->waterPipeAni) return;
                self->PlayAnimThen(self->waterPipeAni.get(), "2work", [self] {
                    if (!self || !self->waterPipeAni || !self->washAni) return;
                    Show(Child(self->waterPipeAni->transform(), "Water"), true);
                    self->ShakeEffect(self->waterPipeAni->transform(), 3);
                    Music("common/add_water");
                    engine::Sprite* wet = SpriteLoader::LoadSprite("Make2/KiwiFruitWash");
                    for (int k = 1; k <= 10; ++k) {
                        Transform* kiwi = Child(self->washAni->transform(), std::to_string(k));
                        if (!kiwi) continue;
                        SetSprite(kiwi, wet);
                        self->Shake(kiwi);
                        self->ShakeEffect(kiwi, 20);
                    }
                    self->washAni->Play("2work", 1, [self] {
                        if (!self || !self->washAni) return;
                        self->PlayOneselfParticle(self->washAni->transform(), "P", Vector3(0, 0, 0));
                        Show(Child(self->waterPipeAni->transform(), "Water"), false);
                        StopMusic("common/add_water");
                        self->PlayAwardVo(false);
                        self->WashWork();
                    });
                });
            };
            auto* popup = BasePopUp::Show<SlideRoundPopUp>("WaterRoundPopUp", nullptr);
            if (!popup) {
                engine::Debug::LogWarning("Level2.GameViewController: no popup \"WaterRoundPopUp\"");
                opened();
                return;
            }
            popup->onCloseEvent.AddListener(opened);
            // The washing pours water: the popup's own picture (milk in the template) shows water too.
            for (auto [path, picture] : {std::pair{"Container/FillImage", "Water"}, std::pair{"Container/Bg", "ui3"},
                                         std::pair{"Container/Fruit", "Make2/IcePop/WashWater"}})
                if (Transform* img = popup->transform()->Find(path))
                    if (auto* image = img->gameObject()->GetComponent<engine::Image>())
                        image->sprite(SpriteLoader::LoadSprite(picture));
        }, false);
    }, 0.1f, 2, true);
}

void GameViewController::WashWork() {
    Self self(this);
    SpriteClickMethod(Child(washAni->transform(), "On"), [self] {
        if (!self || !self->washAni) return;
        Music("common/wash_fruit");
        self->washAni->Play("3work", 0);
        Transform* hand = Child(self->washAni->transform(), "HandWash");
        self->HandWashKiwi(hand, hand);
    }, false);
}

void GameViewController::HandWashKiwi(Transform* hand, Transform* target) {
    (void)hand;
    if (!target) return;
    ShowMoveHand(target->position() + Vector3(-1, 0, 0), target->position() + Vector3(1, 0, 0), 0.5f);
    Self self(this);
    SpriteDownMethod(target, [self] {
        if (!self || !self->washAni) return;
        self->HideMoveHand();
        self->PlayOneselfParticle(self->washAni->transform(), "P", Vector3(0, -2, 0));
        for (int k = 1; k <= 3; ++k) {
            Transform* kiwi = Child(self->washAni->transform(), std::to_string(k));
            if (!kiwi) continue;
            self->ShakeEffect(kiwi, 2);
            if (auto* r = RendererOf(Child(kiwi, "Zang"))) tween::Fade(r, 1, 2);
        }
        self->StartCoroutine(self->DelayCallBack(2, [self] {
            if (!self) return;
            self->counterInt = 1;
            StopMusic("common/wash_fruit");
            self->StartCoroutine(self->WashComplete());
        }));
    });
}

engine::Routine GameViewController::WashComplete() {
    BlockLayer::Show("BlockLayer2");
    PlayArmature(washAni.get(), "4work", 1);
    Music("common/scoop");
    for (int k = 1; k <= 10; ++k) {
        if (!washAni) co_return;
        if (Transform* kiwi = Child(washAni->transform(), std::to_string(k))) {
            tween::Kill(kiwi);
            tween::Scale(kiwi, 0, 0.6f);
        }
        co_await engine::Seconds(0.1f);
    }
    StopMusic("common/scoop");
    PlayArmature(washAni.get(), "3work", 1);
    BlockLayer::Remove(0);
    PlayAwardVo(false);
    if (!waterPipeAni) co_return;
    Self self(this);
    ToolDownTopAway(waterPipeAni->transform(), [self] {
        if (!self) return;
        self->NextHiding(self->washAni.get(),
                         [self] { if (self) self->PeelStart(); });
    }, 0.1f, true);
}

void GameViewController::PeelStart() {
    if (!peelAni) return;
    Show(peelAni->transform(), true);
    if (!bgTransportAni) {
        PeelWork();
        return;
    }
    Show(bgTransportAni->transform(), true);
    Self self(this);
    tween::LocalMoveY(bgTransportAni->transform(), -1.5f, 0).OnComplete([self] { if (self) self->PeelWork(); });
}

void GameViewController::PeelWork() {
    Transform* kiwi = Child(peelAni->transform(), std::to_string(counterInt));
    if (!kiwi) return;
    BgTransportStar(0.1f);
    Self self(this);
    tween::LocalMoveX(kiwi, 0, 1.2f).OnComplete([self] {
        if (!self || !self->peelAni) return;
        self->BgTransportStop();
        self->SpriteClickMethod(Child(self->peelAni->transform(), "On"), [self] {
            if (!self || !self->peelAni) return;
            Sfx("common/insert", 0.3f);
            self->peelAni->Play("2_needle", 1);
            tween::Scale(self->container.get(), 1.5f, 0.9f).OnComplete([self] { if (self) self->PeelWork2(); });
        }, false);
    });
}

void GameViewController::PeelWork2() {
    Transform* on2 = Child(peelAni->transform(), "On2");
    if (!on2) return;
    ShowMoveHand(on2->position() + Vector3(0, 1, 0), on2->position() + Vector3(0, -1, 0), 0.5f);
    Self self(this);
    SpriteDownMethod(on2, [self] {
        if (!self || !self->peelAni) return;
        self->HideMoveHand();
        engine::Ref<Transform> kiwi = Child(self->peelAni->transform(), std::to_string(self->counterInt));
        SetSprite(kiwi.get(), SpriteLoader::LoadSprite("Make2/Kiwi2"));
        Music("common/machine_cut");
        self->peelAni->Play("3_knife", 1, [self, kiwi] {
            if (!self || !self->peelAni) return;
            StopMusic("common/machine_cut");
            self->peelAni->Play("1_standby", 0);
            self->PlayAwardVo(false);
            self->Shake(kiwi.get(), [self, kiwi] {
                if (!self || !kiwi) return;
                tween::Scale(self->container.get(), 1, 0.9f);
                tween::LocalMoveX(kiwi.get(), 6, 0.9f).SetDelay(0.6f).OnComplete([self] {
                    if (!self) return;
                    if (self->counterInt < 3) {
                        self->counterInt++;
                        self->PeelWork();
                        return;
                    }
                    self->NextStep([self] {
                        if (!self) return;
                        Show(self->cutKiwi.get(), false);
                        if (!self->bgTransportAni) {
                            self->CutPeelKiwi();
                            return;
                        }
                        tween::LocalMoveY(self->bgTransportAni->transform(), 1, 0).OnComplete([self] {
                            if (self) self->CutPeelKiwi();
                        });
                    }, 0.3f);
                });
            });
        });
    });
}

void GameViewController::CutPeelKiwi() {
    BgTransportStar(0.1f);
    counterInt = 3;
    Show(cutBerry.get(), true);
    Show(bgTransportAni.get(), true);
    Sfx("vocal/50");
    if (!berryAni) return;
    // The machine last cut the berries: it shows no pieces until the kiwis are in it.
    ShowSlot(berryAni.get(), "fruits", -1);
    ShowSlot(berryAni.get(), "fruits cut", -1);
    Self self(this);
    ObsDomoveInAndWait(berryAni->transform(), [self] {
        if (!self) return;
        self->CutBerryMethod([self] {
            if (!self) return;
            Show(self->cutBerry.get(), false);
            Show(self->bgTransportAni.get(), false);
            Show(self->addToBowl.get(), true);
            Show(self->conveyorAni.get(), true);
            tween::LocalMoveX(self->bowl.get(), -6, 0).OnComplete([self] {
                if (!self || !self->pipeAni) return;
                Show(self->bowl.get(), true);
                self->counterInt = 2;
                self->ObsDomoveInAndWait(self->pipeAni->transform(), [self] { if (self) self->KiwiTOBowl(); }, 0.2f,
                                         true);
            });
        }, false);
    }, 0.2f, true);
}

void GameViewController::KiwiTOBowl() {
    const std::string f = fruitsArray[2];
    SpriteLoaderBowl(f);
    SetPipeSlots(counterInt);
    Transform* out = Child(addToBowl.get(), "Out/Fruit");
    SetSprite(out, SpriteLoader::LoadSprite("Make2/" + f + "Cut"));
    ConveyorStar(0.1f);
    SprietNullBowl();
    Self self(this);
    engine::Ref<Transform> rout = out;
    tween::LocalMoveX(bowl.get(), 0, 1.2f).OnComplete([self, rout, f] {
        if (!self || !self->pipeAni) return;
        self->ConveyorStop();
        self->SpriteClickMethod(Child(self->pipeAni->transform(), "On"), [self, rout, f] {
            OpenFruitPopup(f, [self, rout] {
                if (!self || !self->pipeAni) return;
                self->PlayAnim(self->pipeAni.get(), "2work", true);
                self->pipeAni->timeScale = 4;
                self->StartCoroutine(self->OutToBowl(rout, self->bowl, [self] {
                    if (!self || !self->pipeAni) return;
                    self->PlayAnim(self->pipeAni.get(), "1standby", false);
                    self->ObMoveAway(self->pipeAni->transform(), 0.2f, [self] {
                        if (!self) return;
                        self->DoubleJump(self->bowl.get(), [self] {
                            if (!self) return;
                            tween::LocalMoveX(self->bowl.get(), -6, 0);
                            Show(self->cutKiwi.get(), false);
                            Show(self->addToBowl.get(), false);
                            self->IceFruitStart();
                        });
                    });
                }));
            });
        }, false);
    });
}

}  // namespace game::Level2
