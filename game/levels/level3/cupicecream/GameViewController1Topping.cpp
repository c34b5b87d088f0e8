// The fruit topping: the child picks a topping from the fruit bar, and it is
// prepared according to its kind (cut with the knife, tapped three times, dug
// three times with the spoon, or eight chocolate pieces tapped) onto the first
// ice-cream layer; then the shovel stirring follows.
#include <algorithm>
#include <array>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Image.h"
#include "game/flow/BlockLayer.h"
#include "game/levels/level3/cupicecream/GameViewController1.h"
#include "game/levels/level3/cupicecream/GameViewController1Helpers.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/CollisionTriggerTool.h"
#include "game/tools/ToolIconButton.h"
#include "game/tools/TouchComponents.h"

namespace game::Level3 {

using namespace cup;

namespace {

// The three lists sort the toppings by how they are prepared, and DetermineFruit looks the picked
// name up in them. The match is exact, capitals included, because the same string is the name of
// the icon in the bar and the folder of the pictures. A name in none of them is handled as
// chocolate.
constexpr std::array<const char*, 3> kCut{"banana", "Kiwi_fruit", "orange"};
constexpr std::array<const char*, 4> kTap{"blueberries", "raspberry", "strawberry", "grapes"};
constexpr std::array<const char*, 4> kDig{"watermelon", "Hami_green", "Hami_yellow", "pitaya"};

// N is deduced, so the lists of three and of four names share this one search. The std::string on
// one side makes the comparison go by content and not by pointer.
template <std::size_t N>
bool In(const std::array<const char*, N>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

game::BaseTool* ToolOf(Transform* t) { return t ? t->gameObject()->GetComponent<game::BaseTool>() : nullptr; }

}  // namespace

// The picked name is both the folder and the start of the picture's name: with fruitName "banana"
// and the suffix "Cut2" the key is "Make3/banana/bananaCut2". fruitName must be set before a key
// is built, which SelectClickFunc does first.
std::string GameViewController1::ToppingKey(const std::string& suffix) const {
    return "Make3/" + fruitName + "/" + fruitName + suffix;
}

engine::Sprite* GameViewController1::Topping(const std::string& suffix) const {
    return game::SpriteLoader::LoadSprite(ToppingKey(suffix));
}

// ---- the choice ------------------------------------------------------------------------

void GameViewController1::FruitSelect() {
    // Entered directly, the stir stage (the choice's backdrop and the ice-cream
    // layers the topping lands on) would stay hidden.
    Show(stir.get());
    Show(fruitSelect.get());
    Sfx("UI/tray_in");
    if (!fruitBar) return;
    for (auto* icon : fruitBar->gameObject()->GetComponentsInChildren<game::ToolIconButton>(true)) {
        std::string name = icon->gameObject()->name();
        // Old listeners go first, so that coming back to this stage does not make one press pick
        // twice. The listener keeps its own copy of the icon's name, which becomes fruitName.
        icon->onClickEvent().RemoveAllListeners();
        icon->onClickEvent().AddListener(engine::Bound(this, [this, name] {
            SelectClickFunc(name);
        }));
    }
    // The scroll and the hand start only when the bar has come in. The hand shows an upward swipe
    // from y -2 to y 2, and a timer of 2 seconds takes it away whether or not a choice was made.
    ToolTopDownIn(fruitBar.get(), engine::Bound(this, [this] {
        Sfx("vocal/46");
        if (Transform* content = Need(fruitBar.get(), "Viewport/Content"))
            tween::LocalMoveY(content, -500, 0).OnComplete(engine::Bound(this, [this] {
                Sfx("UI/tray_in");
                Show(Need(fruitBar.get(), "Viewport/Content/Fruits"));
            }));
        ShowMoveHand(Vector3(0, -2, 0), Vector3(0, 2, 0), 0.5f);
        StartCoroutine(DelayCallBack(2, engine::Bound(this, [this] {
            HideMoveHand();
        })));
    }), 0.1f, 1, false);
}

// The name is stored before anything else, because the pictures and the later choice of the kind
// are both read from fruitName. The block layer goes up with the pick and comes down when the bar
// has left, and only then does the preparation begin.
void GameViewController1::SelectClickFunc(const std::string& Name) {
    fruitName = Name;
    Hide(Need(fruitSelect.get(), "Black"));
    game::BlockLayer::Show("BlockLayer2");
    Sfx("UI/tray_out");
    ToolDownTopAway(fruitBar.get(), engine::Bound(this, [this] {
        game::BlockLayer::Remove(0);
        DetermineFruit();
    }), 0.1f, false);
    // The pieces on the first layer get their drop picture ahead of being shown: the tapped and
    // dug kinds show them one by one, the cut kind all together, and the chocolate kind throws
    // them away.
    if (Transform* pieces = Need(iceCream1.get(), "Fruit"))
        for (int i = 0; i < pieces->childCount(); ++i) SetSprite(pieces->GetChild(i), Topping("Drop"));
}

// No name stands in two lists, so the order of the tests does not matter. The kinds differ in
// their play but meet again in EndSelect, which starts the stirring.
void GameViewController1::DetermineFruit() {
    if (In(kCut, fruitName)) CutFruit(fruitName);
    else if (In(kTap, fruitName)) ClickFruit(fruitName);
    else if (In(kDig, fruitName)) DigFruit(fruitName);
    else ChocolateClick();
}

// ---- the cut kind -------------------------------------------------------------------------

void GameViewController1::CutFruit(const std::string& Name) {
    (void)Name;
    // For "Kiwi_fruit" the child "Block/2" gets the picture "Make3/Kiwi_fruit/Kiwi_fruitCut2". The
    // slices are only dressed here; OnKnifeToolHover shows them once the knife has done its work.
    StartCoroutine(CuttingBoardIn());
    for (int k = 1; k <= 3; ++k)
        SetSprite(Need(cutFruit.get(), "Block/" + std::to_string(k)), Topping("Cut" + std::to_string(k)));
}

// Behind the wave the cutting board comes in; the whole fruit and then the knife
// ride in, and the hand carries the knife onto the fruit.
engine::Routine GameViewController1::CuttingBoardIn() {
    // OnCallback makes an awaitable step of a method that reports its end through a callback: r is
    // handed over as that callback, and the routine sleeps until it is called. The stages are
    // exchanged after the wait, so a callee that never called r would hold everything here.
    co_await engine::OnCallback([&](engine::Resume r) { StartCoroutine(Capture_wave(r, nullptr)); });
    Sfx("vocal/47");
    Show(cutFruit.get());
    Hide(stir.get());
    Frame(backGround.get(), 2);
    // Held as a Ref because the routine sleeps between the steps and the object may be gone when
    // it wakes; hence the second test of both before the hand is shown.
    engine::Ref<Transform> whole = Need(cutFruit.get(), "Block/Fruit");
    if (!whole) co_return;
    SetSprite(whole.get(), Topping(""));
    co_await engine::OnCallback([&](engine::Resume r) { ObsDomoveInAndWait(whole.get(), r, 0.2f, true); });
    engine::Ref<Transform> knife = Need(Tools(), "KnifeTool");
    if (!knife) co_return;
    co_await engine::OnCallback([&](engine::Resume r) { ToolJumpIn(knife.get(), r, 0.1f); });
    if (knife && whole) ShowMoveHand(knife.get(), whole.get(), 0.5f);
}

// The active blade child marks a running cut, so further contacts during it are ignored. The cut
// lasts a fixed 2 seconds with the drag switched off, and the slices appear when it is over.
void GameViewController1::OnKnifeToolHover(game::CollisionTriggerTool* c) {
    if (!c) return;
    Transform* blade = c->transform()->Find("Knife");
    if (blade && blade->gameObject()->activeSelf()) return;  // already cutting
    c->SetDragEnable(false);
    Show(blade);
    // Only the tool's own picture is switched off. Deactivating the whole object would hide the
    // blade as well, since the blade is its child.
    if (auto* img = c->gameObject()->GetComponent<engine::Image>()) img->enabled(false);
    Loop("sound/cut");
    HideMoveHand();
    engine::Ref<Transform> knife = c->transform();
    StartCoroutine(DelayCallBack(2, engine::Bound(this, [this, knife] {
        StopLoop("sound/cut");
        if (Transform* block = Need(cutFruit.get(), "Block")) {
            // The loop takes in the whole fruit too, a child of the block like the slices, and
            // shows it. The fruit must therefore be hidden after the loop and not before.
            for (int i = 0; i < block->childCount(); ++i) {
                Transform* piece = block->GetChild(i);
                Show(piece);
                auto* go = piece->gameObject();
                // Collider and body are added only where they are lacking, so a second cut of the
                // same block does not pile them up.
                if (!go->GetComponent<engine::CircleCollider2D>()) go->AddComponent<engine::CircleCollider2D>();
                if (!go->GetComponent<engine::Rigidbody2D>()) go->AddComponent<engine::Rigidbody2D>();
                Shake(piece, nullptr, 0.15f, 1);
            }
            Hide(block->Find("Fruit"));
        }
        PlayAwardVo(false);
        PlayRandomBigParticle(Vector3(0, 0, 0));
        if (!knife) return;
        ToolJumpAway(knife.get(), engine::Bound(this, [this] {
            // The ice cream comes back only after the knife has jumped away and NextStep has
            // called back. One cut yields the whole topping, so all the pieces are shown at once.
            NextStep(engine::Bound(this, [this] {
                Show(stir.get());
                Hide(cutFruit.get());
                Frame(backGround.get(), 1);
                if (Transform* pieces = Need(iceCream1.get(), "Fruit")) {
                    Show(pieces);
                    for (int i = 0; i < pieces->childCount(); ++i) Show(pieces->GetChild(i));
                }
                Shake(iceCream1.get(), nullptr, 0.15f, 1);
                EndSelect();
            }), 0.3f);
        }), 2);
    })));
}

// ---- the tap kind ---------------------------------------------------------------------------

void GameViewController1::ClickFruit(const std::string& Name) {
    (void)Name;
    Transform* stage = Need(make.get(), "ClickFruit");
    SetSprite(Need(stage, "Fruit"), Topping(""));
    Sfx("vocal/48");
    // The routine that listens for taps is started from the callback, so no tap is counted while
    // the fruit is still riding in.
    if (stage) ObsDomoveInAndWait(stage, engine::Bound(this, [this] { StartCoroutine(ClickFruitTouch()); }), 0.2f, true);
}

// One tap on the fruit: a piece drops off it onto the ice cream; after the third
// the fruit goes, otherwise the fruit waits for the next tap.
engine::Routine GameViewController1::ClickFruitTouch() {
    // clickCount names the piece of this round and is not reset here, so it must come in as 1. The
    // taps then show "Fruit/1", "Fruit/2" and "Fruit/3", and the round that finds 3 ends the
    // topping.
    engine::Ref<Transform> fruit = Need(make.get(), "ClickFruit/Fruit");
    if (!fruit) co_return;
    // The tap's action is the routine's own resume, so each round waits for one tap. The next
    // round arms the fruit again only after the dropped piece has landed and shaken.
    co_await engine::OnCallback([&](engine::Resume r) { TapMethod(fruit.get(), r, false); });
    if (!fruit) co_return;
    Transform* templ = Need(fruit.get(), "1");
    if (!templ) co_return;
    engine::GameObject* drop = engine::Instantiate(templ->gameObject(), fruit.get(), false);
    SetSprite(drop->transform(), Topping("Drop"));
    drop->SetActive(true);
    // The fade has no length but a delay of 0.6, so the piece is seen for 0.6 seconds and then
    // vanishes at once. Without a renderer the plain wait keeps the same timing.
    if (auto* r = RendererOf(drop->transform())) co_await engine::tween::Fade(r, 0, 0).SetDelay(0.6f).Completed();
    else co_await engine::Seconds(0.6f);
    Transform* piece = Need(iceCream1.get(), "Fruit/" + std::to_string(clickCount));
    if (!piece) co_return;
    Show(piece);
    co_await engine::OnCallback([&](engine::Resume r) { Shake(piece, r, 0.15f, 1); });
    if (clickCount == 3) {
        PlayRandomSmallParticle(Vector3(0, 0, 0));
        co_await engine::OnCallback([&](engine::Resume r) { ObMoveAway(make->Find("ClickFruit"), 0.2f, r); });
        EndSelect();
        co_return;
    }
    // Raised before the restart, because the new round reads the count to find its piece.
    clickCount++;
    StartCoroutine(ClickFruitTouch());
}

// ---- the dig kind -----------------------------------------------------------------------------

void GameViewController1::DigFruit(const std::string& Name) {
    (void)Name;
    Transform* stage = Need(make.get(), "DigFruit");
    SetSprite(Need(stage, "Fruit"), Topping(""));
    engine::Ref<Transform> rstage = stage;
    if (!stage) return;
    // The spoon is brought only after the fruit has come in, and the hand only after the spoon
    // has, so the hint starts from the spoon's final place.
    ObsDomoveInAndWait(stage, engine::Bound(this, [this, rstage] {
        engine::Ref<Transform> spoon = Need(Tools(), "SpoonTool");
        if (!spoon) return;
        ToolJumpIn(spoon.get(), engine::Bound(this, [this, spoon, rstage] {
            if (spoon && rstage) ShowMoveHand(spoon.get(), rstage.get(), 0.5f);
        }), 0.1f);
    }), 0.2f, true);
}

// Takes one contact as one scoop. The count picks both the hole and the piece: with clickCount 2
// the spoon digs at "DigFruit/Fruit/2" and fills "Fruit/2" on the first layer. As with the tapped
// kind, the count has to start at 1.
void GameViewController1::OnSpoonToolHover(game::CollisionTriggerTool* c) {
    if (!c || scooping_) return;
    scooping_ = true;  // the spoon is busy until it is back for the next scoop
    HideMoveHand();
    c->SetDragEnable(false);
    engine::Ref<Transform> spoon = c->transform();
    Transform* spoonful = Need(spoon.get(), "1");
    SetSprite(spoonful, Topping("Drop"));
    const std::string n = std::to_string(clickCount);
    engine::Ref<Transform> dug = Need(make.get(), "DigFruit/Fruit/" + n);
    engine::Ref<Transform> target = Need(iceCream1.get(), "Fruit/" + n);
    if (!dug || !target) return;
    StartCoroutine(ScoopTopping(spoon, dug, target));
}

// The spoon digs a spoonful out of the fruit, carries it onto the ice cream and,
// after the third, goes away with the fruit; otherwise it is back for the next.
engine::Routine GameViewController1::ScoopTopping(engine::Ref<Transform> spoon, engine::Ref<Transform> dug,
                                                  engine::Ref<Transform> target) {
    // The spoon stops 0.6 above the spot and then turns to angle 0, half a second each, so the
    // digging shows a second after the start. The Refs are tested again after the waits, as an
    // object may have been destroyed meanwhile.
    co_await tween::Move(spoon.get(), dug->position() + Vector3(0, 0.6f, 0), 0.5f).Completed();
    if (!spoon) co_return;
    co_await tween::RotateZ(spoon.get(), 0, 0.5f).SetEase(Ease::OutQuad).Completed();
    if (!spoon || !dug || !target) co_return;
    Sfx("sound/scoop");
    // The filled spoon and the hole appear in the same moment, so the spoonful seems to come out
    // of the fruit. At the landing it is exchanged for the piece in the same way.
    Show(spoon->Find("1"));
    SetSprite(dug.get(), Topping("Dig"));
    Show(dug.get());
    co_await tween::Jump(spoon.get(), target->position(), 0.3f, 1, 0.6f).Completed();
    if (!spoon || !target) co_return;
    Hide(spoon->Find("1"));
    Show(target.get());
    co_await engine::OnCallback([&](engine::Resume r) { Shake(target.get(), r, 0.15f, 1); });
    if (!spoon) co_return;
    PlayRandomSmallParticle(Vector3(0, 0, 0));
    // After the third scoop scooping_ stays set, so a contact of the leaving spoon starts nothing.
    if (clickCount == 3) {
        co_await engine::OnCallback([&](engine::Resume r) { ObMoveAway(make->Find("DigFruit"), 0.2f, r); });
        if (!spoon) co_return;
        co_await engine::OnCallback([&](engine::Resume r) { ToolJumpAway(spoon.get(), r, 0.3f); });
        EndSelect();
        co_return;
    }
    // The count is raised first and the busy flag cleared last, so the next accepted contact reads
    // the new count and finds the spoon already released.
    clickCount++;
    if (auto* drag = spoon->gameObject()->GetComponent<game::CanvasDrag>()) drag->BackPosition();
    if (game::BaseTool* tool = ToolOf(spoon.get())) tool->SetDragEnable(true);
    scooping_ = false;
}

// ---- the chocolate kind --------------------------------------------------------------------------

void GameViewController1::ChocolateClick() {
    Sfx("vocal/48");
    Transform* group = chocolateClick ? chocolateClick->Find(fruitName) : nullptr;
    if (!group) {
        // A topping with neither a kind nor a chocolate group: an error of the scene.
        // The topping is skipped so that the recipe goes on to the stirring.
        engine::Debug::LogError(std::string(kClass) + ": no chocolate group \"" + fruitName +
                                "\" under \"ChocolateClick\"");
        EndSelect();
        return;
    }
    Show(group);
    ObsDomoveInAndWait(chocolateClick.get(), engine::Bound(this, [this] {
        ShowClickHand(chocolateClick.get());
    }), 0.2f, true);
    for (int i = 0; i < group->childCount(); ++i) {
        engine::Ref<Transform> piece = group->GetChild(i);
        if (auto* touch = piece->gameObject()->GetComponent<game::SpriteTouch>()) {
            touch->onClick().RemoveAllListeners();
            touch->onClick().AddListener(engine::Bound(this, [this, piece] {
                if (piece) ChocolateTouch(piece.get());
            }));
        }
    }
}

// With clickCount starting at 1, the first seven taps raise it to 8 and return; the eighth finds 8
// and finishes the topping.
void GameViewController1::ChocolateTouch(Transform* tran) {
    if (!tran) return;
    HideClickHand();
    // A tapped piece stops listening, so it cannot be counted twice. The dynamic body then lets it
    // fall.
    if (auto* touch = tran->gameObject()->GetComponent<game::SpriteTouch>()) touch->enabled(false);
    if (auto* rb = tran->gameObject()->GetComponent<engine::Rigidbody2D>())
        rb->bodyType(engine::RigidbodyType2D::Dynamic);
    Sfx("sound/tap");
    // As a child of the first layer the piece is found by the loop below that brings the pieces to
    // rest.
    tran->SetParent(iceCream1.get(), true);
    if (clickCount != 8) {
        clickCount++;
        return;
    }
    if (Transform* pieces = iceCream1->Find("Fruit")) engine::Object::Destroy(pieces->gameObject());
    PlayRandomSmallParticle(Vector3(0, 0, 0));
    // The pieces get 2 seconds to fall and settle. Kinematic bodies no longer obey gravity, and
    // the pieces' colliders go off before EndSelect switches on the layer's own.
    StartCoroutine(DelayCallBack(2, engine::Bound(this, [this] {
        if (!iceCream1) return;
        Transform* layer = iceCream1.get();
        for (int i = 0; i < layer->childCount(); ++i) {
            auto* go = layer->GetChild(i)->gameObject();
            if (auto* rb = go->GetComponent<engine::Rigidbody2D>()) rb->bodyType(engine::RigidbodyType2D::Kinematic);
            if (auto* col = go->GetComponent<engine::Collider2D>()) col->enabled(false);
        }
        Hide(chocolateClick.get());
        EndSelect();
    })));
}

// ---- the end of every kind --------------------------------------------------------------------------

void GameViewController1::EndSelect() {
    // The upper layers are dressed by fruitName and numMix, and the first layer's collider is on,
    // before StirIceCream1 is called; keep that call last.
    SetSprite(Need(iceCream2.get(), "Fruit"), Topping("Chip"));
    SetSprite(iceCream2.get(), Cached("Make3/Atlas_IceCream/2_" + numMix));
    SetSprite(iceCream3.get(), Cached("Make3/Atlas_IceCream/3_" + numMix));
    SetCollider(iceCream1.get(), true);
    StirIceCream1();
}

}  // namespace game::Level3
