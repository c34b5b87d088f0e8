// The cold and juice steps of the fruit ice-pop recipe: the fruit fridge, the
// juice machine with each fruit's extras, the moulds, the stick, the juice fridge
// and the unmoulding.
#include <map>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/SlideRoundPopUp.h"
#include "game/levels/level2/fruiticepops/GameViewController.h"
#include "game/services/AudioManager.h"
#include "game/services/SpriteLoader.h"

namespace game::Level2 {

using engine::Ease;
using engine::Transform;
using engine::Vector3;
namespace tween = engine::tween;
// ---- fruit fridge -------------------------------------------------------------------------------

void GameViewController::IceFruitStart() {
    Show(iceFruit.get(), true);
    Show(conveyorAni.get(), true);
    counterInt = 1;
    Self self(this);
    FridgeRun run;
    run.fridge = fridge;
    run.load = [self](Action loaded) { if (self) self->IceFruitClick(loaded); };
    run.onFreeze = [self] {
        if (!self) return;
        Sfx("vocal/16");
        for (int n = 1; n <= 5; ++n)
            if (auto* r = RendererOf(Child(self->iceFruit.get(), std::to_string(n) + "/Ice"))) tween::Fade(r, 1, 3);
    };
    run.showOff = [self](Action done) {
        if (!self) return;
        std::vector<engine::Ref<Transform>> pops;
        for (int n = 1; n <= 5; ++n) pops.push_back(Child(self->iceFruit.get(), std::to_string(n)));
        self->StartCoroutine(self->FridgeShowOff(self->fridge, pops, {1, 2, 3, 4, 5}, 1.5f, 0.36f, true, [self, done] {
            if (!self) return;
            self->PlayAwardVo(false);
            self->PlayDefaultParticleByPath("Fridge", Vector3(0, 0, 0));
            Run(done);
        }));
    };
    run.done = [self] {
        if (!self) return;
        self->NextStep([self] {
            if (!self) return;
            Show(self->fridge.get(), false);
            Show(self->iceFruit.get(), false);
            Show(self->conveyorAni.get(), false);
            self->AddMachineStart();
        }, 0.3f);
    };
    RunFridge(std::move(run));
}

void GameViewController::IceFruitClick(Action loaded) {
    Transform* pop = Child(iceFruit.get(), std::to_string(counterInt));
    Transform* slot = Child(fridge.get(), std::to_string(counterInt));
    if (!pop || !slot) {
        engine::Debug::LogWarning("Level2.GameViewController: no ice pop or fridge place " + std::to_string(counterInt));
        Run(loaded);
        return;
    }
    Self self(this);
    engine::Ref<Transform> rp = pop, rs = slot;
    ToolLocalMoveXToZero(pop, [self, rp, rs, loaded] {
        if (!self || !rp || !rs) return;
        self->SlideMethod(rp.get(), rs.get(), [self, loaded] {
            if (!self) return;
            self->PlayAwardVoCount(3);
            if (self->counterInt > 4) {
                Run(loaded);
                return;
            }
            self->counterInt++;
            self->IceFruitClick(loaded);
        }, true, 1, false, true, "Vo/paper");
    }, true, 1.2f, 0);
}

// ---- juice machine ------------------------------------------------------------------------------

void GameViewController::AddMachineStart() {
    Show(addMachine.get(), true);
    Sfx("vocal/51");
    AddStrawberryStart();
}

void GameViewController::ChangeSlotPipeAni(int number) {
    ShowSlot(addPipeAni.get(), "1", number);
    ShowSlot(addPipeAni.get(), "2", number);
}

// The juice colour of a fruit is its place in JuiceArray.
void GameViewController::FruitEntry(const std::string& fruit, Transform* stage, Action firstExtra) {
    int index = -1;
    for (size_t i = 0; i < JuiceArray.size(); ++i)
        if (JuiceArray[i] == fruit) index = static_cast<int>(i);
    ChangeSlotPipeAni(index);
    Show(stage, true);
    BowlAddInMachine(fruit, Child(stage, "BowlPos"), addTarget.get(), std::move(firstExtra));
}

void GameViewController::AddStrawberryStart() {
    Transform* s = addStrawberry.get();
    knifeLemonAni = SkeletonAt(s, "KnifeLemon");
    squeezeAni = SkeletonAt(s, "Squeeze");
    lemon = StageTool(s, "Lemon");
    Self self(this);
    FruitEntry("Strawberry", s, [self] { if (self) self->StrawberryLemon(); });
}

void GameViewController::AddBlueberryStart() {
    Transform* s = addBlueberry.get();
    squeezeAni = SkeletonAt(s, "Squeeze");
    saltAni = SkeletonAt(s, "Salt");
    Self self(this);
    FruitEntry("Blueberry", s, [self] { if (self) self->BlueberrySqueeze(); });
}

void GameViewController::AddKiwiFruitStart() {
    Transform* s = addKiwiFruit.get();
    saltAni = SkeletonAt(s, "Salt");
    YogurtAni = SkeletonAt(s, "Yogurt");
    Self self(this);
    FruitEntry("KiwiFruit", s, [self] { if (self) self->KiwiFruitSalt(); });
}

void GameViewController::AddGrapeStart() {
    Transform* s = addGrape.get();
    creamAni = SkeletonAt(s, "Cream");
    Self self(this);
    FruitEntry("Grape", s, [self] { if (self) self->GrapeCoconut(); });
}

void GameViewController::AddPineappleStart() {
    Transform* s = addPineapple.get();
    saltAni = SkeletonAt(s, "Salt");
    Self self(this);
    FruitEntry("Pineapple", s, [self] { if (self) self->PineappleSalt(); });
}

void GameViewController::BowlAddInMachine(const std::string& fruitName, Transform* pos, Transform* target,
                                          Action action) {
    if (!bowl || !pos || !target || !addMachine) {
        engine::Debug::LogWarning("Level2.GameViewController: the bowl of " + fruitName + " has no place to go");
        Run(action);
        return;
    }
    SpriteLoaderBowl(fruitName);
    engine::GameObject* copyGo = engine::Instantiate(bowl->gameObject(), pos->parent(), false);
    Transform* copy = copyGo->transform();
    copyGo->SetActive(true);
    tween::Scale(copy, 0.6f, 0);
    for (int i = 1; i <= 10; ++i) Show(Child(copy, std::to_string(i)), true);
    Self self(this);
    engine::Ref<Transform> rc = copy, rpos = pos, rtarget = target;
    tween::Move(copy, pos->position(), 0.6f).OnComplete([self, rc, rpos, rtarget, fruitName, action] {
        if (!self || !rc || !rpos || !rtarget) return;
        self->ShowMoveHand(rpos.get(), rtarget.get(), 0.5f);
        self->SpriteDownMethod(rc.get(), [self, rc, rtarget, fruitName, action] {
            if (!self || !rc || !rtarget) return;
            BlockLayer::Show("BlockLayer2");
            self->HideMoveHand();
            tween::Rotate(rc.get(), Vector3(0, 0, -90), 0.3f).OnComplete([self, rc, rtarget, fruitName, action] {
                if (!self || !rc || !rtarget) return;
                AudioManager::Instance()->PlaySoundEffect("common/drop_fruit", 1, 0.2f);
                for (int i = 1; i <= 10; ++i) {
                    Transform* piece = Child(rc.get(), std::to_string(i));
                    if (!piece) continue;
                    tween::Scale(piece, 0, 0.9f).SetEase(Ease::InBack);
                    tween::Jump(piece, rtarget->position(), 1, 1, 0.9f);
                }
                Transform* fruit = Child(self->addMachine.get(), "Fruit");
                SetSprite(fruit, SpriteLoader::LoadSprite("Make2/Add/" + fruitName));
                SetSprite(Child(self->addMachine.get(), "Juice"), SpriteLoader::LoadSprite("Make2/Add/" + fruitName + "juce"));
                if (fruit) tween::Scale(fruit, 0.8f, 0.9f).SetEase(Ease::InBack);
                if (fruitName != "Strawberry") self->PlayAwardVo(false);
                self->ToolJumpAway(rc.get(), [action] {
                    BlockLayer::Remove(0);
                    Run(action);
                }, 1.5f);
            });
        });
    });
}

void GameViewController::AddPipeAniClick(Action actionEnd, Action action) {
    Transform* on = Child(addMachine.get(), "On");
    if (!on || !addPipeAni) {
        engine::Debug::LogWarning("Level2.GameViewController: the juice machine has no button or pipe");
        Run(action);
        Run(actionEnd);
        return;
    }
    Self self(this);
    engine::Ref<Transform> ron = on;
    SpriteClickMethod(on, [self, ron, action, actionEnd] {
        if (!self || !ron) return;
        Music("common/machine_cut");
        SetFrame(ron.get(), 1);
        if (auto* r = RendererOf(Child(self->addMachine.get(), "Juice"))) tween::Fade(r, 1, 3);
        if (Transform* fruit = Child(self->addMachine.get(), "Fruit")) tween::Scale(fruit, 0, 3);
        Run(action);
        self->ShakeEffect(self->addMachine.get(), 3, [self, ron, actionEnd] {
            if (!self || !self->addPipeAni) return;
            SetFrame(ron.get(), 0);
            StopMusic("common/machine_cut");
            self->SpriteClickMethod(Child(self->addPipeAni->transform(), "On"), [self, actionEnd] {
                if (!self || !self->addPipeAni) return;
                self->PlayAnim(self->addPipeAni.get(), "2work", false);
                Music("common/pour_batter");
                if (auto* r = RendererOf(Child(self->addMachine.get(), "Juice"))) tween::Fade(r, 0, 2);
                self->ShakeEffect(self->addPipeAni->transform(), 3, [self, actionEnd] {
                    if (!self) return;
                    StopMusic("common/pour_batter");
                    self->PlayAwardVo(false);
                    Run(actionEnd);
                });
            }, false);
        });
    }, false);
}

void GameViewController::Juicing(std::vector<std::string> shrink, Transform* stage, Action next, bool advert) {
    Self self(this);
    engine::Ref<Transform> rs = stage;
    AddPipeAniClick(
        [self, rs, next, advert] {
            if (!self) return;
            self->NextStep([self, rs, next, advert] {
                if (!self) return;
                if (advert) self->AddADS();
                Show(rs.get(), false);
                Run(next);
            }, 0.3f);
        },
        [self, shrink] {
            if (!self) return;
            for (const std::string& name : shrink)
                if (Transform* t = Child(self->addMachine.get(), name)) tween::Scale(t, 0, 0.6f).SetEase(Ease::OutBack);
        });
}

void GameViewController::GrowExtra(const std::string& name, float scale, float seconds, bool outBack) {
    Transform* t = Child(addMachine.get(), name);
    if (!t) return;
    auto tw = tween::Scale(t, scale, seconds);
    if (outBack) tw.SetEase(Ease::OutBack);
}

// ---- the strawberry's extras -------------------------------------------------------------------------

void GameViewController::StrawberryLemon() {
    if (!lemon) {
        StrawberrySqueeze();
        return;
    }
    Self self(this);
    ToolJumpIn(lemon.get(), [self] {
        if (!self || !self->lemon) return;
        Transform* l = self->lemon.get();
        self->ShowMoveHand(l->position() + Vector3(0, 1, 0), l->position() + Vector3(0, -1, 0), 0.5f);
        Sfx("vocal/52");
        self->SpriteDownMethod(l, [self] {
            if (!self || !self->lemon) return;
            self->HideMoveHand();
            Music("common/peel");
            Show(self->knifeLemonAni.get(), true);
            self->ShakeEffect(self->lemon.get(), 2);
            if (self->knifeLemonAni) self->knifeLemonAni->timeScale = 2;
            self->PlayAnimThen(self->knifeLemonAni.get(), "2work", [self] {
                if (!self || !self->lemon) return;
                StopMusic("common/peel");
                SetFrame(self->lemon.get(), 1);
                self->PlayAwardVo(false);
                self->PlayDefaultParticleByPath("HuangJiang", self->lemon->position());
                self->Shake(self->lemon.get(), [self] {
                    if (!self) return;
                    auto squeezerIn = [self] {
                        if (!self || !self->squeezeAni) return;
                        self->ToolTopDownIn(self->squeezeAni->transform(), [self] { if (self) self->StrawberrySqueeze(); },
                                            0.1f, 2, true);
                    };
                    auto lemonAway = [self, squeezerIn] {
                        if (self && self->lemon) self->ToolJumpAway(self->lemon.get(), squeezerIn, 0.3f);
                    };
                    if (Transform* knife = TransformOf(self->knifeLemonAni.get())) self->ToolJumpAway(knife, lemonAway, 0.3f);
                    else lemonAway();
                });
            });
        });
    }, 0.1f);
}

void GameViewController::Squeezer(Action after) {
    Transform* squeezer = TransformOf(squeezeAni.get());
    Transform* on = Child(squeezer, "On");
    if (!on) {
        engine::Debug::LogWarning("Level2.GameViewController: the squeezer has no press target");
        Run(after);
        return;
    }
    Self self(this);
    AnimationPressMethod(on, squeezeAni.get(), "2work", "1standby", 2, nullptr, [self, after] {
        if (!self) return;
        Run(after);
    }, "Particles/Drop", "common/add_color");
}

void GameViewController::StrawberrySqueeze() {
    Sfx("vocal/53");
    Self self(this);
    Squeezer([self] {
        if (!self || !self->squeezeAni) return;
        self->ToolDownTopAway(self->squeezeAni->transform(), [self] {
            if (!self) return;
            self->NextStep([self] {
                if (!self) return;
                self->AddADS();
                self->StarwberryBanana();
            }, 0.3f);
        }, 0.1f, true);
    });
}

void GameViewController::StarwberryBanana() {
    Show(addMachine.get(), false);
    Show(table.get(), true);
    counterInt = 1;
    engine::Ref<Transform> banana = StageTool(addStrawberry.get(), "Banana");
    if (!banana) {
        BananaAddToMachine();
        return;
    }
    Self self(this);
    ToolJumpIn(banana.get(), [self, banana] {
        if (!self || !banana) return;
        Show(Child(self->addStrawberry.get(), "BananaCut"), true);
        self->PeelingBanana(banana.get());
    }, 0.1f);
}

void GameViewController::PeelingBanana(Transform* banana) {
    if (Transform* arrows = TransformOf(arrowsAni.get()))
        ShowMoveHand(arrows->position() + Vector3(-1, 0, 0), arrows->position() + Vector3(1, 0, 0), 0.5f);
    Self self(this);
    engine::Ref<Transform> rb = banana;
    DisplaySpriteDifferent(counterInt, banana, arrowsAni.get(), [self, rb] {
        if (!self || !rb) return;
        self->HideMoveHand();
        if (self->counterInt < 3) {
            self->counterInt++;
            self->PeelingBanana(rb.get());
            return;
        }
        self->ToolJumpAway(rb.get(), nullptr, 0.3f);
        tween::Move(rb.get(), Vector3(8, 0, 0), 0.9f);
        self->StartCoroutine(self->DelayCallBack(0.9f, [self] { if (self) self->CutBanana(); }));
    });
}

void GameViewController::CutBanana() {
    Sfx("vocal/54");
    knifeLemonAni = SkeletonAt(addStrawberry.get(), "KnifeBanana");
    Transform* cut = Child(addStrawberry.get(), "BananaCut");
    if (!cut) {
        BananaAddToMachine();
        return;
    }
    ShowMoveHand(cut->position() + Vector3(-1, 0, 0), cut->position() + Vector3(1, 0, 0), 0.5f);
    Self self(this);
    engine::Ref<Transform> rc = cut;
    SpriteDownMethod(cut, [self, rc] {
        if (!self || !rc) return;
        self->HideMoveHand();
        if (Transform* knife = TransformOf(self->knifeLemonAni.get())) {
            Show(knife, true);
            tween::LocalMoveX(knife, 2, 1.2f).SetRelative();
            self->PlayAnim(self->knifeLemonAni.get(), "2work", false);
        }
        self->StartCoroutine(self->DisplaySpriteDifferent(3, rc.get(), "Make2/BananaCut", [self] {
            if (!self) return;
            if (Transform* knife = TransformOf(self->knifeLemonAni.get())) self->ToolJumpAway(knife, nullptr, 0.3f);
            self->NextStep([self] { if (self) self->BananaAddToMachine(); }, 0.3f);
        }));
    });
}

void GameViewController::BananaAddToMachine() {
    Show(Child(addStrawberry.get(), "BananaCut"), false);
    Show(addMachine.get(), true);
    Show(table.get(), false);
    Self self(this);
    auto juicing = [self] {
        if (!self) return;
        self->GrowExtra("banana", 1, 0.1f, true);
        self->Juicing({"banana"}, self->addStrawberry.get(), [self] { if (self) self->AddBlueberryStart(); }, false);
    };
    Transform* plate = Child(addStrawberry.get(), "BananaPlate");
    if (!plate) {
        juicing();
        return;
    }
    SomethingAddToTarget(plate, addTarget.get(), juicing, false);
}

// ---- the other fruits' extras ---------------------------------------------------------------------------

void GameViewController::Shaker(engine::SkeletonComponent* shaker, int slotIndex, const std::string& voice,
                                const std::string& sound, const std::string& grows, bool growOutBack, Action after,
                                Action ended) {
    if (!voice.empty()) Sfx(voice);
    if (!shaker) {
        engine::Debug::LogWarning("Level2.GameViewController: no shaker for " + grows);
        Run(after);
        return;
    }
    static const std::map<std::string, float> kScales{{"seasalt", 1.0f}, {"honey", 1.0f}, {"maplesugar", 1.0f}};
    const float scale = kScales.count(grows) ? kScales.at(grows) : 1.0f;
    Self self(this);
    engine::Ref<engine::SkeletonComponent> rs = shaker;
    ObsDomoveInAndWait(shaker->transform(), [self, rs, sound, grows, scale, growOutBack, after, ended] {
        if (!self || !rs) return;
        self->CommonAnimationPlayClick(rs.get(), "2_work", "1_standby", sound, 3,
                                       [self, grows, scale, growOutBack] {
                                           if (self) self->GrowExtra(grows, scale, 2.5f, growOutBack);
                                       },
                                       [self, rs, after, ended] {
                                           if (!self || !rs) return;
                                           Run(ended);
                                           self->ObMoveAway(rs->transform(), 0.3f, after);
                                       },
                                       false);
    }, 0.2f, true);
    if (slotIndex >= 0) ShowSlot(shaker, "machine_1", slotIndex);
}

void GameViewController::BlueberrySqueeze() {
    if (!squeezeAni) {
        BlueberrySalt();
        return;
    }
    Self self(this);
    ToolTopDownIn(squeezeAni->transform(), [self] {
        if (!self) return;
        self->Squeezer([self] {
            if (!self || !self->squeezeAni) return;
            self->PlayRandomSmallParticle(Vector3(0, 0, 0));
            self->ToolDownTopAway(self->squeezeAni->transform(), [self] { if (self) self->BlueberrySalt(); }, 0.1f, true);
        });
    }, 0.1f, 2, true);
}

void GameViewController::BlueberrySalt() {
    Self self(this);
    Shaker(saltAni.get(), -1, "vocal/55", "common/add_powder", "seasalt", false, [self] {
        if (self) self->Juicing({"seasalt"}, self->addBlueberry.get(), [self] { if (self) self->AddKiwiFruitStart(); }, false);
    });
}

void GameViewController::KiwiFruitSalt() {
    Self self(this);
    Shaker(saltAni.get(), 1, "vocal/57", "common/stir", "honey", false, [self] {
        if (self) self->KiwiFruitYogurt();
    });
}

void GameViewController::KiwiFruitYogurt() {
    Self self(this);
    auto juicing = [self] {
        if (!self) return;
        self->Juicing({"yogurt", "honey"}, self->addKiwiFruit.get(), [self] { if (self) self->AddGrapeStart(); }, true);
    };
    if (!YogurtAni) {
        juicing();
        return;
    }
    ToolTopDownIn(YogurtAni->transform(), [self, juicing] {
        if (!self || !self->YogurtAni) return;
        self->SpriteClickMethod(Child(self->YogurtAni->transform(), "On"), [self, juicing] {
            if (!self) return;
            auto run = [self, juicing] {
                if (!self || !self->YogurtAni) return;
                self->CommonAnimationPlay(self->YogurtAni.get(), "2work", "1stabdvy", "common/addwater", 4,
                                          [self] { if (self) self->GrowExtra("yogurt", 0.8f, 2.5f, false); }, juicing,
                                          false);
            };
            auto* popup = BasePopUp::Show<SlideRoundPopUp>("WaterRoundPopUp", nullptr);
            if (!popup) {
                engine::Debug::LogWarning("Level2.GameViewController: no popup \"WaterRoundPopUp\"");
                run();
                return;
            }
            popup->onCloseEvent.AddListener(run);
        }, false);
    }, 0.1f, 2, true);
}

void GameViewController::GrapeCoconut() {
    Sfx("vocal/58");
    engine::Ref<Transform> coconut = StageTool(addGrape.get(), "Coconut");
    Self self(this);
    if (!coconut) {
        GrapeCream();
        return;
    }
    ToolTopDownIn(coconut.get(), [self, coconut] {
        if (!self || !coconut) return;
        Transform* shell = Child(coconut.get(), "Coconut");
        if (!shell) {
            self->GrapeCream();
            return;
        }
        self->ShowMoveHand(shell->position() + Vector3(0, 0.5f, 0), shell->position() + Vector3(0, -1, 0), 0.5f);
        engine::Ref<Transform> rs = shell;
        self->SpriteDownMethod(shell, [self, coconut, rs] {
            if (!self || !rs) return;
            self->HideMoveHand();
            Sfx("common/peel");
            SetFrame(rs.get(), 1);
            self->PlayDefaultParticleByPath("BaiJiang", rs->position() + Vector3(-0.5f, -0.5f, 0));
            if (Transform* p = Child(rs.get(), "P"))
                if (auto* ps = p->gameObject()->GetComponent<engine::ParticleSystem>()) ps->Play();
            self->GrowExtra("coconutjuice", 0.8f, 2.5f, false);
            self->Shake(rs.get(), [self, coconut] {
                if (!self || !coconut) return;
                Sfx("common/addwater");
                self->ToolDownTopAway(coconut.get(), [self] { if (self) self->GrapeCream(); }, 3, true);
            });
        });
    }, 0.1f, 2, true);
}

void GameViewController::GrapeCream() {
    Self self(this);
    auto juicing = [self] {
        if (!self) return;
        self->Juicing({"cream", "coconutjuice"}, self->addGrape.get(), [self] { if (self) self->AddPineappleStart(); },
                      false);
    };
    if (!creamAni) {
        juicing();
        return;
    }
    ToolTopDownIn(creamAni->transform(), [self, juicing] {
        if (!self || !self->creamAni) return;
        self->CommonAnimationPlayDown(self->creamAni.get(), "2ework", "1standby", "common/stir", 3,
                                      [self] { if (self) self->GrowExtra("cream", 1, 2.5f, false); },
                                      [self, juicing] {
                                          if (!self || !self->creamAni) return;
                                          self->ToolDownTopAway(self->creamAni->transform(), juicing, 0.1f, true);
                                      },
                                      false);
    }, 0.1f, 2, true);
}

void GameViewController::PineappleSalt() {
    Self self(this);
    Shaker(saltAni.get(), 0, "vocal/55", "common/add_powder", "seasalt", false, [self] {
        if (self) self->PineappleSyrup();
    });
}

void GameViewController::PineappleSyrup() {
    saltAni = SkeletonAt(addPineapple.get(), "Syrup");
    Self self(this);
    auto juicing = [self] {
        if (!self) return;
        self->Juicing({"maplesugar", "seasalt"}, self->addPineapple.get(), [self] {
            if (!self) return;
            Show(self->addMachine.get(), false);
            self->JuiceStart();
        }, false);
    };
    // The syrup ends with the maple leaves over the machine's honey, before the shaker leaves.
    auto leaves = [self] {
        if (!self) return;
        if (Transform* honey = Child(self->addMachine.get(), "honey"))
            self->PlayDefaultParticleByPath("Fengye", honey->position());
        else
            engine::Debug::LogWarning("Level2.GameViewController: the machine has no \"honey\" for \"Fengye\"");
    };
    Shaker(saltAni.get(), 2, "vocal/56", "common/stir", "maplesugar", true, juicing, leaves);
}

// ---- juice into the moulds ----------------------------------------------------------------------------------

int GameViewController::JuiceIndexOf(int mould) const {
    if (!juiceTool || mould < 0 || mould >= juiceTool->childCount()) return -1;
    const std::string& name = juiceTool->GetChild(mould)->gameObject()->name();
    for (size_t i = 0; i < JuiceArray.size(); ++i)
        if (JuiceArray[i] == name) return static_cast<int>(i);
    return -1;
}

void GameViewController::JuiceStart() {
    Sfx("vocal/59");
    Show(juice.get(), true);
    Show(juiceTool.get(), true);
    counterInt = 0;
    if (!juiceMould || !juicePipeAni) return;
    Self self(this);
    ToolTopDownInNoEase(juiceMould.get(), [self] {
        if (!self || !self->juicePipeAni) return;
        Sfx("common/machine_arm");
        self->ToolTopDownIn(self->juicePipeAni->transform(), [self] {
            if (!self) return;
            if (self->juiceTool && self->juiceMould) self->juiceTool->position(self->juiceMould->position());
            self->JuicePipeWork();
        }, 0.1f, 2, false);
        const int colour = self->JuiceIndexOf(0);
        self->ShowSlot(self->juicePipeAni.get(), "1", colour);
        self->ShowSlot(self->juicePipeAni.get(), "2", colour);
    }, 0.1f, 1.5f, true);
}

void GameViewController::JuicePipeWork() {
    const int n = counterInt;
    Self self(this);
    auto particle = [self, n]() -> engine::ParticleSystem* {
        Transform* p = self ? Child(TransformOf(self->juicePipeAni.get()), "P" + std::to_string(n)) : nullptr;
        return p ? p->gameObject()->GetComponent<engine::ParticleSystem>() : nullptr;
    };
    CommonAnimationPlayClick(
        juicePipeAni.get(), "2work", "1standby", "common/stir", 3,
        [self, n, particle] {
            if (!self || !self->juicePipeAni) return;
            if (auto* ps = particle()) ps->Play();
            self->ShakeEffect(self->juicePipeAni->transform(), 5);
            Transform* fill = self->juiceTool && n < self->juiceTool->childCount() ? self->juiceTool->GetChild(n) : nullptr;
            if (auto* image = fill ? fill->gameObject()->GetComponent<engine::Image>() : nullptr)
                tween::FillAmount(image, 1, 3);
        },
        [self, n, particle] {
            if (!self || !self->juicePipeAni) return;
            if (auto* ps = particle()) ps->Stop();
            Transform* pipe = self->juicePipeAni->transform();
            if (n >= 4) {
                self->ToolDownTopAway(pipe, [self] {
                    if (!self) return;
                    Sfx("vocal/60");
                    self->PlayDefaultParticleByPath("wucai", Vector3(0, 0, 0));
                    self->StartCoroutine(self->DelayCallBack(0.9f, [self] {
                        if (!self) return;
                        self->NextStep([self] {
                            if (!self) return;
                            self->AddADS();
                            Show(self->juiceMould.get(), false);
                            Show(self->juiceTool.get(), false);
                            Show(self->juicePipeAni.get(), false);
                            self->RodDec();
                        }, 0.3f);
                    }));
                }, 0.1f, true);
                return;
            }
            engine::Debug::Log(std::to_string(n));
            if (n == 1 || n == 3) self->PlayAwardVo(false);
            if (Transform* child = self->juiceTool && n < self->juiceTool->childCount() ? self->juiceTool->GetChild(n) : nullptr)
                self->PlayDefaultParticleByPath(child->gameObject()->name() + "Machine", child->position());
            self->counterInt++;
            Sfx("common/machine_arm");
            engine::Ref<Transform> rp = pipe;
            tween::LocalMoveY(pipe, 3, 2).SetEase(Ease::InBack).OnComplete([self, rp] {
                if (!self || !rp) return;
                Sfx("common/machine_arm");
                const int colour = self->JuiceIndexOf(self->counterInt);
                self->ShowSlot(self->juicePipeAni.get(), "1", colour);
                self->ShowSlot(self->juicePipeAni.get(), "2", colour);
                tween::LocalMoveY(rp.get(), -1, 2).SetEase(Ease::OutBack).OnComplete([self] {
                    if (self) self->JuicePipeWork();
                });
            });
        },
        false);
}

// ---- stick, juice fridge, unmoulding ----------------------------------------------------------------------------

void GameViewController::RodDec() {
    Show(rod.get(), true);
    BaseGameUIController* ui = Ui();
    if (ui && ui->bottomSecondBar && rod) {
        Transform* bar = ui->bottomSecondBar.get();
        bar->position(rod->position() + Vector3(0, -5, 0));
        if (auto* sb = engine::ComponentCast<engine::RectTransform>(Child(bar, "ScrollBar"))) sb->sizeDelta({550, 200});
        ui->ShowBottomSecondBar(bi);
    }
    Sfx("vocal/15");
}

void GameViewController::OnChangerod(Transform* icon) {
    Self self(this);
    ChooseRod(icon, {RendererOf(rodIce.get())}, true, [self] {
        if (!self) return;
        Show(self->rod.get(), false);
        self->IceJuiceStart();
        if (BaseGameUIController* ui = Ui()) ui->HideBottomSecondBar(false);
    });
}

void GameViewController::IceJuiceStart() {
    Show(rodIce.get(), true);
    Show(conveyorAni.get(), true);
    counterInt = 1;
    Self self(this);
    FridgeRun run;
    run.fridge = fridgeJuice;
    run.onArrive = [] { Sfx("vocal/61"); };
    run.load = [self](Action loaded) {
        if (!self || !self->rodIce) return;
        Transform* slot = Child(self->fridgeJuice.get(), "1");
        engine::Ref<Transform> rs = slot;
        self->ToolLocalMoveXToZero(self->rodIce.get(), [self, rs, loaded] {
            if (!self || !self->rodIce || !rs) return;
            self->SlideMethod(self->rodIce.get(), rs.get(), [self, loaded] {
                if (!self) return;
                self->ShakeEffect(self->rodIce.get(), 0.2f);
                self->PlayAwardVo(false);
                Run(loaded);
            }, true, 0.35f, false, false, "common/mould");
        }, true, 1.2f, 0);
    };
    run.showOff = [self](Action done) {
        if (!self) return;
        self->StartCoroutine(self->FridgeShowOff(self->fridgeJuice, {self->rodIce}, {1}, 0.6f, 0.5f, false, [done] {
            Sfx("vocal/62");
            Run(done);
        }));
    };
    run.done = [self] {
        if (!self) return;
        self->DragRodIce([self] {
            if (!self) return;
            Show(self->fridgeJuice.get(), false);
            Show(self->juice.get(), false);
            Show(self->conveyorAni.get(), false);
            self->PackStart();
        });
    };
    RunFridge(std::move(run));
}

void GameViewController::DragRodIce(Action action) {
    if (!rodIce) return;
    Transform* mask = Child(rodIce.get(), "Mask");
    Self self(this);
    engine::Ref<Transform> rm = mask;
    tween::LocalRotate(rodIce.get(), Vector3(0, 0, 180), 0.9f);
    tween::LocalMove(rodIce.get(), Vector3(0, -2, -1), 0.9f).OnComplete([self, rm, action] {
        if (!self || !self->rodIce) return;
        self->ShowMoveHand(self->rodIce->position(), Vector3(0, 2, 0), 0.5f);
        auto popOut = [self, action] {
            if (!self || !self->rodIce) return;
            self->PlayDefaultParticleByPath("Icepop", Vector3(0, 0, 0));
            self->Jump(self->rodIce.get(), [self, action] {
                if (!self || !self->rodIce) return;
                self->Jump(self->rodIce.get(), [self, action] {
                    if (self) self->NextStep(action, 0.3f);
                }, true, 0.9f, 0.5f, 1, 0.5f);
            }, true, 0.7f, 0.5f, 1, 0.5f);
        };
        if (!rm) {
            self->HideMoveHand();
            popOut();
            return;
        }
        self->SlideMethod(rm.get(), Vector3(0, -4, -1), [self, rm, popOut] {
            if (!self) return;
            self->HideMoveHand();
            if (rm) self->ToolJumpAway(rm.get(), popOut, 0.3f);
            else popOut();
        }, false, 1, false, true, "common/mould_out");
    });
}

}  // namespace game::Level2
