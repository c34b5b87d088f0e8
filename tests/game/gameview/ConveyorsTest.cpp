// Belts and the truck: a start shows its belt at once and runs it after the
// delay (overtaking a stop inside that delay), both belts share one track loop,
// a carried object glides to its x and rests the belt, and a stopped truck keeps
// the pose its tweens left.
#include <gtest/gtest.h>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/io/Resources.h"
#include "engine/particles/ParticleSystem.h"
#include "game/services/AudioManager.h"
#include "tests/game/gameview/RecipeStage.h"

using engine::GameObject;
using engine::Vector3;
using gametest::RecipeStage;

namespace {

// The static reference is bound on the first call, so the belt content is built once and shared by
// the tests here.
gametest::TempContent& Content() {
    static gametest::TempContent& c = gametest::MachineContent({"Belt"});
    return c;
}

// Loads its skeleton from the test content, so it can be called only once a stage with that
// content exists. The belt is left inactive so that a test can see a start switch it on.
engine::SkeletonAnimation* Belt(const std::string& name) {
    auto* go = GameObject::Create(name);
    auto* skel = go->AddComponent<engine::SkeletonAnimation>();
    skel->skeletonDataAsset = engine::Resources::Load<engine::SkeletonData>("Anim/Belt");
    skel->Initialize();
    go->SetActive(false);
    return skel;
}

// Reads track 0 and returns an empty string when nothing plays, so callers can compare names
// without a null check.
std::string Playing(engine::SkeletonAnimation* skel) {
    auto* e = skel->state().GetCurrent(0);
    return e ? e->animationName() : std::string();
}

bool TrackOn() { return game::AudioManager::Instance()->GetMusicByPath("common/track") != nullptr; }

// The base is constructed first, which puts the harness and its content in place before the clips
// are added and the belts loaded. The view then gets both belts directly instead of looking them
// up.
struct BeltStage : RecipeStage {
    engine::SkeletonAnimation* conveyor;
    engine::SkeletonAnimation* transport;
    BeltStage() : RecipeStage(Content().Options()) {
        h.AddClip("common/track", 2);
        h.AddClip("common/truck", 2);
        conveyor = Belt("Conveyor");
        transport = Belt("Transport");
        view->conveyorAni = conveyor;
        view->bgTransportAni = transport;
    }
};

}  // namespace

TEST(ConveyorsTest, StartShowsAtOnceRunsAfterDelayAndOvertakesAnEarlierStop) {
    BeltStage s;
    s.view->ConveyorStar(0.5f);
    EXPECT_TRUE(s.conveyor->gameObject()->activeSelf());
    EXPECT_FALSE(TrackOn());
    s.h.RunFor(0.2f);
    // The stop falls at 0.2 s, inside the 0.5 s delay. It puts the belt in standby but does not
    // cancel the pending start, so by 0.6 s the belt works and the track plays.
    s.view->ConveyorStop();
    EXPECT_EQ(Playing(s.conveyor), "1standby");
    s.h.RunFor(0.4f);
    EXPECT_EQ(Playing(s.conveyor), "2work");
    EXPECT_TRUE(TrackOn());
    EXPECT_TRUE(s.conveyor->gameObject()->activeSelf());
}

TEST(ConveyorsTest, BothBeltsShareOneTrackAndEitherStopSilencesIt) {
    BeltStage s;
    s.view->ConveyorStar(0);
    s.view->BgTransportStar(0);
    // Starting the same belt twice, with the other started in between, must still leave a single
    // live entry for the track.
    s.view->ConveyorStar(0);
    s.h.RunFor(0.1f);
    int loops = 0;
    for (auto& [path, src] : game::AudioManager::Instance()->musicPathAudio())
        if (path == "common/track" && src) ++loops;
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(Playing(s.conveyor), "2work");
    EXPECT_EQ(Playing(s.transport), "2work");

    // Stopping one belt ends the shared sound, yet the other keeps its work animation. A stopped
    // belt also stays visible.
    s.view->BgTransportStop();
    EXPECT_FALSE(TrackOn());
    EXPECT_EQ(Playing(s.transport), "1standby");
    EXPECT_EQ(Playing(s.conveyor), "2work");
    EXPECT_TRUE(s.transport->gameObject()->activeSelf());
}

TEST(ConveyorsTest, CarriedObjectShowsGlidesToItsXThenRestsTheBeltAndCallsBack) {
    // Runs the same ride on each belt with a fresh stage per pass; the trace names the pass in a
    // failure message.
    for (bool onConveyor : {true, false}) {
        SCOPED_TRACE(onConveyor);
        BeltStage s;
        auto* item = GameObject::Create("Pop");
        item->transform()->localPosition({-6, 1, 0});
        item->SetActive(false);
        int done = 0;
        // The last argument is the local x to reach, so despite the method's name the item goes
        // from -6 to 2 here. Its y of 1 must not change.
        s.view->ToolLocalMoveXToZero(item->transform(), [&] { ++done; }, onConveyor, 1.0f, 2.0f);
        engine::SkeletonAnimation* used = onConveyor ? s.conveyor : s.transport;
        engine::SkeletonAnimation* other = onConveyor ? s.transport : s.conveyor;
        EXPECT_TRUE(item->activeSelf());
        s.h.Step(2);
        EXPECT_NE(Playing(used), "2work");  // the belt runs 0.1 s after the move begins
        s.h.RunFor(0.2f);
        EXPECT_EQ(Playing(used), "2work");
        // The unused belt was created inactive and must stay so, which shows that the flag picks
        // just one belt.
        EXPECT_FALSE(other->gameObject()->activeSelf());
        // About 1.2 s have now passed since the call: the move is over, the callback has run once,
        // and the belt and its sound have stopped.
        s.h.RunFor(1.0f);
        EXPECT_EQ(done, 1);
        EXPECT_NEAR(item->transform()->localPosition().x, 2.0f, 1e-4);
        EXPECT_NEAR(item->transform()->localPosition().y, 1.0f, 1e-4);
        EXPECT_EQ(Playing(used), "1standby");
        EXPECT_FALSE(TrackOn());
    }
}

TEST(ConveyorsTest, TruckDrivesOnTheSpotAndStopsWhereItsTweensLeftIt) {
    BeltStage s;
    auto* make = GameObject::Create("Make");
    // Only the Make transform is handed to the view. The car, wheels and smoke are reached from
    // there, so this hierarchy and these object names are part of what the test relies on.
    s.view->make = make->transform();
    auto* car = GameObject::Create("Car");
    car->transform()->SetParent(make->transform(), false);
    car->SetActive(false);
    GameObject* wheels[2];
    for (int i = 0; i < 2; ++i) {
        wheels[i] = GameObject::Create("LunZi" + std::to_string(i + 1));
        wheels[i]->transform()->SetParent(car->transform(), false);
    }
    auto* yan = GameObject::Create("Yan");
    yan->transform()->SetParent(car->transform(), false);
    auto* smoke = yan->AddComponent<engine::ParticleSystem>();
    // Stopped beforehand so that isPlaying() after the start can only come from CarStart.
    smoke->Stop();

    s.view->CarStart();
    EXPECT_TRUE(car->activeSelf());
    EXPECT_NE(game::AudioManager::Instance()->GetMusicByPath("common/truck"), nullptr);
    EXPECT_TRUE(smoke->isPlaying());
    s.h.RunFor(1.25f);  // past one full turn: the spin repeats
    // Angles near 0 or 360 would look like a wheel at rest, so the check asks for a value clearly
    // inside the turn.
    float z = wheels[0]->transform()->localEulerAngles().z;
    EXPECT_GT(z, 1.0f);
    EXPECT_LT(z, 359.0f);
    EXPECT_GT((car->transform()->localPosition() - Vector3(0, 0, 0)).magnitude(), 0.0f);

    s.view->CarStop();
    // The pose is read right after the stop, with no frame between, and must be the same half a
    // second later. A tween left running would change it.
    const Vector3 body = car->transform()->localPosition();
    const float w1 = wheels[0]->transform()->localEulerAngles().z;
    const float w2 = wheels[1]->transform()->localEulerAngles().z;
    s.h.RunFor(0.5f);
    EXPECT_EQ(car->transform()->localPosition(), body);
    EXPECT_FLOAT_EQ(wheels[0]->transform()->localEulerAngles().z, w1);
    EXPECT_FLOAT_EQ(wheels[1]->transform()->localEulerAngles().z, w2);
    EXPECT_EQ(game::AudioManager::Instance()->GetMusicByPath("common/truck"), nullptr);
    // Stopping ends the motion and the engine sound only; the smoke goes on and the truck stays in
    // view.
    EXPECT_TRUE(smoke->isPlaying());
    EXPECT_TRUE(car->activeSelf());
}
