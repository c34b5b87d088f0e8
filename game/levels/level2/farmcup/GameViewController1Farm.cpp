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
    // The callers pass in whatever Child() found, so a missing parent leaves nothing bound and the
    // step carries on.
    if (!parent) return;
    for (int i = 0; i < parent->childCount(); ++i) {
        Transform* c = parent->GetChild(i);
        SetCollider(c, true);
        // A child without the listener still gets its collider, but its drops report nothing to
        // the handler.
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
    // The whole herd starts moving or grazing here, while FarmToMilking counts down next to it to
    // the tap that leaves the farm.
    if (Transform* cows = Child(farm, "Cows"))
        for (int i = 0; i < cows->childCount(); ++i) CowBehavior(cows->GetChild(i));
    Loop("sound/cow_eat");
    StartCoroutine(FarmToMilking());
}

engine::Routine GameViewController1::FarmToMilking() {
    // The walk of "cow1" in CowBehavior also lasts 4 seconds, so the click hand turns up about
    // when that cow comes to a halt. Changing one of the two times calls for changing the other.
    co_await engine::Seconds(4);
    Transform* click = Child(farm, "Click");
    if (!click) co_return;
    ShowClickHand(click);
    SetCollider(click, true);
    auto* touch = click->gameObject()->GetComponent<SpriteTouch>();
    if (!touch) co_return;
    // The routine sleeps until the click event calls its resume. The id is kept so the listener
    // can be taken off straight after: a second tap must not resume a routine that has already
    // moved on. `tapped` lives in the routine's own frame, so capturing it by reference holds
    // across the wait.
    uint64_t tapped = 0;
    co_await engine::OnCallback([&](engine::Resume r) { tapped = touch->onClick().AddListener(r); });
    touch->onClick().RemoveListener(tapped);
    StopLoop("sound/cow_eat");
    Sfx("sound/cow");
    SetCollider(click, false);
    // Not awaited: the animation runs while the farm is being enlarged below.
    Play(SkeletonOf(Child(farm, "Cows/cow1")), "4grow_up", false);
    HideClickHand();
    co_await tween::Scale(farm.get(), 1.5f, 4).Completed();
    // The farm stays visible until Capture_wave reports back. Hiding it earlier would leave that
    // routine running without the farm on screen.
    co_await engine::OnCallback([&](engine::Resume r) { StartCoroutine(Capture_wave(r)); });
    Hide(farm.get());
    CowWorkStart();
}

void GameViewController1::CowBehavior(Transform* cow) {
    Loop("sound/cow_in");
    auto* sk = SkeletonOf(cow);
    // The name decides the part a cow plays. "cow1" walks in and is the one FarmToMilking animates
    // after the tap; the others graze where they stand.
    if (cow->gameObject()->name() != "cow1") {
        Play(sk, "3grass", true);
        return;
    }
    Play(sk, "1walk", true);
    // The callback fires 4 seconds later, so it holds the skeleton through a Ref and not as a bare
    // pointer.
    engine::Ref<engine::SkeletonComponent> rsk(sk);
    // The distance is relative and negative, so the cow walks left by 4 to 5 units: from x = 6 it
    // would stop somewhere between 1 and 2.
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
    if (machine) StartCoroutine(MilkingMachineIn(machine));
}

engine::Routine GameViewController1::MilkingMachineIn(Transform* machine) {
    // The small pipes get their colliders after this wait, so they can't be picked up while the
    // machine is still sliding in.
    co_await engine::OnCallback([&](engine::Resume r) { ObsDomoveInAndWait(machine, r, 0.9f, false); });
    Sfx("sound/machine_in");
    BindHoverChildren(pipeSmallTool.get(), engine::Bound(this, [this](engine::GameObject* p, engine::GameObject* t) {
        OnPipeSamllHover(p, t);
    }));
    ShowMoveHand(Child(pipeSmallTool, "1"), Child(cowWork, "Cow/Hover"), 0.5f);
}

void GameViewController1::OnPipeSamllHover(engine::GameObject* pipeObject, engine::GameObject* target) {
    (void)target;
    HideMoveHand();
    // Destroy takes effect at the end of the frame, which is why the pipe's name can still be read
    // further down.
    engine::Object::Destroy(pipeObject);
    PlayRandomSmallParticle(Vector3());
    PlayAwardVo(false);
    // Pipe, slot and teat share one name: dropping pipe "2" turns on slot "2" and hides "Teats/2".
    // Renaming one of them in the stage breaks the link without an error.
    if (pipe)
        if (auto* slot = pipe->GetSlot(pipeObject->name())) slot->displayIndex(0);
    // The teat's faint place gives way to the tube now on it.
    Hide(Child(cowWork, "Teats/" + pipeObject->name()));
    // The removed pipe is still counted until the frame ends: 3, 2, 1 left.
    const int left = pipeSmallTool ? pipeSmallTool->childCount() : 1;
    // With three pipes, `left` runs 3, 2, 1, so the sounds played are milktub1, milktub2 and
    // milktub3.
    Sfx("sound/milktub" + std::to_string(4 - left));
    // A count of 1 is the pipe just used, so the cow has its full set and the switch comes next.
    if (left == 1) {
        OnPipeWork();
        return;
    }
    // The drag hint shows the first cup only: a glow swells and shrinks round the
    // next one until it is taken, so the child sees which cup goes onto the cow next.
    for (int i = 0; i < pipeSmallTool->childCount(); ++i) {
        Transform* next = pipeSmallTool->GetChild(i);
        // The used pipe is still in the list. After "1" is dropped first, child 0 is that same
        // pipe and has to be passed over for the glow to land on the one behind it.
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
    if (Transform* on = Child(pipe->transform(), "On")) StartCoroutine(Milking(on));
}

engine::Routine GameViewController1::Milking(Transform* on) {
    // Nothing below runs until the switch is tapped, so the machine can stand ready for as long as
    // the child likes.
    co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(on, r, false); });
    pipe->Play("2work");
    if (auto* lamp = pipe->GetSlot("on_off")) lamp->displayIndex(1);
    Loop("sound/addwater");
    // This wait sets how long the milking lasts; the looping sound and the "2work" animation are
    // both ended by hand after it.
    co_await engine::Seconds(6);
    StopLoop("sound/addwater");
    pipe->Play("1standby");
    // Index -1 shows nothing in a slot. It takes off the tubes that OnPipeSamllHover had put on
    // with index 0, before the machine moves away from the cow.
    for (const char* s : {"1", "2", "3"})
        if (auto* slot = pipe->GetSlot(s)) slot->displayIndex(-1);
    Transform* machine = pipe->transform();
    co_await tween::LocalMove(machine, Vector3(-2, -4.5f, -0.5f), 0.9f).SetEase(Ease::OutBack).Completed();
    Sfx("tool/place", 0.3f);
    Sfx("tool/place", 0.7f);
    // Each hop waits for its own end, so the two follow one another and don't overlap.
    for (int hop = 0; hop < 2; ++hop)
        co_await engine::OnCallback([&](engine::Resume r) { Jump(machine, r, false, 1, 0.5f, 1, 0.5f); });
    PlayRandomBigParticle(Vector3());
    PlayAwardVo(false);
    // The screens are swapped after NextStep calls back. The old one is hidden first, then
    // EggStart shows the new one.
    co_await engine::OnCallback([&](engine::Resume r) { NextStep(r, 0.3f); });
    Bgm("sound/bgm_lv2");
    Hide(cowWork.get());
    EggStart();
}

// ---- eggs and the egg truck ---------------------------------------------------------------

void GameViewController1::EggStart() {
    Show(egg);
    if (henHouse) StartCoroutine(HenHouseIn());
}

engine::Routine GameViewController1::HenHouseIn() {
    co_await engine::OnCallback([&](engine::Resume r) { ObsDomoveInAndWait(henHouse.get(), r, 0.2f, true); });
    // The eggs are armed once the hen house stands still. The box follows, and the hand comes last
    // because it points from an egg to the box's final place.
    BindHoverChildren(Child(henHouse, "Eggs"), engine::Bound(this, [this](engine::GameObject* e, engine::GameObject* t) {
        OnEggHover(e, t);
    }));
    Sfx("vocal/27");
    if (!boxEggTool) co_return;
    co_await engine::OnCallback([&](engine::Resume r) { ObsDomoveInAndWait(boxEggTool.get(), r, 0.2f, true); });
    ShowMoveHand(Child(henHouse, "Eggs/1"), boxEggTool.get(), 0.5f);
}

void GameViewController1::OnEggHover(engine::GameObject* eggObject, engine::GameObject* target) {
    (void)target;
    HideMoveHand();
    // Read before the egg is removed, so the sparkle appears where the egg was dropped.
    const Vector3 where = eggObject->transform()->position();
    engine::Object::Destroy(eggObject);
    Sfx("sound/egg_in");
    // The box holds a hidden egg for each name used on the nest, and the dropped egg's name picks
    // the one to show.
    if (Transform* inBox = Child(boxEggTool, eggObject->name())) {
        Show(inBox);
        Shake(inBox, nullptr, 0.15f, 1);
    }
    PlayRandomPosSmallParticle(where);
    Transform* eggs = Child(henHouse, "Eggs");
    const int count = eggs ? eggs->childCount() : 1;  // the removed egg included
    // The count falls by one per egg, with the dropped egg still in it. With six eggs it reads 6,
    // 5, 4, 3, 2, 1: praise comes at 6, 4 and 2, and the lid jumps in at 1.
    if (count % 2 == 0) PlayAwardVo(false);
    if (count == 1 && lidTool)
        ToolJumpIn(lidTool.get(), engine::Bound(this, [this] { ShowMoveHand(lidTool.get(), boxEggTool.get(), 0.5f); }),
                   0.1f);
}

void GameViewController1::OnLidToolHover(CollisionTriggerTool* tool) {
    // The tool is hidden at once; a message that still arrives finds it gone.
    if (!tool || !tool->gameObject()->activeSelf()) return;
    HideMoveHand();
    Hide(tool->transform());
    Sfx("sound/egg_lid");
    // The lid on the box is a separate object from the tool that was dragged, so one is hidden and
    // the other shown.
    Show(Child(boxEggTool, "Lid"));
    Show(Child(egg, "BlackBG"));
    if (boxEggTool) StartCoroutine(BoxToTheTruck());
}

engine::Routine GameViewController1::BoxToTheTruck() {
    Transform* box = boxEggTool.get();
    // Each part is awaited in turn: the box rises to the middle, hops, shakes, and then the praise
    // is heard.
    co_await tween::LocalMoveY(box, 0, 0.9f).SetEase(Ease::OutBack).SetDelay(0.1f).Completed();
    co_await engine::OnCallback([&](engine::Resume r) { Jump(box, r, true, 1.1f, 0.5f, 1, 0.5f); });
    co_await engine::OnCallback([&](engine::Resume r) { Shake(box, r, 0.15f, 1); });
    PlayAwardVo(false);
    PlayRandomBigParticle(Vector3());
    co_await engine::OnCallback([&](engine::Resume r) { NextStep(r, 0.3f); });
    Hide(henHouse.get());
    // The dark background has to be put away by itself, because `egg` stays on screen for the
    // truck step and is hidden in TruckLeaves.
    Hide(Child(egg, "BlackBG"));
    Hide(box);
    CarStart();
}

// Shared by the arrival and the departure. It starts the effects of driving, while the movement
// itself belongs to the routine that calls it. These tweens loop without end, so a CarStop must
// follow.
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
    // This ends the tweens on the truck itself, the endless shake among them, so call it after the
    // drive has completed. The wheels are objects of their own and are stopped separately.
    tween::Kill(truck->gameObject());
    for (const char* wheel : {"LunZi1", "LunZi2"})
        if (Transform* w = Child(truck, wheel)) tween::Kill(w->gameObject());
    StopLoop("sound/truck");
    PlayPs(Child(truck, "Yan"));
}

void GameViewController1::CarStart() {
    // The loads are shown as a group here, but TruckArrives slides them in after the truck has
    // stopped.
    Show(articleCar);
    if (!car) return;
    CarStart(car.get());
    StartCoroutine(TruckArrives());
}

engine::Routine GameViewController1::TruckArrives() {
    co_await tween::Move(car.get(), Vector3(0, 0.7f, -0.1f), 4).Completed();
    // The rail drops on its own object, so the CarStop below doesn't cut the movement short.
    if (Transform* rail = Child(car, "HuLan")) tween::LocalMoveY(rail, -1, 0.3f);
    CarStop(car.get());
    BindHoverChildren(articleCar.get(), engine::Bound(this, [this](engine::GameObject* l, engine::GameObject* t) {
        OnArticleCar(l, t);
    }));
    Transform* loads = articleCar.get();
    if (!loads || loads->childCount() < 2) co_return;
    // The child may load either one onto the truck (and so remove it) while the
    // other still comes in.
    engine::Ref<Transform> first(loads->GetChild(0)), second(loads->GetChild(1));
    co_await engine::OnCallback([&](engine::Resume r) { ObsDomoveInAndWait(first.get(), r, 0.2f, true); });
    // If the second load is already on the truck by now, the spoken hint and the hand are no
    // longer needed.
    if (!second) co_return;
    Sfx("vocal/28");
    co_await engine::OnCallback([&](engine::Resume r) { ObsDomoveInAndWait(second.get(), r, 0.2f, true); });
    if (first) ShowMoveHand(first.get(), car.get(), 0.5f);
}

void GameViewController1::OnArticleCar(engine::GameObject* load, engine::GameObject* target) {
    (void)target;
    HideMoveHand();
    // The name is copied first because it picks the basket and the kind of sparkle after the load
    // has been destroyed.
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
    // With two loads the first drop reads 2 and returns; the second reads 1 and sends the truck
    // off.
    const int count = articleCar ? articleCar->childCount() : 1;  // the removed load included
    if (count != 1 || !car) return;
    PlayAwardVo(false);
    CarStart(car.get());
    if (Transform* rail = Child(car, "HuLan")) {
        Vector3 p = rail->localPosition();
        // Only z changes before the rail rises. Its y still comes from the drop in TruckArrives,
        // and the tween carries it up to -0.3.
        rail->localPosition(Vector3(p.x, p.y, -3));
        tween::LocalMoveY(rail, -0.3f, 0.2f);
    }
    StartCoroutine(TruckLeaves());
}

engine::Routine GameViewController1::TruckLeaves() {
    // The 2 second delay leaves time for the rail to close and the praise to be heard while the
    // engine already runs.
    co_await tween::Move(car.get(), Vector3(9, 0, 0), 3).SetDelay(2).Completed();
    CarStop(car.get());
    co_await engine::OnCallback([&](engine::Resume r) { NextStep(r, 0.3f); });
    // Loads, truck and the egg screen go together, after NextStep has called back, and then the
    // stirring begins.
    Hide(articleCar.get());
    Hide(car.get());
    Hide(egg.get());
    StirStart();
}

}  // namespace game::Level2
