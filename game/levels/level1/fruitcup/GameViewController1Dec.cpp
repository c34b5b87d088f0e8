// The cup's decoration bars (sprinkles, sugar, lid, wrapper, stickers), the
// packing of three copies of the cup, and the cup's eat-scene set-up.
#include <cstdlib>

#include "engine/core/Random.h"
#include "engine/render/Sprite.h"
#include "game/flow/BasePageManager.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/levels/level1/GameUIController.h"
#include "game/levels/level1/LevelPageManager.h"
#include <vector>

#include "game/levels/level1/fruitcup/GameViewController1.h"
#include "game/levels/level1/fruitcup/GameViewController1Helpers.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/tools/SpriteCollisionTriggerTool.h"
#include "game/tools/SpriteDrag.h"
#include "game/tools/SpriteDragHoverListener.h"
#include "game/tools/Sprinkles.h"

namespace Level1 {

using namespace game;
using namespace cup;

namespace {

// A fixed sticker's drawing order: over the cup's wrapper and logo, under its lid.
constexpr int kStuckStickerOrder = 10;

// The level's UI controller (bottom bars, "ADBG").
BaseGameUIController* Ui() {
    LevelPageManager* page = LevelPageManager::Instance();
    return page ? page->uiController.get() : nullptr;
}

// The number after the "_" of an icon name ("lid_2" -> 2); -1 without one.
int IconNumber(const Transform* icon, std::string* digits = nullptr) {
    const std::string& name = icon->gameObject()->name();
    const auto us = name.find('_');
    if (us == std::string::npos) return -1;
    const std::string tail = name.substr(us + 1);
    if (digits) *digits = tail;
    char* end = nullptr;
    const long n = std::strtol(tail.c_str(), &end, 10);
    return end && *end == '\0' && !tail.empty() ? static_cast<int>(n) : -1;
}

engine::Sprite* Cached(const std::string& group, const std::string& icon) {
    const std::string key = "Dec1/" + group + "/1/Atlas1_" + group + "/" + icon;
    auto& table = BasePageManager::cachedSprite();
    auto it = table.find(key);
    if (it == table.end() || !it->second) {
        engine::Debug::LogWarning("No cached decoration sprite " + key);
        return nullptr;
    }
    return it->second.get();
}

void DestroyChildren(Transform* t) {
    if (!t) return;
    for (int i = 0; i < t->childCount(); ++i) engine::Object::Destroy(t->GetChild(i)->gameObject());
}

// The sticker template's drag zone is authored per scene; a copy takes the stage's.
struct DragZoneAccess : SpriteDragTool {
    static void Set(SpriteDragTool* tool, engine::Collider2D* zone) { tool->*(&DragZoneAccess::dragZone) = zone; }
};

}  // namespace

void GameViewController1::ShowBar() {
    if (BaseGameUIController* ui = Ui()) ui->ShowBottomSecondBar(bi);
}

// ---- entry ------------------------------------------------------------------------------------

void GameViewController1::DecStart() {
    if (BaseGameUIController* ui = Ui())
        if (ui->bottomSecondBar && ui->bottomSecondBar->parent()) Show(ui->bottomSecondBar->parent());
    Show(dec);
    Show(Tr(conveyorAni));
    SetSprite(Kid(cup, "IceCream"), FruitPicture("Ice"));
    SetSprite(Kid(dec, "Cup/Logo"), FruitPicture("Logo"));
    ConveyorStar(0.1f);
    tween::LocalMoveX(cup.get(), 0, 2).OnComplete(engine::Bound(this, [this] {
        ConveyorStop();
        Sfx("vocal/21");
        ShowBar();
    }));
}

// ---- the five bars ----------------------------------------------------------------------------

// A machine comes to the cup: input waits, the bar goes, and the machine shows the
// chosen icon on its front.
void GameViewController1::MachineStart(Transform* icon, engine::SkeletonComponent* machine, const char* slot) {
    BlockLayer::Show("BlockLayer2");
    if (BaseGameUIController* ui = Ui()) ui->HideBottomSecondBar(false);
    Slot(machine, slot, IconNumber(icon) - 1);
    Sfx("sound/machine_arm");
}

// The start every bar handler shares: Next and Before go and the chosen icon
// dims. The icon's number (0: the none icon).
int GameViewController1::ChooseOnBar(Transform* icon) {
    ClearNextBtn();
    ClearBerforeBtn();
    CloseParentImage();
    return IconNumber(icon);
}

// The bar's buttons: Next always, Before on every bar but the first.
void GameViewController1::OfferBarButtons(bool before) {
    if (before) ShowBeforeBtn(engine::Bound(this, [this] { BefBtnFun(); }));
    ShowNextBtn(engine::Bound(this, [this] { NexBtnFun(); }));
}

// A machine has left the cup: its bar comes back with the buttons, and input is free.
void GameViewController1::MachineGone(bool before) {
    BlockLayer::Remove(0);
    OfferBarButtons(before);
    ShowBar();
}

// Sprinkles and sugar: the machine comes in to local x `inX`, stands still while
// `count` pieces fall into `parent`, and leaves. The first bar (sprinkles) offers
// only Next and praises once its pieces are down; the sugar bar offers Before as
// well and praises once its machine is out.
void GameViewController1::PourOnCup(Transform* icon, engine::SkeletonComponent* machine, const char* slot, float inX,
                                    int count, const std::string& pieces, bool randomSuffix, Transform* parent,
                                    bool firstBar) {
    MachineStart(icon, machine, slot);
    StartCoroutine(PourPieces(machine, inX, count, pieces, randomSuffix, parent, firstBar));
}

engine::Routine GameViewController1::PourPieces(engine::Ref<engine::SkeletonComponent> machine, float inX, int count,
                                                std::string pieces, bool randomSuffix, engine::Ref<Transform> parent,
                                                bool firstBar) {
    Transform* m = Tr(machine);
    co_await tween::LocalMoveX(m, inX, 0.9f).Completed();
    if (!machine) co_return;
    co_await engine::OnCallback([&](engine::Resume r) { Skeletons::PlayAnimation(machine.get(), "2work", r); });
    if (machine) machine->timeScale = 0;  // stands still while the pieces fall
    co_await engine::OnCallback(
        [&](engine::Resume r) { StartCoroutine(CreateSprinkle(count, pieces, randomSuffix, parent, r)); });
    Sfx("sound/machine_arm");
    if (firstBar) PlayAwardVo2Count();
    co_await tween::LocalMoveX(m, -6, 0.9f).Completed();
    if (machine) machine->timeScale = 1;
    MachineGone(!firstBar);
    if (!firstBar) PlayAwardVo2Count();
}

void GameViewController1::OnChangesprinkle(Transform* t) {
    if (!t) return;
    const int n = ChooseOnBar(t);
    if (n == 0) {
        OfferBarButtons(false);
        DestroyChildren(sParent.get());
        return;
    }
    PourOnCup(t, candyAni.get(), "icon_sprinkle_1", 0, 10, "Dec1/sprinkle/1/sprinkle" + std::to_string(n) + "_", true,
              sParent.get(), true);
}

void GameViewController1::OnChangesugar(Transform* t) {
    if (!t) return;
    const int n = ChooseOnBar(t);
    if (n == 0) {
        OfferBarButtons(true);
        DestroyChildren(sugarParent.get());
        return;
    }
    PourOnCup(t, sugarAni.get(), "icon_sugar_1", -0.2f, 6, "Dec1/sugar/1/sugar_" + std::to_string(n), false,
              sugarParent.get(), false);
}

// The lid and the wrapper: the machine stamps the icon's decoration sprite onto `target`.
void GameViewController1::StampOnCup(Transform* icon, const std::string& group, Transform* target) {
    engine::SkeletonComponent* machine = group == "lid" ? lidAni.get() : boxAni.get();
    MachineStart(icon, machine, group == "lid" ? "icon_lid_1" : "icon_box_1");
    StartCoroutine(Stamp(machine, group, icon->gameObject()->name(), target));
}

engine::Routine GameViewController1::Stamp(engine::Ref<engine::SkeletonComponent> machine, std::string group,
                                           std::string iconName, engine::Ref<Transform> target) {
    Transform* m = Tr(machine);
    co_await tween::LocalMoveY(m, group == "lid" ? -0.5f : -7.0f, 0.9f).Completed();
    if (machine) Skeletons::PlayAnimation(machine.get(), "2work", false);
    co_await engine::Seconds(0.8f);
    Sfx("sound/machine_lid");
    PlayAwardVo2Count();
    PlayRandomSmallParticle(Vector3());
    if (cup) Shake(cup.get(), nullptr, 0.15f, 1);
    if (aPiece && aPiece->parent()) Shake(aPiece->parent(), nullptr, 0.15f, 1);
    if (target)
        if (auto* sr = RendererOf(target.get())) sr->sprite(Cached(group, iconName));
    Sfx("sound/machine_arm");
    co_await tween::LocalMoveY(m, group == "lid" ? 5.0f : 1.0f, 0.9f).Completed();
    MachineGone(true);
}

void GameViewController1::OnChangelid(Transform* t) {
    if (!t) return;
    if (ChooseOnBar(t) == 0) {
        OfferBarButtons(true);
        if (auto* sr = RendererOf(lid.get())) sr->sprite(nullptr);
        engine::Debug::Log("Lid");
        return;
    }
    StampOnCup(t, "lid", lid.get());
}

void GameViewController1::OnChangebox(Transform* t) {
    if (!t) return;
    if (ChooseOnBar(t) == 0) {
        OfferBarButtons(true);
        SetSprite(cupMask.get(), "Make1/Cup1");
        return;
    }
    StampOnCup(t, "box", cupMask.get());
}

void GameViewController1::OnChangestickers(Transform* t) {
    if (!t) return;
    if (ChooseOnBar(t) == 0) {
        OfferBarButtons(true);
        DestroyChildren(stickersPos.get());
        return;
    }
    MachineStart(t, stickersAni.get(), "stickers_1");
    StartCoroutine(StickOn(t));
}

// The stickers machine comes down, sticks the chosen sticker on the cup and goes up.
engine::Routine GameViewController1::StickOn(engine::Ref<Transform> icon) {
    Transform* m = Tr(stickersAni);
    co_await tween::LocalMoveY(m, -7, 0.8f).Completed();
    Skeletons::PlayAnimation(stickersAni.get(), "2work", false);
    Sfx("sound/machine_sticker", 0.5f);
    co_await engine::Seconds(0.8f);
    PlayAwardVo2Count();
    PlayRandomSmallParticle(Vector3());
    if (icon) OnChangeMore(icon.get(), "stickers", stickersPos.get(), decTemplate.get(), dec.get());
    Sfx("sound/machine_arm");
    co_await tween::LocalMoveY(m, 1, 0.8f).Completed();
    MachineGone(true);
}

engine::Routine GameViewController1::CreateSprinkle(int createCount, std::string sprinkleName, bool isBandom,
                                                    engine::Ref<Transform> Parent, Action action) {
    if (aPiece && aPiece->parent()) PlayPs(Kid(aPiece->parent(), "Sprinkle_P1"));
    PlayRandomMagic();
    for (int i = 0; i < createCount; ++i) {
        if (!Parent || !aPiece) co_return;
        engine::GameObject* copy =
            engine::Instantiate(aPiece->gameObject(), Parent->position(), engine::Quaternion::identity(), Parent.get());
        std::string path = sprinkleName;
        if (isBandom) path += std::to_string(engine::Random::Range(1, 4));
        SetSprite(copy->transform(), path);
        Vector3 p = copy->transform()->position();
        copy->transform()->position(Vector3(p.x + engine::Random::Range(-0.5f, 0.5f), p.y, p.z));
        if (auto* fall = copy->GetComponent<speed>()) fall->sudu = engine::Random::Range(1.0f, 2.0f);
        co_await engine::Seconds(0.1f);
    }
    if (action) action();
}

void GameViewController1::OnChangeMore(Transform* t, const std::string& strName, Transform* targetTrans,
                                       engine::GameObject* templateObject, Transform* TargetCollider) {
    ClearNextBtn();
    ClearBerforeBtn();
    if (!t || !targetTrans || !templateObject) return;
    if (targetTrans->childCount() >= 10) return;  // a cup holds at most 10 stickers
    engine::GameObject* copy =
        engine::Instantiate(templateObject, t->position(), engine::Quaternion::identity(), targetTrans);
    if (auto* sr = RendererOf(copy->transform())) sr->sprite(Cached(strName, t->gameObject()->name()));
    if (auto* tool = copy->GetComponent<SpriteDragTool>())
        DragZoneAccess::Set(tool, TargetCollider ? TargetCollider->gameObject()->GetComponent<engine::BoxCollider2D>()
                                                 : nullptr);
    copy->transform()->localScale(Vector3(1, 1, 1));
    const engine::Vector2 r = engine::Random::insideUnitCircle() * 0.5f;
    const Vector3 to = targetTrans->position() + Vector3(0, -0.5f, 0) + Vector3(r.x, r.y, 0);
    engine::Ref<Transform> rc = copy->transform();
    tween::Move(copy->transform(), to, 0).OnComplete(engine::Bound(this, [this, rc] {
        if (!rc || !tool_small) return;
        tool_small->transform()->position(rc->position());
        Sfx("vocal/magic_1");
        tool_small->Play();
        Shake(rc.get(), engine::Bound(this, [this] {
            if (tool_small) tool_small->Stop();
        }), 0.15f, 0.6f);
    }));
}

void GameViewController1::NexBtnFun() {
    ClearNextBtn();
    ClearBerforeBtn();
    ++bi;
    static const char* kVoices[] = {"vocal/21", "vocal/22", "vocal/23", "vocal/24"};
    if (bi >= 0 && bi < 4) Sfx(kVoices[bi]);
    if (bi != 5) {
        ShowBar();
        return;
    }
    StartCoroutine(Capture_wave(engine::Bound(this, [this] {
        CompleteDec();
        if (BaseGameUIController* ui = Ui()) Show(ui->transform()->Find("ADBG"));
        Sfx("vocal/25");
    })));
    if (BaseGameUIController* ui = Ui()) ui->HideBottomSecondBar(false);
}

void GameViewController1::BefBtnFun() {
    ClearNextBtn();
    ClearBerforeBtn();
    if (bi > 0) --bi;
    ShowBar();
}

// ---- packing -----------------------------------------------------------------------------------

void GameViewController1::CompleteDec() {
    // Started at this step the stage shows the cup as the scene holds it: without this a child would face an
    // empty stage with a hand pointing at cups it cannot see.
    Show(dec);
    tween::LocalMoveY(make.get(), 2, 0);
    tween::LocalMoveY(dec.get(), 2, 0);
    if (aPiece && aPiece->parent() && cup) aPiece->parent()->SetParent(cup.get());
    if (stickersPos) {
        for (int i = 0; i < stickersPos->childCount(); ++i) {
            Transform* s = stickersPos->GetChild(i);
            SetCollider(s, false);
            if (auto* drag = s->gameObject()->GetComponent<SpriteDrag>()) drag->enabled(false);
            // Stuck on now, a sticker lies on the wrapper under the lid: the sticker template is drawn over
            // everything while it is dragged, which would put it over the package's front board too.
            if (auto* sr = RendererOf(s)) sr->sortingOrder(kStuckStickerOrder);
        }
    }
    if (!cup || !dec) return;
    for (int i = 1; i <= 3; ++i) {
        engine::GameObject* copy = engine::Instantiate(cup->gameObject(), dec.get());
        copy->name(std::to_string(i));
        copy->transform()->position(Vector3(-5, -0.5f, -0.5f));
        auto* box = copy->AddComponent<engine::BoxCollider2D>();
        if (auto* sr = RendererOf(copy->transform()))
            if (sr->sprite()) box->size(engine::Vector2(sr->sprite()->bounds().size().x, sr->sprite()->bounds().size().y));
        box->enabled(false);
        if (auto* l = copy->GetComponent<SpriteDragHoverListener>()) {
            l->callBack.OnHoverEnterEvent.AddListener(engine::Bound(
                this, [this](engine::GameObject* g1, engine::GameObject* g2) { OnCupHover(g1, g2); }));
        }
        if (auto* drag = copy->GetComponent<SpriteDrag>())
            CarryCupToPackage(drag, package.get(),
                              [this](engine::GameObject* c) { OnCupHover(c, package->gameObject()); });
        SetCollider(Kid(copy->transform(), "ShowSprinkle/Sparent"), false);
        SetCollider(Kid(copy->transform(), "ShowSprinkle/SugarParent"), false);
    }
    Show(cup.get(), false);
    FruitCount = 1;
    ToolJumpIn(package.get(), engine::Bound(this, [this] { CupDropStart(); }), 1.6f);
}

void GameViewController1::CupDropStart() {
    ConveyorStar(0.1f);
    Transform* copy = Kid(dec, std::to_string(FruitCount));
    if (!copy) return;
    engine::Ref<Transform> rc = copy;
    tween::LocalMoveX(copy, 0, 2).OnComplete(engine::Bound(this, [this, rc] {
        ConveyorStop();
        if (!rc) return;
        // The hand carries the cup to the very place in the box it is put.
        if (package) {
            Transform* place = Kid(package, rc->gameObject()->name() + "Pos");
            ShowMoveHand(rc.get(), place ? place : package.get(), 0.5f);
        }
        if (auto* box = rc->gameObject()->GetComponent<engine::BoxCollider2D>()) box->enabled(true);
    }));
}

void GameViewController1::OnCupHover(engine::GameObject* g1, engine::GameObject* g2) {
    if (!g1 || !g2 || !package) return;
    HideMoveHand();
    if (auto* drag = g1->GetComponent<SpriteDrag>()) drag->enabled(false);
    if (auto* box = g1->GetComponent<engine::BoxCollider2D>()) box->enabled(false);
    StartCoroutine(PackCup(g1->transform(), g2));
}

// The cup shrinks into its place in the box; the next cup comes, or after the
// third the box closes, shakes, and Next sends it to the truck.
engine::Routine GameViewController1::PackCup(engine::Ref<Transform> cupCopy, engine::Ref<engine::GameObject> box) {
    tween::Scale(cupCopy.get(), 0.6f, 0.5f);
    Sfx("sound/basket", 0.3f);
    Transform* place = Kid(package, cupCopy->gameObject()->name() + "Pos");
    const Vector3 to = place ? place->position() : package->position();
    co_await tween::Move(cupCopy.get(), to, 0.5f).Completed();
    engine::Debug::Log(std::to_string(FruitCount));
    PlayAwardVo2Count();
    if (box) PlayRandomPosSmallParticle(box->transform()->position());
    if (FruitCount != 3) {
        ++FruitCount;
        CupDropStart();
        co_return;
    }
    if (!box) co_return;
    for (const char* n : {"1", "2", "3"}) Show(Kid(dec, n), false);
    Transform* pack = box->transform();
    Show(Kid(pack, "PackageClose"));
    if (auto* sr = RendererOf(Kid(pack, "PackageMask"))) sr->enabled(false);
    if (auto* sr = RendererOf(pack)) sr->enabled(false);
    co_await engine::OnCallback([pack, this](engine::Resume r) { Shake(pack, r, 0.15f, 1); });
    BoxShowBlack();
    NextStep(engine::Bound(this, [this] {
        tween::LocalMoveY(dec.get(), 0, 0);
        Show(dec.get(), false);
        Show(Tr(conveyorAni), false);
        TransPortStart();
    }), 0.3f);
}

// ---- eat scene ---------------------------------------------------------------------------------

namespace {
constexpr int kBitePhotoLayer = 8;  // the layer the eat scene's photo is taken of

// The cup's pictures that are eaten: the cup itself with all it holds and has
// stuck on, not the lid, which is opened and jumps away before the photo.
std::vector<engine::SpriteRenderer*> EatenPictures(Transform* cup) {
    std::vector<engine::SpriteRenderer*> eaten;
    Transform* lid = cup ? cup->Find("Lid") : nullptr;
    if (cup)
        for (auto* sr : cup->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(false))
            if (!lid || !sr->transform()->IsChildOf(lid)) eaten.push_back(sr);
    return eaten;
}
}  // namespace

void GameViewController1::SubclassEat() {
    if (dec) dec->localScale(Vector3(2, 2, 2));
    if (cup) cup->localPosition(Vector3(0, -0.3f, 0));
    if (backGround)
        if (auto* frames = backGround->gameObject()->GetComponent<DisplaySpriteFrames>()) frames->displayIndex = 3;
    // The whole cup is the food: its own picture goes into the bite picture with
    // the filling, so that a bite anywhere on the drawn cup takes it away and the
    // last bite leaves nothing of it standing.
    for (auto* sr : EatenPictures(cup.get())) sr->gameObject()->layer(kBitePhotoLayer);
    StartCoroutine(HideCupUnderBitePicture());
}

engine::Routine GameViewController1::HideCupUnderBitePicture() {
    co_await engine::Until([this] { return !eatPic || eatPic->activeInHierarchy(); });
    for (auto* sr : EatenPictures(cup.get())) sr->enabled(false);
}

}  // namespace Level1
