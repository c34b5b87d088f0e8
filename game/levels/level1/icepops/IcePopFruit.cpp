// Fruit pieces: three fruits are picked from the bottom bar, cut with the knife
// and placed on plates that ride away; then each plate comes back and its fruit
// goes into the matching mould, which the child slides away.
#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/io/Resources.h"
#include "game/levels/level1/icepops/IcePopShared.h"
#include "game/levels/level1/icepops/RubProgress.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/CollisionTriggerTool.h"

namespace Level1 {

using namespace icepop;

namespace {
game::CollisionTriggerTool* Knife(Transform* tools) {
    Transform* k = Child(tools, "KnifeTool");
    return k ? k->gameObject()->GetComponent<game::CollisionTriggerTool>() : nullptr;
}
Transform* FirstChild(Transform* t) { return t && t->childCount() > 0 ? t->GetChild(0) : nullptr; }
Transform* CutLine(Transform* cut, const char* piece) { return FirstChild(Child(cut, piece)); }

// Each cut takes this many knife hovers; the knife's hint works it up and down
// the line by this much either side of the middle.
constexpr int kHoversPerFruitCut = 40;
const Vector3 kSliceStroke{0, 0.5f, 0};

// The cut being made along `line` grows down it from its top end with each
// hover of the knife, so every stroke shows above the knife's edge; it is full
// length at the hover that parts the piece.
void GrowFruitCut(Transform* line, int hoversIntoCut) {
    Transform* cut = Child(line, "Cut");
    engine::SpriteRenderer* r = Renderer(cut);
    if (!r || !r->sprite()) return;
    Show(cut);
    const float f = std::min(1.0f, float(hoversIntoCut) / float(kHoversPerFruitCut));
    const float half = r->sprite()->bounds().extents.y;
    const Vector3 s = cut->localScale(), p = cut->localPosition();
    cut->localScale({s.x, f, s.z});
    cut->localPosition({p.x, half * (1 - f), p.z});
}

void SetChildrenSprite(Transform* group, engine::Sprite* s) {
    if (!group) return;
    for (int i = 0; i < group->childCount(); ++i) SetSprite(group->GetChild(i), s);
}

// The cut pieces fall below the whole fruit: the touch area that carries the cut
// fruit to its plate grows to take in every piece as it is drawn.
void FitTouchToPieces(Transform* cut) {
    auto* box = cut ? cut->gameObject()->GetComponent<engine::BoxCollider2D>() : nullptr;
    if (!box) return;
    const Vector3 scale = cut->lossyScale();
    if (std::fabs(scale.x) < 1e-4f || std::fabs(scale.y) < 1e-4f) return;
    using engine::Vector2;
    const Vector2 half = box->size() * 0.5f;
    Vector2 lo = box->offset() - half, hi = box->offset() + half;
    for (int i = 0; i < cut->childCount(); ++i) {
        auto* sr = cut->GetChild(i)->gameObject()->GetComponent<engine::SpriteRenderer>();
        if (!sr || !sr->sprite() || !sr->gameObject()->activeInHierarchy()) continue;
        const engine::Bounds b = sr->bounds();
        for (Vector3 corner : {b.min(), b.max()}) {
            const Vector3 local = cut->InverseTransformPoint(corner);
            lo = {std::min(lo.x, local.x), std::min(lo.y, local.y)};
            hi = {std::max(hi.x, local.x), std::max(hi.y, local.y)};
        }
    }
    box->offset((lo + hi) * 0.5f);
    box->size(hi - lo);
}

void OpenFruitBar(GameViewController* v, float up) {
    game::BaseGameUIController* ui = Ui("GameViewController.FruitStart");
    if (!ui || !ui->bottomSecondBar) return;
    ui->bottomSecondBar->position(TransformOf(v->bgTransportAni.get())->position() + Vector3(0, up, 0));
    ui->ShowBottomSecondBar(v->bi);
}
}  // namespace

void GameViewController::FruitStart() {
    bi = 1;
    Show(fruit.get());
    Show(table.get());
    Sfx("vocal/14");
    Sfx("common/track", 0.3f);
    ToolTopDownIn(TransformOf(bgTransportAni.get()), engine::Bound(this, [this] {
        OpenFruitBar(this, 0.6f);
        counterInt = 1;
    }), 0.1f, 2, false);
}

void GameViewController::OnChangeFruit(Transform* t) {
    if (!t) return;
    const int n = counterInt;
    BlockInput();
    counterHover = 0;
    fruitName = t->gameObject()->name();
    auto* tmpl = engine::Resources::Load<engine::GameObject>("CutFruit");
    if (!tmpl) {
        engine::Debug::LogError("Level1: the resource object \"CutFruit\" is missing");
        UnblockInput();
        return;
    }
    go = engine::Instantiate(tmpl, fruit.get());
    cutFruit = go->transform();
    if (game::BaseGameUIController* ui = Ui("GameViewController.OnChangeFruit")) ui->HideBottomSecondBar(false);
    for (int i = 1; i <= 3; ++i)
        SetSprite(Child(cutFruit.get(), std::to_string(i)), Cached("Make1/Atlas_Fruit/" + fruitName + "Cut" + std::to_string(i)));
    cutFruit->position(t->position());
    StartCoroutine(CutFruitIn(cutFruit.get()));
    SetEatIcepop(fruitName);
    fruitArray[n] = t->gameObject()->name();
}

// The cut fruit comes to the board; once it has settled the knife comes in and
// the first line to cut shows.
engine::Routine GameViewController::CutFruitIn(engine::Ref<Transform> cf) {
    tween::Jump(cf.get(), {0, 0, 0}, 0.9f, 1, 0.6f).SetEase(engine::Ease::OutBack);
    co_await tween::Scale(cf.get(), 0.9f, 0.6f).Completed();
    if (!cf) co_return;
    UnblockInput();
    co_await engine::OnCallback([&](engine::Resume r) { Shake(cf.get(), r, 0.15f, 1); });
    if (!cf) co_return;
    engine::Ref<game::CollisionTriggerTool> knife = Knife(tools.get());
    if (knife)
        if (auto* col = cf->gameObject()->GetComponent<engine::Collider2D>()) knife->AddCollider(col);
    co_await engine::OnCallback([&](engine::Resume r) { ToolJumpIn(TransformOf(knife.get()), r, 0.1f); });
    if (!cf) co_return;
    Show(CutLine(cf.get(), "1"));
    ShowKnifeHint("1", TransformOf(knife.get()));
    // The knife let go with the fruit still uncut: once it is back on its tile
    // the hint carries it onto the line being cut and slices there again.
    RubHandOnRelease(TransformOf(knife.get()), [this] { return !cutFruit || counterHover >= 2 * kHoversPerFruitCut; },
                     [this] {
                         if (game::CollisionTriggerTool* k = Knife(tools.get()))
                             ShowKnifeHint(counterHover < kHoversPerFruitCut ? "1" : "2", k->transform());
                     },
                     kToolBackHomeSeconds);
}

void GameViewController::SetEatIcepop(const std::string& name) {
    const int n = counterInt;
    if (popSicleList.size() < 2) popSicleList.resize(2);
    popSicleList[1] = std::to_string(std::atoi(numMix.c_str()) - 1);
    const char* code = name == "Banana" ? "0" : name == "Orange" ? "1" : name == "Strawberry" ? "2" : "3";
    Transform* pop = Child(sellEat.get(), "Ice" + std::to_string(n));
    if (!pop) return;
    if (pop->childCount() > 1) pop->GetChild(1)->gameObject()->name(code);
    SetSprite(pop, game::SpriteLoader::LoadSprite("EatDec/ice/ice_" + numMix));
}

// A finger sawing on a screen reports a hover for each frame it moves, a few
// pixels at a time; a mouse moved in a few big jumps, however many frames
// apart, reports far fewer for the same stroke. So a hover is worth the distance
// the knife's edge has travelled on the fruit since the last one (one per
// kKnifeTravelPerHover, at least one for any move, none for a knife held still),
// each counted on its own, so the same strokes cut the fruit whatever the
// pointer. The first hover of a carry onto the fruit counts one, however far the
// knife came; the count never jumps past a piece's fall.
namespace {
constexpr float kKnifeTravelPerHover = 0.06f;  // world units: a finger's travel in a frame of sawing
constexpr int kMostHoversPerReport = 8;
}  // namespace

void GameViewController::OnKnifeToolHover(game::CollisionTriggerTool* c) {
    int worth = 1;
    // The knife has stayed on the fruit since its last hover (any move off it
    // reports a hover-out, which clears this).
    const bool stayedOn = c && c->m_isStayInTarget && knifeHovered_;
    if (auto* drag = c ? c->gameObject()->GetComponent<game::CanvasDrag>() : nullptr; drag && drag->triggerPos) {
        const Vector3 edge = drag->triggerPos->position();
        if (stayedOn) {
            const float travel = std::hypot(edge.x - knifeLastEdge_.x, edge.y - knifeLastEdge_.y);
            worth = travel < 1e-4f ? 0 : std::clamp(int(travel / kKnifeTravelPerHover), 1, kMostHoversPerReport);
        }
        knifeLastEdge_ = edge;
    }
    knifeHovered_ = true;
    for (int k = 0; k < worth; ++k) {
        const int before = counterHover;
        CountKnifeHover(c);
        // A piece has just fallen, or the knife is done: the rest of the jump is spent.
        if (!cutFruit || before + 1 == kHoversPerFruitCut || before + 1 >= 2 * kHoversPerFruitCut) break;
    }
}

void GameViewController::CountKnifeHover(game::CollisionTriggerTool* c) {
    ++counterHover;
    HideMoveHand();
    if (!c || !cutFruit) return;
    // The piece beyond the cut line parts from the fruit stroke by stroke, and
    // the cut grows along its line: piece "1" until the 40th, then piece "3"
    // until the 80th, when "2" and "3" fall.
    if (counterHover < kHoversPerFruitCut) {
        LoosenPiece(Child(cutFruit.get(), "1"), kHoversPerFruitCut);
        GrowFruitCut(CutLine(cutFruit.get(), "1"), counterHover);
    } else if (counterHover > kHoversPerFruitCut && counterHover < 2 * kHoversPerFruitCut) {
        LoosenPiece(Child(cutFruit.get(), "3"), kHoversPerFruitCut);
        GrowFruitCut(CutLine(cutFruit.get(), "2"), counterHover - kHoversPerFruitCut);
    }
    if (counterHover == 40) {
        FruitAddRigidbody2D("1");
        Hide(CutLine(cutFruit.get(), "1"));
        Show(CutLine(cutFruit.get(), "2"));
        ShowKnifeHint("2", c->transform());
    } else if (counterHover == 80) {
        FruitAddRigidbody2D("2");
        FruitAddRigidbody2D("3");
        Hide(CutLine(cutFruit.get(), "2"));
        c->SetDragEnable(false);
        c->StopSounds();
        engine::Ref<game::CollisionTriggerTool> knife = c;
        ToolJumpAway(c->transform(), engine::Bound(this, [this, knife] {
            if (knife) {
                if (auto* d = knife->drager()) d->BackPosition();
                knife->SetDragEnable(true);
            }
            PutFruitToPlate();
            Show(plates.get());
        }), 0.3f);
    }
}

// The hint hand carries a knife like the tile's onto the cut line of `piece` and
// works it up and down along the line, the knife's edge on it.
void GameViewController::ShowKnifeHint(const char* piece, Transform* knife) {
    Transform* line = CutLine(cutFruit.get(), piece);
    if (line && knife) ShowToolHint(knife, knifeHint.get(), line->position(), kSliceStroke);
}

void GameViewController::FruitAddRigidbody2D(const std::string& name) {
    Transform* piece = Child(cutFruit.get(), name);
    if (!piece) return;
    piece->position(piece->position() + Vector3(engine::Random::Range(-0.5f, 0.5f), engine::Random::Range(-1.0f, -0.5f), -1));
    SetSprite(piece, game::SpriteLoader::LoadSprite("Make1/Boxes_" + fruitName));
    engine::Ref<Transform> rp = piece;
    tween::Scale(piece, 2, 0).OnComplete(engine::Bound(this, [this, rp] {
        if (rp) Shake(rp.get(), nullptr, 0.15f, 1);
    }));
    PlayDefaultParticleByPath(fruitName + "Jiang", piece->position());
}

void GameViewController::PutFruitToPlate() {
    const int n = counterInt;
    Transform* plate = Child(plates.get(), std::to_string(n));
    if (!plate) return;
    StartCoroutine(FruitToPlate(n, plate));
}

// Turn n's plate rides in; a touch on the cut fruit carries it onto the plate,
// which rides away; then the next fruit is chosen, or after the third the
// filling begins.
engine::Routine GameViewController::FruitToPlate(int n, engine::Ref<Transform> plate) {
    BgTransportStar(0.1f);
    SetChildrenSprite(FirstChild(plate.get()), game::SpriteLoader::LoadSprite("Make1/boxes_" + fruitName));
    co_await tween::LocalMoveX(plate.get(), 0, 0.9f).Completed();
    if (!plate || !cutFruit) co_return;
    BgTransportStop();
    // The hand sets out from a fallen slice, where the touch is taken, not
    // from the middle of the board the slices have fallen from.
    Transform* slice = Child(cutFruit.get(), std::to_string(n));
    ShowMoveHand(slice ? slice->position() : cutFruit->position(), TransformOf(bgTransportAni.get())->position(), 0.5f);
    FitTouchToPieces(cutFruit.get());
    co_await engine::OnCallback([&](engine::Resume r) { SpriteDownMethod(cutFruit.get(), r); });
    if (!plate || !cutFruit) co_return;
    HideMoveHand();
    tween::Scale(cutFruit.get(), 0.5f, 0.5f);
    co_await tween::Move(cutFruit.get(), plate->position(), 0.5f).Completed();
    if (!plate) co_return;
    if (go) {
        // The knife must not keep a target that is about to go.
        if (auto* knife = Knife(tools.get()))
            if (auto* col = go->GetComponent<engine::Collider2D>()) knife->RemoveTargetCollider(col);
        engine::Object::Destroy(go.get());
    }
    go = nullptr;
    cutFruit = nullptr;
    Transform* group = FirstChild(plate.get());
    group->gameObject()->name(fruitName);
    Show(group);
    // The row of three small plates under the board fills with each fruit
    // done, so the child sees how many are wanted and how many are left.
    Transform* done = Child(fruit.get(), "Count/" + std::to_string(n) + "/Fruit");
    SetSprite(done, game::SpriteLoader::LoadSprite("Make1/boxes_" + fruitName));
    Show(done);
    Shake(plate.get(), nullptr, 0.15f, 1);
    PlayAwardVo(false);
    BgTransportStar(0.1f);
    co_await tween::LocalMoveX(plate.get(), 5, 0.9f).SetEase(engine::Ease::InBack, 0.5f).SetDelay(0.5f).Completed();
    if (!plate) co_return;
    const Vector3 p = plate->localPosition();
    plate->localPosition({-5, p.y, p.z});
    BgTransportStop();
    if (n == 3) {
        counterInt = 1;
        NextStep(engine::Bound(this, [this] { PutFruitToBox(); }), 0.3f);
    } else {
        counterInt = n + 1;
        OpenFruitBar(this, 0.6f);
    }
}

void GameViewController::PutFruitToBox() {
    const int n = counterInt;
    Transform* mould = Child(moulds.get(), std::to_string(n));
    Transform* plate = Child(plates.get(), std::to_string(n));
    if (!mould || !plate) return;
    StartCoroutine(FruitToMould(n, mould, plate));
}

// Mould n rides in on the conveyor and plate n on the belt; a touch on the
// plate's fruit carries it into the mould, which the child then slides away.
engine::Routine GameViewController::FruitToMould(int n, engine::Ref<Transform> mould, engine::Ref<Transform> plate) {
    Show(moulds.get());
    Show(TransformOf(conveyorAni.get()));
    Transform* placed = FirstChild(plate.get());
    SetChildrenSprite(Child(mould.get(), "Fruit"), game::SpriteLoader::LoadSprite("Make1/boxes_" + placed->gameObject()->name()));
    ConveyorStar(0.1f);
    co_await tween::LocalMoveX(mould.get(), 0, 1.5f).Completed();
    if (!mould || !plate) co_return;
    ConveyorStop();
    BgTransportStar(0.1f);
    co_await tween::LocalMoveX(plate.get(), 0, 0.9f).Completed();
    if (!mould || !plate) co_return;
    BgTransportStop();
    if (n == 1) Sfx("vocal/14_1");
    ShowMoveHand(plate.get(), mould.get(), 0.5f);
    engine::Ref<Transform> fruitGroup = FirstChild(plate.get());
    co_await engine::OnCallback([&](engine::Resume r) { SpriteDownMethod(fruitGroup.get(), r); });
    if (!mould || !plate || !fruitGroup) co_return;
    HideMoveHand();
    co_await tween::Move(fruitGroup.get(), Child(mould.get(), "Fruit")->position(), 0.6f).Completed();
    if (!mould || !plate || !fruitGroup) co_return;
    Sfx("Vo/paper", 0.2f);
    tween::LocalMoveX(plate.get(), 5, 1);
    Hide(fruitGroup.get());
    // The fruit is used: its small plate in the row under the board empties too.
    Hide(Child(fruit.get(), "Count/" + std::to_string(n) + "/Fruit"));
    Transform* mf = Child(mould.get(), "Fruit");
    Show(mf);
    Shake(mf, nullptr, 0.15f, 1);
    if (n == 3) PlayAwardVo(false);
    PlayDefaultParticleByPath(fruitGroup->gameObject()->name(), mould->position());
    SlideBox(moulds.get(), engine::Bound(this, [this] { PutFruitToBox(); }), engine::Bound(this, [this] {
        AddADS();
        Hide(fruit.get());
        counterInt = 1;
        Sfx("vocal/15");
        StickStart();
    }));
}

}  // namespace Level1
