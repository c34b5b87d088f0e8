// Fruit choice, picking from the tree and the fruit car of the cup recipe.
#include <cctype>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Image.h"
#include "game/flow/BlockLayer.h"
#include "game/levels/level1/GameUIController.h"
#include "game/levels/level1/LevelPageManager.h"
#include "game/levels/level1/fruitcup/GameViewController1.h"
#include "game/levels/level1/fruitcup/GameViewController1Helpers.h"
#include "game/tools/SpriteDragHoverListener.h"
#include "game/tools/TouchComponents.h"

namespace Level1 {

using namespace game;
using namespace cup;

namespace {

// A fruit of a tree: a sprite whose name is not "bg" and holds only ASCII letters and digits.
bool IsFruitName(const std::string& name) {
    // The name "bg" and the empty name are turned down first; "Orange2" would pass, while "slot_1"
    // fails on its underscore. The loop variable is unsigned because std::isalnum is undefined for
    // negative char values.
    if (name.empty() || name == "bg") return false;
    for (unsigned char ch : name)
        if (ch > 127 || !std::isalnum(ch)) return false;
    return true;
}

// Switches how physics treats a fruit: Kinematic while it hangs or is moved by a tween, Dynamic
// when it should fall. An object without a Rigidbody2D is left as it is.
void SetBody(Transform* t, engine::RigidbodyType2D type) {
    if (auto* rb = t->gameObject()->GetComponent<engine::Rigidbody2D>()) rb->bodyType(type);
}

SpriteTouch* Touch(Transform* t) { return t ? t->gameObject()->GetComponent<SpriteTouch>() : nullptr; }

// Gives null when the page or its UI controller is not there, so callers pass the result on
// without checking the steps between.
Transform* LevelUi(const char* child) {
    LevelPageManager* page = LevelPageManager::Instance();
    return page && page->uiController ? page->uiController->transform()->Find(child) : nullptr;
}

}  // namespace

// ---- the choice ----------------------------------------------------------------------

void GameViewController1::SelectFruitStart() {
    // The block layer stays up until the delayed part has wired the choices and started the hint,
    // and is removed as the last step.
    Show(selectFruit);
    Sfx("vocal/4");
    BlockLayer::Show("BlockLayer2");
    StartCoroutine(DelayCallBack(1, [this] {
        PlayRandomMagic();
        if (Transform* bg = Kid(selectFruit, "SelectBG")) {
            for (int i = 0; i < bg->childCount(); ++i) {
                Transform* choice = bg->GetChild(i);
                auto* col = Col(choice);
                auto* st = Touch(choice);
                // A child counts as a choice only with both a collider and a SpriteTouch; others
                // are passed over.
                if (!col || !st) continue;
                col->enabled(true);
                engine::Ref<Transform> rc = choice;
                st->onClick().AddListener(engine::Bound(this, [this, rc] {
                    if (!rc) return;
                    // The tapped object's name becomes the key for the rest of the recipe:
                    // "Orange" leads to "Orange_tree", "BasketOrange", "vocal/Orange" and
                    // "Make1/Orange_basket". Renaming a choice in the scene means renaming all of
                    // these, and the comparisons in PluckStart.
                    useFruit = rc->gameObject()->name();
                    PlayAwardVo(false);
                    SelectOnClick(rc.get());
                }));
            }
        }
        StartCoroutine(LoopShowClickHand());
        BlockLayer::Remove(0);
    }));
}

// Points the hand at a random choice for 1.5 seconds at a time, for at most 30 rounds, about 45
// seconds. The flag is tested at the start of a round, so after a choice the running round still
// ends with one more hide.
engine::Routine GameViewController1::LoopShowClickHand() {
    Transform* bg = Kid(selectFruit, "SelectBG");
    for (int i = 0; i < 30; ++i) {
        if (IsFruitSelect || !bg) co_return;
        // The upper bound is the smaller of 3 and the child count, so a panel with two children
        // never asks for a third.
        if (bg->childCount() > 0) ShowClickHand(bg->GetChild(engine::Random::Range(0, std::min(3, bg->childCount()))));
        co_await engine::Seconds(1.5f);
        HideClickHand();
    }
}

void GameViewController1::SelectOnClick(Transform* tran) {
    if (!tran) return;
    // Ends LoopShowClickHand at its next round. The 1.5 second wait below is as long as one round,
    // which leaves the loop time to finish before the tree shows its own hint.
    IsFruitSelect = true;
    HideClickHand();
    BlockLayer::Show("BlockLayer2");
    PlayParticleByPath("Particles/SelectP", tran->position());
    StartCoroutine(DelayCallBack(1.5f, [this] {
        StartCoroutine(Capture_wave(engine::Bound(this, [this] {
            HideClickHand();
            Show(Kid(selectFruit, "SelectBG"), false);
            Show(Kid(selectFruit, useFruit + "_tree"));
            BlockLayer::Remove(0);
            PluckStart();
            // Set after PluckStart, which is fine because PluckStart reads basketTool only inside
            // the tap listeners, and these run later. Code added to PluckStart that needs the
            // basket at once would find the old value.
            basketTool = Kid(selectFruit, "Basket" + useFruit);
            Sfx("vocal/" + useFruit);
        })));
    }));
}

// ---- the tree ----------------------------------------------------------------------------

void GameViewController1::FruitHint(bool byTouchEnabled) {
    // Points the hand at the first fruit still to pick. Snipped oranges stay active with their
    // touch switched off, so they need byTouchEnabled true; picked strawberries are hidden, so for
    // them the active test is enough.
    Transform* slots = Kid(selectFruit, useFruit + "_tree/slots");
    if (!slots) return;
    for (SpriteTouch* st : slots->gameObject()->GetComponentsInChildren<SpriteTouch>(true)) {
        const bool passes = byTouchEnabled ? st->enabled() : st->gameObject()->activeInHierarchy();
        if (!passes) continue;
        engine::Debug::Log(st->gameObject()->name());
        ShowClickHand(st->transform());
        return;
    }
}

// Turns the plain sprites of the chosen tree into fruits that can be tapped, adding collider,
// body, shake and touch at run time. It needs useFruit to be set, and should run once for a tree,
// since a second run would add the components and listeners again.
void GameViewController1::PluckStart() {
    HideClickHand();
    Show(Kid(selectFruit, "Ground"));
    for (const char* n : {"1", "2", "3"}) Show(Kid(selectFruit, n), false);
    Transform* slots = Kid(selectFruit, useFruit + "_tree/slots");
    if (!slots) return;
    for (engine::SpriteRenderer* sr : slots->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        engine::GameObject* fruit = sr->gameObject();
        if (!IsFruitName(fruit->name())) continue;
        // The touch circle is the drawn fruit's: a wider one would take a touch in
        // the gap between two fruits lying side by side as a touch on one of them.
        auto* circle = fruit->AddComponent<engine::CircleCollider2D>();
        // Half the shorter side is the radius: a picture 1.2 wide and 0.8 high gets 0.4. Without a
        // picture, or with an empty one, the circle keeps the radius it was created with.
        if (engine::Sprite* picture = sr->sprite()) {
            const engine::Vector3 size = picture->bounds().size();
            if (size.x > 0 && size.y > 0) circle->radius(0.5f * std::min(size.x, size.y));
        }
        // Kinematic keeps the fruit hanging, as gravity does not pull such a body. OrangeSnip and
        // BananaCatch make it Dynamic to let it drop.
        fruit->AddComponent<engine::Rigidbody2D>()->bodyType(engine::RigidbodyType2D::Kinematic);
        tween::ShakePosition(fruit->transform(), 5, Vector3(0.03f, 0.03f, 0), 10, 90, false, true)
            .SetDelay(1)
            .SetLoops(-1, engine::LoopType::Incremental);
        auto* st = fruit->AddComponent<SpriteTouch>();
        st->layerMask = 1;
        engine::Ref<Transform> rf = fruit->transform();
        st->onClick().AddListener(engine::Bound(this, [this, rf] {
            if (!rf) return;
            // The shake set up above loops without end, so it is killed before the picking code
            // moves the fruit; otherwise two tweens would write the same position.
            tween::Kill(rf->gameObject());
            if (auto* r = RendererOf(rf.get())) r->sortingOrder(2);
            // Each fruit has its own way of picking, and any name but "Orange" and "Banana" takes
            // the strawberry way. The banana's basket is shown again at each tap, because
            // BananaCatch sends it away after each catch.
            if (useFruit == "Orange") {
                OrangePluck(rf.get());
            } else if (useFruit == "Banana") {
                BananaPluck(rf.get());
                Show(basketTool);
            } else {
                StrawBerryPluck(rf.get());
            }
        }));
    }
    FruitHint(false);
}

void GameViewController1::OrangePluck(Transform* tran) {
    HideClickHand();
    // Kept in the order of tapping; OrangeSnip later takes the third entry for the hand and
    // switches the touch of all entries on again.
    pluckTrans.push_back(tran);
    if (auto* st = Touch(tran)) {
        // An orange is touched twice in its life: a tap to snip it, then a press to send it to the
        // basket. The first listener is removed here, and BasketOrange adds the second on onDown,
        // which stays silent until OrangeSnip enables the touch again.
        st->enabled(false);
        st->onClick().RemoveAllListeners();
    }
    BasketOrange(tran);
    BlockLayer::Show("BlockLayer2");
    if (!Tr(scissorsAni)) return;
    StartCoroutine(OrangeSnip(tran));
}

// The scissors come to the orange and snip it off the tree; after the fifth the
// basket jumps in and the hand carries the third fallen orange into it.
engine::Routine GameViewController1::OrangeSnip(engine::Ref<Transform> orange) {
    // The orange is passed as a Ref by value, so the coroutine keeps its own handle across the
    // waits, and it is tested again before each later use. The scissors stop 2.5 units below it.
    co_await tween::LocalMove(Tr(scissorsAni), orange->position() + Vector3(0, -2.5f, 0), 0.6f)
        .SetEase(Ease::OutBack)
        .Completed();
    Sfx("sound/scissors");
    co_await engine::OnCallback([this](engine::Resume r) { Skeletons::PlayAnimation(scissorsAni.get(), "2work", r); });
    Skeletons::PlayAnimation(scissorsAni.get(), "1standby", false);
    PlayAwardVoCount(3);
    // From here gravity takes the orange, once the cutting animation has reported its end.
    if (orange) SetBody(orange.get(), engine::RigidbodyType2D::Dynamic);
    PlayRandomMagic();
    if (orange) PlayChildPs(orange.get());
    co_await tween::LocalMove(Tr(scissorsAni), Vector3(-6, -3, 0), 0.6f).Completed();
    BlockLayer::Remove(0);
    // Oranges one to four lead to the hint for the next one. It asks for an enabled touch, because
    // the snipped oranges are still active objects.
    if (++pluckCount != 5) {
        FruitHint(true);
        co_return;
    }
    // The same counter now starts over for the second half: BasketOrange uses it to choose the
    // place in the basket and to notice the fifth orange dropped.
    pluckCount = 0;
    ToolJumpAway(Tr(scissorsAni), nullptr, 0.3f);
    // Waits for the basket to arrive before the touches come back on, so no orange can be sent off
    // before its target is there.
    co_await engine::OnCallback([this](engine::Resume r) { ToolJumpIn(basketTool.get(), r, 0.1f); });
    if (pluckTrans.size() > 2 && pluckTrans[2] && basketTool)
        ShowMoveHand(pluckTrans[2].get(), basketTool.get(), 0.5f, HandPicture(orangeHint_, pluckTrans[2].get(), "OrangeHint"));
    for (auto& o : pluckTrans)
        if (auto* st = Touch(o.get())) st->enabled(true);
}

// Where the orange dropped `index`-th (0 to 4) sits in the basket: in a row along
// its rim, in front of it, so the basket shows what has been put in.
static Vector3 BasketSlot(int index) { return Vector3(-0.52f + 0.26f * float(index), 0.34f, -0.01f); }
// Used both as the end size of the shrinking tween and as the local scale once the orange is a
// child of the basket.
constexpr float kInBasketScale = 0.35f;

void GameViewController1::BasketOrange(Transform* tran) {
    SpriteTouch* st = Touch(tran);
    if (!st) return;
    engine::Ref<Transform> rt = tran;
    st->onDown().AddListener(engine::Bound(this, [this, rt] {
        if (!rt || !basketTool) return;
        // The touch goes off at once: a second touch during the jump would count this orange twice.
        if (auto* touch = Touch(rt.get())) touch->enabled(false);
        HideMoveHand();
        // Takes the fallen orange out of gravity's hands, so that only the jump tween moves it.
        SetBody(rt.get(), engine::RigidbodyType2D::Kinematic);
        Sfx("sound/fruit_drop");
        PlayChildPs(rt.get());
        // Read before the count goes up further down: the first orange gets index 0 and x -0.52,
        // the third index 2 and x 0, the fifth index 4 and x 0.52. The cap at 4 keeps the place
        // inside the row.
        const Vector3 slot = BasketSlot(std::min(pluckCount, 4));
        engine::Ref<Transform> basket = basketTool;
        tween::Jump(rt.get(), basketTool->TransformPoint(slot), 1, 1, 0.9f)
            .OnComplete(engine::Bound(this, [this, rt, basket, slot] {
                if (!rt) return;
                if (auto* touch = Touch(rt.get())) touch->enabled(false);
                if (rt->childCount() > 0) Show(rt->GetChild(0), false);
                if (basket) {
                    // The orange stays in sight in the basket and leaves with it.
                    rt->SetParent(basket.get(), false);
                    rt->localPosition(slot);
                    rt->localScale(Vector3(kInBasketScale, kInBasketScale, 1));
                    // One above the basket's 8, so the orange is drawn over it; on the tree a
                    // tapped fruit had 2.
                    if (auto* r = RendererOf(rt.get())) r->sortingOrder(9);
                    if (auto* r = RendererOf(basket.get())) r->sortingOrder(8);
                } else if (auto* r = RendererOf(rt.get())) {
                    r->enabled(false);
                }
                OrangeBasketHint();
            }));
        tween::Scale(rt.get(), Vector3(kInBasketScale, kInBasketScale, 1), 0.9f);
        // Counted at the press, not at the landing, so the ending starts while the fifth orange is
        // still in the air. OrangeBasketHint then sees 5 and shows no further hint.
        if (++pluckCount == 5) {
            Shake(basketTool.get(), nullptr, 0.15f, 1);
            ToolJumpAway(basketTool.get(), engine::Bound(this, [this] { PluckEnd(); }), 2.5f);
        }
    }));
}

// With oranges still on the ground, the hand carries the first of them to the basket again.
void GameViewController1::OrangeBasketHint() {
    if (pluckCount >= 5 || !basketTool) return;
    for (auto& o : pluckTrans) {
        SpriteTouch* touch = o ? Touch(o.get()) : nullptr;
        // A disabled touch marks an orange already sent to the basket, including one still in mid
        // jump.
        if (!touch || !touch->enabled()) continue;
        ShowMoveHand(o.get(), basketTool.get(), 0.5f, HandPicture(orangeHint_, o.get(), "OrangeHint"));
        return;
    }
}

void GameViewController1::BananaPluck(Transform* tran) {
    HideClickHand();
    BlockLayer::Show("BlockLayer2");
    Sfx("sound/fruit_drop");
    Sfx("sound/fruit_drop", 1);
    if (!basketTool) return;
    StartCoroutine(BananaCatch(tran));
}

// The basket comes under the banana, which drops into it; both jump away, and the
// hint shows the next banana, or after the sixth the picking ends.
engine::Routine GameViewController1::BananaCatch(engine::Ref<Transform> banana) {
    // The target is one unit below the banana, and one unit nearer on z, so the basket sits in
    // front of it.
    co_await tween::LocalMove(basketTool.get(), banana->position() + Vector3(0, -1, -1), 0.9f)
        .SetEase(Ease::OutBack)
        .Completed();
    if (!banana) co_return;
    SetBody(banana.get(), engine::RigidbodyType2D::Dynamic);
    PlayRandomMagic();
    PlayChildPs(banana.get());
    ++pluckCount;
    PlayAwardVoCount(2);
    ToolJumpAway(banana.get(), nullptr, 1.5f);
    // The coroutine goes on when the basket has left, and only then lifts the block layer, so the
    // next tap cannot call the basket while it is still leaving.
    co_await engine::OnCallback([this](engine::Resume r) { ToolJumpAway(basketTool.get(), r, 1.5f); });
    if (banana)
        if (auto* r = RendererOf(banana.get())) r->enabled(false);
    BlockLayer::Remove(0);
    // The picking ends on exactly six bananas, so the tree must hold at least that many.
    if (pluckCount == 6)
        PluckEnd();
    else
        FruitHint(false);
}

void GameViewController1::StrawBerryPluck(Transform* tran) {
    HideClickHand();
    Transform* basket = Kid(selectFruit, "BasketStrawBerry");
    if (!basket || !basketTool) return;
    // The first tap picks nothing: it only brings the basket in and repeats the hint, and the
    // strawberry has to be tapped again. The basket is found here by its fixed name but moved
    // through basketTool, so both must be the same object, which holds when the choice is named
    // "StrawBerry".
    if (!basket->gameObject()->activeSelf()) {
        BlockLayer::Show("BlockLayer2");
        ToolJumpIn(basketTool.get(), engine::Bound(this, [this] {
            BlockLayer::Remove(0.5f);
            FruitHint(false);
        }), 0.1f);
        return;
    }
    // The count is still the one before this strawberry, so the praise comes with the first, third
    // and fifth.
    if (pluckCount % 2 == 0) PlayAwardVo(false);
    BlockLayer::Show("BlockLayer2");
    Sfx("sound/fruit_drop");
    PlayChildPs(tran);
    engine::Ref<Transform> rt = tran;
    // Strawberries are counted at the landing. The block layer is up during the jump, so they go
    // one at a time, and hiding the landed one lets FruitHint pass over it.
    tween::Jump(tran, basketTool->position(), 1, 1, 0.9f).OnComplete(engine::Bound(this, [this, rt] {
        BlockLayer::Remove(0);
        if (rt) {
            Show(rt.get(), false);
            if (auto* st = Touch(rt.get())) st->enabled(false);
        }
        if (++pluckCount == 5) {
            BlockLayer::Show("BlockLayer2");
            ToolJumpAway(basketTool.get(), engine::Bound(this, [this] {
                PluckEnd();
                BlockLayer::Remove(0);
            }), 1);
        } else {
            FruitHint(false);
        }
    }));
}

// Where all three ways of picking meet: it shows the full basket over the dark background, and the
// Next step clears both and starts the car.
void GameViewController1::PluckEnd() {
    ShowBlackBGInCanvas();
    ShowFruitBasket();
    NextStep(engine::Bound(this, [this] {
        CloseBlackBGInCanvas();
        CloseFruitBasket();
        FruitCarStart();
    }), 0.3f);
}

void GameViewController1::ShowBlackBGInCanvas() { Show(LevelUi("BlackBG")); }
void GameViewController1::CloseBlackBGInCanvas() { Show(LevelUi("BlackBG"), false); }

void GameViewController1::ShowFruitBasket() {
    Transform* basket = Kid(tools, "FruitBasket");
    if (!basket) return;
    if (auto* img = basket->gameObject()->GetComponent<engine::Image>())
        img->sprite(SpriteLoader::LoadSprite("Make1/" + useFruit + "_basket"));
    engine::Ref<Transform> rb = basket;
    ToolJumpIn(basket, engine::Bound(this, [this, rb] {
        if (!rb) return;
        Sfx("magic/star1");
        Shake(rb.get(), engine::Bound(this, [this] { PlayAwardVo(false); }), 0.15f, 1);
    }), 0.1f);
}

void GameViewController1::CloseFruitBasket() { Show(Kid(tools, "FruitBasket"), false); }

// ---- the fruit car -------------------------------------------------------------------------

namespace {
constexpr float kEmptyPlaceAlpha = 0.3f;
}  // namespace

void GameViewController1::FruitCarStart() {
    if (!car || !fruitCar) return;
    CarStart();
    // Shake and drive both last 3.5 seconds, so the truck stops rattling as it reaches x 0, and
    // the loading is set up from there.
    tween::ShakePosition(car.get(), 3.5f, 0.2f, 1, 5, false, true);
    tween::LocalMoveX(car.get(), 0, 3.5f).OnComplete(engine::Bound(this, [this] {
        CarStop();
        if (Transform* hulan = Kid(car, "HuLan")) tween::LocalMoveY(hulan, -1, 0.3f);
        Sfx("vocal/8");
        // CarryBasketCount is the number of the basket to load now: at 1, "Basket1" comes in.
        if (Transform* first = Kid(fruitCar, "Basket" + std::to_string(CarryBasketCount))) {
            engine::Ref<Transform> rf = first;
            ObsDomoveInAndWait(first, engine::Bound(this, [this, rf] {
                if (rf && car) ShowMoveHand(rf.get(), car.get(), 0.5f);
            }), 0.2f, true);
        }
        const std::string picture = "Make1/" + useFruit + "_basket";
        for (int i = 0; i < fruitCar->childCount(); ++i) {
            Transform* basket = fruitCar->GetChild(i);
            if (auto* l = basket->gameObject()->GetComponent<SpriteDragHoverListener>()) {
                l->callBack.OnHoverInEvent.AddListener(engine::Bound(
                    this, [this](engine::GameObject* g1, engine::GameObject* g2) { CarryBasketHover(g1, g2); }));
            }
            SetSprite(basket, picture);
        }
        // Each basket's place on the truck shows faint until its basket is loaded,
        // so the child sees how many are still to carry.
        for (const char* n : {"1", "2", "3"}) {
            Transform* place = Kid(car, std::string("Baskets/") + n);
            SetSprite(place, picture);
            // A place that is already active is left alone, so a loaded basket would not turn
            // faint again.
            if (place && !place->gameObject()->activeSelf()) {
                SetAlpha(place, kEmptyPlaceAlpha);
                Show(place);
            }
        }
    }));
}

void GameViewController1::CarryBasketHover(engine::GameObject* g1, engine::GameObject* g2) {
    (void)g2;
    // The count, not the dragged object, decides which place is filled. With n at 1, "Baskets/1"
    // is shown in full, the count becomes 2 and "Basket2" comes in. With n at 3 the count becomes
    // 4 and the truck leaves, so later hovers stop at the test below.
    const int n = CarryBasketCount;
    if (n > 3 || !g1) return;  // every basket is on the truck already
    HideMoveHand();
    Transform* loaded = Kid(car, "Baskets/" + std::to_string(n));
    if (loaded) PlayRandomPosSmallParticle(loaded->position());
    g1->SetActive(false);
    if (loaded) {
        Show(loaded);
        SetAlpha(loaded, 1);
        Sfx("sound/basket");
        Shake(loaded, nullptr, 0.15f, 1);
    }
    CarryBasketCount = n + 1;
    if (n < 3) {
        if (Transform* next = Kid(fruitCar, "Basket" + std::to_string(n + 1)))
            ObsDomoveInAndWait(next, nullptr, 0.9f, true);
        return;
    }
    PlayAwardVo(false);
    CarStart();
    if (Transform* hulan = Kid(car, "HuLan")) {
        // A duration of 0 puts z in place at once; y then goes from the -1 set on arrival to -0.3.
        tween::LocalMoveZ(hulan, -3, 0);
        tween::LocalMoveY(hulan, -0.3f, 0.2f);
    }
    StartCoroutine(DelayCallBack(1, [this] {
        tween::Move(car.get(), Vector3(9, 0, 1), 2).OnComplete(engine::Bound(this, [this] {
            // The orchard and the baskets are hidden only after the truck has driven off, and the
            // next stage begins in the same callback.
            StartCoroutine(Capture_wave(engine::Bound(this, [this] {
                Show(fruitCar, false);
                Show(selectFruit, false);  // the orchard gives way to the factory
                MachiningPick();
            })));
            CarStop();
        }));
    }));
}

}  // namespace Level1
