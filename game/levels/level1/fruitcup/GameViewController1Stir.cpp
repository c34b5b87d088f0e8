// The batter of the cup recipe: the fruit poured through the valve conduit, the
// juicer, salt, sugar, two butter pats, two eggs, milk and the blender, over
// three Next taps.
#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Image.h"
#include "game/flow/BasePopUp.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/SlideRoundPopUp.h"
#include "game/levels/level1/fruitcup/GameViewController1.h"
#include "game/levels/level1/fruitcup/GameViewController1Helpers.h"
#include "game/services/DisplaySpriteFrames.h"

namespace Level1 {

using namespace game;
using namespace cup;

namespace {

// How a machine's button shows once pressed and waiting for nothing.
constexpr float kSpentButtonAlpha = 0.35f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Opens the hold-to-fill popup `name`, shows `picture` in its image at `imagePath`
// and runs `onClose` when the popup has closed.
void OpenFillPopup(const char* name, const char* imagePath, const std::string& picture, std::function<void()> onClose) {
    BasePopUp::Show<SlideRoundPopUp>(name, nullptr);
    GamePageManager* page = GamePageManager::gamePageInstance();
    BaseGameUIController* ui = page ? page->baseGameUIController.get() : nullptr;
    auto* popup = ui ? ui->gameObject()->GetComponentInChildren<SlideRoundPopUp>() : nullptr;
    if (!popup) {
        engine::Debug::LogWarning(std::string("The popup ") + name + " did not open");
        if (onClose) onClose();
        return;
    }
    if (Transform* image = popup->transform()->Find(imagePath))
        if (auto* img = image->gameObject()->GetComponent<engine::Image>()) img->sprite(SpriteLoader::LoadSprite(picture));
    popup->onCloseEvent.AddListener(std::move(onClose));
}

void Frame(Transform* t, int index) {
    if (auto* frames = t ? t->gameObject()->GetComponent<DisplaySpriteFrames>() : nullptr) frames->displayIndex = index;
}

}  // namespace

// ---- stage 1: the fruit through the conduit --------------------------------------------------

void GameViewController1::StirStart() {
    FruitCount = 1;
    Show(stir);
    if (!conduitTool) return;
    StartCoroutine(StirConduit());
}

// The conduit and the bowl come in; the conduit's valve opens the fruit popup, and
// once it closes the fruit pours into the bowl and the juicer comes down.
engine::Routine GameViewController1::StirConduit() {
    co_await engine::OnCallback([this](engine::Resume r) { ObsDomoveInAndWait(conduitTool.get(), r, 0.2f, true); });
    co_await engine::OnCallback([this](engine::Resume r) { ObsDomoveInAndWait(Kid(stir, "Box"), r, 0.9f, false); });
    co_await engine::OnCallback([this](engine::Resume r) { SpriteClickMethod(Kid(conduitTool, "On"), r, false); });
    co_await engine::OnCallback(
        [this](engine::Resume r) { OpenFillPopup("FruitRoundPopUp", "Container/Fruit", useFruit, r); });
    PlayRandomMagic();
    PlayPs(Kid(conduitTool, "P"));
    Sfx("sound/valve");
    if (Transform* on = Kid(conduitTool, "On")) tween::LocalRotate(on, Vector3(0, 0, -180), 0.9f);
    // The conduit leaves once the first pieces are down; the pouring goes on meanwhile.
    co_await engine::OnCallback([this](engine::Resume r) { StartCoroutine(StirConduitStart(r)); });
    co_await engine::OnCallback([this](engine::Resume r) { ObMoveAway(conduitTool.get(), 4, r); });
    co_await engine::OnCallback([this](engine::Resume r) { ToolTopDownIn(Tr(juiceAni), r, 0.9f, 1.5f, true); });
    Sfx("vocal/13");
    StirJuice();
}

engine::Routine GameViewController1::StirConduitStart(Action action) {
    engine::Ref<Transform> fruits = Kid(stir, "Fruits");
    Transform* tpl = Kid(fruits, "1");
    if (!tpl) co_return;
    engine::Ref<Transform> templ = tpl;
    const std::string piecePicture = FruitPicture("CutSmall");
    for (int i = 1; i < 60; ++i) {
        if (!fruits || !templ) co_return;
        engine::GameObject* copy = engine::Instantiate(templ->gameObject(), fruits.get());
        copy->transform()->localPosition(templ->localPosition());
        tween::Scale(copy->transform(), 0.7f, 0);
        SetSprite(copy->transform(), piecePicture);
        engine::Ref<Transform> rc = copy->transform();
        tween::LocalMoveX(copy->transform(), 0, 0.05f).OnComplete([rc, i, action] {
            if (!rc) return;
            Sfx("sound/fruit_drop");
            auto* rb = rc->gameObject()->GetComponent<engine::Rigidbody2D>();
            if (!rb) rb = rc->gameObject()->AddComponent<engine::Rigidbody2D>();
            rb->bodyType(engine::RigidbodyType2D::Dynamic);
            rb->gravityScale(4);
            if (i == 15 && action) action();
        });
        co_await engine::Seconds(0.05f);
    }
    PlayAwardVo(false);
    PlayRandomBigParticle(Vector3());
}

// ---- stage 2: the juicer -----------------------------------------------------------------------

void GameViewController1::StirJuice() {
    Transform* juice = Kid(stir, "Box/JuiceFruit");
    SetSprite(juice, FruitPicture("Stir"));
    AnimationPressMethod(
        Kid(Tr(juiceAni), "On"), juiceAni.get(), "2work", "1standby", 5, engine::Bound(this, [this] {
            const float held = Clamp01(pressTimer / 5);
            if (Transform* fruits = Kid(stir, "Fruits"))
                for (int i = 0; i < fruits->childCount(); ++i)
                    if (auto* sr = RendererOf(fruits->GetChild(i))) sr->color(engine::Color(1, 1, 1, 1 - held));
            SetAlpha(Kid(stir, "Box/JuiceFruit"), held);
        }),
        engine::Bound(this, [this] {
            PlayAwardVo(false);
            PlayRandomBigParticle(Vector3());
            tween::LocalMoveY(Tr(juiceAni), 7, 0.9f).OnComplete(engine::Bound(this, [this] {
                Sfx("sound/machine_sticker", 0.1f);
                ToolTopDownIn(saltTool.get(), engine::Bound(this, [this] { StirSalt(); }), 0.1f, 1.5f, false);
            }));
        }),
        "common/blender");
}

// ---- stages 3 and 4: salt and sugar ------------------------------------------------------------

void GameViewController1::PourShaker(Transform* shaker, const char* particle, const char* boxSprite, Action done) {
    engine::Ref<Transform> rs = shaker;
    std::string p = particle, b = boxSprite;
    SpriteClickMethod(Kid(shaker, "On"), engine::Bound(this, [this, rs, p, b, done] {
        if (!rs) return;
        Frame(rs.get(), 1);
        ShakeEffect(rs.get(), 2);
        Loop("sound/add_sugar");
        PlayPs(Kid(stir, p));
        FadeTo(Kid(stir, b), 1, 2).OnComplete(done);
    }), false);
}

void GameViewController1::StirSalt() {
    PourShaker(saltTool.get(), "Salt_P", "Box/Salt", engine::Bound(this, [this] {
        StopLoop("sound/add_sugar");
        StopPs(Kid(stir, "Salt_P"));
        PlayAwardVo(false);
        PlayRandomSmallParticle(Vector3());
        Sfx("sound/machine_sticker", 0.6f);
        ToolTopDownIn(sugarTool.get(), engine::Bound(this, [this] { StirSugar(); }), 0.6f, 1.5f, false);
    }));
}

void GameViewController1::StirSugar() { StartCoroutine(StirSugarPour()); }

// The sugar shaker's tap pours the sugar; both shakers leave and the butter
// machine comes down.
engine::Routine GameViewController1::StirSugarPour() {
    co_await engine::OnCallback(
        [this](engine::Resume r) { PourShaker(sugarTool.get(), "Sugar_P", "Box/Sugar", r); });
    StopPs(Kid(stir, "Sugar_P"));
    StopLoop("sound/add_sugar");
    PlayAwardVo(false);
    PlayRandomSmallParticle(Vector3());
    tween::LocalMoveY(saltTool.get(), 10, 1);
    co_await tween::LocalMoveY(sugarTool.get(), 10, 1).SetDelay(0.9f).Completed();
    Sfx("sound/machine_sticker", 0.6f);
    co_await tween::LocalMoveY(Tr(butterAni), 0.2f, 1.5f).Completed();
    FruitCount = 1;
    StirButter();
    Sfx("vocal/14", 0.5f);
}

// ---- stage 5: butter, two pats -------------------------------------------------------------------

void GameViewController1::StirButter() {
    HideClickHand();
    StartCoroutine(StirButterPats());
}

// Two taps of the butter machine, each dropping a pat into the bowl; then the
// machine leaves and Next brings the egg machine.
engine::Routine GameViewController1::StirButterPats() {
    for (;;) {
        co_await engine::OnCallback(
            [this](engine::Resume r) { SpriteClickMethod(Kid(Tr(butterAni), "On"), r, false); });
        Show(Kid(stir, "Box/Butters"));
        Loop("sound/butter_machine");
        co_await engine::OnCallback(
            [this](engine::Resume r) { Skeletons::PlayAnimation(butterAni.get(), "2work", r); });
        Skeletons::PlayAnimation(butterAni.get(), "1standby", false);
        StopLoop("sound/butter_machine");
        Show(Kid(stir, "Box/Butters/" + std::to_string(FruitCount)));
        PlayAwardVo2Count();
        PlayRandomSmallParticle(Vector3());
        if (FruitCount == 2) break;
        ++FruitCount;
        HideClickHand();
    }
    co_await tween::LocalMoveY(Tr(butterAni), 7, 1.5f).SetEase(Ease::OutBack).Completed();
    HideClickHand();
    PlayAwardVo2Count();
    NextStep(engine::Bound(this, [this] {
        Sfx("sound/machine_sticker", 0.6f);
        tween::LocalMoveY(Tr(eggAni), 1, 1.5f).OnComplete(engine::Bound(this, [this] { StirEgg(); }));
    }), 0.3f);
    FruitCount = 1;
}

// ---- stage 6: eggs, two turns ---------------------------------------------------------------------

void GameViewController1::StirEgg() {
    Sfx("vocal/15");
    StartCoroutine(StirEggTurn());
}

// One egg: the machine's button, the left clip fetching the egg, the right clip
// coming in, and its button cracking the egg (StirClip).
engine::Routine GameViewController1::StirEggTurn() {
    // The machine's button shows lit only while it takes a tap: once pressed it
    // dims, so the clip's button is the one red button that asks for the finger.
    SetAlpha(Kid(Tr(eggAni), "On"), 1);
    co_await engine::OnCallback([this](engine::Resume r) { SpriteClickMethod(Kid(Tr(eggAni), "On"), r, false); });
    SetAlpha(Kid(Tr(eggAni), "On"), kSpentButtonAlpha);
    Skeletons::PlayAnimation(eggAni.get(), "2work", false);
    Loop("sound/machine_hand");
    co_await engine::Seconds(1.2f);
    co_await tween::LocalMoveX(clipLeft.get(), 4.77f, 1).Completed();
    Skeletons::PlayAnimation(eggAni.get(), "1standby", false);
    Sfx("sound/fruit_drop");
    PlayRandomSmallParticle(Vector3());
    SetAlpha(Kid(clipLeft, "Egg"), 1);
    StopLoop("sound/machine_hand");
    co_await tween::LocalMoveX(clipLeft.get(), 3.77f, 1).Completed();
    co_await tween::LocalMoveX(clipRight.get(), -4.2f, 1).Completed();
    co_await engine::OnCallback([this](engine::Resume r) { SpriteClickMethod(Kid(clipRight, "On"), r, false); });
    StirClip();
}

void GameViewController1::StirClip() { StartCoroutine(StirCrack()); }

// The egg cracks into the bowl; the clips leave, and the next egg comes, or after
// the second Next brings the milk machine.
engine::Routine GameViewController1::StirCrack() {
    SetAlpha(Kid(clipLeft, "Egg"), 0);
    Sfx("tool/egg_crack");
    co_await FadeTo(Kid(clipLeft, "EggBroken"), 1, 0.3f).Completed();
    SetAlpha(Kid(clipLeft, "EggBroken"), 0);
    SetAlpha(Kid(clipLeft, "EggShell"), 1);
    SetAlpha(Kid(stir, "Box/Egg" + std::to_string(FruitCount)), 1);
    PlayAwardVo(false);
    co_await engine::Seconds(1.5f);
    tween::LocalMoveX(clipLeft.get(), 10, 1);
    co_await tween::LocalMoveX(clipRight.get(), -10, 1).Completed();
    SetAlpha(Kid(clipLeft, "EggShell"), 0);
    if (FruitCount != 2) {
        ++FruitCount;
        StirEgg();
        co_return;
    }
    tween::LocalMoveY(Tr(eggAni), 7, 1.5f).SetEase(Ease::OutBack);
    NextStep(engine::Bound(this, [this] {
        AddADS();
        tween::LocalMoveX(Tr(milkAni), -1.5f, 1.5f).OnComplete(engine::Bound(this, [this] { StirMilk(); }));
    }), 0.3f);
}

// ---- stages 7 and 8: milk and the blender ------------------------------------------------------------

void GameViewController1::StirMilk() {
    Sfx("vocal/16");
    StartCoroutine(StirMilkPour());
}

// The milk machine's button opens the milk popup; once it closes the machine pours
// the milk into the bowl, holding its pouring pose, and leaves for the blender.
engine::Routine GameViewController1::StirMilkPour() {
    co_await engine::OnCallback([this](engine::Resume r) { SpriteClickMethod(Kid(Tr(milkAni), "On"), r, false); });
    co_await engine::OnCallback(
        [this](engine::Resume r) { OpenFillPopup("WaterRoundPopUp", "Container/FillImage", "Milk", r); });
    ShakeEffect(Tr(milkAni), 5);
    Sfx("sound/valve");
    co_await engine::OnCallback([this](engine::Resume r) { Skeletons::PlayAnimation(milkAni.get(), "2work", r); });
    milkAni->timeScale = 0;  // holds the pouring pose
    Loop("tool/add_water");
    PlayPs(Kid(Tr(milkAni), "Milk_P"));
    FadeTo(Kid(stir, "Box/Milk/MilkMask"), 1, 3.5f);
    co_await FadeTo(Kid(stir, "Box/Milk"), 1, 3.5f).Completed();
    Skeletons::PlayAnimation(milkAni.get(), "1standby", false);
    StopPs(Kid(Tr(milkAni), "Milk_P"));
    StopLoop("tool/add_water");
    PlayAwardVo(false);
    PlayRandomSmallParticle(Vector3());
    co_await engine::Seconds(0.9f);
    co_await tween::LocalMoveX(Tr(milkAni), -8, 1.5f).SetEase(Ease::OutBack).Completed();
    StirBlender();
}

void GameViewController1::StirBlender() { StartCoroutine(StirBlend()); }

// The blender comes down; holding its button stirs the batter, which shows more
// with the hold, and once stirred the blender leaves and Next leads to freezing.
engine::Routine GameViewController1::StirBlend() {
    co_await tween::LocalMoveY(Tr(blenderAni), -2.7f, 0.9f).SetEase(Ease::OutBack).Completed();
    Sfx("vocal/17");
    SetSprite(Kid(stir, "Box/Blender"), FruitPicture("Blender"));
    SetSprite(Kid(stir, "Box/Blender/BlenderMask"), FruitPicture("Mask"));
    PlayParticleByPath("Particles/StirSmall", Vector3());
    co_await engine::OnCallback([this](engine::Resume r) {
        AnimationPressMethod(
            Kid(Tr(blenderAni), "On"), blenderAni.get(), "2work", "1standby", 5, engine::Bound(this, [this] {
                const float held = Clamp01(pressTimer / 5);
                SetAlpha(Kid(stir, "Box/Blender"), held);
                SetAlpha(Kid(stir, "Box/Blender/BlenderMask"), held);
            }),
            r, "common/blender");
    });
    PlayAwardVo(false);
    PlayRandomBigParticle(Vector3());
    co_await tween::LocalMoveY(Tr(blenderAni), 7, 0.9f).SetEase(Ease::OutBack).Completed();
    NextStep(engine::Bound(this, [this] {
        Show(stir, false);
        IceStart();
    }), 0.3f);
}

}  // namespace Level1
