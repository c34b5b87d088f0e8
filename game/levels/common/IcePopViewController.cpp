/*
 * Takes an ice pop from wrapping through sealing and decoration, as a chain of callbacks and
 * coroutines in which each step starts the next. PackStart leads through PackPaper to DecStart,
 * counterInt counts three pops through the sealing machine, and DecIce opens the icon bars. From
 * then on bi holds the current bar: the OnChange handlers put an icon's picture in place and offer
 * Next or Back, which move bi. The fridge steps form a chain of their own round a shared
 * FridgeRun. Objects may be destroyed during a wait, so they are held in Refs and tested again
 * afterwards.
 */
#include "game/levels/common/IcePopViewController.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/Resources.h"
#include "engine/time/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/BasePageManager.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/GamePageManager.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/Fridge.h"
#include "game/gameview/GameViewShared.h"
#include "game/levels/common/DecorationCopies.h"
#include "game/services/AudioManager.h"
#include "game/services/DisplaySpriteFrames.h"
#include "game/services/SkeletonExtensions.h"
#include "game/services/SpriteLoader.h"
#include "game/tools/SpriteCollisionTriggerTool.h"

namespace game {

using namespace viewshared;

namespace {

// The group of an icon: the text before its first underscore.
std::string GroupOf(const std::string& iconName) { return iconName.substr(0, iconName.find('_')); }

}  // namespace

void IcePopViewController::Awake() {
    if (!container) container = transform();
    InitalGameTool();
    backGround = Child(container.get(), "BackGround");
    // The one template serves both the stickers on the pop and the fruit pieces; without it
    // OnChangeMore logs a warning and adds nothing.
    stickerTemplate = engine::Resources::Load<engine::GameObject>("Sticker");
    if (!stickerTemplate) engine::Debug::LogError(std::string(style.className) + ": the template \"Sticker\" is missing");
}

void IcePopViewController::Update() {
    // Holding D runs the game at double speed; letting go sets the scale to 1, whatever it was
    // before.
    if (engine::Input::GetKeyDown(engine::KeyCode::D)) engine::Time::timeScale(2);
    if (engine::Input::GetKeyUp(engine::KeyCode::D)) engine::Time::timeScale(1);
    // carriedPop is the faint copy made by SlideSealedPop. While it exists it takes the x and y of
    // the hand's tip each frame and keeps its own z, so its depth never changes; without a visible
    // hand it is hidden.
    if (carriedPop) {
        BaseGameUIController* ui = Ui();
        Transform* hand = ui ? ui->handTip.get() : nullptr;
        bool on = hand && hand->gameObject()->activeInHierarchy();
        if (on) {
            const Vector3 at = hand->position();
            carriedPop->transform()->position({at.x, at.y, carriedPop->transform()->position().z});
            // The faint picture shows only once the hand has carried it clear of the pop:
            // laid over the pop at rest it reads as a second pop.
            auto* mine = iceCream ? iceCream->GetComponent<engine::SpriteRenderer>() : nullptr;
            auto* faint = carriedPop->GetComponent<engine::SpriteRenderer>();
            if (mine && faint) {
                const engine::Bounds a = mine->bounds(), b = faint->bounds();
                // Only the horizontal extents count: with the pop spanning x from -1 to 1, a copy
                // from 0.8 to 2.4 stays hidden and one from 1.1 to 2.7 shows. If either has no
                // renderer, the hand alone decides.
                on = b.min().x > a.max().x || b.max().x < a.min().x;
            }
        }
        carriedPop->SetActive(on);
    }
}

// ---- small helpers ---------------------------------------------------------------------

BaseGameUIController* IcePopViewController::Ui() {
    GamePageManager* page = GamePageManager::gamePageInstance();
    return page ? page->baseGameUIController.get() : nullptr;
}

void IcePopViewController::Run(const Action& a) {
    if (a) a();
}

void IcePopViewController::Music(const std::string& path) { AudioManager::Instance()->PlayMusic(path, 1, true); }

void IcePopViewController::StopMusic(const std::string& path) { AudioManager::Instance()->StopMusicByPath(path); }

// Hides the finished step's object before `then` sets up the next one. The Ref covers an object
// destroyed during the delay: Show skips it and `then` still runs, so the chain goes on.
void IcePopViewController::NextHiding(engine::Component* done, Action then) {
    engine::Ref<engine::Component> d = done;
    NextStep([d, then] {
        Show(d.get(), false);
        Run(then);
    }, 0.3f);
}

Transform* IcePopViewController::TransformOf(engine::SkeletonComponent* s) { return s ? s->transform() : nullptr; }

void IcePopViewController::Sfx(const std::string& path, float delay) {
    AudioManager::Instance()->PlaySoundEffect(path, 1, delay);
}

// Null is skipped here and in the helpers below, so the result of a lookup by path can be passed
// straight in: a template without that child loses only this effect.
void IcePopViewController::Show(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

Transform* IcePopViewController::Child(Transform* parent, const std::string& path) {
    return parent ? parent->Find(path) : nullptr;
}

engine::SkeletonComponent* IcePopViewController::SkeletonAt(Transform* parent, const std::string& path) {
    Transform* t = Child(parent, path);
    return t ? t->gameObject()->GetComponent<engine::SkeletonComponent>() : nullptr;
}

engine::SpriteRenderer* IcePopViewController::RendererOf(Transform* t) {
    return t ? t->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void IcePopViewController::SetSprite(Transform* t, engine::Sprite* sprite) {
    if (auto* r = RendererOf(t)) r->sprite(sprite);
}

void IcePopViewController::SetFrame(Transform* t, int frame) {
    if (auto* f = t ? t->gameObject()->GetComponent<DisplaySpriteFrames>() : nullptr) f->displayIndex = frame;
}

// Only the tint changes, white when ready and a translucent grey otherwise. The collider is left
// alone, so this is a sign to the child and not a lock on the button.
void IcePopViewController::ShowButtonReady(Transform* machine, bool ready, const char* button) {
    static constexpr engine::Color kOff(0.55f, 0.55f, 0.55f, 0.45f);
    Transform* on = machine ? machine->Find(button) : nullptr;
    if (auto* r = on ? on->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr)
        r->color(ready ? engine::Color::white() : kOff);
}

void IcePopViewController::SetCollider(Transform* t, bool on) {
    if (auto* c = t ? t->gameObject()->GetComponent<engine::Collider2D>() : nullptr) c->enabled(on);
}

void IcePopViewController::PlayAnim(engine::SkeletonComponent* skeleton, const std::string& name, bool loop) {
    if (skeleton) Skeletons::PlayAnimation(skeleton, name, loop);
}

// A missing skeleton must not stall the chain, so `then` runs at once after the warning instead of
// at the end of the animation.
void IcePopViewController::PlayAnimThen(engine::SkeletonComponent* skeleton, const std::string& name, Action then) {
    if (!skeleton) {
        engine::Debug::LogWarning(std::string(style.className) + ": no skeleton to play \"" + name + "\"");
        Run(then);
        return;
    }
    Skeletons::PlayAnimation(skeleton, name, [then] { Run(then); });
}

void IcePopViewController::After(float seconds, Action then) { StartCoroutine(DelayCallBack(seconds, std::move(then))); }

// Reads the number after the first underscore: "box_3" gives 3, while "box", "box_" and "box_3a"
// give nothing and a warning. At most eight digits are accepted, which keeps stoi within the range
// of int. The handlers treat 0 as the icon that takes the decoration off again.
std::optional<int> IcePopViewController::IconNumber(const std::string& iconName) const {
    const size_t us = iconName.find('_');
    const std::string digits = us == std::string::npos ? std::string() : iconName.substr(us + 1);
    bool ok = !digits.empty() && digits.size() < 9;
    for (char c : digits) ok = ok && std::isdigit(static_cast<unsigned char>(c));
    if (!ok) {
        engine::Debug::LogWarning(std::string(style.className) + ": icon \"" + iconName + "\" has no number");
        return std::nullopt;
    }
    return std::stoi(digits);
}

// Looks only in the page manager's cache and loads nothing, so the picture must have been put
// there beforehand. The cache keeps its own reference; a caller that needs the picture in a later
// callback should hold it in a Ref, as OnChangeBefore does.
engine::Sprite* IcePopViewController::CachedSprite(const std::string& key) const {
    auto& cache = BasePageManager::cachedSprite();
    auto it = cache.find(key);
    if (it == cache.end() || !it->second) {
        engine::Debug::LogWarning(std::string(style.className) + ": no cached picture \"" + key + "\"");
        return nullptr;
    }
    return it->second.get();
}

// ChangeSlotDisplay can throw. The exception ends here as a warning and false, so the machine
// still comes down with whatever its slot showed before.
bool IcePopViewController::ShowSlot(engine::SkeletonComponent* skeleton, const std::string& slot, int index) const {
    if (!skeleton) return false;
    try {
        Skeletons::ChangeSlotDisplay(skeleton, slot, index);
        return true;
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string(style.className) + ": " + e.what());
        return false;
    }
}

// ---- wrapping and sealing -----------------------------------------------------------------

void IcePopViewController::PackStart() {
    Show(pack.get(), true);
    DisplayBackGround(style.packBackground);
    // Each stage starts from the end of the one before: the pack moves in, the ice jumps in, and
    // only then does PackPaper begin to wait for the press. A press therefore cannot wrap an ice
    // pop that is still on its way.
    ObsDomoveInAndWait(pack.get(), engine::Bound(this, [this] {
        if (!pack) return;
        ToolJumpIn(Child(pack.get(), "Ice"), engine::Bound(this, [this] {
            if (!pack) return;
            Sfx("vocal/17");
            Transform* p = pack.get();
            ShowMoveHand(p->position() + Vector3(-1, 0, 0), p->position() + Vector3(1, 0, 0), 0.5f);
            PackPaper();
        }));
    }), 0.2f, true);
}

// The press swaps the open Paper1 for Paper2 at once. The shake, the praise and the hiding of the
// pack then follow in turn, and DecStart begins only when the pack is gone.
void IcePopViewController::PackPaper() {
    SpriteDownMethod(pack.get(), engine::Bound(this, [this] {
        if (!pack) return;
        HideMoveHand();
        Sfx("common/paper");
        Show(Child(pack.get(), "Paper1"), false);
        Show(Child(pack.get(), "Paper2"), true);
        Shake(pack.get(), engine::Bound(this, [this] {
            PlayAwardVo(false);
            NextHiding(pack.get(), engine::Bound(this, [this] { DecStart(); }));
        }));
    }));
}

void IcePopViewController::DecStart() {
    Show(dec.get(), true);
    Show(make.get(), false);
    Show(Child(tools.get(), "FangDing"), true);
    DisplayBackGround(style.sealBackground);
    // SealWork and SealPass both use sealAni, so it must be found before SealWork is called;
    // without it SealPass ends at once.
    sealAni = SkeletonAt(dec.get(), "SealAni");
    Show(conveyorAni.get(), true);
    // The number of the pop under the machine, 1 to 3. It decides the machine's entrance, the
    // place of the sealed copy and when the sealing ends.
    counterInt = 1;
    Sfx("vocal/18");
    SealWork();
}

void IcePopViewController::SealWork() {
    ShowButtonReady(sealAni.get(), false);  // lit only once the pop stands under the machine
    ToolLocalMoveXToZero(iceCream.get(), engine::Bound(this, [this] {
        // The machine comes down only for the first pop. On passes 2 and 3 it already stands in
        // place, so the sealing can start as soon as the pop has slid in.
        if (counterInt == 1 && sealAni) {
            ToolTopDownIn(sealAni->transform(), engine::Bound(this, [this] { PlaySealAni(); }), 0.1f, 2, true);
        } else {
            PlaySealAni();
        }
    }), true, 1.2f, 0);
}

void IcePopViewController::PlaySealAni() { StartCoroutine(SealPass()); }

// One pop through the sealing machine: the tap runs the machine, the pop is sealed
// and squashes, the child slides it on, and the next pop comes (three in all) or
// Next leads to the decoration.
engine::Routine IcePopViewController::SealPass() {
    if (!sealAni) co_return;
    ShowButtonReady(sealAni.get(), true);
    // OnCallback suspends the routine until `r` is called, which turns the callback helpers for
    // the tap, the shake and the slide into steps of one routine. The pop is tested again after
    // each of them, since it may have been destroyed while the routine waited.
    co_await engine::OnCallback([&](engine::Resume r) {
        CommonAnimationPlayClick(sealAni.get(), "2_work", "1_standby", "common/machine_cut", 0.6f,
                                 engine::Bound(this, [this] { ShowButtonReady(sealAni.get(), false); }), r, false);
    });
    if (!iceCream) co_return;
    Sfx("common/machine_sticker");
    // Frame 1 is the sealed picture. It is set before the shake, so the pop is already sealed when
    // it squashes.
    SetFrame(iceCream.get(), 1);
    co_await engine::OnCallback([&](engine::Resume r) { Shake(iceCream.get(), r); });
    if (!iceCream) co_return;
    co_await engine::OnCallback([&](engine::Resume r) { SlideSealedPop(r); });
    if (!iceCream) co_return;
    // A move of zero length puts the pop 7 to the left at once, ready for SealWork to slide it in
    // to x = 0. The unsealed frame comes back only after this jump, so the pop is not seen to
    // change where it was sealed.
    co_await tween::LocalMoveX(iceCream.get(), -7, 0).Completed();
    if (!iceCream) co_return;
    SetFrame(iceCream.get(), 0);
    // With counterInt at 1 or 2 the next pop comes in: SealWork leads to a new SealPass, so this
    // routine ends here. On pass 3 it falls through to the praise and the decoration.
    if (counterInt < 3) {
        counterInt++;
        SealWork();
        co_return;
    }
    PlayRandomSmallParticle(Vector3(0, 0, 0));
    PlayAwardVo(false);
    co_await engine::OnCallback([&](engine::Resume r) { NextHiding(sealAni.get(), r); });
    // The sealed copies stay in view until the machine has been hidden. They are only switched off
    // here, not destroyed.
    for (auto& done : sealedPops)
        if (done) done->SetActive(false);
    DecIce();
}

// Where sealed pop `pass` (1..3) stands on the stack: half size, each one a little
// to the right of and in front of the last, standing on the conveyor between the
// machine's pop and the Next button.
Vector3 IcePopViewController::SealedStackSpot(int pass) const {
    // In dec's local space pass 1 gives (1.3, -2.36, -0.31) and pass 3 gives (2.0, -2.36, -0.33).
    // The falling z puts each new pop in front of the one before.
    return Vector3(1.3f + 0.35f * static_cast<float>(pass - 1), -2.36f, -0.3f - 0.01f * static_cast<float>(pass));
}

// Lets the child send the sealed pop on, in one of two ways. Without a stack, the pop follows the
// finger and SendSealedPop finishes the move; with style.stackSealedPops and dec, a touch is
// enough and a copy flies to its stack place. `done` resumes SealPass once the move is over.
void IcePopViewController::SlideSealedPop(Action done) {
    if (!style.stackSealedPops || !dec) {
        // The hand carries a faint picture of the pop well along the belt, the way a
        // press on the pop sends it.
        if (iceCream && dec) {
            const Vector3 from = iceCream->position();
            engine::GameObject* ghost = engine::Instantiate(iceCream->gameObject(), dec.get(), true);
            ghost->name("CarriedPop");
            // The faint copy lies over the pop at first, so its colliders are turned off to leave
            // the press to the pop beneath.
            for (auto* c : ghost->GetComponentsInChildren<engine::Collider2D>()) c->enabled(false);
            for (auto* r : ghost->GetComponentsInChildren<engine::SpriteRenderer>()) {
                engine::Color col = r->color();
                // The alpha is multiplied rather than set, so parts that were already translucent
                // stay fainter than the rest: 1 becomes 0.55 and 0.4 becomes 0.22.
                col.a *= 0.55f;
                r->color(col);
            }
            ghost->transform()->localScale(ghost->transform()->localScale() * 0.8f);
            // The copy starts hidden, and Update shows it once the hand has carried it clear of
            // the pop.
            ghost->SetActive(false);
            carriedPop = ghost;
            ShowMoveHand(from, from + Vector3(3, 0, 0), 0.5f);
        }
        engine::Ref<Transform> pop = iceCream.get();
        SpriteDownMethod(iceCream.get(), engine::Bound(this, [this, pop, done] {
            HideMoveHand();
            // The copy goes with the hint, and clearing carriedPop makes Update stop moving it
            // before the real pop sets off.
            if (carriedPop) engine::Object::Destroy(carriedPop.get());
            carriedPop = nullptr;
            if (!pop) return;
            StartCoroutine(SendSealedPop(pop, done));
        }));
        return;
    }
    // The hint runs from the pop to its place on the stack; on the touch a sealed copy
    // slides there and stays while the pop itself leaves the screen to come back new.
    const int pass = counterInt;
    // The hint slides straight to the right, to the stack's column.
    const Vector3 spot = dec->TransformPoint(SealedStackSpot(pass));
    ShowMoveHand(iceCream->position(), Vector3(spot.x + 0.8f, iceCream->position().y, spot.z), 0.5f);
    SpriteDownMethod(iceCream.get(), engine::Bound(this, [this, pass, done] {
        if (!iceCream || !dec) return;
        HideMoveHand();
        Sfx("Vo/paper", 0.2f);
        // The copy is made in the pop's world pose while the pop is still shown, and the pop is
        // hidden afterwards, so the child sees one pop sliding away.
        engine::GameObject* copy = engine::Instantiate(iceCream->gameObject(), dec.get(), true);
        copy->name("SealedPop" + std::to_string(pass));
        if (auto* c = copy->GetComponent<engine::Collider2D>()) c->enabled(false);
        for (auto* child : {"StickerPos"})
            if (Transform* t = copy->transform()->Find(child)) t->gameObject()->SetActive(false);
        sealedPops.emplace_back(copy);
        iceCream->gameObject()->SetActive(false);
        Transform* ct = copy->transform();
        tween::Scale(ct, 0.5f, 0.6f);
        // The shrinking and the move both last 0.6 s; only the move reports back, so `done` runs
        // once.
        tween::LocalMove(ct, SealedStackSpot(pass), 0.6f).SetEase(Ease::InBack, 0.5f).OnComplete([done] { Run(done); });
    }));
}

// The pressed pop goes along the belt the way the hint carries it: while the finger
// is down it follows the finger to the right (never back past where it stood), and
// when the finger lets go it runs on to the right from there, out of sight.
engine::Routine IcePopViewController::SendSealedPop(engine::Ref<Transform> pop, Action done) {
    constexpr float kFollow = 4.0f;  // how far (world units) the pop follows the finger
    engine::Camera* cam = engine::Camera::main();
    const Vector3 rest = pop->localPosition();
    // Finger distances are in world units but the pop moves in its parent's space. With a parent
    // scale of 2, a finger moved by 3 shifts the pop by 1.5 local units. The lower limit of 1e-4
    // avoids a division by zero under a flattened parent.
    const float perUnit = pop->parent() ? std::max(1e-4f, std::fabs(pop->parent()->lossyScale().x)) : 1.0f;
    if (cam) {
        const float pressX = cam->ScreenToWorldPoint(engine::Input::mousePosition()).x;
        while (pop && engine::Input::GetMouseButton(0)) {
            const float dx = cam->ScreenToWorldPoint(engine::Input::mousePosition()).x - pressX;
            const float x = rest.x + std::clamp(dx, 0.0f, kFollow) / perUnit;
            // Taking the larger of the new and the current x keeps the furthest point reached: at
            // scale 1, a finger that goes 3 to the right and then back to 1 leaves the pop at 3.
            // The clamp stops the pop 4 units from rest, however far the finger goes.
            pop->localPosition({std::max(x, pop->localPosition().x), rest.y, rest.z});
            co_await engine::NextFrame();
        }
    }
    if (!pop) co_return;
    Sfx("Vo/paper");
    if (dec) {
        // Each sealed pop goes on along the belt from where it is drawn and stays there,
        // half size, in the row of sealed pops (the first at the far end), so each pass
        // shows as one more pop done; the machine's pop leaves to come back unsealed.
        const int pass = counterInt;
        // The row is measured from where the pop rested and not from where the finger left it, so
        // the spacing is the same however far the child dragged.
        const Vector3 restWorld = pop->parent() ? pop->parent()->TransformPoint(rest) : rest;
        float bottom = restWorld.y;
        // Finds the lowest edge of the drawn pictures. The height the pop has moved since it
        // rested is taken off, so `bottom` belongs to the resting pose.
        for (auto* r : pop->GetComponentsInChildren<engine::SpriteRenderer>())
            if (r->sprite()) bottom = std::min(bottom, r->bounds().min().y - (pop->position().y - restWorld.y));
        constexpr float kHalf = 0.5f;
        // The x offsets are 3.0, 2.3 and 1.6 for passes 1 to 3. Halving the height above `bottom`
        // keeps the pop standing on the belt: with rest at y = 0 and bottom at -2, the copy goes
        // to y = -1, and at half size its lower edge is again at -2.
        const Vector3 spot(restWorld.x + 3.0f - 0.7f * static_cast<float>(pass - 1),
                           bottom + (restWorld.y - bottom) * kHalf, restWorld.z - 0.01f * static_cast<float>(pass));
        engine::GameObject* copy = engine::Instantiate(pop->gameObject(), dec.get(), true);
        copy->name("SealedPop" + std::to_string(pass));
        for (auto* c : copy->GetComponentsInChildren<engine::Collider2D>()) c->enabled(false);
        if (Transform* t = copy->transform()->Find("StickerPos")) t->gameObject()->SetActive(false);
        sealedPops.emplace_back(copy);
        pop->gameObject()->SetActive(false);
        Transform* ct = copy->transform();
        // The copy shrinks relative to its present scale, in the same 0.4 s as the move, so it
        // reaches the row at its final size.
        tween::Scale(ct, ct->localScale().x * kHalf, 0.4f);
        co_await tween::Move(ct, spot, 0.4f).SetEase(Ease::OutQuad).Completed();
        Run(done);
        co_return;
    }
    // Without dec there is no row to join, so the pop itself runs off. The follow distance is
    // added to the 7, so even a pop dragged as far as allowed still has 7 local units to go.
    co_await tween::LocalMoveX(pop.get(), rest.x + 7 + kFollow / perUnit, 0.5f).SetEase(Ease::InQuad).Completed();
    Run(done);
}

// ---- decoration ---------------------------------------------------------------------------

void IcePopViewController::DecIce() {
    // The number of the current icon bar; NexBtnFun and BefBtnFun count it up and down from here.
    bi = 1;
    BaseGameUIController* ui = Ui();
    if (ui && ui->bottomSecondBar) {
        Transform* bar = ui->bottomSecondBar.get();
        Show(Child(bar, "Bg"), false);
        auto* sb = engine::ComponentCast<engine::RectTransform>(Child(bar, "ScrollBar"));
        if (sb) sb->sizeDelta({700, 200});
        // The bar is first set 9 above the conveyor, and the block below can only lower it from
        // there.
        if (conveyorAni) bar->position(conveyorAni->transform()->position() + Vector3(0, 9, 0));
        // The icons stand in one row above the pop: the frame is one row high and lies
        // below the Home and More buttons, so neither is covered or touched.
        if (sb) {
            Vector3 frame[4];
            sb->GetWorldCorners(frame);
            // Corner 1 is the top left and corner 0 the bottom left. With the frame's top at 4.0
            // and a button's lower edge at 3.5, `below` becomes 3.4 and the bar moves down by 0.6.
            // A frame that is already low enough stays where it is.
            float below = frame[1].y;
            for (engine::RectTransform* b : {ui->btnHome.get(), ui->btnMoregame.get()}) {
                if (!b) continue;
                Vector3 c[4];
                b->GetWorldCorners(c);
                below = std::min(below, c[0].y - 0.1f);
            }
            if (below < frame[1].y) bar->position(bar->position() - Vector3(0, frame[1].y - below, 0));
        }
        ui->ShowBottomSecondBar(bi);
    }
    Sfx("common/dec1");
    // The sticker zone's collider is on only while the pop is being decorated; CompleteDec turns
    // it off again.
    SetCollider(Child(iceCream.get(), "StickerPos"), true);
    ToolLocalMoveXToZero(iceCream.get(), nullptr, true, 1.2f, 0);
}

// The shared path of the pattern, box and tape icons. It deals at once with the cases that need no
// machine, and otherwise prepares the machine and leaves the rest to DecorateWithMachine. `dropY`
// is how far down the machine goes, and `level` picks the Dec1 or Dec2 pictures.
void IcePopViewController::OnChangeAniY(Transform* icon, engine::SkeletonComponent* machine, Transform* target,
                                        const std::string& slot, const std::string& animation, float dropY,
                                        int level) {
    ClearNextBtn();
    ClearBerforeBtn();
    if (!icon) return;
    const std::string iconName = icon->gameObject()->name();
    const std::optional<int> n = IconNumber(iconName);
    if (!n) return;
    engine::Ref<Transform> rt = target;
    if (*n == 0) {
        ShowNextBtn(engine::Bound(this, [this] { NexBtnFun(); }));
        if (auto* r = RendererOf(target)) r->sprite(nullptr);
        return;
    }
    if (!machine) {
        engine::Debug::LogWarning(std::string(style.className) + ": no machine for icon " + iconName);
        ShowNextBtn(engine::Bound(this, [this] { NexBtnFun(); }));
        return;
    }
    // From here until the end of DecorateWithMachine the block layer is up and the bar is hidden,
    // so a second icon cannot start the machine while it is working.
    BlockLayer::Show("BlockLayer2");
    if (BaseGameUIController* ui = Ui()) ui->HideBottomSecondBar(false);
    // Icons count from 1 and slot displays from 0, so pattern_1 shows display 0.
    ShowSlot(machine, slot, *n - 1);
    Sfx("common/machine_arm");
    CloseParentImage();
    engine::Ref<engine::SkeletonComponent> rm = machine;
    const std::string group = GroupOf(iconName);
    // For level 2 and the icon pattern_3 this gives "Dec2/pattern/1/Atlas_pattern/pattern_3". The
    // key is built now, so the routine does not depend on the icon staying alive.
    const std::string key = "Dec" + std::to_string(level) + "/" + group + "/1/Atlas_" + group + "/" + iconName;
    StartCoroutine(DecorateWithMachine(rm, rt, dropY, animation, key));
}

// A decoration machine comes down, works for 0.8 s, puts its picture `key` on the
// target, goes back up and offers Next.
engine::Routine IcePopViewController::DecorateWithMachine(engine::Ref<engine::SkeletonComponent> rm,
                                                          engine::Ref<Transform> rt, float dropY,
                                                          std::string animation, std::string key) {
    // The routine outlives the call that started it, so its strings are taken by value and its
    // objects as Refs.
    co_await tween::LocalMoveY(rm->transform(), dropY, 1.2f).SetEase(Ease::InBack).Completed();
    if (!rm) co_return;
    PlayAnim(rm.get(), animation, false);
    co_await engine::Seconds(0.8f);
    if (!rm) co_return;
    Sfx("common/machine_sticker");
    PlayAwardVo2Count();
    PlayRandomSmallParticle(Vector3(0, 0, 0));
    if (rt) {
        Shake(rt.get());
        // If the picture is not in the cache the target keeps its old one, and the step still runs
        // to its end, so Next is offered either way.
        if (engine::Sprite* s = CachedSprite(key)) SetSprite(rt.get(), s);
    }
    Sfx("common/machine_arm");
    co_await tween::LocalMoveY(rm->transform(), -2, 0.9f).Completed();
    BlockLayer::Remove(0);
    ShowNextBtn(engine::Bound(this, [this] { NexBtnFun(); }));
    // bi has not changed, so the same group comes back and the child may choose again before going
    // on.
    if (BaseGameUIController* ui = Ui()) ui->ShowBottomSecondBar(bi);
}

void IcePopViewController::OnChangepattern(Transform* icon) {
    OnChangeAniY(icon, patternAni.get(), Child(iceCream.get(), "Pattern"), "pattern", "2work", -8, 2);
}

// The three boxes on the delivery truck.
static std::vector<Transform*> TruckBoxes(Transform* container) {
    std::vector<Transform*> out;
    // A box that is not found is left out, so the callers can use each entry without a null test.
    for (int k = 1; k <= 3; ++k)
        if (Transform* b = container ? container->Find("TransportCar/Box" + std::to_string(k)) : nullptr) out.push_back(b);
    return out;
}

void IcePopViewController::OnChangebox(Transform* icon) {
    if (!icon) return;
    const std::string iconName = icon->gameObject()->name();
    const std::optional<int> n = IconNumber(iconName);
    if (!n) return;
    // Handled here and not in OnChangeAniY, because there 0 empties the target, while a box must
    // go back to the plain box1 picture, on the package and on the truck alike.
    if (*n == 0) {
        ShowNextBtn(engine::Bound(this, [this] { NexBtnFun(); }));
        engine::Sprite* plain = SpriteLoader::LoadSprite("Make1/box1");
        for (Transform* b : TruckBoxes(container.get())) SetSprite(b, plain);
        SetSprite(Child(package.get(), "PackageClose"), plain);
        return;
    }
    OnChangeAniY(icon, boxAni.get(), Child(package.get(), "PackageClose"), "box", "2work", -7, 1);
    const std::string group = GroupOf(iconName);
    // The truck's boxes take the picture straight away, while the package gets it only when the
    // machine has stamped it.
    if (engine::Sprite* s = CachedSprite("Dec1/" + group + "/1/Atlas_" + group + "/" + iconName))
        for (Transform* b : TruckBoxes(container.get())) SetSprite(b, s);
}

void IcePopViewController::OnChangetape(Transform* icon) {
    if (!icon) return;
    const std::string iconName = icon->gameObject()->name();
    const std::optional<int> n = IconNumber(iconName);
    if (!n) return;
    // Taking the tape off needs no machine, so both buttons come at once and the tape pictures are
    // emptied on the package and on the truck's boxes.
    if (*n == 0) {
        ShowNextBtn(engine::Bound(this, [this] { NexBtnFun(); }));
        ShowBeforeBtn(engine::Bound(this, [this] { BefBtnFun(); }));
        SetSprite(Child(package.get(), "Tape"), nullptr);
        for (Transform* b : TruckBoxes(container.get())) SetSprite(Child(b, "Tape"), nullptr);
        return;
    }
    OnChangeAniY(icon, tapeAni.get(), Child(package.get(), "Tape"), "tape", "2work", -7, 1);
    const std::string group = GroupOf(iconName);
    if (engine::Sprite* s = CachedSprite("Dec1/" + group + "/1/Atlas_" + group + "/" + iconName))
        for (Transform* b : TruckBoxes(container.get())) SetSprite(Child(b, "Tape"), s);
    // OnChangeAniY offers only Next, so Back is added here. The machine takes 1.2 + 0.8 + 0.9 =
    // 2.9 s, so after 3 s Back appears just behind Next. Changing those times means changing this
    // one too.
    After(3, engine::Bound(this, [this] { ShowBeforeBtn(engine::Bound(this, [this] { BefBtnFun(); })); }));
}

void IcePopViewController::OnChangesticker(Transform* icon) {
    ClearNextBtn();
    ClearBerforeBtn();
    CloseParentImage();
    if (!icon) return;
    engine::Ref<Transform> ricon = icon;
    const std::string iconName = icon->gameObject()->name();
    const std::optional<int> n = IconNumber(iconName);
    if (!n) return;
    auto offerBoth = engine::Bound(this, [this] {
        ShowBeforeBtn(engine::Bound(this, [this] { BefBtnFun(); }));
        ShowNextBtn(engine::Bound(this, [this] { NexBtnFun(); }));
    });
    Transform* zone = Child(iceCream.get(), "StickerPos");
    if (*n == 0) {
        offerBoth();
        if (zone)
            for (int i = zone->childCount() - 1; i >= 0; --i) engine::Object::Destroy(zone->GetChild(i)->gameObject());
        return;
    }
    if (!stickerAni) {
        engine::Debug::LogWarning(std::string(style.className) + ": no sticker machine");
        offerBoth();
        return;
    }
    if (style.logStickerIndex) engine::Debug::Log(std::to_string(*n - 1));
    BlockLayer::Show("BlockLayer2");
    if (BaseGameUIController* ui = Ui()) ui->HideBottomSecondBar(false);
    // As in OnChangeAniY, sticker numbers start at 1 and the slot's displays at 0.
    ShowSlot(stickerAni.get(), "sticke", *n - 1);
    Sfx("common/machine_arm");
    StartCoroutine(StickOn(ricon, zone));
}

// The sticker machine comes down, stamps the icon's sticker into the pop's sticker
// zone after 0.7 s, goes back up and offers Next and Back.
engine::Routine IcePopViewController::StickOn(engine::Ref<Transform> icon, engine::Ref<Transform> zone) {
    co_await tween::LocalMoveY(stickerAni->transform(), -7, 0.8f).Completed();
    if (!stickerAni) co_return;
    PlayAnim(stickerAni.get(), "2work", false);
    // The sound is started with a delay of 0.5 s so that it comes shortly before the sticker
    // appears at 0.7 s.
    Sfx("common/machine_sticker", 0.5f);
    co_await engine::Seconds(0.7f);
    if (!stickerAni) co_return;
    PlayAwardVo2Count();
    PlayRandomSmallParticle(Vector3(0, 0, 0));
    // The zone is both the parent of the new sticker and the limit for dragging it. The null
    // folder tells OnChangeMore to use the cached pictures and to leave the buttons alone; they
    // come below, once the machine is up again.
    if (icon)
        OnChangeMore(icon.get(), GroupOf(icon->gameObject()->name()), zone.get(), stickerTemplate.get(), zone.get(),
                     nullptr);
    Sfx("common/machine_arm");
    co_await tween::LocalMoveY(stickerAni->transform(), -2, 0.8f).Completed();
    BlockLayer::Remove(0);
    ShowBeforeBtn(engine::Bound(this, [this] { BefBtnFun(); }));
    ShowNextBtn(engine::Bound(this, [this] { NexBtnFun(); }));
    if (BaseGameUIController* ui = Ui()) ui->ShowBottomSecondBar(bi);
}

void IcePopViewController::OnChangeplate(Transform* icon) {
    OnChangeBefore(icon, "plate", eatPlate.get());
    // The particles play after each call with a plate present, also when plate_0 was chosen or the
    // picture was missing.
    if (eatPlate) PlayParticleByPath("Particles/IceP", eatPlate->position());
}

void IcePopViewController::OnChangeBefore(Transform* icon, const std::string& group, Transform* target) {
    ClearNextBtn();
    ClearBerforeBtn();
    if (!icon) return;
    const std::string iconName = icon->gameObject()->name();
    // The 0 icon does not empty the target here but gives it the picture of plate_1.
    if (iconName == group + "_0") {
        ShowNextBtn(engine::Bound(this, [this] { NexBtnFun(); }));
        if (engine::Sprite* s = CachedSprite("EatDec/plate/1/Atlas_plate/plate_1")) SetSprite(target, s);
        return;
    }
    engine::Sprite* picture = CachedSprite("EatDec/" + group + "/1/Atlas_" + group + "/" + iconName);
    if (!picture) {
        ShowNextBtn(engine::Bound(this, [this] { NexBtnFun(); }));
        return;
    }
    // iconD gets the picture before ReplaceIcon is called; the target itself changes only in the
    // callback.
    SetSprite(iconD.get(), picture);
    engine::Ref<Transform> rt = target;
    engine::Ref<engine::Sprite> rp = picture;
    ReplaceIcon(target, engine::Bound(this, [this, rt, rp] {
        if (!rt) return;
        if (auto* r = RendererOf(rt.get())) {
            r->sprite(rp.get());
            r->enabled(true);
        }
        PlayAwardVo2Count();
    }), icon, 1, nullptr);
    // Next is offered without waiting for ReplaceIcon's callback, so the child can go on while the
    // change is still under way.
    ShowNextBtn(engine::Bound(this, [this] { NexBtnFun(); }));
}

void IcePopViewController::OnChangefruit(Transform* icon) {
    OnChangeMore(icon, "fruit", eatFruit.get(), stickerTemplate.get(), eatFruit.get(), "EatDec");
}

// Adds one more copy to `parent`, for stickers and fruit alike. With a folder the picture is
// loaded from it and the buttons are offered here; with a null folder the picture comes from the
// Dec2 cache and the caller offers the buttons later, as StickOn does.
void IcePopViewController::OnChangeMore(Transform* icon, const std::string& group, Transform* parent,
                                        engine::GameObject* objTemplate, Transform* zone, const char* folder) {
    ClearNextBtn();
    ClearBerforeBtn();
    if (!icon || !parent) return;
    auto offerBoth = engine::Bound(this, [this] {
        ShowBeforeBtn(engine::Bound(this, [this] { BefBtnFun(); }));
        ShowNextBtn(engine::Bound(this, [this] { NexBtnFun(); }));
    });
    const std::string iconName = icon->gameObject()->name();
    // The group's 0 icon removes all the copies made so far.
    if (iconName == group + "_0") {
        offerBoth();
        for (int i = parent->childCount() - 1; i >= 0; --i) engine::Object::Destroy(parent->GetChild(i)->gameObject());
        return;
    }
    // A tenth copy is still added when nine are there, and an eleventh is not.
    if (parent->childCount() > 9) {
        // At the cap nothing is added; the buttons come back so the child can go on.
        if (folder) offerBoth();
        return;
    }
    if (!objTemplate) {
        engine::Debug::LogWarning(std::string(style.className) + ": no template for the " + group + " copies");
        if (folder) offerBoth();
        return;
    }
    engine::GameObject* copy = engine::Instantiate(objTemplate, parent, false);
    Transform* ct = copy->transform();
    ct->localRotation(engine::Quaternion::identity());
    if (folder) {
        // For the folder EatDec and the icon fruit_2 this loads "EatDec/fruit/1/fruit_2".
        SetSprite(ct, SpriteLoader::LoadSprite(std::string(folder) + "/" + group + "/1/" + iconName));
        offerBoth();
    } else {
        SetSprite(ct, CachedSprite("Dec2/" + group + "/1/Atlas_" + group + "/" + iconName));
    }
    // Comes last because it sets the final scale and position and starts the shake, by which time
    // the copy already has its picture.
    LandDecorationCopy(this, copy, parent, zone);
}

// ---- moving between the groups ---------------------------------------------------------------

void IcePopViewController::NexBtnFun() {
    ClearBerforeBtn();
    ClearNextBtn();
    // bi runs on through the scenes. At 3, 5 and 7 a scene ends: the bar is hidden and the next
    // scene is set up in Capture_wave's callback. At other values the bar with the new number is
    // simply shown.
    bi++;
    if (style.logBarIndex) engine::Debug::Log(std::to_string(bi));
    if (bi == 2) Sfx("common/dec2");
    if (bi == 4) Sfx("vocal/23");
    BaseGameUIController* ui = Ui();
    switch (bi) {
        case 3:
            StartCoroutine(Capture_wave(engine::Bound(this, [this] { CompleteDec(); })));
            if (ui) ui->HideBottomSecondBar(false);
            break;
        case 5:
            StartCoroutine(Capture_wave(engine::Bound(this, [this] {
                Show(Child(tools.get(), "FangDing"), false);
                Show(package.get(), false);
                // The box and tape are done: their machines leave with the package.
                HideMachines({boxAni.get(), tapeAni.get()});
                TransPortStart();
            })));
            if (ui) ui->HideBottomSecondBar(false);
            break;
        case 7:
            StartCoroutine(Capture_wave(engine::Bound(this, [this] {
                AddADS();
                Sfx(style.customersVoice);
                PlayNPCWalk();
            })));
            if (ui) ui->HideBottomSecondBar(false);
            break;
        default:
            if (ui) ui->ShowBottomSecondBar(bi);
            break;
    }
}

void IcePopViewController::HideMachines(std::initializer_list<engine::SkeletonComponent*> machines) {
    for (engine::SkeletonComponent* m : machines) Show(m, false);
}

void IcePopViewController::BefBtnFun() {
    ClearBerforeBtn();
    ClearNextBtn();
    // There is no lower limit and no scene is set up again on the way back, so Back may be offered
    // only in a group that has an earlier one in the same scene.
    bi--;
    if (BaseGameUIController* ui = Ui()) ui->ShowBottomSecondBar(bi);
}

void IcePopViewController::CompleteDec() {
    if (style.logLevelOnCompleteDec)
        if (GamePageManager* page = GamePageManager::gamePageInstance())
            engine::Debug::Log(std::to_string(page->currentLevelIndex) + "关");
    counterInt = 1;
    Show(conveyorAni.get(), true);
    // The ice pop is decorated: its pattern and sticker machines are not needed again.
    HideMachines({patternAni.get(), stickerAni.get()});
    SetCollider(Child(iceCream.get(), "StickerPos"), false);
    // This must run while the pop is still shown with its final decoration, since
    // SetEatIceDecoration passes over a pattern or sticker that is inactive.
    SetEatIceDecoration();
    // The pop is put off to the left before PackageStart takes it over; DecPackage follows when
    // that is done.
    tween::LocalMoveX(iceCream.get(), -7, 0).OnComplete(engine::Bound(this, [this] {
        Sfx("vocal/19", 1);
        PackageStart(iceCream.get(), container.get(), engine::Bound(this, [this] {
            DecPackage();
        }));
    }));
}

// ---- sticks ---------------------------------------------------------------------------------------

void IcePopViewController::ChooseRod(Transform* icon, const std::vector<engine::SpriteRenderer*>& extra,
                                     bool insertSound, Action onNext) {
    if (!icon) return;
    // The rod stays hidden while ReplaceIcon runs, and the callback turns it on again. If the
    // picture is missing it is turned on at once and shows what it had before.
    if (auto* r = RendererOf(rod.get())) r->enabled(false);
    const std::string iconName = icon->gameObject()->name();
    if (iconName == "rod_0") return;
    engine::Sprite* picture = CachedSprite("Dec2/rod/1/Atlas_rod/" + iconName);
    if (!picture) {
        if (auto* r = RendererOf(rod.get())) r->enabled(true);
        return;
    }
    for (engine::SpriteRenderer* r : extra)
        if (r) r->sprite(picture);
    SetSprite(Child(pack.get(), "Ice/Rod"), picture);
    SetSprite(rod.get(), picture);
    SetSprite(iconD.get(), picture);
    // The block layer stays up until the rod is in place, so no other rod can be chosen while this
    // one is on its way.
    BlockLayer::Show("BlockLayer2");
    ReplaceIcon(rod.get(), engine::Bound(this, [this, iconName, insertSound, onNext] {
        if (insertSound) Sfx("common/insert");
        PlayAwardVo2Count();
        if (auto* r = RendererOf(rod.get())) r->enabled(true);
        BlockLayer::Remove(0);
        SetEatIceRod(iconName);
        // `onNext` follows only after the rod has been passed on to the shop pops, so the next
        // step finds them all alike.
        NextStep(onNext, 0.3f);
    }), icon, 1, nullptr);
}

void IcePopViewController::SetEatIceRod(const std::string& rodName) {
    engine::Sprite* picture = CachedSprite("Dec2/rod/1/Atlas_rod/" + rodName);
    if (!picture) return;
    // The three shop pops get the same rod as the child's pop, so those sold later match the one
    // that was made.
    for (int n = 1; n <= 3; ++n) SetSprite(Child(sellEat.get(), "Ice" + std::to_string(n) + "/Rod"), picture);
    SetSprite(Child(iceCream.get(), "Rod"), picture);
}

namespace {

// Where a picture of the decorated pop goes on a shop pop: the shop pop is a
// smaller picture of the same pop, so its offset from the middle of the pop's
// picture and its size shrink by the ratio of the two pictures' heights.
struct ShopPlacing {
    engine::Bounds from, to;
    float ratio = 1;
    // With a pop 4 high centred at (0, 0) and a shop pop 2 high centred at (0, 0.5), the ratio is
    // 0.5 and a sticker at (1, 2) goes to (0.5, 1.5). The fixed z of -0.05 keeps the copy just in
    // front of the shop pop's picture.
    Vector3 Point(Vector3 local) const {
        const Vector3 p = to.center + (local - from.center) * ratio;
        return Vector3(p.x, p.y, -0.05f);
    }
};

// Copies only the picture, colour and flip, so the result cannot be dragged or pressed. Position,
// rotation, scale and sorting order are left to the caller; `place` sets them.
engine::SpriteRenderer* CopyPicture(const engine::SpriteRenderer& from, Transform* into, const std::string& name) {
    GameObject* go = GameObject::Create(name);
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite(from.sprite());
    sr->color(from.color());
    sr->flipX(from.flipX());
    go->transform()->SetParent(into, false);
    return sr;
}

}  // namespace

// Dresses the three shop pops like the decorated pop. It may run again: the topping is set afresh
// and earlier sticker copies are removed first. Without a picture on the pop there is nothing to
// measure by, so nothing is changed.
void IcePopViewController::SetEatIceDecoration() {
    engine::SpriteRenderer* body = RendererOf(iceCream.get());
    if (!body || !body->sprite() || !sellEat) return;
    Transform* pattern = Child(iceCream.get(), "Pattern");
    Transform* stickers = Child(iceCream.get(), "StickerPos");
    const int bodyOrder = body->sortingOrder();
    for (int n = 1; n <= 3; ++n) {
        Transform* pop = Child(sellEat.get(), "Ice" + std::to_string(n));
        engine::SpriteRenderer* shopBody = RendererOf(pop);
        if (!shopBody || !shopBody->sprite()) continue;
        ShopPlacing at{body->sprite()->bounds(), shopBody->sprite()->bounds()};
        // A picture with almost no height would make the ratio useless, so it stays 1.
        if (at.from.size().y > 1e-4f) at.ratio = at.to.size().y / at.from.size().y;
        const Vector3 popScale = iceCream->lossyScale();
        auto place = [&](Transform* copy, Transform* original, int order, engine::SpriteRenderer* sr) {
            // Going through the pop's local space makes the result independent of where the pop
            // stands, and of its size and rotation, at this moment.
            copy->localPosition(at.Point(iceCream->InverseTransformPoint(original->position())));
            copy->localRotation(engine::Quaternion::Inverse(iceCream->rotation()) * original->rotation());
            const Vector3 s = original->lossyScale();
            // The original's size relative to the pop, times the ratio: a pop scaled by 2, a
            // sticker by 1 and a ratio of 0.5 give 0.25. An axis on which the pop has no scale
            // falls back to the ratio alone.
            copy->localScale(Vector3(popScale.x != 0 ? s.x / popScale.x * at.ratio : at.ratio,
                                     popScale.y != 0 ? s.y / popScale.y * at.ratio : at.ratio, 1));
            // Keeps the layering of the original: with the body at 5, a sticker at 8 and the shop
            // body at 20, the copy gets 23. The minimum of 1 keeps a copy in front of the shop pop
            // even if its original had the body's order or less.
            sr->sortingOrder(shopBody->sortingOrder() + std::max(1, order - bodyOrder));
        };
        // The pattern takes the place of the pop's fixed topping ("1").
        Transform* topping = Child(pop, "1");
        // A pattern counts only if it can be seen: active, enabled and with a picture. Otherwise
        // the topping is emptied, so an undecorated pop gives plain shop pops.
        engine::SpriteRenderer* shown = pattern && pattern->gameObject()->activeInHierarchy() ? RendererOf(pattern) : nullptr;
        if (shown && (!shown->enabled() || !shown->sprite())) shown = nullptr;
        if (engine::SpriteRenderer* top = RendererOf(topping)) {
            top->sprite(shown ? shown->sprite() : nullptr);
            if (shown) {
                top->color(shown->color());
                top->flipX(shown->flipX());
                place(topping, pattern, shown->sortingOrder(), top);
            }
        }
        // The stickers, as they were stamped (a copy made at an earlier pass goes first).
        for (int i = pop->childCount() - 1; i >= 0; --i)
            if (pop->GetChild(i)->gameObject()->name() == "Sticker") engine::Object::Destroy(pop->GetChild(i)->gameObject());
        if (!stickers) continue;
        for (auto* sr : stickers->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(false)) {
            if (!sr->enabled() || !sr->sprite()) continue;
            // The name must match the one the clearing loop above looks for, or the copies would
            // pile up when this runs again.
            engine::SpriteRenderer* copy = CopyPicture(*sr, pop, "Sticker");
            place(copy->transform(), sr->transform(), sr->sortingOrder(), copy);
        }
    }
}

// ---- the fridge -------------------------------------------------------------------------------------

void IcePopViewController::RunFridge(FridgeRun run) {
    // The callbacks of the whole run share this one record, which lives until the last of them is
    // released; the caller's FridgeRun is not needed after this call.
    auto r = std::make_shared<FridgeRun>(std::move(run));
    Fridge* prop = r->fridge ? r->fridge->gameObject()->GetComponent<Fridge>() : nullptr;
    if (!prop) {
        engine::Debug::LogError(std::string(style.className) + ": the fridge has no Fridge prop");
        return;
    }
    ObsDomoveInAndWait(r->fridge.get(), engine::Bound(this, [this, r] {
        if (!r->fridge) return;
        Run(r->onArrive);
        auto load = engine::Bound(this, [this, r] {
            if (r->load) r->load(engine::Bound(this, [this, r] { FridgeAfterLoad(r); }));
            else FridgeAfterLoad(r);
        });
        // The argument reads the other way round: "Close" is passed where the door has to open,
        // here and after the freezing, and "Open" where it has to shut, in FridgeAfterLoad.
        if (r->doorStartsOpen) load();
        else r->fridge->gameObject()->GetComponent<Fridge>()->FridgeCloseOrOpen("Close", load);
    }), 0.2f, true);
}

void IcePopViewController::FridgeAfterLoad(std::shared_ptr<FridgeRun> r) {
    auto closed = engine::Bound(this, [this, r] {
        if (!r->fridge) return;
        // Without a switch the freezing starts as soon as the door is shut; with one it waits for
        // a tap on the fridge's "On" child.
        if (!r->switchTap) {
            FridgeFreeze(r);
            return;
        }
        SpriteClickMethod(Child(r->fridge.get(), "On"), engine::Bound(this, [this, r] { FridgeFreeze(r); }), false);
    });
    if (r->closeDoor) r->closeDoor(closed);
    else if (r->fridge) r->fridge->gameObject()->GetComponent<Fridge>()->FridgeCloseOrOpen("Open", closed);
}

void IcePopViewController::FridgeFreeze(std::shared_ptr<FridgeRun> r) {
    if (!r->fridge) return;
    Run(r->onFreeze);
    Fridge* prop = r->fridge->gameObject()->GetComponent<Fridge>();
    // StartWork is matched by StopWork in `stop`, which runs before the door opens again.
    prop->StartWork();
    Transform* white = Child(r->fridge.get(), "White");
    if (white && r->showFrost) Show(white, true);
    auto opened = engine::Bound(this, [this, r] {
        if (!r->fridge) return;
        Show(Child(r->fridge.get(), "White"), false);
        // showOff takes over the duty to run `done` when it has finished; without it `done` runs
        // here.
        if (r->showOff) r->showOff(r->done);
        else Run(r->done);
    });
    auto stop = engine::Bound(this, [this, r, opened] {
        if (!r->fridge) return;
        Fridge* f = r->fridge->gameObject()->GetComponent<Fridge>();
        f->StopWork();
        f->FridgeCloseOrOpen("Close", opened);
    });
    // The frost's fade to full also serves as the timer: its end stops the fridge after 3 s. This
    // holds even when showFrost is false and the overlay was not switched on here.
    if (auto* wr = RendererOf(white)) {
        tween::Fade(wr, 1, 3).OnComplete(stop);
    } else {
        // Without a frost overlay the freezing still lasts 3 s.
        After(3, stop);
    }
}

engine::Routine IcePopViewController::FridgeShowOff(engine::Ref<Transform> fridge,
                                                    std::vector<engine::Ref<Transform>> items, std::vector<int> places,
                                                    float scale, float seconds, bool squash, Action then) {
    if (fridge) Show(Child(fridge.get(), "Black"), true);
    for (size_t k = 0; k < items.size(); ++k) {
        engine::Ref<Transform> item = items[k];
        if (!fridge) co_return;
        // An item without an entry in `places` goes to spot 1: with three items and places {2, 3},
        // the third jumps to ShowPos/1.
        Transform* place = Child(fridge.get(), "ShowPos/" + std::to_string(k < places.size() ? places[k] : 1));
        if (item && place) {
            tween::Scale(item.get(), scale, seconds);
            tween::Jump(item.get(), place->position(), 0.8f, 1, seconds);
        }
        Sfx("common/place");
        // The items go one after another, each waiting for the one before, so three items at 0.5 s
        // take 1.5 s. A missing item or spot still takes its turn, and an empty list runs `then`
        // at once.
        co_await engine::Seconds(seconds);
        if (squash && item) Shake(item.get());
    }
    Run(then);
}

void IcePopViewController::Describe(engine::TypeInfo<IcePopViewController>& t) {
    using C = IcePopViewController;
    // These strings are the names under which the methods are reached by message, so they must
    // stay as they are when a method is renamed. DecStart can be entered this way as well as from
    // PackPaper.
    t.Message("DecStart", &C::DecStart)
        .Message("OnChangepattern", &C::OnChangepattern)
        .Message("OnChangesticker", &C::OnChangesticker)
        .Message("OnChangebox", &C::OnChangebox)
        .Message("OnChangetape", &C::OnChangetape)
        .Message("OnChangeplate", &C::OnChangeplate)
        .Message("OnChangefruit", &C::OnChangefruit);
}

}  // namespace game

REGISTER_COMPONENT(game::IcePopViewController, game::BaseGameViewController);
