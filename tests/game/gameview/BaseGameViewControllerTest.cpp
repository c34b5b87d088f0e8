// The step flow of a recipe as the child sees it: a request, the Next button
// growing in, the tap, the white wave and the next step under it; tool
// completion; the start-up look-ups; the screen transitions.
#include <gtest/gtest.h>

#include "engine/io/PlayerPrefs.h"
#include "engine/io/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "game/flow/BlockLayer.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/tools/CanvasDrag.h"
#include "tests/game/gameview/GameViewStage.h"

// Drives a view controller through its public calls and reads the outcome back from scene objects,
// materials, stored preferences and recorded sounds. Each test builds its own GameViewStage, and
// the helpers below reach the Next button and the wave through that stage. Coroutines and tweens
// advance only as a test steps the harness, so the waits are chosen to land on a known side of a
// delay. Changing a delay in the view therefore means moving the matching waits here too.
REGISTER_COMPONENT(gametest::RecorderView, game::BaseGameViewController);

using engine::GameObject;
using gametest::GameViewStage;

namespace {

game::UITouchScale* NextTouch(GameViewStage& s) { return s.ui->btnNext->gameObject()->GetComponent<game::UITouchScale>(); }

// Fires the click event directly, without a pointer or hit test, so it works even while the touch
// component is disabled. That is why tests check enabled() separately.
void TapNext(GameViewStage& s) { NextTouch(s)->onTouchClick.Invoke(); }

// The view gets only the transform. The returned renderer is what tests use to read the sprite,
// material and colour that a transition sets.
engine::SpriteRenderer* AddWave(GameViewStage& s) {
    GameObject* wave = GameObject::Create("Wave");
    auto* sr = wave->AddComponent<engine::SpriteRenderer>();
    s.view->wave = wave->transform();
    return sr;
}

}  // namespace

// Vector equality covers length and order, so adding, dropping or reordering a word fails here.
// Tables checked through single entries pin only those entries, plus the length of nine for the
// particle sounds.
TEST(BaseGameViewControllerTest, ConstructorTablesHoldTheGivenEntries) {
    GameViewStage s(false);
    auto* v = s.view;
    EXPECT_EQ(v->someVo, (std::vector<std::string>{"cool", "goodjob", "great", "nice", "wonderful", "amazing", "adorable"}));
    EXPECT_EQ(v->eatableVo, (std::vector<std::string>{"yummy", "sweet", "delicious", "tasty"}));
    // Stops the test on a wrong length, so the index 3 below cannot read past the end.
    ASSERT_EQ(v->randomSmallparticleSound.size(), 9u);
    EXPECT_EQ(v->randomSmallparticleSound[3], "magic/magic_0");
    EXPECT_EQ(v->NWalkList[3], "92_");
    EXPECT_EQ(v->NEatList[0], "");
    EXPECT_EQ(v->popSicleList, (std::vector<std::string>{"", "1", "15", "16"}));
    EXPECT_EQ(v->transPortSoundList[3], "90");
    EXPECT_EQ(v->boxCount, 1);
    EXPECT_EQ(v->counterInt, 1);
}

TEST(BaseGameViewControllerTest, StepRequestShowsNextAndTheTapRunsTheStepUnderTheWave) {
    GameViewStage s(false);
    AddWave(s);
    auto* view = s.view;
    int first = 0, second = 0;
    view->NextStep([&] { ++first; }, 0);
    s.h.RunFor(0.3f);
    // This second request comes at 0.3 s, before the button is seen up at 0.55 s, so the two
    // overlap. Separate counters show which callback ran: first must end at 1 and second must stay
    // 0.
    view->NextStep([&] { ++second; }, 0);
    s.h.RunFor(0.25f);  // 0.55 s: the first request's button is up
    GameObject* next = s.ui->btnNext->gameObject();
    ASSERT_TRUE(next->activeSelf());
    EXPECT_FALSE(NextTouch(s)->enabled()) << "taps stay off while the button grows";
    s.h.RunFor(0.6f);
    EXPECT_NEAR(next->transform()->localScale().x, 0.8f, 1e-3f);
    EXPECT_TRUE(NextTouch(s)->enabled());

    TapNext(s);
    // A tap hides the button and resets its scale to exactly 0, unlike ClearNextBtn, which leaves
    // the 0.8 in place.
    EXPECT_FALSE(next->activeSelf());
    EXPECT_EQ(next->transform()->localScale().x, 0.0f);
    EXPECT_EQ(game::BlockLayer::blocks().size(), 1u) << "the tap blocks input";
    int frames = 0;
    // The cap of 10 frames ends the loop if the callback never comes. The checks after it then
    // fail instead of the test hanging.
    while (first == 0 && frames < 10) {
        s.h.Step();
        ++frames;
    }
    EXPECT_EQ(first, 1);
    EXPECT_LE(frames, 4) << "the step entry comes a couple of frames after the tap";
    s.h.RunFor(1.0f);
    EXPECT_EQ(second, 0) << "the request made while the button showed was dropped";
    EXPECT_TRUE(game::BlockLayer::blocks().empty());
}

TEST(BaseGameViewControllerTest, ClearNextBtnBlocksInputForAMomentAndKeepsTheScale) {
    GameViewStage s(false);
    auto* view = s.view;
    view->ClearNextBtn();  // with no button shown: input is still blocked
    s.h.Step();
    EXPECT_EQ(game::BlockLayer::blocks().size(), 0u) << "the block is off the stack at once";
    // The stack and the object are two separate signs of a block: the stack is already empty while
    // the layer object lives on for a moment. Both names are accepted, with and without the clone
    // suffix.
    EXPECT_TRUE(GameObject::Find("BlockLayer2(Clone)") || GameObject::Find("BlockLayer2"));
    s.h.RunFor(1.0f);
    EXPECT_FALSE(GameObject::Find("BlockLayer2(Clone)") || GameObject::Find("BlockLayer2"));

    // Goes to the UI directly, without the view's request delay, so 0.6 s is enough for the button
    // to reach 0.8.
    s.ui->ShowNextStepBtn(nullptr);
    s.h.RunFor(0.6f);
    view->ClearNextBtn();
    GameObject* next = s.ui->btnNext->gameObject();
    EXPECT_FALSE(next->activeSelf());
    EXPECT_NEAR(next->transform()->localScale().x, 0.8f, 1e-3f);
}

TEST(BaseGameViewControllerTest, SetToolDoneRetiresDragToolsAndImages) {
    GameViewStage s;
    for (auto& v : s.page->sounds) s.h.AddClip(v, 0.2f);
    auto* drag = s.knife->gameObject()->AddComponent<game::CanvasDrag>();
    s.h.RunFor(0.1f);
    // The tool must be draggable first, or the later check that dragging is off would prove
    // nothing.
    ASSERT_TRUE(drag->canDrag());
    GameObject* knife = s.knife->gameObject();
    auto* image = knife->GetComponent<engine::Image>();
    // Counts over the whole recorded history, so results are cumulative: 1 after the knife, then 3
    // after the plain object and the null call. A null tool therefore still earns its praise.
    auto praises = [&s] {
        int n = 0;
        for (auto& snd : s.h.sounds())
            for (auto& v : s.page->sounds) n += snd.name == v;
        return n;
    };
    s.view->SetToolDone(knife);
    s.h.Step();
    EXPECT_FALSE(image->raycastTarget());
    EXPECT_FALSE(drag->canDrag());
    EXPECT_EQ(praises(), 1);  // at once, not on every n-th request
    GameObject* plain = GameObject::Create("Plain");
    s.view->SetToolDone(plain);  // neither tool nor image: only the praise
    s.view->SetToolDone(nullptr);
    s.h.Step();
    EXPECT_EQ(praises(), 3);
}

TEST(BaseGameViewControllerTest, BeforeButtonComesAfterHalfASecondAndItsClearBlocksInputAMoment) {
    GameViewStage s;
    int taps = 0;
    s.view->ShowBeforeBtn([&taps] { ++taps; });
    // Stops just short of the half second to catch a button that shows early. The next wait brings
    // the total to 1.05 s, when it must be up.
    s.h.RunFor(0.45f);
    GameObject* before = s.ui->btnbefore->gameObject();
    EXPECT_FALSE(before->activeSelf());
    s.h.RunFor(0.6f);
    ASSERT_TRUE(before->activeSelf());
    before->GetComponent<game::UITouchScale>()->onTouchClick.Invoke();
    EXPECT_EQ(taps, 1);
    // Adds 10 rather than 1, so a callback wrongly run by the clear would give 11 and be told
    // apart from a repeat of the first tap.
    s.view->ShowBeforeBtn([&taps] { taps += 10; });
    s.h.RunFor(1.1f);
    ASSERT_TRUE(before->activeSelf());
    s.view->ClearBerforeBtn();
    EXPECT_FALSE(before->activeSelf());
    s.h.Step();
    EXPECT_TRUE(GameObject::Find("BlockLayer2(Clone)") || GameObject::Find("BlockLayer2"));
    s.h.RunFor(1.0f);
    EXPECT_FALSE(GameObject::Find("BlockLayer2(Clone)") || GameObject::Find("BlockLayer2"));
    EXPECT_EQ(taps, 1);
}

TEST(BaseGameViewControllerTest, GameDoneTellsThePageTheLevelIsComplete) {
    GameViewStage s;
    s.page->currentLevelIndex = 2;
    // Gives access to a protected method. C++ lets a derived class form the member pointer through
    // its own name, and that pointer then works on any base view. No Open object is ever created.
    struct Open : game::BaseGameViewController {
        static void Done(game::BaseGameViewController* view) { (view->*&Open::OnGameDone)(); }
    };
    Open::Done(s.view);
    s.h.RunFor(0.5f);
    // The stored value counts completions and is not the level index: index 2 finished once gives
    // 1.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("lv_complete_count", 0), 1);
}

TEST(BaseGameViewControllerTest, PlayAgainReloadsTheFirstLevelAndClearsTheLock) {
    GameViewStage s;
    engine::PlayerPrefs::SetInt("lockNum", 3);
    s.view->PlayAgain();
    // The default of -1 tells a stored 0 from a deleted key. No frame has run yet, so the lock
    // must be cleared inside the call itself, while the scene change below is given time.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("lockNum", -1), 0);
    ASSERT_TRUE(s.h.RunUntil([] {
        engine::Scene* scene = engine::SceneManager::GetActiveScene();
        return scene && scene->name() == "Level1";
    }, 10));
}

TEST(BaseGameViewControllerTest, InitalGameToolFindsTheStageParts) {
    GameViewStage s(false);
    GameObject* particles = GameObject::Create("Particles");
    for (const char* pool : {"SmallPs", "VitalPs", "PosSmall"}) {
        GameObject* p = gametest::Child(pool, particles->transform());
        for (int i = 0; i < 2; ++i) gametest::Child("ps", p->transform())->AddComponent<engine::ParticleSystem>();
    }
    gametest::Child("Tool_Small", particles->transform())->AddComponent<engine::ParticleSystem>();
    gametest::Child("Tool_Full", particles->transform())->AddComponent<engine::ParticleSystem>();
    GameObject* stage = GameObject::Create("Container");
    for (const char* part : {"Make", "Dec", "Package", "SellEat"}) gametest::Child(part, stage->transform());
    // The container has to be set before the look-up, as the four parts are placed under it.
    s.view->container = stage->transform();
    s.view->InitalGameTool();
    EXPECT_EQ(s.view->RandomSmallParticelList.size(), 2u);
    EXPECT_EQ(s.view->RandomBigParticelList.size(), 2u);
    EXPECT_EQ(s.view->RandomPosSmallParticelList.size(), 2u);
    ASSERT_TRUE(s.view->make && s.view->dec && s.view->package && s.view->sellEat);
    EXPECT_EQ(s.view->dec->parent(), stage->transform());
    EXPECT_TRUE(s.view->tool_small && s.view->tool_full);
    EXPECT_FALSE(s.view->conveyorAni) << "a missing part leaves its field empty";
}

TEST(BaseGameViewControllerTest, CaptureWaveCoversThenFadesOverTwoAndAHalfSeconds) {
    GameViewStage s(false);
    engine::SpriteRenderer* sr = AddWave(s);
    int middle = 0, end = 0;
    s.view->StartCoroutine(s.view->Capture_wave([&] { ++middle; }, [&] { ++end; }));
    // Three frames are enough for the cover to be up and the middle callback to have run, long
    // before the fade is over.
    s.h.Step(3);
    EXPECT_EQ(middle, 1);
    ASSERT_TRUE(sr->sprite());
    engine::Material* m = sr->material();
    EXPECT_EQ(m->GetFloat("_AngularVelocity"), 8.0f);
    s.h.RunFor(1.0f);
    // Strictly between 0 and 1 means the fade is under way at about one second; the end callback
    // must still be waiting.
    const float mid = m->GetColor("_Color").a;
    EXPECT_GT(mid, 0.0f);
    EXPECT_LT(mid, 1.0f);
    EXPECT_EQ(end, 0);
    s.h.RunFor(1.6f);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(m->GetColor("_Color").a, 0.0f);

    // With no calls at all it still runs to the end.
    s.view->StartCoroutine(s.view->Capture_wave(nullptr));
    s.h.RunFor(2.7f);
    EXPECT_EQ(m->GetColor("_Color").a, 0.0f);
}

TEST(BaseGameViewControllerTest, RadialTransitionSwitchesTheWaveOnAndEndsOneFrameAfterTheMiddle) {
    GameViewStage s(false);
    engine::SpriteRenderer* sr = AddWave(s);
    sr->gameObject()->SetActive(false);
    s.view->captruCamers = engine::Camera::main();
    // The callbacks store the index of the step they run in, and -1 means never called. If the
    // middle runs in step 2, the end must run in step 3.
    int middleFrame = -1, endFrame = -1, frame = 0;
    s.view->StartCoroutine(
        s.view->captrue_radition([&] { middleFrame = frame; }, [&] { endFrame = frame; }));
    EXPECT_TRUE(sr->gameObject()->activeSelf());
    for (; frame < 6; ++frame) s.h.Step();
    ASSERT_GE(middleFrame, 0);
    EXPECT_EQ(endFrame, middleFrame + 1);
    ASSERT_TRUE(sr->sprite());
    EXPECT_EQ(sr->sprite()->texture()->width(), 768);
    // The end callback does not mark the end of the visuals. Strength is checked about 0.7 s after
    // the six frames, and scale and alpha about 2.2 s after them.
    s.h.RunFor(0.7f);
    EXPECT_NEAR(sr->material()->GetFloat("_Strength"), 2.2f, 1e-3f);
    s.h.RunFor(1.5f);
    EXPECT_NEAR(sr->gameObject()->transform()->localScale().x, 1.2f, 1e-3f);
    EXPECT_NEAR(sr->color().a, 0.0f, 1e-3f);
}

// A missing camera is tolerated: the caller gets a null result and a log entry, so code using the
// capture must allow for null.
TEST(BaseGameViewControllerTest, CaptureCameraWithoutCameraLogsAndReturnsNothing) {
    GameViewStage s(false);
    EXPECT_EQ(s.view->CaptureCamera(nullptr, engine::Rect(0, 0, 768, 1136)), nullptr);
    EXPECT_TRUE(s.h.HasLog("CaptureCamera"));
}
