// The farm cup's first two steps: the farm with its herd and the milking of the
// cow (three small pipes dragged onto it, then the machine's switch), and the
// eggs into the box, the lid, and the loads onto the egg truck.
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/levels/level2/farmcup/GameViewController1.h"
#include "game/levels/level2/farmcup/GameViewController1Steps.h"
#include "game/tools/CollisionTriggerTool.h"
#include "game/tools/SpriteDragHoverListener.h"
#include "game/tools/TouchComponents.h"

namespace game::Level2 {

using namespace cupsteps;

namespace {

// Adds `handler` to the hover-enter event of every child of `parent` and enables
// each child's collider.
template <class F>
void BindHoverChildren(Transform* parent, F handler) {
    if (!parent) return;
    for (int i = 0; i < parent->childCount(); ++i) {
        Transform* c = parent->GetChild(i);
        SetCollider(c, true);
        if (auto* l = c->gameObject()->GetComponent<SpriteDragHoverListener>())
            l->callBack.OnHoverEnterEvent.AddListener(handler);
    }
}

// How far the glow round the next cup to go onto the cow swells while it waits.
constexpr float kNextCupPulse = 1.15f;

}  // namespace

// ---- farm, cows and milking --------------------------------------------------------------

void GameViewController1::FarmStart() {
    Show(farm);
    if (auto* bg = SkeletonOf(Child(farm, "FarmBG"))) {
        bg->timeScale = 0.1f;
        Play(bg, "animation", true);
    }
    if (Transform* cows = Child(farm, "Cows"))
        for (int i = 0; i < cows->childCount(); ++i) CowBehavior(cows->GetChild(i));
    Loop("sound/cow_eat");

    engine::Ref<GameViewController1> self(this);
    StartCoroutine(DelayCallBack(4, [self] {
        if (!self) return;
        Transform* click = Child(self->farm, "Click");
        if (!click) return;
        self->ShowClickHand(click);
        SetCollider(click, true);
        auto* touch = click->gameObject()->GetComponent<SpriteTouch>();
        if (!touch) return;
        engine::Ref<Transform> rclick(click);
        touch->onClick().AddListener([self, rclick] {
            if (!self || !rclick) return;
            StopLoop("sound/cow_eat");
            Sfx("sound/cow");
            SetCollider(rclick.get(), false);
            Play(SkeletonOf(Child(self->farm, "Cows/cow1")), "4grow_up", false);
            self->HideClickHand();
            tween::Scale(self->farm.get(), 1.5f, 4).OnComplete([self] {
                if (!self) return;
                self->StartCoroutine(self->Capture_wave([self] {
                    if (!self) return;
                    Hide(self->farm.get());
                    self->CowWorkStart();
                }));
            });
        });
    }));
}

void GameViewController1::CowBehavior(Transform* cow) {
    Loop("sound/cow_in");
    auto* sk = SkeletonOf(cow);
    if (cow->gameObject()->name() != "cow1") {
        Play(sk, "3grass", true);
        return;
    }
    Play(sk, "1walk", true);
    engine::Ref<engine::SkeletonComponent> rsk(sk);
    tween::LocalMoveX(cow, engine::Random::Range(-5.0f, -4.0f), 4).SetRelative().OnComplete([rsk] {
        StopLoop("sound/cow_in");
        Play(rsk.get(), "2standby", false);
    });
}

void GameViewController1::CowWorkStart() {
    Bgm("sound/bgm_cow");
    Show(cowWork);
    Play(SkeletonOf(Child(cowWork, "Cow")), "5standby", true);
    Sfx("vocal/26");
    Transform* machine = Child(cowWork, "Pipe");
    if (!machine) return;
    engine::Ref<GameViewController1> self(this);
    ObsDomoveInAndWait(machine, [self] {
        if (!self) return;
        Sfx("sound/machine_in");
        BindHoverChildren(self->pipeSmallTool.get(), [self](engine::GameObject* p, engine::GameObject* t) {
            if (self) self->OnPipeSamllHover(p, t);
        });
        self->ShowMoveHand(Child(self->pipeSmallTool, "1"), Child(self->cowWork, "Cow/Hover"), 0.5f);
    }, 0.9f, false);
}

void GameViewController1::OnPipeSamllHover(engine::GameObject* pipeObject, engine::GameObject* target) {
    (void)target;
    HideMoveHand();
    engine::Object::Destroy(pipeObject);
    PlayRandomSmallParticle(Vector3());
    PlayAwardVo(false);
    if (pipe)
        if (auto* slot = pipe->GetSlot(pipeObject->name())) slot->displayIndex(0);
    // The teat's faint place gives way to the tube now on it.
    Hide(Child(cowWork, "Teats/" + pipeObject->name()));
    // The removed pipe is still counted until the frame ends: 3, 2, 1 left.
    const int left = pipeSmallTool ? pipeSmallTool->childCount() : 1;
    Sfx("sound/milktub" + std::to_string(4 - left));
    if (left == 1) {
        OnPipeWork();
        return;
    }
    // The drag hint shows the first cup only: a glow swells and shrinks round the
    // next one until it is taken, so the child sees which cup goes onto the cow next.
    for (int i = 0; i < pipeSmallTool->childCount(); ++i) {
        Transform* next = pipeSmallTool->GetChild(i);
        if (next->gameObject() == pipeObject) continue;
        if (Transform* glow = Child(next, "Glow")) {
            Show(glow);
            tween::Scale(glow, kNextCupPulse, 0.4f).SetLoops(-1, engine::LoopType::Yoyo);
        }
        break;
    }
}

void GameViewController1::OnPipeWork() {
    if (!pipe) return;
    Transform* machine = pipe->transform();
    Transform* on = Child(machine, "On");
    if (!on) return;
    engine::Ref<GameViewController1> self(this);
    SpriteClickMethod(on, [self] {
        if (!self || !self->pipe) return;
        self->pipe->Play("2work");
        if (auto* lamp = self->pipe->GetSlot("on_off")) lamp->displayIndex(1);
        Loop("sound/addwater");
        self->StartCoroutine(self->DelayCallBack(6, [self] {
            if (!self || !self->pipe) return;
            StopLoop("sound/addwater");
            self->pipe->Play("1standby");
            for (const char* s : {"1", "2", "3"})
                if (auto* slot = self->pipe->GetSlot(s)) slot->displayIndex(-1);
            Transform* m = self->pipe->transform();
            engine::Ref<Transform> rm(m);
            tween::LocalMove(m, Vector3(-2, -4.5f, -0.5f), 0.9f).SetEase(Ease::OutBack).OnComplete([self, rm] {
                if (!self || !rm) return;
                Sfx("tool/place", 0.3f);
                Sfx("tool/place", 0.7f);
                self->Jump(rm.get(), [self, rm] {
                    if (!self || !rm) return;
                    self->Jump(rm.get(), [self] {
                        if (!self) return;
                        self->PlayRandomBigParticle(Vector3());
                        self->PlayAwardVo(false);
                        self->NextStep([self] {
                            if (!self) return;
                            Bgm("sound/bgm_lv2");
                            Hide(self->cowWork.get());
                            self->EggStart();
                        }, 0.3f);
                    }, false, 1, 0.5f, 1, 0.5f);
                }, false, 1, 0.5f, 1, 0.5f);
            });
        }));
    }, false);
}

// ---- eggs and the egg truck ---------------------------------------------------------------

void GameViewController1::EggStart() {
    Show(egg);
    if (!henHouse) return;
    engine::Ref<GameViewController1> self(this);
    ObsDomoveInAndWait(henHouse.get(), [self] {
        if (!self) return;
        BindHoverChildren(Child(self->henHouse, "Eggs"), [self](engine::GameObject* e, engine::GameObject* t) {
            if (self) self->OnEggHover(e, t);
        });
        Sfx("vocal/27");
        if (!self->boxEggTool) return;
        self->ObsDomoveInAndWait(self->boxEggTool.get(), [self] {
            if (self) self->ShowMoveHand(Child(self->henHouse, "Eggs/1"), self->boxEggTool.get(), 0.5f);
        }, 0.2f, true);
    }, 0.2f, true);
}

void GameViewController1::OnEggHover(engine::GameObject* eggObject, engine::GameObject* target) {
    (void)target;
    HideMoveHand();
    const Vector3 where = eggObject->transform()->position();
    engine::Object::Destroy(eggObject);
    Sfx("sound/egg_in");
    if (Transform* inBox = Child(boxEggTool, eggObject->name())) {
        Show(inBox);
        Shake(inBox, nullptr, 0.15f, 1);
    }
    PlayRandomPosSmallParticle(where);
    Transform* eggs = Child(henHouse, "Eggs");
    const int count = eggs ? eggs->childCount() : 1;  // the removed egg included
    if (count % 2 == 0) PlayAwardVo(false);
    if (count == 1 && lidTool) {
        engine::Ref<GameViewController1> self(this);
        ToolJumpIn(lidTool.get(), [self] {
            if (self) self->ShowMoveHand(self->lidTool.get(), self->boxEggTool.get(), 0.5f);
        }, 0.1f);
    }
}

void GameViewController1::OnLidToolHover(CollisionTriggerTool* tool) {
    // The tool is hidden at once; a message that still arrives finds it gone.
    if (!tool || !tool->gameObject()->activeSelf()) return;
    HideMoveHand();
    Hide(tool->transform());
    Sfx("sound/egg_lid");
    Show(Child(boxEggTool, "Lid"));
    Show(Child(egg, "BlackBG"));
    if (!boxEggTool) return;
    engine::Ref<GameViewController1> self(this);
    tween::LocalMoveY(boxEggTool.get(), 0, 0.9f).SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete([self] {
        if (!self || !self->boxEggTool) return;
        self->Jump(self->boxEggTool.get(), [self] {
            if (!self || !self->boxEggTool) return;
            self->Shake(self->boxEggTool.get(), [self] {
                if (!self) return;
                self->PlayAwardVo(false);
                self->PlayRandomBigParticle(Vector3());
                self->NextStep([self] {
                    if (!self) return;
                    Hide(self->henHouse.get());
                    Hide(Child(self->egg, "BlackBG"));
                    Hide(self->boxEggTool.get());
                    self->CarStart();
                }, 0.3f);
            }, 0.15f, 1);
        }, true, 1.1f, 0.5f, 1, 0.5f);
    });
}

void GameViewController1::CarStart(Transform* truck, Action action) {
    if (!truck) return;
    Show(truck);
    Loop("sound/truck");
    for (const char* wheel : {"LunZi1", "LunZi2"})
        if (Transform* w = Child(truck, wheel))
            tween::Rotate(w, Vector3(0, 0, -359), 1, engine::RotateMode::Beyond360)
                .SetRelative()
                .SetEase(Ease::Linear)
                .SetLoops(-1);
    tween::ShakePosition(truck, 5, Vector3(0.02f, 0.02f, 0), 10, 90, false, true).SetLoops(-1, engine::LoopType::Yoyo);
    PlayPs(Child(truck, "Yan"));
    if (action) action();
}

void GameViewController1::CarStop(Transform* truck) {
    if (!truck) return;
    tween::Kill(truck->gameObject());
    for (const char* wheel : {"LunZi1", "LunZi2"})
        if (Transform* w = Child(truck, wheel)) tween::Kill(w->gameObject());
    StopLoop("sound/truck");
    PlayPs(Child(truck, "Yan"));
}

void GameViewController1::CarStart() {
    Show(articleCar);
    if (!car) return;
    CarStart(car.get());
    engine::Ref<GameViewController1> self(this);
    tween::Move(car.get(), Vector3(0, 0.7f, -0.1f), 4).OnComplete([self] {
        if (!self || !self->car) return;
        if (Transform* rail = Child(self->car, "HuLan")) tween::LocalMoveY(rail, -1, 0.3f);
        self->CarStop(self->car.get());
        BindHoverChildren(self->articleCar.get(), [self](engine::GameObject* l, engine::GameObject* t) {
            if (self) self->OnArticleCar(l, t);
        });
        Transform* loads = self->articleCar.get();
        if (!loads || loads->childCount() < 2) return;
        engine::Ref<Transform> first(loads->GetChild(0)), second(loads->GetChild(1));
        self->ObsDomoveInAndWait(first.get(), [self, first, second] {
            if (!self || !second) return;
            Sfx("vocal/28");
            self->ObsDomoveInAndWait(second.get(), [self, first] {
                if (self && first) self->ShowMoveHand(first.get(), self->car.get(), 0.5f);
            }, 0.2f, true);
        }, 0.2f, true);
    });
}

void GameViewController1::OnArticleCar(engine::GameObject* load, engine::GameObject* target) {
    (void)target;
    HideMoveHand();
    const std::string name = load->name();
    engine::Object::Destroy(load);
    Transform* basket = Child(car, "Baskets/" + name);
    if (basket) {
        Show(basket);
        Sfx("sound/basket");
        Shake(basket, nullptr, 0.15f, 1);
    }
    if (name == "BoxEgg" && basket)
        PlayRandomPosSmallParticle(basket->position());
    else
        PlayRandomSmallParticle(Vector3());
    const int count = articleCar ? articleCar->childCount() : 1;  // the removed load included
    if (count != 1 || !car) return;
    PlayAwardVo(false);
    CarStart(car.get());
    if (Transform* rail = Child(car, "HuLan")) {
        Vector3 p = rail->localPosition();
        rail->localPosition(Vector3(p.x, p.y, -3));
        tween::LocalMoveY(rail, -0.3f, 0.2f);
    }
    engine::Ref<GameViewController1> self(this);
    tween::Move(car.get(), Vector3(9, 0, 0), 3).SetDelay(2).OnComplete([self] {
        if (!self) return;
        self->CarStop(self->car.get());
        self->NextStep([self] {
            if (!self) return;
            Hide(self->articleCar.get());
            Hide(self->car.get());
            Hide(self->egg.get());
            self->StirStart();
        }, 0.3f);
    });
}

}  // namespace game::Level2
