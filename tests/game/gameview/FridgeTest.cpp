// The fridge prop: "Open" (exactly) arms the open door, any other text the
// closed one; opening runs its action at once, closing only after the swing;
// cooling drives the loop, mist and lamp; items are laid out on the places.
#include <gtest/gtest.h>

#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenAnimation.h"
#include "game/gameview/Fridge.h"
#include "game/services/AudioManager.h"
#include "game/services/DisplaySpriteFrames.h"
#include "tests/game/gameview/RecipeStage.h"

using engine::GameObject;
using engine::Vector3;
using gametest::RecipeStage;

namespace {

// SetParent with false keeps the local values, so a new child sits at its parent's origin. Callers
// that want another place set the position on the returned object afterwards.
GameObject* Kid(const std::string& name, engine::Transform* parent, bool active = true) {
    auto* go = GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    go->SetActive(active);
    return go;
}

// Builds a small fridge by hand: two doors, the backdrop, the mist, the places for the items and,
// if wanted, the two optional parts. Nothing is armed or running at first, so whatever a test sees
// has been caused by the call under test.
struct FridgeStage {
    RecipeStage s;
    GameObject* root;
    GameObject* close;
    GameObject* open;
    GameObject* black;
    // Both stay null when the stage is built without the optional parts, so tests that use that
    // form have to check them first.
    GameObject* white = nullptr;
    GameObject* lamp = nullptr;
    engine::ParticleSystem* mist;
    game::Fridge* fridge;

    explicit FridgeStage(bool withOptional = true) {
        for (const char* clip : {"common/ice", "common/oven_open", "magic/place1", "common/place"})
            s.h.AddClip(clip, 1);
        root = GameObject::Create("Fridge");
        // Both doors lie at the same point. Which one a tap hits is decided by the active flags
        // and the colliders alone.
        close = s.Touchable("Close", {0, 0, 0}, root->transform());
        open = s.Touchable("Open", {0, 0, 0}, root->transform());
        open->SetActive(false);
        // The colliders start switched off, so that only FridgeCloseOrOpen can make a door
        // tappable.
        close->GetComponent<engine::Collider2D>()->enabled(false);
        open->GetComponent<engine::Collider2D>()->enabled(false);
        black = Kid("Black", root->transform(), false);
        mist = Kid("P", root->transform())->AddComponent<engine::ParticleSystem>();
        // Stopped by hand, so that a playing mist later is the work of StartWork.
        mist->Stop();
        if (withOptional) {
            white = Kid("White", root->transform());
            lamp = Kid("On", root->transform());
            lamp->AddComponent<game::DisplaySpriteFrames>();
        }
        auto* places = Kid("ShowPos", root->transform());
        // The places stand at (1, 3, 0) and (2, 3, 0). Their names "1" and "2" match those of the
        // items laid on them.
        for (int i = 1; i <= 2; ++i) Kid(std::to_string(i), places->transform())->transform()->position({i * 1.0f, 3, 0});
        // Added last, when the children it works with are in place. The step after it gives the
        // component its first frame.
        fridge = root->AddComponent<game::Fridge>();
        s.h.Step(1);
    }
    bool Armed(GameObject* g) const { return g->GetComponent<engine::Collider2D>()->enabled(); }
};

}  // namespace

TEST(FridgeTest, OnlyExactOpenArmsTheOpenDoor) {
    const struct {
        const char* text;
        bool armsOpen;
    } cases[] = {{"Open", true}, {"open", false}, {"Close", false}, {"", false}, {"OPEN", false}};
    // The variants in other letter case show that the comparison is exact: "open" and "OPEN" arm
    // the closed door, just as "Close" does.
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new stage for each case, so that a door armed by one text cannot pass for the result
        // of the next.
        FridgeStage f;
        f.fridge->FridgeCloseOrOpen(c.text, nullptr);
        EXPECT_EQ(f.Armed(f.open), c.armsOpen);
        EXPECT_EQ(f.Armed(f.close), !c.armsOpen);
        EXPECT_TRUE(f.s.Shown("HandClickTip"));
    }
}

TEST(FridgeTest, OpeningRunsTheActionAtOnceAndClosingAfterTheSwing) {
    FridgeStage f;
    int opened = 0;
    // The text names the door that is to take the tap, not the result: "Close" arms the closed
    // door, and tapping it opens the fridge.
    f.fridge->FridgeCloseOrOpen("Close", [&] { ++opened; });
    f.s.h.Tap(f.close);
    // No time has been run since the tap, so the action has to be called within it.
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(f.close->activeSelf());
    EXPECT_TRUE(f.open->activeSelf());
    EXPECT_FALSE(f.Armed(f.close));
    EXPECT_FALSE(f.s.Shown("HandClickTip"));
    EXPECT_TRUE(f.s.h.Heard("common/oven_open"));
    EXPECT_TRUE(f.s.h.Heard("magic/place1"));
    EXPECT_TRUE(engine::tween::IsTweening(f.open->transform()));  // action ran while the door swings
    // The closed door is now inactive and disarmed, so a second tap must not run the action again.
    f.s.h.Tap(f.close);
    EXPECT_EQ(opened, 1);

    // Lets the opening swing end before the other direction is armed.
    f.s.h.RunFor(1.0f);
    int closed = 0;
    f.fridge->FridgeCloseOrOpen("Open", [&] { ++closed; });
    f.s.h.Tap(f.open);
    // The doors swap at once when closing, but the action waits. The checks at 0.7 s and 0.95 s
    // after the tap enclose the moment when it runs.
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(f.close->activeSelf());
    EXPECT_FALSE(f.open->activeSelf());
    EXPECT_FALSE(f.white->activeSelf());
    f.s.h.RunFor(0.7f);
    EXPECT_EQ(closed, 0);
    f.s.h.RunFor(0.25f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(f.close->transform()->localScale(), Vector3(1, 1, 1));
}

TEST(FridgeTest, MirroredDoorSquashesLikeAnUnmirroredOneAndEndsMirrored) {
    FridgeStage f;
    // The squash has to scale x, not add to it. Adding 0.1 to a mirrored -1 would give -0.9 and
    // make the door narrower where an unmirrored one gets wider.
    f.open->transform()->localScale({-1, 1, 1});
    f.fridge->FridgeCloseOrOpen("Close", nullptr);
    f.s.h.Tap(f.close);
    f.s.h.RunFor(0.2f);  // inside the first quarter: wider and lower
    Vector3 mid = f.open->transform()->localScale();
    EXPECT_GT(std::abs(mid.x), 1.02f);
    EXPECT_LT(mid.y, 0.98f);
    EXPECT_LT(mid.x, 0);
    f.s.h.RunFor(0.3f);  // second quarter: narrower and taller
    mid = f.open->transform()->localScale();
    EXPECT_LT(std::abs(mid.x), 1.0f);
    EXPECT_GT(mid.y, 1.0f);
    // One second after the tap the swing is over, and the scale has to be exactly the mirrored one
    // it began with.
    f.s.h.RunFor(0.5f);
    EXPECT_EQ(f.open->transform()->localScale(), Vector3(-1, 1, 1));
}

TEST(FridgeTest, CoolingDrivesLoopMistLampAndTheFridgesOwnTweens) {
    // The second pass runs without White and On, so that starting and stopping have to cope with
    // their absence.
    for (bool withOptional : {true, false}) {
        SCOPED_TRACE(withOptional);
        FridgeStage f(withOptional);
        auto authored = engine::tween::MoveY(f.root->transform(), 5, 10);
        // Halts the tween before the first measurement. Any movement seen later is then due to
        // StartWork.
        f.fridge->StopWork();
        f.s.h.RunFor(0.5f);
        const float y = f.root->transform()->position().y;
        f.fridge->StartWork();
        EXPECT_NE(game::AudioManager::Instance()->GetMusicByPath("common/ice"), nullptr);
        EXPECT_TRUE(f.mist->isPlaying());
        if (f.lamp) {
            EXPECT_EQ(f.lamp->GetComponent<game::DisplaySpriteFrames>()->displayIndex, 1);
        }
        f.s.h.RunFor(0.5f);
        EXPECT_GT(f.root->transform()->position().y, y);

        f.fridge->StopWork();
        EXPECT_EQ(game::AudioManager::Instance()->GetMusicByPath("common/ice"), nullptr);
        EXPECT_FALSE(f.mist->isPlaying());
        if (f.lamp) {
            EXPECT_EQ(f.lamp->GetComponent<game::DisplaySpriteFrames>()->displayIndex, 0);
        }
        const float y2 = f.root->transform()->position().y;
        f.s.h.RunFor(0.5f);
        EXPECT_FLOAT_EQ(f.root->transform()->position().y, y2);
        // The tween is paused, not killed: it stands still but remains active, so that cooling can
        // continue it later.
        EXPECT_TRUE(authored.IsActive());
    }
}

TEST(FridgeTest, WorkPlaysAndPausesTheTweenAnimationAuthoredOnIt) {
    FridgeStage f;
    // Configured before a frame runs, with autoplay off, so nothing moves until StartWork asks for
    // it.
    auto* hum = f.root->AddComponent<engine::TweenAnimation>();  // as scene data would carry it
    hum->kind = engine::TweenAnimationKind::LocalMoveY;
    hum->endValue = {0, 1, 0};
    hum->relative = true;
    hum->duration = 1;
    hum->ease = engine::Ease::Linear;
    hum->loops = -1;
    hum->loopType = engine::LoopType::Yoyo;
    hum->autoplay = false;
    f.s.h.RunFor(0.5f);
    const float y0 = f.root->transform()->localPosition().y;
    EXPECT_FALSE(hum->tween().IsActive());
    f.fridge->StartWork();
    f.s.h.RunFor(0.5f);
    // One unit in one second at linear ease gives 0.5 after half a second.
    EXPECT_NEAR(f.root->transform()->localPosition().y, y0 + 0.5f, 0.05f);
    f.fridge->StopWork();
    const float held = f.root->transform()->localPosition().y;
    f.s.h.RunFor(0.5f);
    EXPECT_FLOAT_EQ(f.root->transform()->localPosition().y, held);
    EXPECT_FALSE(hum->isPlaying());
    f.fridge->StartWork();  // goes on from where it stood
    f.s.h.RunFor(0.25f);
    // Going on from about 0.5 leads to about 0.75, still short of the turning point at 1. A
    // restart from the beginning would give about 0.25 and fail here.
    EXPECT_NEAR(f.root->transform()->localPosition().y, held + 0.25f, 0.05f);
}

TEST(FridgeTest, ResetsShowClosedOrOpenWithoutTheBackdrop) {
    FridgeStage f;
    f.black->SetActive(true);
    f.fridge->Reset2();
    EXPECT_FALSE(f.black->activeSelf());
    EXPECT_FALSE(f.close->activeSelf());
    EXPECT_TRUE(f.open->activeSelf());
    // Switched on again because Reset2 has just hidden it. Without this, the check after Reset
    // would pass even if Reset left the backdrop alone.
    f.black->SetActive(true);
    f.fridge->Reset();
    EXPECT_FALSE(f.black->activeSelf());
    EXPECT_TRUE(f.close->activeSelf());
    EXPECT_FALSE(f.open->activeSelf());
}

TEST(FridgeTest, ShowLaysItemsOnTheirPlacesThenPraisesAndCallsBack) {
    FridgeStage f;
    // With a single praise in the list, it is known which clip has to be heard at the end.
    f.s.view->someVo = {"good"};
    f.s.h.AddClip("vocal/good", 1);
    auto* items = GameObject::Create("Ice");
    // Both items start away from their places, so that standing there later shows they were moved.
    for (int i = 1; i <= 2; ++i) Kid(std::to_string(i), items->transform())->transform()->position({-3, -3, 0});
    int done = 0;
    f.s.view->StartCoroutine(f.fridge->FridgeShow(2, items->transform(), [&] { ++done; }));
    EXPECT_TRUE(f.black->activeSelf());
    f.s.h.RunFor(0.6f);
    // The callback has to come between 0.6 s and 1.1 s, once the items have landed and not when
    // the show starts.
    EXPECT_EQ(done, 0);
    f.s.h.RunFor(0.5f);
    EXPECT_EQ(done, 1);
    for (int i = 1; i <= 2; ++i) {
        auto* item = items->transform()->Find(std::to_string(i));
        EXPECT_EQ(item->position(), Vector3(i * 1.0f, 3, 0));
        EXPECT_NEAR(item->localScale().x, 1.5f, 0.2f);  // the landing shake runs on
    }
    f.s.h.RunFor(1.5f);
    // Back at the grown size (the shake starts in the frame the growth ends).
    EXPECT_NEAR(items->transform()->Find("1")->localScale().x, 1.5f, 0.01f);
    EXPECT_NEAR(items->transform()->Find("1")->localScale().y, 1.5f, 0.01f);
    EXPECT_TRUE(f.s.h.Heard("vocal/good"));
    // One sound for each item laid down, two in all.
    EXPECT_EQ(f.s.Count("common/place"), 2);
}

TEST(FridgeTest, ShowWithNoItemsShowsTheBackdropAndCallsBackAtOnce) {
    FridgeStage f;
    auto* items = GameObject::Create("Ice");
    int none = 0;
    // No frame runs after this call, so with a count of 0 the coroutine has to reach its callback
    // without waiting even once. The item parent has no children here, so nothing may be looked up
    // in it.
    f.s.view->StartCoroutine(f.fridge->FridgeShow(0, items->transform(), [&] { ++none; }));
    EXPECT_TRUE(f.black->activeSelf());
    EXPECT_EQ(none, 1);
}
