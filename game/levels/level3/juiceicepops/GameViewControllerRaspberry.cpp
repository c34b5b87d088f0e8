// The raspberry juice: picking, the fruit pipe dropping six raspberries, the
// blender and the soda water.
#include <string>

#include "engine/anim/Armature.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/levels/level3/juiceicepops/GameViewController.h"
#include "game/levels/common/RecipeNames.h"
#include "game/services/AudioManager.h"
#include "game/services/SkeletonExtensions.h"

namespace game::Level3 {

using namespace recipe;

// ---- picking ------------------------------------------------------------------------------------

void GameViewController::RaspberryStart() {
    PickFruitStart("Raspberry", raspberryPickAni, raspberry.get(), "86", 2, true, engine::Bound(this, [this] { BerryPipestart(); }));
}

// ---- the fruit pipe -------------------------------------------------------------------------------

void GameViewController::BerryPipestart() {
    // counterInt is shared by the stages of the recipe, so each one sets its own start value. Here
    // it names the container slot that takes the next berry, from "1" to "6".
    counterInt = 1;
    Display(conveyorAni, true);
    // Held as a Ref because the callback below runs only after the pipe has come down; the
    // container is tested again there before it is used.
    engine::Ref<Transform> containerPipe = Find(raspberry.get(), "ContainerPipe", "Raspberry");
    Display(containerPipe.get(), true);
    if (!berryPipeAni) return;
    ShowButtonReady(berryPipeAni->transform(), false);  // lit once the container stands under it
    // The steps are chained by callbacks: the pipe comes down, the container slides to local x 0,
    // and only then is the tap set up, so no berry can drop before there is a container under the
    // pipe.
    ToolTopDownIn(berryPipeAni->transform(), engine::Bound(this, [this, containerPipe] {
        if (!containerPipe) return;
        ToolLocalMoveXToZero(containerPipe.get(), engine::Bound(this, [this] {
            ShowSlot(berryPipeAni.get(), "coconut", -1);
            ClickBerryPipe();
        }), true, 1.2f, 0);
    }), 0.1f, 2, true);
}

void GameViewController::ClickBerryPipe() {
    if (!berryPipeAni) return;
    ShowButtonReady(berryPipeAni->transform(), true);
    CommonAnimationPlayClick(berryPipeAni.get(), "2_work", "2_work", "common/machine_cut", 0.6f,
                             engine::Bound(this, [this] { ShowButtonReady(berryPipeAni.get(), false); }),
                             engine::Bound(this, [this] { StartCoroutine(caocaocao()); }), false);
}

// Drops six berries one after another, then clears the stage: the container slides off by 7 units,
// the pipe goes up, and the blender stage starts from that last callback. Without the fruit or the
// container it ends at once and the chain goes no further.
engine::Routine GameViewController::caocaocao() {
    Transform* fruit = berryPipeAni ? Find(berryPipeAni->transform(), "Out/Fruit", "BerryPipeAni") : nullptr;
    Transform* containerPipe = Find(raspberry.get(), "ContainerPipe", "Raspberry");
    if (!fruit || !containerPipe) co_return;
    engine::Ref<Transform> out = fruit, target = containerPipe;
    for (int i = 0; i < 6; ++i) {
        if (!out || !target) co_return;
        // Awaiting each drop keeps the berries in sequence, since they all use the same fruit
        // object. A normal drop waits 0.1 s and then 0.2 s, so six take about 1.8 s.
        co_await OutToBowl(out.get(), target.get(), counterInt, nullptr);
        // Leaves counterInt at 7 after the sixth berry; BerryBlender sets it back to 1 before
        // using it as a layer number.
        ++counterInt;
    }
    PlayRandomPosSmallParticle(Vector3(0, 0, 0));
    PlayAwardVo(false);
    if (berryPipeAni) Skeletons::PlayAnimation(berryPipeAni.get(), "1_standby", false);
    SlideToolAway(target.get(), Vector3(7, 0, 0), engine::Bound(this, [this] {
        if (!berryPipeAni) return;
        ToolDownTopAway(berryPipeAni->transform(), engine::Bound(this, [this] { BerryBlender(); }), 0.1f, true);
    }));
}

// Plays one berry's fall into the child of targetTrans named by counter. Both transforms must be
// non-null on entry. If the slot is missing it logs a warning and returns without calling action,
// and the loop in caocaocao goes on to the next number.
engine::Routine GameViewController::OutToBowl(Transform* outTrans, Transform* targetTrans, int counter,
                                              Action action) {
    engine::Ref<Transform> out = outTrans;
    Transform* slotT = targetTrans->Find(std::to_string(counter));
    if (!slotT) {
        engine::Debug::LogWarning("Level3.GameViewController: no slot \"" + std::to_string(counter) +
                                  "\" in the raspberry container");
        co_return;
    }
    engine::Ref<Transform> slot = slotT;
    Display(outTrans, true);
    engine::ParticleSystem* drop = ParticleOf(outTrans->parent() ? outTrans->parent()->Find("Drop") : nullptr);
    if (drop) drop->Play();
    Audio()->PlayMusic("common/fruit_drop", 1, true, false);
    co_await engine::Seconds(0.1f);
    if (!out || !slot) co_return;
    // The jump lasts 0.2 s, the same as the wait after it, so the slot's own berry appears as the
    // flying one lands. Change the two together.
    tween::Jump(out.get(), slot->position(), 0.3f, 1, 0.2f);
    co_await engine::Seconds(0.2f);
    if (!out || !slot) co_return;
    // The one flying fruit goes back up to its starting height and is hidden below, ready for the
    // next drop; what stays in the container is the slot's own picture.
    out->position(Vector3(0, 3, -0.01f));
    Display(slot.get(), true);
    Shake(slot.get());
    if (drop) drop->Stop();
    Audio()->StopMusicByPath("common/fruit_drop");
    Display(out.get(), false);
    if (action) action();
}

// ---- the blender ----------------------------------------------------------------------------------

void GameViewController::BerryBlender() {
    // Selects the container's layers by name for BerryBlenderWork: 1 is the layer that fades out,
    // and 1 + 1 = 2 the one that fades in.
    counterInt = 1;
    if (!bContainer) return;
    ToolLocalMoveXToZero(bContainer.get(), engine::Bound(this, [this] {
        Audio()->PlaySoundEffect("vocal/87", 1, 0);
        if (!berryBlenderAni) return;
        ShowButtonReady(berryBlenderAni->transform(), false);  // lit once it stands on the container
        ToolTopDownIn(berryBlenderAni->transform(), engine::Bound(this, [this] { BerryBlenderWork(); }), 0.1f, 2, true);
    }), true, 1.2f, 0);
}

void GameViewController::BerryBlenderWork() {
    if (!berryBlenderAni) return;
    ShowButtonReady(berryBlenderAni->transform(), true);
    CommonAnimationPlayClick(berryBlenderAni.get(), "2_work", "1_standby", "common/machine_cut", 5, engine::Bound(this, [this] {
        ShowButtonReady(berryBlenderAni.get(), false);
        PlayParticleByPath("Particles/BerryJiang", Vector3(0, -0.5f, 0));
        // Two yoyo loops of 2.5 s take the blender to local x -1 and back in 5 s, matching the
        // work time passed above and both layer fades below. A new work time needs all of them
        // changed.
        if (berryBlenderAni)
            tween::LocalMoveX(berryBlenderAni->transform(), -1, 2.5f).SetLoops(2, engine::LoopType::Yoyo);
        if (!bContainer) return;
        if (auto* from = RendererOf(bContainer->Find(std::to_string(counterInt)))) tween::Fade(from, 0, 5);
        if (auto* to = RendererOf(bContainer->Find(std::to_string(counterInt + 1)))) tween::Fade(to, 1, 5);
    }), engine::Bound(this, [this] {
        PlayAwardVo(false);
        StopParticleByPath("Particles/BerryJiang");
        if (!berryBlenderAni) return;
        ToolDownTopAway(berryBlenderAni->transform(), engine::Bound(this, [this] { BerrySoda(); }), 0.1f, true);
    }), false);
}

// ---- the soda water --------------------------------------------------------------------------------

void GameViewController::BerrySoda() { StartCoroutine(SodaWater()); }

// The soda bottle comes down; its tap opens the valve popup, and when that has
// closed the bottle pours, the container bubbles and hops, and Next hands the
// raspberry juice to the juice machine.
engine::Routine GameViewController::SodaWater() {
    if (!sodaAni) co_return;
    // OnCallback suspends the routine until the helper calls r, so the steps run in the order
    // written. Objects can go away during such a wait, which is why sodaAni is tested again
    // further down.
    co_await engine::OnCallback([&](engine::Resume r) { ToolTopDownIn(sodaAni->transform(), r, 0.1f, 2, true); });
    Audio()->PlaySoundEffect("vocal/88", 1, 0);
    Transform* on = sodaAni ? Find(sodaAni->transform(), "On", "SodaAni") : nullptr;
    if (!on) co_return;
    co_await engine::OnCallback([&](engine::Resume r) { SpriteClickMethod(on, r, false); });
    co_await engine::OnCallback([&](engine::Resume r) { OpenWaterPopup(r, true); });
    if (!sodaAni) co_return;
    co_await engine::OnCallback([&](engine::Resume r) {
        // The container's layer "3" grows to full scale over 1.5 s, the same time as the pouring.
        CommonAnimationPlay(sodaAni.get(), "2_work", "", "common/add_water", 1.5f, engine::Bound(this, [this] {
            if (Transform* third = bContainer ? bContainer->Find("3") : nullptr) tween::Scale(third, 1, 1.5f);
        }), r, false);
    });
    if (!bContainer) co_return;
    PlayOneselfParticle(bContainer.get(), "P", Vector3(0, -1.5f, 0));
    // The bubbling sound runs on through the shake and the double hop, until it is stopped by the
    // same path below.
    Audio()->PlayMusic("common/bubbles", 1, true, false);
    co_await engine::OnCallback([&](engine::Resume r) { Shake(bContainer.get(), r); });
    Audio()->PlaySoundEffect("vocal/89", 1, 0);
    PlayDefaultParticleByPath("Soda", Vector3(0, 0, 0));
    // The double hop offers the Next button (0.3 s) itself.
    co_await engine::OnCallback([&](engine::Resume r) { DoubleJump(bContainer.get(), r); });
    AddADS();
    Audio()->StopMusicByPath("common/bubbles");
    // The raspberry stage and the belt are hidden before IceRaspberry brings in the pipe that
    // fills the mould.
    Display(raspberry.get(), false);
    Display(conveyorAni, false);
    IceRaspberry();
}

void GameViewController::IceRaspberry() {
    if (!pipeToMouldAni) return;
    // Set before the pipe is shown, so the particles it emits from then on start out blue.
    if (auto* p = ParticleOf(pipeToMouldAni->transform()->Find("P"))) p->main().startColor.color({0, 0, 1, 1});
    // The pipe is shown just around the switch change and hidden again before JuicePipeToMoulds
    // takes it over.
    Display(pipeToMouldAni, true);
    ShowSlot(pipeToMouldAni.get(), "switch", 1);
    Display(pipeToMouldAni, false);
    JuicePipeToMoulds(pipeToMouldAni.get(), "Raspberry", 3, "2_work", "1_standby");
}

}  // namespace game::Level3
