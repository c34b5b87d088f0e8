// The preparation steps of the fruit ice-pop recipe: colour board, picking, the
// fruit truck, berry cutting, bowls, pineapple and kiwi.
#include <cctype>

#include "engine/anim/Armature.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/io/Project.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/SlideRoundPopUp.h"
#include "game/levels/level2/fruiticepops/GameViewController.h"
#include "game/services/AudioManager.h"
#include "game/services/SpriteLoader.h"
#include "game/tools/CollisionTriggerTool.h"
#include "game/tools/SpriteDrag.h"
#include "game/tools/SpriteDragHoverListener.h"
#include "game/tools/TouchComponents.h"

namespace game::Level2 {

using engine::Ease;
using engine::Transform;
using engine::Vector3;
namespace tween = engine::tween;

namespace {

// A slot of a plant is a child whose name holds a character other than an ASCII
// letter or digit.
bool IsSlotName(const std::string& name) {
    // The cast to unsigned char is needed because isalnum has undefined behaviour for negative
    // values, which the bytes of a UTF-8 name can be. The test above 127 catches such bytes even
    // in a locale that counts them as letters. So "Slot1" gives false, while "slot (1)" or a name
    // with a non-ASCII letter gives true.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) > 127) return true;
    return false;
}


// Null is accepted, so callers can pass an animation reference that may already be gone without
// testing it first.
void PlayArmature(engine::Armature* a, const std::string& name, int times) {
    if (a) a->Play(name, times);
}

}  // namespace

// ---- colour board -------------------------------------------------------------------------

void GameViewController::ColorStart() {
    // Opens the recipe as a chain of callbacks: the character's animation, then the board sliding
    // in, then the first colour. Each callback tests color again because the board may have been
    // destroyed while the step before it was running.
    AddADS();
    PlayCharacterAni("35", engine::Bound(this, [this] {
        if (!color) return;
        ObsDomoveInAndWait(color.get(), engine::Bound(this, [this] {
            if (!color) return;
            if (colorTool) {
                Show(colorTool.get(), true);
                colorTool->position(color->position());
            }
            Sfx("vocal/36");
            SlideColor();
        }), 0.6f, true);
    }), 5.4f);
    for (float t : {3.0f, 3.5f, 4.0f, 4.5f}) Sfx("common/slide", t);
    Sfx("vocal/wow", 4.6f);
    // SlideColor reads this from inside the nested callbacks, so the first cell is number 1 as
    // long as the value is set while they are still pending.
    counterInt = 1;
}

// Handles one colour cell and then calls itself for the next. The cell number is counterInt,
// running from 1 to 5, and the same number picks the cell on the board, the voice line, the fill
// picture in colorTool and the particle "P1" to "P5". After cell 5 the Next step leads to
// MouldFruit.
void GameViewController::SlideColor() {
    const int n = counterInt;
    Transform* cell = Child(color.get(), std::to_string(n));
    // Without the cell nothing is left to touch, so the chain ends here with a warning and
    // counterInt stays as it is.
    if (!cell) {
        engine::Debug::LogWarning("Level2.GameViewController: no colour cell " + std::to_string(n));
        return;
    }
    ShowMoveHand(cell->position(), cell->position() + Vector3(3, 0, 0), 0.5f);
    // The callbacks below run after this method has returned, so they hold a Ref they can test
    // instead of the raw pointer, which would dangle if the cell were destroyed in between.
    engine::Ref<Transform> rc = cell;
    SpriteDownMethod(cell, engine::Bound(this, [this, rc, n] {
        if (!rc) return;
        Sfx("vocal/color_" + std::to_string(n));
        HideMoveHand();
        Sfx("common/draw_color");
        tween::Scale(rc.get(), 0, 0.4f).SetEase(Ease::InBack);
        auto finish = engine::Bound(this, [this, rc, n] {
            if (!rc) return;
            // The cell has already shrunk to nothing, but ClickColor later sets its scale back to
            // 1 so that the fruit under it can show. Switching the renderer off here keeps the
            // cell's own picture from coming back with it.
            if (auto* r = RendererOf(rc.get())) r->enabled(false);
            Shake(rc.get(), nullptr, 0.15f, 1);
            PlayOneselfParticle(color.get(), "P" + std::to_string(n), rc->position() + Vector3(2, 0, 0));
            if (n < 5) {
                // Advanced just before the next call, since SlideColor takes its cell from
                // counterInt. The values go 1, 2, 3, 4, 5, and the call for 5 skips this branch.
                counterInt++;
                SlideColor();
                return;
            }
            PlayAwardVo(false);
            NextHiding(colorTool.get(), engine::Bound(this, [this] { MouldFruit(); }));
        });
        Transform* fill = Child(colorTool.get(), std::to_string(n));
        auto* image = fill ? fill->gameObject()->GetComponent<engine::Image>() : nullptr;
        // The step normally goes on when the fill is complete. If the tool has no picture for this
        // colour, finish runs at once, so a missing image does not hold up the recipe.
        if (image) tween::FillAmount(image, 1, 0.9f).SetEase(Ease::InBack).OnComplete(finish);
        else finish();
    }));
}

// Turns the filled board half a turn and hands over to ClickColor when the turn is complete.
// counterInt goes back to 1 here because ClickColor walks through the same five cells again.
void GameViewController::MouldFruit() {
    Show(Child(color.get(), "Pop"), true);
    Sfx("common/machine");
    color->localScale(Vector3(0.95f, 0.95f, 0.95f));
    counterInt = 1;
    tween::LocalRotate(color.get(), Vector3(0, 0, -180), 2.1f, engine::RotateMode::Beyond360)
        .SetEase(Ease::OutBack)
        .OnComplete(engine::Bound(this, [this] {
            Sfx("vocal/37");
            ClickColor();
        }));
}

// The second pass over the cells: a touch makes the fruit in cell counterInt pop up, and the
// method calls itself until cell 5 is done. After that, Next hides the board and picking starts.
void GameViewController::ClickColor() {
    const int n = counterInt;
    Transform* cell = Child(color.get(), std::to_string(n));
    // The child count is tested here because the touch callback takes GetChild(0) without a test
    // of its own.
    if (!cell || cell->childCount() == 0) {
        engine::Debug::LogWarning("Level2.GameViewController: colour cell " + std::to_string(n) + " has no fruit");
        return;
    }
    ShowClickHand(cell->position() + Vector3(-1, 0, 0));
    // SlideColor shrank this cell to 0, and a child inherits its parent's scale, so the fruit
    // would stay invisible however large it grew. The cell has to be back at 1 before the fruit is
    // scaled up.
    cell->localScale(Vector3(1, 1, 1));
    engine::Ref<Transform> rc = cell;
    SpriteDownMethod(cell, engine::Bound(this, [this, rc, n] {
        if (!rc) return;
        HideClickHand();
        engine::Ref<Transform> fruit = rc->GetChild(0);
        tween::Scale(fruit.get(), 1, 0.6f).SetEase(Ease::OutBack).OnComplete(engine::Bound(this, [this, rc, fruit, n] {
            if (!rc || !fruit) return;
            tween::Jump(fruit.get(), fruit->position(), 0.6f, 1, 0.3f);
            // Indexed by cell number, so clickFruitLizi must have entries for 1 to 5. Its entry 0
            // is not read here.
            const std::string particle = clickFruitLizi[n];
            PlayParticleByPath("Particles/" + particle, rc->position() + Vector3(-1, 0, 0));
            engine::Debug::Log(particle);
            if (n == 3) PlayAwardVo(false);
            if (n < 5) {
                counterInt++;
                ClickColor();
                return;
            }
            Sfx("vocal/38");
            After(1.8f, engine::Bound(this, [this] {
                NextHiding(color.get(), engine::Bound(this, [this] { PickStart(); }));
            }));
        }));
    }));
}

// ---- picking -----------------------------------------------------------------------------------

void GameViewController::PickStart() {
    // Picking runs through strawberry, kiwi, blueberry, grape and pineapple in turn, each start
    // method naming the next as its end action. counterInt counts the fruit picked from the
    // current plant, beginning at 1.
    Show(pick.get(), true);
    counterInt = 1;
    StrawberryStart();
}

// Common opening of the five plants. For a plant with a tool, such as "Grape" with "GrapeTool",
// taps are set up after the tool has jumped in, because picked fruit lands in it. The pineapple
// has no tool and uses the points under "Path" instead. endAction is passed along untouched and
// runs after the plant's Next.
void GameViewController::PlantStart(const std::string& fruit, const std::string& voice, Action endAction) {
    Sfx(voice);
    Show(Child(pick.get(), fruit), true);
    // PickEffectMethod reads this name to choose the scissors and the particle, so it must be set
    // before the plant's taps are set up.
    currPickName = fruit;
    if (fruit != "Pineapple") {
        ToolJumpIn(Child(pick.get(), fruit + "Tool"), engine::Bound(this, [this, fruit, endAction] {
            PickReadyMethod(fruit, endAction);
        }), 0.1f);
        return;
    }
    // Collects the waypoints, in child order, that PineapplePath later gives to tween::Path.
    if (Transform* path = Child(pick.get(), "Path"))
        for (int i = 0; i < path->childCount(); ++i) pathPos.push_back(path->GetChild(i)->localPosition());
    // Reopens the plant for taps and empties the list, since PineappleEffect closes the plant when
    // the list reaches three.
    pineappleTapsClosed_ = false;
    PineappleList.clear();
    PickReadyMethod("Pineapple", endAction);
}

// After a plant's Next: the plant goes and the next one starts.
#define ICEPOP_NEXT_PLANT(fruit, next)                                                          \
    engine::Bound(this, [this] {                                                                \
        if (Transform* p = Child(pick.get(), fruit)) engine::Object::Destroy(p->gameObject()); \
        next();                                                                                 \
    })

// At the end the plant is destroyed but not its "StrawberryTool", which is a separate child of
// pick. The truck step later searches the children of pick for baskets to load, so the tools must
// outlive their plants. The same holds for the kiwi, blueberry and grape.
void GameViewController::StrawberryStart() {
    PlantStart("Strawberry", "vocal/42", ICEPOP_NEXT_PLANT("Strawberry", KiwiFruitStart));
}
void GameViewController::KiwiFruitStart() {
    PlantStart("KiwiFruit", "vocal/43", ICEPOP_NEXT_PLANT("KiwiFruit", BlueberryStart));
}
void GameViewController::BlueberryStart() {
    PlantStart("Blueberry", "vocal/40", ICEPOP_NEXT_PLANT("Blueberry", GrapeStart));
}
void GameViewController::GrapeStart() {
    PlantStart("Grape", "vocal/41", ICEPOP_NEXT_PLANT("Grape", PineappleStart));
}
#undef ICEPOP_NEXT_PLANT

// Last plant of the chain. Its waypoints under "Path" have no further use and go together with the
// plant, and the truck follows.
void GameViewController::PineappleStart() {
    PlantStart("Pineapple", "vocal/39", engine::Bound(this, [this] {
        for (const char* name : {"Pineapple", "Path"})
            if (Transform* p = Child(pick.get(), name)) engine::Object::Destroy(p->gameObject());
        FruitCarStart();
    }));
}

// Returns the plant's slots that hold a fruit. Having at least one child is part of the contract,
// because PickReadyMethod calls GetChild(0) on each result. The list is empty when the plant has
// no "slots" node. The pointers are raw and meant for use at once, not for keeping.
std::vector<Transform*> GameViewController::Slots(const std::string& pickName) const {
    std::vector<Transform*> out;
    Transform* slots = Child(pick.get(), pickName + "/slots");
    if (!slots) return out;
    for (int i = 0; i < slots->childCount(); ++i) {
        Transform* s = slots->GetChild(i);
        if (IsSlotName(s->gameObject()->name()) && s->childCount() > 0) out.push_back(s);
    }
    return out;
}

// Points the click hand at the first fruit that can still be picked. The search includes inactive
// objects, so the three tests are what skip used fruit: PickEffectMethod hides a fruit after its
// jump, while PineappleEffect disables its touch and marks it for removal. If no fruit is left, no
// hand is shown.
void GameViewController::ShowHintOnFirstSlot(const std::string& pickName) {
    Transform* slots = Child(pick.get(), pickName + "/slots");
    if (!slots) return;
    for (SpriteTouch* st : slots->gameObject()->GetComponentsInChildren<SpriteTouch>(true)) {
        if (!st->gameObject()->activeInHierarchy() || !st->enabled() || st->IsMarkedForDestroy()) continue;
        ShowClickHand(st->transform());
        return;
    }
}

void GameViewController::DisableSlotTaps(const std::string& pickName) {
    Transform* slots = Child(pick.get(), pickName + "/slots");
    if (!slots) return;
    for (SpriteTouch* st : slots->gameObject()->GetComponentsInChildren<SpriteTouch>(true)) st->enabled(false);
}

// Makes the fruit of a plant tappable and shows the first hint. A tap goes to PineappleEffect or
// PickEffectMethod depending on the plant.
void GameViewController::PickReadyMethod(const std::string& pickName, Action endAction) {
    // Alternates between 3 and 2, deciding which pick of a plant earns the praise in
    // PickEffectMethod. Starting from 0, for example, the strawberry gets 3, the kiwi 2, the
    // blueberry 3 and the grape 2.
    randNum = randNum == 3 ? 2 : 3;
    const int defaultMask = engine::LayerMask::GetMask("Default");
    for (Transform* slot : Slots(pickName)) {
        Transform* fruit = slot->GetChild(0);
        engine::GameObject* go = fruit->gameObject();
        // Collider and touch are added where the fruit lacks them, so those already present keep
        // their settings and are not doubled.
        if (!go->GetComponent<engine::Collider2D>()) go->AddComponent<engine::BoxCollider2D>();
        auto* touch = go->GetComponent<SpriteTouch>();
        if (!touch) touch = go->AddComponent<SpriteTouch>();
        touch->layerMask = defaultMask;
        engine::Ref<Transform> rf = fruit;
        // Old listeners are cleared first; with two on one fruit, a single tap would run the pick
        // twice and count it twice.
        touch->onDown().RemoveAllListeners();
        touch->onDown().AddListener(engine::Bound(this, [this, rf, pickName, endAction] {
            if (!rf) return;
            HideClickHand();
            if (pickName == "Pineapple") PineappleEffect(rf.get(), Child(pick.get(), "Path"), endAction);
            else PickEffectMethod(rf.get(), Child(pick.get(), pickName + "Tool"), endAction);
        }));
    }
    ShowHintOnFirstSlot(pickName);
}

// Moves one tapped fruit into the plant's tool. The fruit jumps to the place numbered n, is hidden
// there, and the tool's own picture of fruit n is shown in its stead. Picks 1 and 2 offer the next
// fruit; pick 3 closes the plant and waits for Next. The null test comes before the block layer is
// shown, so an early return does not leave the screen blocked.
void GameViewController::PickEffectMethod(Transform* trans, Transform* targetTrans, Action endAction) {
    if (!trans || !targetTrans) return;
    const int n = counterInt;
    const std::string fruit = currPickName;
    Sfx("common/fruit_drop");
    // Holds back further taps until the tool has finished shaking, when the layer is removed
    // again. counterInt advances just after that, so a second pick in between would take the same
    // number and the same place.
    BlockLayer::Show("BlockLayer2");
    float delay = 0;
    // Grapes are cut off first: the scissors take 0.6 s to reach a point 2 units below the bunch,
    // then play their cut and leave to the left. The fruit's jump is held back by 1.1 s, which is
    // the 0.6 s move plus 0.5 s for the cut.
    if (fruit == "Grape" && scissorsAni) {
        Sfx("common/cut", 0.6f);
        delay = 1.1f;
        engine::Ref<engine::SkeletonComponent> sc = scissorsAni;
        tween::Move(scissorsAni->transform(), trans->position() + Vector3(0, -2, 0), 0.6f).OnComplete(engine::Bound(this, [this, sc] {
            if (!sc) return;
            Sfx("common/scissors");
            PlayAnimThen(sc.get(), "2work", [sc] {
                if (sc) tween::MoveX(sc->transform(), -7, 0.5f);
            });
        }));
    }
    // If the tool has no place with this number, the fruit flies to the tool's own position
    // instead.
    Transform* place = Child(targetTrans, std::to_string(n));
    const Vector3 to = place ? place->position() : targetTrans->position();
    engine::Ref<Transform> rt = trans, rb = targetTrans;
    tween::Jump(trans, to, 0.8f, 1, 0.6f).SetDelay(delay).OnComplete(engine::Bound(this, [this, rt, rb, n, fruit, endAction] {
        if (!rb) return;
        Show(rt.get(), false);
        Show(Child(rb.get(), std::to_string(n)), true);
        if (n == randNum) PlayAwardVo(false);
        Shake(rb.get(), engine::Bound(this, [this, rb, n, fruit, endAction] {
            if (!rb) return;
            BlockLayer::Remove(0);
            // With counterInt starting at 1, picks 1 and 2 raise it to 2 and 3 and go on. Pick 3
            // falls through, switches the remaining taps off and sets the counter back to 1 for
            // the next plant.
            if (n <= 2) {
                counterInt++;
                ShowHintOnFirstSlot(fruit);
                return;
            }
            DisableSlotTaps(fruit);
            counterInt = 1;
            DoubleJump(rb.get());
            PlayParticleByPath("Particles/" + fruit, rb->position() + Vector3(0, 1, 0));
            NextStep(engine::Bound(this, [this, rb, endAction] {
                if (rb) ToolJumpAway(rb.get(), nullptr, 0);
                // endAction destroys the plant and starts the next one, so it runs from the Next
                // step and not directly after the third pick.
                Run(endAction);
            }), 1);
        }));
    }));
}

// Sends a tapped pineapple to the first waypoint and starts the ride when the third has landed. No
// block layer is used here, so several pineapples can be in the air together. The list counts taps
// and counterInt counts landings.
void GameViewController::PineappleEffect(Transform* tran, Transform* path, Action endAction) {
    if (!tran || !path || path->childCount() == 0 || pineappleTapsClosed_) return;
    Sfx("common/place");
    PineappleList.push_back(tran);
    // Switched off at once and removed at the end of the frame: the tap that got
    // here is still being delivered by this very component.
    if (auto* st = tran->gameObject()->GetComponent<SpriteTouch>()) {
        st->enabled(false);
        engine::Object::Destroy(st);
    }
    // The third pineapple closes the plant at once: a quick further tap must not
    // start the path a second time.
    if (PineappleList.size() >= 3) {
        pineappleTapsClosed_ = true;
        DisableSlotTaps("Pineapple");
    }
    tween::Jump(tran, path->GetChild(0)->position(), 0.8f, 1, 0.6f).OnComplete(engine::Bound(this, [this, endAction] {
        // Landings 1 and 2 raise counterInt from 1 to 2 and then 3; the third finds 3 and starts
        // the path. As three pineapples at most are accepted, this branch is reached once per
        // plant.
        if (counterInt > 2) {
            StartCoroutine(PineapplePath(PineappleList, endAction));
            return;
        }
        counterInt++;
        ShowHintOnFirstSlot("Pineapple");
    }));
}

// Both parameters are taken by value because the coroutine outlives the call that started it; its
// own copies stay valid while it is suspended, whatever happens to PineappleList.
engine::Routine GameViewController::PineapplePath(std::vector<engine::Ref<Transform>> liset, Action endAction) {
    PlayArmature(pineappleAni.get(), "2work", 0);
    Music("common/track");
    for (auto& p : liset) {
        if (p) tween::Path(p.get(), pathPos, 5, engine::PathType::Linear, 10);
        // The wait stands outside the null test, so a pineapple that is gone still takes up its
        // 0.9 s. Three of them and the 0.3 s below give 3.0 s from the start to the standby
        // animation.
        co_await engine::Seconds(0.9f);
    }
    co_await engine::Seconds(0.3f);
    DisableSlotTaps("Pineapple");
    PlayArmature(pineappleAni.get(), "1standby", 0);
    StopMusic("common/track");
    PlayAwardVo(false);
    PlayParticleByPath("Particles/Pineapple", Vector3(0, 1, 0));
    NextStep(endAction, 0.3f);
}

// ---- fruit truck -----------------------------------------------------------------------------------

// The children of `pick` that can be loaded: those with a drag, a hover listener
// and a collider. Anything else under `pick` (the scissors) is left alone.
static std::vector<Transform*> Baskets(Transform* pick, bool logOthers) {
    std::vector<Transform*> out;
    if (!pick) return out;
    for (int i = 0; i < pick->childCount(); ++i) {
        Transform* c = pick->GetChild(i);
        engine::GameObject* go = c->gameObject();
        // A destroyed object stays among the children until the end of the frame, so it has to be
        // skipped by its mark.
        if (go->IsMarkedForDestroy()) continue;
        if (go->GetComponent<SpriteDrag>() && go->GetComponent<SpriteDragHoverListener>() &&
            go->GetComponent<engine::Collider2D>()) {
            out.push_back(c);
        } else if (logOthers) {
            engine::Debug::Log("Level2.GameViewController: " + go->name() + " is not a basket");
        }
    }
    return out;
}

void GameViewController::FruitCarStart() {
    Show(pick.get(), true);
    counterInt = 0;
    CarStart();
    if (!car) return;
    tween::ShakePosition(car.get(), 3.5f, 0.2f, 1, 5, false, true);
    tween::LocalMoveX(car.get(), 0, 3.5f).OnComplete(engine::Bound(this, [this] {
        if (!car) return;
        CarStop();
        Sfx("vocal/44");
        if (Transform* rail = Child(car.get(), "HuLan")) tween::LocalMoveY(rail, -1, 0.3f);
        PresentBasket(true);
        for (Transform* b : Baskets(pick.get(), true)) {
            auto* hover = b->gameObject()->GetComponent<SpriteDragHoverListener>();
            hover->callBack.OnHoverInEvent.RemoveAllListeners();
            // The hover listener is what loads a basket. It is attached, and drag and collider are
            // switched on, after the truck has stopped, so a place on the truck has its final
            // position when a basket is sent there.
            hover->callBack.OnHoverInEvent.AddListener(engine::Bound(this, [this] (engine::GameObject* g1, engine::GameObject* g2) {
                CarryBasketHover(g1, g2);
            }));
            b->gameObject()->GetComponent<SpriteDrag>()->enabled(true);
            SetCollider(b, true);
        }
    }));
}

// Brings the next basket to the middle and shows the drag hint towards the truck. It takes the
// front of the list built from the children of pick; loaded baskets have moved under the truck and
// so are no longer in that list.
void GameViewController::PresentBasket(bool first) {
    std::vector<Transform*> baskets = Baskets(pick.get(), false);
    if (baskets.empty()) {
        engine::Debug::LogWarning("Level2.GameViewController: no basket left to load");
        return;
    }
    Transform* b = baskets.front();
    Show(b, true);
    engine::Ref<Transform> rb = b;
    auto hint = engine::Bound(this, [this, rb] {
        if (rb && car) ShowMoveHand(rb.get(), car.get(), 0.5f);
    });
    // The first basket is placed in local coordinates at once. Later ones move in world
    // coordinates and wait 0.6 s.
    if (first) tween::LocalMove(b, Vector3(-1, -2, -0.1f), 0.6f).SetEase(Ease::OutBack).OnComplete(hint);
    else tween::Move(b, Vector3(0, -2, -0.1f), 0.6f).SetEase(Ease::OutBack).SetDelay(0.6f).OnComplete(hint);
}

// Loads the basket g1 onto the truck at place counterInt. Baskets 0, 1 and 2 each bring up the
// next one, and basket 3 sends the truck off to the cutting step.
void GameViewController::CarryBasketHover(engine::GameObject* g1, engine::GameObject* g2) {
    (void)g2;
    if (!g1 || !car) return;
    Transform* basket = g1->transform();
    if (basket->parent() != pick.get()) return;  // already loaded
    const int n = counterInt;
    Transform* place = Child(car.get(), "Baskets/" + std::to_string(n));
    // The place is looked up before the basket is changed, so when it does not exist the basket
    // keeps its drag and collider.
    if (!place) {
        engine::Debug::LogWarning("Level2.GameViewController: the truck has no basket place " + std::to_string(n));
        return;
    }
    HideMoveHand();
    // The basket stays under pick for the 0.3 s of its move, so the parent test above does not yet
    // stop a second hover. Switching off the collider and the drag does that for this interval.
    SetCollider(basket, false);
    if (auto* d = g1->GetComponent<SpriteDrag>()) d->enabled(false);
    tween::Scale(basket, 0.5f, 0.3f);
    engine::Ref<Transform> rb = basket;
    tween::Move(basket, place->position(), 0.3f).OnComplete(engine::Bound(this, [this, rb, n] {
        if (!rb || !car) return;
        // Has to happen before PresentBasket, which would otherwise find this basket under pick
        // again. It also makes the basket ride along when the truck leaves.
        rb->SetParent(Child(car.get(), "Baskets"));
        Sfx("common/basket");
        PlayAwardVoCount(3);
        Shake(rb.get(), engine::Bound(this, [this, n] {
            if (!car) return;
            // n was read when the basket hovered, so places 0, 1 and 2 continue here and place 3
            // is the fourth and last basket.
            if (n != 3) {
                counterInt++;
                PresentBasket(false);
                return;
            }
            CarStart();
            if (Transform* rail = Child(car.get(), "HuLan")) {
                Vector3 p = rail->localPosition();
                rail->localPosition(Vector3(p.x, p.y, -5));
                tween::LocalMoveY(rail, -0.3f, 0.2f);
            }
            tween::Move(car.get(), Vector3(9, 0, 1), 2).SetDelay(1).OnComplete(engine::Bound(this, [this] {
                NextStep(engine::Bound(this, [this] {
                    AddADS();
                    CutBerryStart();
                }), 0.3f);
                CarStop();
            }));
        }));
    }));
}

// ---- berry cutting -------------------------------------------------------------------------------

void GameViewController::CutBerryStart() {
    // From here counterInt is the child index of the basket under cutBerry. CutBerryMethod counts
    // it from 0 to 2.
    counterInt = 0;
    DisplayBackGround(1);
    PlayCharacterAni("45", engine::Bound(this, [this] {
        Show(cutBerry.get(), true);
        Show(bgTransportAni.get(), true);
        if (!berryAni) return;
        ObsDomoveInAndWait(berryAni->transform(), engine::Bound(this, [this] {
            StartCoroutine(CutBerryMethod(engine::Bound(this, [this] {
                Show(cutBerry.get(), false);
                Show(bgTransportAni.get(), false);
                AddBerryToBowlStart();
            }), true));
        }), 0.2f, true);
    }), 3);
}

// The baskets, one after another from `counterInt` to the third: each rides to
// the cutting machine, is tipped in on a touch and the machine cuts its fruit.
// Then Next runs `action`.
engine::Routine GameViewController::CutBerryMethod(Action action, bool isJump) {
    using engine::OnCallback;
    using engine::Resume;
    // Berries enter with counterInt 0 and go round three times, for 0, 1 and 2. CutPeelKiwi enters
    // with 3, so the fourth basket is cut and the test at the bottom ends the loop after that one
    // round.
    while (true) {
        engine::Ref<Transform> basket =
            cutBerry && counterInt < cutBerry->childCount() ? cutBerry->GetChild(counterInt) : nullptr;
        if (!basket) {
            engine::Debug::LogWarning("Level2.GameViewController: no basket " + std::to_string(counterInt) + " to cut");
            co_return;
        }
        BgTransportStar(0.1f);
        co_await tween::LocalMoveX(basket.get(), 0, 1.2f).Completed();
        // The basket may be destroyed while the coroutine is suspended, so it is tested again
        // after the waits before it is used.
        if (!basket) co_return;
        BgTransportStop();
        ShowMoveHand(basket->position(), basket->position() + Vector3(0, -1, 0), 0.5f);
        // OnCallback suspends the coroutine and hands out its Resume as the callback, so the next
        // line runs when the basket has been touched.
        co_await OnCallback([this, basket](Resume r) { SpriteDownMethod(basket.get(), r); });
        if (!basket) co_return;
        HideMoveHand();
        co_await OnCallback([this, basket, isJump](Resume r) { LanZiDongHua(basket.get(), r, isJump); });
        if (!basket) co_return;
        Sfx("common/drop_fruit");
        if (Transform* pile = Child(basket.get(), "1")) {
            tween::Scale(pile, 0, 1);
            co_await tween::Jump(pile, Vector3(0, 0, -3), 0.6f, 1, 0.6f).Completed();
            if (!basket) co_return;
        }
        ToolJumpAway(basket.get(), nullptr, 0.3f);
        // Finds the fruit by the basket's object name, so the children of cutBerry must be named
        // exactly like entries of fruitsArray. The position in the array is also the picture index
        // of the machine's two slots; -1, used when no name matches, shows no pieces.
        int index = -1;
        for (size_t i = 0; i < fruitsArray.size(); ++i)
            if (fruitsArray[i] == basket->gameObject()->name()) index = static_cast<int>(i);
        ShowSlot(berryAni.get(), "fruits", index);
        ShowSlot(berryAni.get(), "fruits cut", index);
        PlayAnim(berryAni.get(), "2work", false);
        co_await OnCallback([this](Resume r) { BerryAniMethod(r); });
        if (counterInt >= 2) break;
        counterInt++;
        // The caller's flag applies to the first basket alone; the ones after it hop before
        // tipping.
        isJump = true;
    }
    NextStep(action, 0.3f);
}

// Lets a basket hop up to the left, tilts it to -30 degrees and then runs callBack. When isJump is
// false or tran is null there is no movement and callBack runs at once, so a coroutine waiting on
// it still goes on.
void GameViewController::LanZiDongHua(Transform* tran, Action callBack, bool isJump) {
    if (!isJump || !tran) {
        Run(callBack);
        return;
    }
    engine::Ref<Transform> rt = tran;
    tween::Jump(tran, tran->position() + Vector3(-0.6f, 0.6f, 0), 0.8f, 1, 0.6f)
        .SetEase(Ease::OutBack, 0.3f)
        .OnComplete(engine::Bound(this, [this, rt, callBack] {
            if (!rt) return;
            tween::LocalRotateZ(rt.get(), -30, 0.3f).OnComplete(engine::Bound(this, [this, rt, callBack] {
                if (!rt) return;
                Shake(rt.get());
                Run(callBack);
            }));
        }));
}

// Waits for a tap on the cutting machine's button, plays the cut, sends the basket off to the left
// and then runs action. CutBerryMethod waits for that action before it takes the next basket.
void GameViewController::BerryAniMethod(Action action) {
    BaseGameUIController* ui = Ui();
    // Flips the click tip through the sign of its x scale, leaving y and z alone. The controller
    // is fetched on each call because the second call comes later, from the tap.
    auto mirror = [](float x) {
        BaseGameUIController* u = Ui();
        if (!u || !u->arcClickTip) return;
        Vector3 s = u->arcClickTip->localScale();
        u->arcClickTip->localScale(Vector3(x, s.y, s.z));
    };
    (void)ui;
    mirror(-1);
    Transform* on = berryAni ? Child(berryAni->transform(), "On") : nullptr;
    if (!on) {
        engine::Debug::LogWarning("Level2.GameViewController: the cutting machine has no button");
        Run(action);
        return;
    }
    const int n = counterInt;
    SpriteClickMethod(on, engine::Bound(this, [this, action, mirror, n] {
        // The tip belongs to the game's UI controller and not to this machine, so its scale is set
        // back to 1; otherwise later hints would appear mirrored.
        mirror(1);
        Sfx("common/machine_cut");
        PlayAnimThen(berryAni.get(), "3work", engine::Bound(this, [this, action, n] {
            if (!berryAni) return;
            // Speeds up the looping "4work" animation fivefold. The done callback sets the scale
            // back to 1 before standby, so the next basket's animations run at normal speed.
            berryAni->timeScale = 5;
            Sfx("common/scoop");
            Sfx("common/scoop", 0.6f);
            PlayAnim(berryAni.get(), "4work", true);
            Transform* basket = n < cutBerry->childCount() ? cutBerry->GetChild(n) : nullptr;
            auto done = engine::Bound(this, [this, action] {
                if (!berryAni) return;
                berryAni->timeScale = 1;
                PlayAnim(berryAni.get(), "1standby", false);
                PlayAwardVo(false);
                Run(action);
            });
            // Both ways take 1.8 s, so the machine works equally long whether or not there is a
            // basket to move away.
            if (basket) tween::LocalMoveX(basket, -6, 1.8f).OnComplete(done);
            else After(1.8f, done);
        }));
    }), true, false);
}

// ---- bowls ---------------------------------------------------------------------------------------------

void GameViewController::SetPipeSlots(int index) {
    // The five slots of the pipe show the same picture. The index follows the order of
    // fruitsArray, so the berry bowls pass 0, 1 and 3 and the kiwi passes 2.
    for (const char* slot : {"blueberry4", "blueberry3", "blueberry2", "blueberry1", "blueberry"})
        ShowSlot(pipeAni.get(), slot, index);
}

// Dresses the one shared bowl for a fruit: its numbered pieces, its mask and the bowl's own
// picture. Because "Mask" is one of the children, the numbers run up to childCount - 1; with 11
// children, for example, that is pieces 1 to 10.
void GameViewController::SpriteLoaderBowl(const std::string& fruitName) {
    if (!bowl) return;
    engine::Sprite* piece = SpriteLoader::LoadSprite("Make2/" + fruitName + "Cut");
    for (int i = 1; i < bowl->childCount(); ++i) SetSprite(Child(bowl.get(), std::to_string(i)), piece);
    SetSprite(Child(bowl.get(), "Mask"), SpriteLoader::LoadSprite("Make2/bowl/" + fruitName + "Mask"));
    SetSprite(bowl.get(), SpriteLoader::LoadSprite("Make2/bowl/" + fruitName + "Bowl"));
    bowl->localScale(Vector3(1, 1, 1));
}

// Empties the bowl by hiding its numbered pieces. OutToBowl shows them again one at a time, so
// this has to run before a bowl is filled anew.
void GameViewController::SprietNullBowl() {
    if (!bowl) return;
    for (int i = 1; i < bowl->childCount(); ++i) Show(Child(bowl.get(), std::to_string(i)), false);
}

engine::Routine GameViewController::OutToBowl(engine::Ref<Transform> outTrans, engine::Ref<Transform> targetTrans,
                                              Action action) {
    if (!outTrans || !targetTrans) {
        Run(action);
        co_return;
    }
    Show(outTrans.get(), true);
    // The particle system is optional and is looked for as a sibling of the outlet piece, under
    // the name "Drop".
    auto* drop = outTrans->parent() ? Child(outTrans->parent(), "Drop") : nullptr;
    auto* ps = drop ? drop->gameObject()->GetComponent<engine::ParticleSystem>() : nullptr;
    if (ps) ps->Play();
    PlayRandomMagic();
    Music("common/machine_cut");
    for (int i = 1; i <= 10; ++i) {
        if (!outTrans || !targetTrans) co_return;
        Transform* part = Child(targetTrans.get(), std::to_string(i));
        if (part) tween::Jump(outTrans.get(), part->position(), 0.3f, 1, 0.5f);
        co_await engine::Seconds(0.25f);
        if (!outTrans || !targetTrans) co_return;
        outTrans->position(Vector3(0, 0, 0));
        // Looked up again because the pointer from before the wait is raw and the piece may have
        // been destroyed in the meantime.
        part = Child(targetTrans.get(), std::to_string(i));
        if (part) {
            Show(part, true);
            Shake(part);
        }
    }
    if (ps) ps->Stop();
    StopMusic("common/machine_cut");
    Show(outTrans.get(), false);
    Shake(targetTrans.get());
    Run(action);
}

// The pipe's button, the crank popup and the pour into the bowl, shared by the
// berry and kiwi bowls.
static void OpenFruitPopup(const std::string& fruit, std::function<void()> closed) {
    // The closed callback runs when the popup closes, or straight away when the popup could not be
    // opened. The coroutines waiting on it therefore go on in both cases.
    auto* popup = BasePopUp::Show<SlideRoundPopUp>("FruitRoundPopUp", nullptr);
    if (!popup) {
        engine::Debug::LogWarning("Level2.GameViewController: no popup \"FruitRoundPopUp\"");
        if (closed) closed();
        return;
    }
    if (Transform* img = popup->transform()->Find("Container/Fruit"))
        if (auto* image = img->gameObject()->GetComponent<engine::Image>())
            image->sprite(SpriteLoader::LoadSprite("Make2/" + fruit + "Cut"));
    popup->onCloseEvent.AddListener(std::move(closed));
}

void GameViewController::AddBerryToBowlStart() {
    // Now counterInt is an index into fruitsArray, starting with entry 0.
    counterInt = 0;
    Show(addToBowl.get(), true);
    Show(conveyorAni.get(), true);
    Show(bowl.get(), true);
    if (!pipeAni) return;
    ObsDomoveInAndWait(pipeAni->transform(), engine::Bound(this, [this] {
        StartCoroutine(BerryTOBowl(engine::Bound(this, [this] {
            Show(addToBowl.get(), false);
            Show(conveyorAni.get(), false);
            CutPineappleStart();
        })));
    }), 0.2f, true);
}

// The berry bowls, one after another (blueberry, grape, strawberry; the kiwi's
// bowl comes later): each rides under the pipe, a tap opens the crank popup, and
// once the crank has run the pipe fills it and it slides away. Then Next runs
// `action`.
engine::Routine GameViewController::BerryTOBowl(Action action) {
    using engine::OnCallback;
    using engine::Resume;
    while (true) {
        const int n = counterInt;
        // Guards the array access below and also ends the coroutine when the bowl or the pipe is
        // gone.
        if (n < 0 || n >= static_cast<int>(fruitsArray.size()) || !bowl || !pipeAni) co_return;
        // The popup lambda below captures this string by reference. It stays valid across the
        // waits because the coroutine's locals live in its frame and the loop body is not left
        // before the popup has closed.
        const std::string f = fruitsArray[n];
        SpriteLoaderBowl(f);
        SetPipeSlots(n);
        engine::Ref<Transform> out = Child(addToBowl.get(), "Out/Fruit");
        SetSprite(out.get(), SpriteLoader::LoadSprite("Make2/" + f + "Cut"));
        ConveyorStar(0.1f);
        co_await tween::LocalMoveX(bowl.get(), 0, 1.2f).Completed();
        if (!pipeAni) co_return;
        ConveyorStop();
        co_await OnCallback([this](Resume r) { SpriteClickMethod(Child(pipeAni->transform(), "On"), r, false); });
        // By reference: see KiwiTOBowl.
        co_await OnCallback([&f](Resume r) { OpenFruitPopup(f, r); });
        if (!pipeAni) co_return;
        PlayAnim(pipeAni.get(), "2work", true);
        pipeAni->timeScale = 2;
        // OutToBowl runs as its own coroutine and receives the Resume as its action, so this one
        // continues when the tenth piece is in the bowl.
        co_await OnCallback([this, out](Resume r) { StartCoroutine(OutToBowl(out, bowl, r)); });
        PlayAnim(pipeAni.get(), "1standby", false);
        co_await OnCallback([this](Resume r) { SlideToolAway(bowl.get(), Vector3(6, 0, -0.01f), r); });
        // The rounds use n = 0, 1 and 3: after 1 the next value would be 2, which is skipped to 3,
        // and 3 ends the loop here.
        if (n > 2) break;
        int next = n + 1;
        if (next == 2) next++;  // the kiwi's bowl comes later
        counterInt = next;
        Vector3 p = bowl->localPosition();
        // There is one bowl object for all fruits. After sliding away it is put back at x = -6 and
        // emptied, and the next round dresses it for another fruit and moves it to 0 again.
        bowl->localPosition(Vector3(-6, p.y, p.z));
        SprietNullBowl();
    }
    NextStep(action, 0.3f);
}

// ---- pineapple ----------------------------------------------------------------------------------------

void GameViewController::CutPineappleStart() {
    // Sets up the pineapple machine. The bowl left over from the berries is hidden, emptied, moved
    // back to x = 0 and dressed with entry 4 of fruitsArray before PullleaveWork brings it in.
    // Then the machine, the leaf puller and the pineapple itself enter one after another, and the
    // last one shows the drag hint.
    Show(cutPineapple.get(), true);
    Show(bowl.get(), false);
    SprietNullBowl();
    tween::LocalMoveX(bowl.get(), 0, 0).OnComplete(engine::Bound(this, [this] {
        SpriteLoaderBowl(fruitsArray[4]);
    }));
    if (!cutPineappleAni) return;
    ObsDomoveInAndWait(cutPineappleAni->transform(), engine::Bound(this, [this] {
        if (!pullleaveAni) return;
        ToolJumpIn(pullleaveAni->transform(), engine::Bound(this, [this] {
            Sfx("vocal/47");
            Transform* tool = Child(tools.get(), "PineappleTool");
            if (!tool) {
                engine::Debug::LogWarning("Level2.GameViewController: no tool \"PineappleTool\"");
                return;
            }
            engine::Ref<Transform> rt = tool;
            ToolJumpIn(tool, engine::Bound(this, [this, rt] {
                if (!rt || !cutPineappleAni) return;
                ShowMoveHand(rt.get(), Child(cutPineappleAni->transform(), "Fruit"), 0.5f);
            }), 0.1f);
        }), 0.1f);
    }), 0.2f, false);
}

// The dragged pineapple has reached the machine. It disappears, and the machine's own fruit, with
// the leaves as its child "1", becomes visible in its place.
void GameViewController::OnPineappleToolHover(CollisionTriggerTool* tool) {
    if (!tool || !tool->gameObject()->activeSelf() || !cutPineappleAni) return;
    // Switched off before anything else, because the activeSelf test above then turns away a
    // repeated hover and PullleaveWork is not started a second time.
    tool->gameObject()->SetActive(false);
    Transform* fruit = Child(cutPineappleAni->transform(), "Fruit");
    if (auto* r = RendererOf(fruit)) r->enabled(true);
    if (auto* r = RendererOf(Child(fruit, "1"))) r->enabled(true);
    Shake(fruit, engine::Bound(this, [this] { StartCoroutine(PullleaveWork()); }));
}

// The pineapple on the machine: a tap on the puller pulls its leaves off, the bowl
// comes under the machine, and a touch on the fruit cuts it into the bowl. Then
// the kiwi follows.
engine::Routine GameViewController::PullleaveWork() {
    using engine::OnCallback;
    using engine::Resume;
    if (!pullleaveAni || !cutPineappleAni) co_return;
    co_await OnCallback([this](Resume r) { SpriteClickMethod(Child(pullleaveAni->transform(), "On"), r, false); });
    if (!cutPineappleAni) co_return;
    engine::Ref<Transform> leaves = Child(cutPineappleAni->transform(), "Fruit/1");
    // Hides the leaves 1 s after the tap, while the puller's animation started just below is under
    // way. The lambda holds a Ref, as the leaves may be gone by then.
    After(1, [leaves] { Show(leaves.get(), false); });
    Sfx("common/drop_leave", 1);
    co_await OnCallback([this](Resume r) { PlayAnimThen(pullleaveAni.get(), "2work", r); });
    if (!cutPineappleAni) co_return;
    PlayAwardVo(false);
    if (pullleaveAni) ToolJumpAway(pullleaveAni->transform(), nullptr, 0.3f);
    co_await OnCallback([this](Resume r) { Shake(Child(cutPineappleAni->transform(), "Fruit"), r); });
    co_await OnCallback([this](Resume r) { ObsDomoveInAndWait(bowl.get(), r, 0.2f, true); });
    if (!cutPineappleAni) co_return;
    Music("common/machine");
    // The machine is lowered to y = -4 after the bowl has come in, and the cutting hint waits
    // until it is down.
    co_await tween::LocalMoveY(cutPineappleAni->transform(), -4, 0.9f).Completed();
    StopMusic("common/machine");
    // The cut.
    if (!cutPineappleAni) co_return;
    // This raw pointer is used for the lookups up to the next wait. What is needed later is kept
    // in the Refs out and fruit.
    Transform* machine = cutPineappleAni->transform();
    engine::Ref<Transform> out = Child(machine, "Out/Fruit");
    SetSprite(out.get(), SpriteLoader::LoadSprite("Make2/PineappleCut"));
    engine::Ref<Transform> fruit = Child(machine, "Fruit");
    if (!fruit) co_return;
    ShowMoveHand(fruit->position(), fruit->position() + Vector3(0, -1, 0), 0.5f);
    co_await OnCallback([this, fruit](Resume r) { SpriteDownMethod(fruit.get(), r); });
    HideMoveHand();
    Show(fruit.get(), false);
    PlayAnim(cutPineappleAni.get(), "2work", false);
    co_await OnCallback([this, out](Resume r) { StartCoroutine(OutToBowl(out, bowl, r)); });
    if (!cutPineappleAni) co_return;
    co_await OnCallback([this](Resume r) { ToolDownTopAway(cutPineappleAni->transform(), r, 0.1f, true); });
    PlayAwardVo(false);
    co_await OnCallback([this](Resume r) { DoubleJump(bowl.get(), r); });
    Show(cutPineapple.get(), false);
    Show(bowl.get(), false);
    // The kiwi part is awaited as a continuation, and it awaits WaterPipeWork in the same way, so
    // this coroutine finishes when that one does.
    co_await CutKiwiStart();
}

// ---- kiwi ---------------------------------------------------------------------------------------------------

// The basin slides in, the kiwi basket rides up to it and, on a touch, tips the
// kiwis in; a screen wave brings the water tap.
engine::Routine GameViewController::CutKiwiStart() {
    using engine::OnCallback;
    using engine::Resume;
    counterInt = 1;
    Show(cutKiwi.get(), true);
    Show(bgTransportAni.get(), true);
    Sfx("vocal/49");
    if (!washAni) co_return;
    co_await OnCallback([this](Resume r) { ObsDomoveInAndWait(washAni->transform(), r, 0.2f, false); });
    BgTransportStar(0.1f);
    engine::Ref<Transform> basket = Child(cutKiwi.get(), "KiwiFruitTool");
    if (!basket) co_return;
    co_await tween::LocalMoveX(basket.get(), 0, 1.2f).Completed();
    if (!basket) co_return;
    BgTransportStop();
    ShowMoveHand(basket->position(), basket->position() + Vector3(0, -1, 0), 0.5f);
    co_await OnCallback([this, basket](Resume r) { SpriteDownMethod(basket.get(), r); });
    if (!basket) co_return;
    HideMoveHand();
    co_await OnCallback([this, basket](Resume r) { LanZiDongHua(basket.get(), r, true); });
    if (!basket || !washAni) co_return;
    Sfx("common/drop_fruit");
    Transform* kiwis = Child(basket.get(), "1");
    Transform* on = Child(washAni->transform(), "On");
    if (kiwis && on) co_await tween::Jump(kiwis, on->position() + Vector3(0, 1, 0), 0.8f, 1, 0.6f).Completed();
    if (!basket || !washAni) co_return;
    // Looked up again after the jump instead of reusing the earlier pointer. The flying pile is
    // hidden and the ten separate kiwis in the basin appear in its place.
    Show(Child(basket.get(), "1"), false);
    for (int k = 1; k <= 10; ++k) {
        Transform* kiwi = Child(washAni->transform(), std::to_string(k));
        Show(kiwi, true);
        if (kiwi) Shake(kiwi);
    }
    PlayRandomSmallParticle(Vector3(0, 0, 0));
    co_await OnCallback([this, basket](Resume r) { ToolJumpAway(basket.get(), r, 0.3f); });
    // The belt and the basket are hidden after the wave has reported back, so they stay in place
    // until then.
    co_await OnCallback([this](Resume r) { StartCoroutine(Capture_wave(r)); });
    Show(bgTransportAni.get(), false);
    Show(basket.get(), false);
    co_await WaterPipeWork();
}

// The tap drops in; its tap opens the crank popup, and once the crank has run
// the water pours and the basin wets the kiwis.
engine::Routine GameViewController::WaterPipeWork() {
    using engine::OnCallback;
    using engine::Resume;
    if (!waterPipeAni) co_return;
    co_await OnCallback([this](Resume r) { ToolTopDownIn(waterPipeAni->transform(), r, 0.1f, 2, true); });
    if (!waterPipeAni) co_return;
    Sfx("vocal/48");
    co_await OnCallback([this](Resume r) { SpriteClickMethod(Child(waterPipeAni->transform(), "On"), r, false); });
    if (auto* popup = BasePopUp::Show<SlideRoundPopUp>("WaterRoundPopUp", nullptr)) {
        // The washing pours water: the popup's own picture (milk in the template) shows water too.
        for (auto [path, picture] : {std::pair{"Container/FillImage", "Water"}, std::pair{"Container/Bg", "ui3"},
                                     std::pair{"Container/Fruit", "Make2/IcePop/WashWater"}})
            if (Transform* img = popup->transform()->Find(path))
                if (auto* image = img->gameObject()->GetComponent<engine::Image>())
                    image->sprite(SpriteLoader::LoadSprite(picture));
        // Waits for the popup to close. When the popup could not be opened there is nothing to
        // wait for, and the washing goes on without the crank.
        co_await OnCallback([popup](Resume r) { popup->onCloseEvent.AddListener(r); });
    } else {
        engine::Debug::LogWarning("Level2.GameViewController: no popup \"WaterRoundPopUp\"");
    }
    if (!waterPipeAni) co_return;
    co_await OnCallback([this](Resume r) { PlayAnimThen(waterPipeAni.get(), "2work", r); });
    if (!waterPipeAni || !washAni) co_return;
    Show(Child(waterPipeAni->transform(), "Water"), true);
    ShakeEffect(waterPipeAni->transform(), 3);
    Music("common/add_water");
    engine::Sprite* wet = SpriteLoader::LoadSprite("Make2/KiwiFruitWash");
    for (int k = 1; k <= 10; ++k) {
        Transform* kiwi = Child(washAni->transform(), std::to_string(k));
        if (!kiwi) continue;
        SetSprite(kiwi, wet);
        Shake(kiwi);
        ShakeEffect(kiwi, 20);
    }
    // The basin's animation gets the Resume as its completion callback, so the water is turned off
    // when one run of "2work" has ended.
    co_await OnCallback([this](Resume r) { washAni->Play("2work", 1, r); });
    if (!washAni) co_return;
    PlayOneselfParticle(washAni->transform(), "P", Vector3(0, 0, 0));
    if (waterPipeAni) Show(Child(waterPipeAni->transform(), "Water"), false);
    StopMusic("common/add_water");
    PlayAwardVo(false);
    WashWork();
}

// A tap on the basin's button starts the washing sound and animation, then offers the hand. The
// sound goes on until HandWashKiwi's delay is over.
void GameViewController::WashWork() {
    SpriteClickMethod(Child(washAni->transform(), "On"), engine::Bound(this, [this] {
        if (!washAni) return;
        Music("common/wash_fruit");
        washAni->Play("3work", 0);
        Transform* hand = Child(washAni->transform(), "HandWash");
        HandWashKiwi(hand, hand);
    }), false);
}

// Shows a hint moving one unit to either side of target and reacts to the first touch on it. The
// washing itself then runs for a fixed 2 s.
void GameViewController::HandWashKiwi(Transform* hand, Transform* target) {
    (void)hand;
    if (!target) return;
    ShowMoveHand(target->position() + Vector3(-1, 0, 0), target->position() + Vector3(1, 0, 0), 0.5f);
    SpriteDownMethod(target, engine::Bound(this, [this] {
        if (!washAni) return;
        HideMoveHand();
        PlayOneselfParticle(washAni->transform(), "P", Vector3(0, -2, 0));
        for (int k = 1; k <= 3; ++k) {
            Transform* kiwi = Child(washAni->transform(), std::to_string(k));
            if (!kiwi) continue;
            ShakeEffect(kiwi, 2);
            // The fade to full opacity lasts 2 s, the same as the delay below, so it is finished
            // when WashComplete starts.
            if (auto* r = RendererOf(Child(kiwi, "Zang"))) tween::Fade(r, 1, 2);
        }
        StartCoroutine(DelayCallBack(2, engine::Bound(this, [this] {
            // PeelWork later takes this as the number of its first kiwi.
            counterInt = 1;
            StopMusic("common/wash_fruit");
            StartCoroutine(WashComplete());
        })));
    }));
}

// Clears the basin: the kiwis shrink away one after another with the screen blocked, then the
// water tap leaves, and Next leads on to peeling.
engine::Routine GameViewController::WashComplete() {
    BlockLayer::Show("BlockLayer2");
    PlayArmature(washAni.get(), "4work", 1);
    Music("common/scoop");
    for (int k = 1; k <= 10; ++k) {
        if (!washAni) co_return;
        if (Transform* kiwi = Child(washAni->transform(), std::to_string(k))) {
            // Stops tweens still running on the kiwi, so that none of them works against the
            // shrinking.
            tween::Kill(kiwi);
            tween::Scale(kiwi, 0, 0.6f);
        }
        // Staggers the kiwis by 0.1 s. The tenth starts at about 0.9 s and is gone at 1.5 s, while
        // the loop itself ends after 1.0 s.
        co_await engine::Seconds(0.1f);
    }
    StopMusic("common/scoop");
    PlayArmature(washAni.get(), "3work", 1);
    BlockLayer::Remove(0);
    PlayAwardVo(false);
    if (!waterPipeAni) co_return;
    ToolDownTopAway(waterPipeAni->transform(), engine::Bound(this, [this] {
        NextHiding(washAni.get(),
                         engine::Bound(this, [this] { PeelStart(); }));
    }), 0.1f, true);
}

// Prepares the peeler and starts PeelWork. With a belt present, the belt is first lowered to y =
// -1.5 and the work begins when that has been applied; without one it begins at once.
void GameViewController::PeelStart() {
    if (!peelAni) return;
    Show(peelAni->transform(), true);
    if (!bgTransportAni) {
        StartCoroutine(PeelWork());
        return;
    }
    Show(bgTransportAni->transform(), true);
    // Must be read before the belt is lowered. PeelWork moves the belt back to this height before
    // the cutting machine uses it again.
    beltRestY_ = bgTransportAni->transform()->localPosition().y;
    tween::LocalMoveY(bgTransportAni->transform(), -1.5f, 0).OnComplete(engine::Bound(this, [this] {
        StartCoroutine(PeelWork());
    }));
}

// The three kiwis, one after another: each rides to the peeler, a tap inserts
// the needle while the view zooms in, a touch runs the knife, and the peeled kiwi
// rides off as the view zooms out. Then Next, and the kiwis are cut.
engine::Routine GameViewController::PeelWork() {
    using engine::OnCallback;
    using engine::Resume;
    while (true) {
        if (!peelAni) co_return;
        // The kiwis are the peeler's children "1" to "3", picked by counterInt, which WashWork's
        // last step left at 1.
        engine::Ref<Transform> kiwi = Child(peelAni->transform(), std::to_string(counterInt));
        if (!kiwi) co_return;
        BgTransportStar(0.1f);
        co_await tween::LocalMoveX(kiwi.get(), 0, 1.2f).Completed();
        if (!peelAni) co_return;
        BgTransportStop();
        co_await OnCallback([this](Resume r) { SpriteClickMethod(Child(peelAni->transform(), "On"), r, false); });
        if (!peelAni) co_return;
        Sfx("common/insert", 0.3f);
        peelAni->Play("2_needle", 1);
        // Enlarges the whole container by half. The hint positions for the knife are read after
        // this wait, when the objects have reached their enlarged places.
        co_await tween::Scale(container.get(), 1.5f, 0.9f).Completed();
        Transform* on2 = peelAni ? Child(peelAni->transform(), "On2") : nullptr;
        if (!on2) co_return;
        ShowMoveHand(on2->position() + Vector3(0, 1, 0), on2->position() + Vector3(0, -1, 0), 0.5f);
        co_await OnCallback([this, on2](Resume r) { SpriteDownMethod(on2, r); });
        if (!peelAni) co_return;
        HideMoveHand();
        kiwi = Child(peelAni->transform(), std::to_string(counterInt));
        // The picture is changed before the knife animation starts, so the peeled kiwi is already
        // in place when the knife runs.
        SetSprite(kiwi.get(), SpriteLoader::LoadSprite("Make2/Kiwi2"));
        Music("common/machine_cut");
        co_await OnCallback([this](Resume r) { peelAni->Play("3_knife", 1, r); });
        if (!peelAni) co_return;
        StopMusic("common/machine_cut");
        peelAni->Play("1_standby", 0);
        PlayAwardVo(false);
        co_await OnCallback([this, kiwi](Resume r) { Shake(kiwi.get(), r); });
        if (!kiwi) co_return;
        // Not awaited: zooming out takes 0.9 s, while the kiwi leaves after 0.6 s of delay and 0.9
        // s of travel. The view is back at normal size at about 0.9 s, before the next kiwi comes
        // in at 1.5 s.
        tween::Scale(container.get(), 1, 0.9f);
        co_await tween::LocalMoveX(kiwi.get(), 6, 0.9f).SetDelay(0.6f).Completed();
        if (counterInt >= 3) break;
        counterInt++;
    }
    co_await OnCallback([this](Resume r) { NextStep(r, 0.3f); });
    Show(cutKiwi.get(), false);
    // Back under the baskets, where the cutting machine's drag hint ends.
    if (bgTransportAni) co_await tween::LocalMoveY(bgTransportAni->transform(), beltRestY_, 0).Completed();
    CutPeelKiwi();
}

// Brings the cutting machine back for the kiwis by reusing CutBerryMethod, then moves on to the
// pipe and the bowl.
void GameViewController::CutPeelKiwi() {
    BgTransportStar(0.1f);
    // Index of the fourth basket under cutBerry. As it is already above 2, CutBerryMethod handles
    // this basket and then goes to Next.
    counterInt = 3;
    Show(cutBerry.get(), true);
    Show(bgTransportAni.get(), true);
    Sfx("vocal/50");
    if (!berryAni) return;
    // The machine last cut the berries: it shows no pieces until the kiwis are in it.
    ShowSlot(berryAni.get(), "fruits", -1);
    ShowSlot(berryAni.get(), "fruits cut", -1);
    ObsDomoveInAndWait(berryAni->transform(), engine::Bound(this, [this] {
        StartCoroutine(CutBerryMethod(engine::Bound(this, [this] {
            Show(cutBerry.get(), false);
            Show(bgTransportAni.get(), false);
            Show(addToBowl.get(), true);
            Show(conveyorAni.get(), true);
            // Puts the bowl at its starting point, x = -6, while it is still hidden. It is shown
            // after that, and KiwiTOBowl moves it in from there.
            tween::LocalMoveX(bowl.get(), -6, 0).OnComplete(engine::Bound(this, [this] {
                if (!pipeAni) return;
                Show(bowl.get(), true);
                // KiwiTOBowl passes this to SetPipeSlots, and it has to agree with the entry 2 of
                // fruitsArray used there.
                counterInt = 2;
                ObsDomoveInAndWait(pipeAni->transform(),
                                   engine::Bound(this, [this] { StartCoroutine(KiwiTOBowl()); }), 0.2f, true);
            }));
        }), false));
    }), 0.2f, true);
}

// The bowl, dressed for kiwi, rides under the pipe; a tap opens the crank popup,
// and once the crank has run the pipe fills the bowl and the fruit fridge follows.
engine::Routine GameViewController::KiwiTOBowl() {
    using engine::OnCallback;
    using engine::Resume;
    const std::string f = fruitsArray[2];
    SpriteLoaderBowl(f);
    SetPipeSlots(counterInt);
    engine::Ref<Transform> out = Child(addToBowl.get(), "Out/Fruit");
    SetSprite(out.get(), SpriteLoader::LoadSprite("Make2/" + f + "Cut"));
    ConveyorStar(0.1f);
    // The bowl was last filled with pineapple, so its pieces must be hidden before it rides in.
    SprietNullBowl();
    co_await tween::LocalMoveX(bowl.get(), 0, 1.2f).Completed();
    if (!pipeAni) co_return;
    ConveyorStop();
    co_await OnCallback([this](Resume r) { SpriteClickMethod(Child(pipeAni->transform(), "On"), r, false); });
    // By reference: a capture with a destructor (the string) in a co_await's own
    // expression is freed twice by the compiler we build with.
    co_await OnCallback([&f](Resume r) { OpenFruitPopup(f, r); });
    if (!pipeAni) co_return;
    PlayAnim(pipeAni.get(), "2work", true);
    pipeAni->timeScale = 4;
    co_await OnCallback([this, out](Resume r) { StartCoroutine(OutToBowl(out, bowl, r)); });
    if (!pipeAni) co_return;
    PlayAnim(pipeAni.get(), "1standby", false);
    co_await OnCallback([this](Resume r) { ObMoveAway(pipeAni->transform(), 0.2f, r); });
    co_await OnCallback([this](Resume r) { DoubleJump(bowl.get(), r); });
    // Zero duration: the bowl jumps straight to x = -6, and the kiwi and bowl scenes are switched
    // off before the next step begins.
    tween::LocalMoveX(bowl.get(), -6, 0);
    Show(cutKiwi.get(), false);
    Show(addToBowl.get(), false);
    IceFruitStart();
}

}  // namespace game::Level2
