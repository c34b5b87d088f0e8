// The glass-box freezer, the ice-cream machine and the sorting machine of the
// cup recipe.
#include <algorithm>
#include "game/levels/level1/fruitcup/GameViewController1.h"
#include "game/levels/level1/fruitcup/GameViewController1Helpers.h"
#include "game/services/DisplaySpriteFrames.h"

namespace Level1 {

using namespace game;
using namespace cup;

namespace {

void Frame(Transform* t, int index) {
    if (auto* frames = t ? t->gameObject()->GetComponent<DisplaySpriteFrames>() : nullptr) frames->displayIndex = index;
}

}  // namespace

// ---- glass box ------------------------------------------------------------------------------

void GameViewController1::IceStart() {
    Show(ice);
    for (const char* s : {"orange", "banana", "strawberry"}) Slot(glassBoxAni.get(), s, -1);
    if (useFruit == "Orange") {
        iceSlot = "orange";
        iceSlotNum = 1;
    } else if (useFruit == "Banana") {
        iceSlot = "banana";
        iceSlotNum = 0;
    } else {
        iceSlot = "strawberry";
        iceSlotNum = 2;
    }
    Slot(glassBoxAni.get(), iceSlot, 0);
    Slot(glassBoxAni.get(), "banana_ice2", iceSlotNum);
    Sfx("sound/pink_mahicne", 1.2f);
    tween::LocalMoveY(iceTool.get(), 1.34f, 1.5f)
        .SetEase(Ease::OutQuart)
        .OnComplete(engine::Bound(this, [this] { IceIceTool(); }));
}

void GameViewController1::IceIceTool() {
    Sfx("vocal/18");
    StartCoroutine(IceFreeze());
}

// The freezing tool's button: it shakes, snowing, over the glass box for 5.5 s,
// goes up, and the glass box slides to its place for the next tap.
engine::Routine GameViewController1::IceFreeze() {
    co_await engine::OnCallback([this](engine::Resume r) { SpriteClickMethod(Kid(iceTool, "On"), r, false); });
    Frame(iceTool.get(), 1);
    Loop("magic/star5");
    PlayPs(Kid(ice, "Snow_P"));
    tween::ShakePosition(iceTool.get(), 5, Vector3(0.02f, 0.02f, 0), 10, 90, false, true)
        .OnComplete(engine::Bound(this, [this] { Slot(glassBoxAni.get(), iceSlot, 1); }));
    co_await engine::Seconds(5.5f);
    Frame(iceTool.get(), 0);
    StopLoop("magic/star5");
    StopPs(Kid(ice, "Snow_P"));
    Sfx("sound/pink_out", 0.5f);
    PlayAwardVo(false);
    PlayRandomBigParticle(Vector3());
    co_await tween::LocalMoveY(iceTool.get(), 8.5f, 2).SetEase(Ease::InQuart).Completed();
    Sfx("sound/machine_slide");
    co_await tween::LocalMoveX(Tr(glassBoxAni), -1.2f, 1.5f).Completed();
    Show(iceTool.get(), false);
    IceGlassBox();
}

void GameViewController1::IceGlassBox() {
    SpriteClickMethod(Kid(Tr(glassBoxAni), "On"), engine::Bound(this, [this] {
        Sfx("sound/pour_batter");
        Skeletons::PlayAnimation(glassBoxAni.get(), "2work", engine::Bound(this, [this] {
            PlayRandomBigParticle(Vector3());
            PlayAwardVo(false);
            NextStep(engine::Bound(this, [this] {
                Show(ice, false);
                CreamStart();
            }), 0.3f);
        }));
    }), false);
}

// ---- ice-cream machine -------------------------------------------------------------------------

void GameViewController1::CreamStart() {
    FruitCount = 1;
    Show(cream);
    if (Transform* belt = Tr(conveyorAni)) {
        engine::Ref<Transform> rb = belt;
        tween::LocalMoveY(belt, -6.5f, 0).OnComplete([rb] { Show(rb.get()); });
    }
    SetSprite(Kid(cream, "Box/IceCream"), FruitPicture("Ice"));
    // The full cup drawn faint behind the filling: how far it has to rise.
    if (Transform* full = Kid(cream, "Box/Full")) {
        SetSprite(full, FruitPicture("Ice"));
        const GlassFill top = GlassLevel(full, 3);
        Vector3 p = full->localPosition();
        full->localPosition(Vector3(p.x, top.y, p.z));
        Vector3 sc = full->localScale();
        full->localScale(Vector3(sc.x, top.scaleY, sc.z));
    }
    for (int i = 1; i <= 3; ++i) SetSprite(Kid(cream, "Cups/Cup" + std::to_string(i) + "/IceCream"), FruitPicture("Ice"));
    ShowCupMarks(0);
    Slot(iceCreamAni.get(), "cream1", iceSlotNum);
    Slot(iceCreamAni.get(), "cream2", iceSlotNum);
    Sfx("sound/machine");
    tween::LocalMoveX(Tr(iceCreamAni), -0.7f, 2).OnComplete(engine::Bound(this, [this] {
        Sfx("sound/pour_batter");
        Skeletons::PlayAnimation(iceCreamAni.get(), "2work", engine::Bound(this, [this] { CreamIceCream(); }));
    }));
}

void GameViewController1::CreamIceCream() {
    ConveyorStar(0.1f);
    tween::LocalMoveX(Kid(cream, "Box"), 0, 2).OnComplete(engine::Bound(this, [this] {
        ConveyorStop();
        IceCreamStart();
        if (FruitCount == 1) Sfx("vocal/19");
    }));
}

void GameViewController1::IceCreamStart() { StartCoroutine(IceCreamFill()); }

namespace {
// The bottom of the glass drawn on a cup's card, as a share of the card's
// smaller side from the card's middle.
constexpr float kGlassBottom = -0.35f;
}  // namespace

// The filling's height and place in the cup `fill` lies in after `thirds` of three:
// a third more of its height each time, standing on the glass's bottom.
GameViewController1::GlassFill GameViewController1::GlassLevel(Transform* fill, int thirds) {
    GlassFill out{thirds * 0.2f, thirds * 0.3f};
    auto* cup = fill ? RendererOf(fill->parent()) : nullptr;
    auto* own = fill ? RendererOf(fill) : nullptr;
    if (!cup || !own || !cup->sprite() || !own->sprite()) return out;
    const Vector3 cs = cup->sprite()->bounds().size();
    const float side = std::min(cs.x, cs.y);
    const float spriteHigh = own->sprite()->bounds().size().y;
    if (side <= 0 || spriteHigh <= 0) return out;
    // The filling keeps its growth by thirds and stands on the glass's bottom.
    out.y = kGlassBottom * side + 0.5f * out.scaleY * spriteHigh;
    return out;
}

// Three taps of the machine's handle, each filling the cup a third; then the cup
// rides out and the next one comes, or after the third cup Next leads on.
engine::Routine GameViewController1::IceCreamFill() {
    for (;;) {
        co_await engine::OnCallback(
            [this](engine::Resume r) { SpriteClickMethod(Kid(Tr(iceCreamAni), "On"), r, true, true); });
        Sfx("sound/handle");
        Skeletons::PlayAnimation(iceCreamAni.get(), "3work", false);
        ShakeEffect(Tr(iceCreamAni), 2);
        co_await engine::Seconds(0.6f);
        Sfx("tool/frost");
        PlayPs(Kid(Tr(iceCreamAni), "Cream_P"));
        Sfx("sound/fruit_drop");
        Transform* fill = Kid(cream, "Box/IceCream");
        if (!fill) co_return;
        // Each third fills the glass drawn on the cup's card higher, from its
        // bottom, so the filling never rises out of the glass over its straw.
        const GlassFill level = GlassLevel(fill, iceCreamCount);
        tween::LocalMoveY(fill, level.y, 0.5f);
        ShowCupMarks(iceCreamCount);
        co_await tween::ScaleY(fill, level.scaleY, 0.5f).Completed();
        if (iceCreamCount >= 3) break;
        ++iceCreamCount;
        co_await engine::Seconds(1.5f);
    }
    iceCreamCount = 1;
    PlayAwardVo(false);
    PlayRandomSmallParticle(Vector3());
    co_await engine::Seconds(0.6f);
    Transform* box = Kid(cream, "Box");
    if (!box) co_return;
    co_await tween::LocalMoveX(box, 5, 1.2f).Completed();
    co_await tween::LocalMoveX(Kid(cream, "Box"), -5, 0).Completed();
    if (Transform* fill = Kid(cream, "Box/IceCream")) {
        Vector3 s = fill->localScale();
        fill->localScale(Vector3(s.x, 0, s.z));
        Vector3 p = fill->localPosition();
        fill->localPosition(Vector3(p.x, 0, p.z));
    }
    if (FruitCount == 3) {
        NextStep(engine::Bound(this, [this] {
            AddADS();
            tween::LocalMoveY(Tr(conveyorAni), -5.88f, 0);
            Show(cream, false);
            SortStart();
        }), 0.3f);
    } else {
        CreamIceCream();
        ++FruitCount;
        ShowCupMarks(0);
    }
}

void GameViewController1::ShowCupMarks(int thirds) {
    for (int i = 1; i <= 3; ++i) {
        Transform* mark = Kid(cream, "Cups/Cup" + std::to_string(i));
        if (!mark) continue;
        const bool current = i == FruitCount;
        const int filled = i < FruitCount ? 3 : current ? thirds : 0;
        if (Transform* fill = Kid(mark, "IceCream")) {
            const GlassFill level = GlassLevel(fill, filled);
            Vector3 p = fill->localPosition();
            fill->localPosition(Vector3(p.x, filled ? level.y : 0, p.z));
            Vector3 sc = fill->localScale();
            fill->localScale(Vector3(sc.x, filled ? level.scaleY : 0, sc.z));
        }
        // The cup being filled stands out; the ones still to come are faint.
        const float size = current ? 0.75f : 0.6f;
        mark->localScale(Vector3(size, size, 1));
        SetAlpha(mark, i > FruitCount ? 0.45f : 1);
    }
}

// ---- sorting machine ---------------------------------------------------------------------------

void GameViewController1::SortStart() {
    FruitCount = 1;
    Show(sort);
    SetSprite(Kid(sort, "Box/IceCream"), FruitPicture("Ice"));
    SetSprite(Kid(sort, "Box/Logo"), FruitPicture("Logo"));
    Slot(sortAni.get(), "icon", iceSlotNum);
    Sfx("sound/machine");
    tween::LocalMoveY(Tr(sortAni), -7, 0.9f).SetEase(Ease::OutBack).OnComplete(engine::Bound(this, [this] {
        SortMachine();
        Sfx("vocal/20", 0.8f);
    }));
}

void GameViewController1::SortMachine() { StartCoroutine(SortCup()); }

// One cup: it rides under the machine, the button stamps the logo on it, and it
// rides out; the next cup comes, or after the third Next leads to the decoration.
engine::Routine GameViewController1::SortCup() {
    ConveyorStar(0.1f);
    co_await tween::LocalMoveX(Kid(sort, "Box"), 0, 0.8f).Completed();
    ConveyorStop();
    co_await engine::OnCallback([this](engine::Resume r) { SpriteClickMethod(Kid(Tr(sortAni), "On"), r, false); });
    Skeletons::PlayAnimation(sortAni.get(), "2work", engine::Bound(this, [this] {
        Skeletons::PlayAnimation(sortAni.get(), "1standby", false);
    }));
    StartCoroutine(DelayCallBack(0.6f, [this] {
        Sfx("sound/machine_sticker");
        Show(Kid(sort, "Box/Logo"));
    }));
    co_await engine::Seconds(1.2f);
    Transform* logo = Kid(sort, "Box/Logo");
    if (logo) Shake(logo, nullptr, 0.15f, 1);
    PlayAwardVo(false);
    if (logo) PlayRandomSmallParticle(logo->position());
    ConveyorStar(0.9f);
    co_await engine::Seconds(0.9f);
    co_await tween::LocalMoveX(Kid(sort, "Box"), 5, 0.8f).Completed();
    if (FruitCount == 3) {
        ConveyorStop();
        NextStep(engine::Bound(this, [this] {
            Show(sort, false);
            tween::LocalMoveY(Tr(sortAni), -7, 0).OnComplete(engine::Bound(this, [this] { DecStart(); }));
        }), 0.3f);
        co_return;
    }
    ++FruitCount;
    Show(Kid(sort, "Box/Logo"), false);
    co_await tween::LocalMoveX(Kid(sort, "Box"), -5, 0).Completed();
    SortMachine();
}

}  // namespace Level1
