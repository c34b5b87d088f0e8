/*
 * Finds the stage parts and particle pools a recipe works with, retires finished tools, and drives
 * the step flow through the Next and Before buttons. NextStep offers the button; its tap raises an
 * input block, waits, and starts the screen wave, under whose cover the next step is set up and
 * the button cleared. The UI controller and the page are looked up again at each use and may be
 * absent, in which case the call on them is skipped. InitalGameTool has to run before the parts
 * and pools it fills are used.
 */
#include "game/gameview/BaseGameViewController.h"

#include "engine/time/Routine.h"
#include "engine/anim/Armature.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/render/Camera.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/FoodBoxManager.h"
#include "game/gameview/ProgressIndicator.h"
#include "game/tools/CollisionTriggerTool.h"
#include "game/tools/RenderTexturePainter.h"
#include "game/tools/ScribbleTool.h"

namespace game {

namespace {

// Gives null when there is no page or the page has no UI controller, so callers test the result
// before using it.
BaseGameUIController* UiController() {
    GamePageManager* page = GamePageManager::gamePageInstance();
    return page ? page->baseGameUIController.get() : nullptr;
}

void StopPageSparkle() {
    GamePageManager* page = GamePageManager::gamePageInstance();
    if (page && page->quanpingsmallParticle) page->quanpingsmallParticle->Stop();
}

// The particle systems of the children of the scene object at `path`, in child order.
void CollectChildParticles(const char* path, std::vector<engine::Ref<engine::ParticleSystem>>& out) {
    // A missing root leaves `out` as it was. Only direct children are looked at, and those without
    // a particle system are skipped, so an index in the list need not equal the child index.
    engine::GameObject* root = engine::GameObject::Find(path);
    if (!root) return;
    engine::Transform* t = root->transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (auto* ps = t->GetChild(i)->gameObject()->GetComponent<engine::ParticleSystem>()) out.push_back(ps);
}

// Passes a null parent on as null, so a lookup below a missing object gives null instead of
// dereferencing it.
engine::Transform* ChildOf(engine::Transform* parent, const char* name) {
    return parent ? parent->Find(name) : nullptr;
}

engine::SkeletonComponent* SkeletonOf(engine::Transform* t) {
    return t ? t->gameObject()->GetComponent<engine::SkeletonComponent>() : nullptr;
}

}  // namespace

// The last four lists run in parallel by level: index 2 gives "68_", "69_", "15" and "65". A new
// level needs an entry at the same place in each of them.
BaseGameViewController::BaseGameViewController()
    : someVo{"cool", "goodjob", "great", "nice", "wonderful", "amazing", "adorable"},
      eatableVo{"yummy", "sweet", "delicious", "tasty"},
      randomSmallparticleSound{"magic/magic_1", "magic/magic_2", "magic/magic_3", "magic/magic_0", "magic/magic_4",
                               "magic/magic_5", "magic/magic_6", "magic/magic_7", "magic/magic_8"},
      NWalkList{"", "31_", "68_", "92_"},
      NEatList{"", "32_", "69_", "93_"},
      popSicleList{"", "1", "15", "16"},
      transPortSoundList{"", "25", "65", "90"} {}

// The pools are appended to without being cleared, so a second call would list each particle
// system twice.
void BaseGameViewController::InitalGameTool() {
    CollectChildParticles("Particles/SmallPs", RandomSmallParticelList);
    CollectChildParticles("Particles/VitalPs", RandomBigParticelList);
    CollectChildParticles("Particles/PosSmall", RandomPosSmallParticelList);

    engine::Transform* stage = container.get();
    // This assigns whatever the lookup gives: without a container or a child of that name, a value
    // set earlier is replaced by null. The same holds for the other stage parts below.
    make = ChildOf(stage, "Make");
    dec = ChildOf(stage, "Dec");

    engine::GameObject* particles = engine::GameObject::Find("Particles");
    partparent = particles ? particles->transform() : nullptr;
    // Unlike the stage parts, tool_small and tool_full keep their earlier value when the child is
    // not found.
    if (engine::Transform* small = ChildOf(partparent.get(), "Tool_Small"))
        tool_small = small->gameObject()->GetComponent<engine::ParticleSystem>();
    if (engine::Transform* full = ChildOf(partparent.get(), "Tool_Full"))
        tool_full = full->gameObject()->GetComponent<engine::ParticleSystem>();

    conveyorAni = SkeletonOf(ChildOf(stage, "Conveyor"));
    bgTransportAni = SkeletonOf(ChildOf(stage, "Transport"));
    package = ChildOf(stage, "Package");
    characterAni = SkeletonOf(ChildOf(stage, "Character"));
    sellEat = ChildOf(stage, "SellEat");
}

void BaseGameViewController::SetToolDone(engine::GameObject* t) {
    // Comes before the null check, so the praise sounds even when no tool is given.
    if (GamePageManager* page = GamePageManager::gamePageInstance()) page->PlayRandomSoundImmediately();
    if (!t) return;
    // Each component is optional: an object with only an Image just stops taking touches, and one
    // with only the drag tool just stops being draggable.
    if (auto* tool = t->GetComponent<CollisionTriggerTool>()) tool->SetDragEnable(false);
    if (auto* image = t->GetComponent<engine::Image>()) image->raycastTarget(false);
}

void BaseGameViewController::OnGameDone() {
    if (GamePageManager* page = GamePageManager::gamePageInstance()) page->SetLevelComplete();
}

void BaseGameViewController::ShowNextBtn(Action action) {
    // The action is moved into the lambda because the wait outlasts this call. The UI controller
    // is looked up after the 0.5 s, not before, so one that has gone by then is never touched.
    StartCoroutine(DelayCallBack(0.5f, [action = std::move(action)] {
        if (BaseGameUIController* ui = UiController()) ui->ShowNextStepBtn(action);
    }));
}

void BaseGameViewController::NextStep(Action callback, float delay) {
    // The tap can come long after this call returns, so the lambda, which uses `this`, is tied to
    // the controller through Bound.
    ShowNextBtn(engine::Bound(this, [this, callback = std::move(callback), delay] {
        // Raised at the tap itself, so that input is blocked through the delay and the start of
        // the wave as well; the Remove(0) under the wave is its counterpart.
        BlockLayer::Show("BlockLayer2");
        StartCoroutine(NextStepAfterTap(callback, delay));
    }));
}

// After the Next tap: the wait, then the wave, under whose full cover the next
// step is set up and the Next button cleared.
engine::Routine BaseGameViewController::NextStepAfterTap(Action callback, float delay) {
    co_await engine::Seconds(delay);
    // The callback runs before the button is cleared. If it asks for another Next button through
    // ShowNextBtn, that one comes 0.5 s later, when this one is already hidden, and so is not
    // dropped as a repeat.
    StartCoroutine(Capture_wave([this, callback] {
        if (callback) callback();
        ClearNextBtn();
        BlockLayer::Remove(0);
    }));
}

void BaseGameViewController::ClearNextBtn() {
    BlockLayer::Show("BlockLayer2");
    // Pairs with the Show just above, separately from the block NextStep raises and removes
    // itself.
    BlockLayer::Remove(0.9f);
    if (BaseGameUIController* ui = UiController(); ui && ui->btnNext) ui->btnNext->gameObject()->SetActive(false);
    StopPageSparkle();
}

// Works like ShowNextBtn, but for the Before button. There is no counterpart to NextStep here: any
// block, wave or clearing has to come from `action`.
void BaseGameViewController::ShowBeforeBtn(Action action) {
    StartCoroutine(DelayCallBack(0.5f, [action = std::move(action)] {
        if (BaseGameUIController* ui = UiController()) ui->ShowBeforeStepBtn(action);
    }));
}

void BaseGameViewController::ClearBerforeBtn() {
    BlockLayer::Show("BlockLayer2");
    BlockLayer::Remove(0.9f);
    // Only the Before button is hidden; a visible Next button needs its own ClearNextBtn.
    if (BaseGameUIController* ui = UiController(); ui && ui->btnbefore) ui->btnbefore->gameObject()->SetActive(false);
    StopPageSparkle();
}

void BaseGameViewController::Describe(engine::TypeInfo<BaseGameViewController>& t) {
    using C = BaseGameViewController;
    // The strings are the names the fields are registered under, so renaming a member should leave
    // its string alone. The particle pools are not registered, as InitalGameTool fills them.
    t.Field("gameUIControllerObject", &C::gameUIControllerObject)
        .Field("useToolInOrder", &C::useToolInOrder)
        .Field("container", &C::container)
        .Field("bg", &C::bg)
        .Field("iconD", &C::iconD)
        .Field("extraParts", &C::extraParts)
        .Field("indicator", &C::indicator)
        .Field("fbox", &C::fbox)
        .Field("make", &C::make)
        .Field("dec", &C::dec)
        .Field("tools", &C::tools)
        .Field("partparent", &C::partparent)
        .Field("clickTool", &C::clickTool)
        .Field("touchtool", &C::touchtool)
        .Field("package", &C::package)
        .Field("bi", &C::bi)
        .Field("tool_small", &C::tool_small)
        .Field("tool_full", &C::tool_full)
        .Field("bakingParticle", &C::bakingParticle)
        .Field("mainArmature", &C::mainArmature)
        .Field("wave", &C::wave)
        .Field("captruCamers", &C::captruCamers)
        .Field("someVo", &C::someVo)
        .Field("eatableVo", &C::eatableVo)
        .Field("botton", &C::botton)
        .Field("tapToEat", &C::tapToEat)
        .Field("eatPic", &C::eatPic)
        .Field("eatPicPop", &C::eatPicPop)
        .Field("eatfry", &C::eatfry)
        .Field("rtp", &C::rtp)
        .Field("randomSmallparticleSound", &C::randomSmallparticleSound)
        .Field("sellEat", &C::sellEat)
        .Field("coinBox", &C::coinBox)
        .Field("eatPlate", &C::eatPlate)
        .Field("eatFruit", &C::eatFruit)
        .Field("coinUI", &C::coinUI)
        .Field("coinAni", &C::coinAni)
        .Field("npc1", &C::npc1)
        .Field("npc2", &C::npc2)
        .Field("npc3", &C::npc3)
        .Field("npc", &C::npc)
        .Field("NWalkList", &C::NWalkList)
        .Field("NEatList", &C::NEatList)
        .Field("popSicleList", &C::popSicleList)
        .Field("boxAni", &C::boxAni)
        .Field("tapeAni", &C::tapeAni)
        .Field("characterAni", &C::characterAni)
        .Field("transPortSoundList", &C::transPortSoundList)
        .Field("transPortCar", &C::transPortCar)
        .Field("conveyorAni", &C::conveyorAni)
        .Field("bgTransportAni", &C::bgTransportAni)
        .Field("counterInt", &C::counterInt)
        .Field("r", &C::r);
    // Messages are bound by name to members. Virtual ones such as StartBaking still reach a
    // recipe's override, because a call through a member pointer dispatches virtually.
    // "EatingScence" goes to StartEatingScence, which needs no callback, and the cast on
    // IceCraemEat picks the overload without arguments, since the bare name would be ambiguous.
    t.Message("StartBaking", &C::StartBaking)
        .Message("EatingScence", &C::StartEatingScence)
        .Message("tapToEatButton", &C::tapToEatButton)
        .Message("OpenLidEat", &C::OpenLidEat)
        .Message("IceCraemEat", static_cast<void (C::*)()>(&C::IceCraemEat))
        .Message("Eating", &C::Eating);
}

}  // namespace game

// The class leaves OnAllToolsDone pure virtual, so it cannot be created itself; it serves as the
// registered base of the recipes that implement it.
REGISTER_COMPONENT(game::BaseGameViewController, game::BaseView);
