/*
 * Checks the tools that lay foam blobs on grid points and the tools that take them away again.
 * Tests call AddFoam, RemoveFoam or the drag handlers directly, then compare the blob count with
 * what reached the fixture's event and progress lists. The first fixture listens to Messenger
 * broadcasts, while the sprite fixture adds callbacks assigned on the tools themselves. Cleaning
 * tests lay foam first, because a cleaning tool works on the blobs held by a foam tool. The
 * harness is stepped where start-up, growth or removal needs time to pass.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/services/Messenger.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/FoamTool.h"
#include "game/tools/PaintCompleteChecker.h"
#include "game/tools/SpriteDrag.h"
#include "game/tools/SpriteFoamTool.h"
#include "tests/game/tools/ToolTestScene.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using game::FoamCleanTool;
using game::FoamTool;
using game::Messenger;
using game::ScribbleCheckData;

namespace {

// 40 grid points in a row, 0.1 apart from x = 0, with a reach of 0.05.
ScribbleCheckData* RowGrid(int n = 40) {
    auto* d = new ScribbleCheckData();
    d->gridSize = {5, 5};
    // The spacing is twice the reach, so a call exactly on a point touches that point alone and
    // lays one blob.
    for (int i = 0; i < n; ++i) d->checkPoints.push_back({0.1f * i, 0});
    return d;
}

class FoamToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the random offsets, sizes and removals come out the same in every
        // run.
        engine::Random::InitState(7);
        blob = GameObject::Create("Foam");
        blob->transform()->localScale({0.8f, 0.8f, 1});
        container = GameObject::Create("FoamContainer")->transform();
        // Away from the origin, local and world points differ, so mixing them up would show in the
        // counts.
        container->position({-2, 1, 0});
        foam = MakeFoamTool("Bottle");
        Messenger::AddListener<std::string>(
            "event_show_progress_indicator",
            game::Callback<std::string>(this, [this](std::string k) { events.push_back("show " + k); }));
        // The key is dropped here, so values from a foam tool and from a cleaning tool land in the
        // same list. A test that cares about one of them clears the list first or reads the last
        // entry.
        Messenger::AddListener<std::string, float>(
            "event_set_progress_indicator_progress",
            game::Callback<std::string, float>(this, [this](std::string, float v) { sent.push_back(v); }));
        Messenger::AddListener<>("event_hide_progress_indicator",
                                 game::Callback<>(this, [this] { events.push_back("hide"); }));
        // Start-up runs in this step, after the tool has been given its grid, template and
        // container.
        h.Step();
    }
    FoamTool* MakeFoamTool(const std::string& name) {
        auto* t = GameObject::Create(name)->AddComponent<FoamTool>();
        t->checkData = RowGrid();
        t->foamTemplate = blob;
        t->foamAddContainer = container;
        t->onAddComplete.AddListener([this] { events.push_back("added"); });
        return t;
    }
    // World point of grid point i.
    Vector3 At(float i) const { return container->TransformPoint({0.1f * i, 0, 0}); }
    // The range is half open: 19 to 37 lays points 19 to 36.
    void AddOneByOne(FoamTool* t, int from, int to) {
        for (int i = from; i < to; ++i) t->AddFoam(At(static_cast<float>(i)));
    }

    // Both lists are declared before the harness and so destroyed after it. The callbacks capture
    // this and can still append while the harness shuts down.
    std::vector<std::string> events;
    std::vector<float> sent;
    engine::testing::Harness h;
    GameObject* blob = nullptr;
    engine::Transform* container = nullptr;
    FoamTool* foam = nullptr;
};

// Progress is the covered share divided by the completion rate of 0.95, so the bar is full when
// the step completes and not when the last point is covered.
TEST_F(FoamToolTest, AddingCompletesOnceAtTheRateAndDrivesTheProgressBar) {
    AddOneByOne(foam, 0, 19);
    EXPECT_EQ(foam->foamCount(), 19);
    EXPECT_NEAR(sent.back(), 0.5f, 1e-5f);  // 0.475 / 0.95
    EXPECT_EQ(events.back(), "show Bottle");
    // This brings the count to 37, and 37 / 40 = 0.925 is still under the rate.
    AddOneByOne(foam, 19, 37);
    EXPECT_EQ(std::count(events.begin(), events.end(), "added"), 0);
    foam->AddFoam(At(37));  // the 38th blob: 38 / 40 = 0.95
    EXPECT_EQ(std::count(events.begin(), events.end(), "added"), 1);
    AddOneByOne(foam, 38, 40);  // blobs go on; the event does not
    EXPECT_EQ(foam->foamCount(), 40);
    EXPECT_EQ(std::count(events.begin(), events.end(), "added"), 1);
    // With all points covered the value is 1 / 0.95, about 1.053. It is not clamped, so a listener
    // has to accept more than one.
    EXPECT_GT(sent.back(), 1.0f);
    foam->AddFoam(At(3));  // a point holds one blob
    EXPECT_EQ(foam->foamCount(), 40);
    EXPECT_EQ(container->childCount(), 40);
}

TEST_F(FoamToolTest, BlobsAreLaidInFrontOfEachOtherAndGrow) {
    // Without the random shift a blob sits exactly on its point, which lets x be compared with
    // 0.1.
    foam->randomOffset = 0;
    foam->AddFoam(At(0));
    foam->AddFoam(At(1));
    ASSERT_EQ(container->childCount(), 2);
    auto* first = container->GetChild(0);
    auto* second = container->GetChild(1);
    EXPECT_FLOAT_EQ(first->localPosition().z, -0.01f);
    EXPECT_FLOAT_EQ(second->localPosition().z, -0.02f);
    EXPECT_FLOAT_EQ(second->localPosition().x, 0.1f);
    EXPECT_EQ(first->localScale().x, 0.0f);
    h.RunFor(0.32f);
    // The grown size is random, within 0.5 of the template's 0.8, so the later size is compared
    // with this blob's own reading and not with a constant.
    const float s = first->localScale().x;
    EXPECT_GE(s, 0.8f - 0.5f);
    EXPECT_LE(s, 0.8f + 0.5f);
    h.RunFor(1.0f);  // breathing: up to 1.2 s and back
    EXPECT_GT(first->localScale().x, s * 1.1f);
}

TEST_F(FoamToolTest, AMoveOverTwoPointsStopsAtTheRate) {
    auto* d = new ScribbleCheckData();
    d->gridSize = {10, 10};  // reach 0.1
    d->checkPoints = {{0, 0}, {0.05f, 0}};
    foam->checkData = d;
    foam->addFoamCompleteRate = 0.5f;
    // Both points are 0.025 away and within reach. The first blob gives 1 / 2, which meets the
    // rate of 0.5, so the call ends before it takes the second point.
    foam->AddFoam(container->TransformPoint({0.025f, 0, 0}));
    EXPECT_EQ(foam->foamCount(), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "added"), 1);
    foam->AddFoam(container->TransformPoint({0.025f, 0, 0}));  // a later move adds the second
    EXPECT_EQ(foam->foamCount(), 2);
}

TEST_F(FoamToolTest, SprayingRemovesAtTheRateInAHundred) {
    AddOneByOne(foam, 0, 40);
    foam->removeRate = 1;
    // A radius of 10 covers the whole row of 3.9 units, so the rate alone decides what goes. At 1
    // in 100 a blob could still leave by chance, and the seed keeps that outcome repeatable.
    foam->RemoveFoam(At(20), 10);
    EXPECT_EQ(foam->foamCount(), 40);
    foam->removeRate = 100;
    foam->RemoveFoam(At(20), 10);
    EXPECT_EQ(foam->foamCount(), 0);  // a rate of 100 removes every blob it reaches
    // The count drops within the call, but the blob objects are compared only after time has run.
    h.RunFor(0.35f);
    EXPECT_EQ(container->childCount(), foam->foamCount());  // the removed blobs are destroyed
}

TEST_F(FoamToolTest, ResetStatusClearsTheFoamAndItsCompletion) {
    AddOneByOne(foam, 0, 40);
    EXPECT_TRUE(foam->m_isComplete);
    // Blobs and completion flag are cleared together, which is what lets the second laying below
    // raise the event again.
    foam->ResetStatus();
    EXPECT_EQ(foam->foamCount(), 0);
    EXPECT_FALSE(foam->m_isComplete);
    h.RunFor(0.35f);
    EXPECT_EQ(container->childCount(), 0);
    AddOneByOne(foam, 0, 40);  // laid again, the step completes again
    EXPECT_EQ(std::count(events.begin(), events.end(), "added"), 2);
    foam->keepStatus = true;  // a tool that keeps its status keeps foam and completion
    foam->ResetStatus();
    EXPECT_EQ(foam->foamCount(), 40);
    EXPECT_TRUE(foam->m_isComplete);
}

TEST_F(FoamToolTest, CleanToolReportsAgainstTheRefreshedTotalAndCompletesOnTheLastBlob) {
    tooltest::Stage stage;
    AddOneByOne(foam, 0, 40);
    auto* go = stage.UI("Shower", {3, -3});
    auto* drag = go->AddComponent<game::CanvasDrag>();
    // The tool sprays from this transform and not from its own position, so the test moves the
    // nozzle and leaves the shower where it is.
    auto* nozzle = GameObject::Create("Nozzle")->transform();
    drag->triggerPos = nozzle;
    drag->triggerRadius = 0.15f;
    auto* clean = go->AddComponent<FoamCleanTool>();
    clean->foamTools = {foam};
    clean->onCleanComplete.AddListener([this] { events.push_back("clean"); });
    h.Step();
    EXPECT_EQ(clean->_totalFoamCount, 40);
    // Laying the foam has already filled the list; from here on the values come from the cleaning
    // tool.
    sent.clear();
    nozzle->position(At(4.5f));  // reaches points 3..6
    clean->OnDragTool(drag, nullptr);
    // How many blobs go is left to chance here, so the expected value is worked out from the
    // count: with 36 left it would be 4 / 40 = 0.1.
    EXPECT_NEAR(sent.back(), (40 - foam->foamCount()) / 40.0f, 1e-6f);
    EXPECT_EQ(events.back(), "show Shower");
    foam->removeRate = 100;
    // Steps of 0.2 with a radius of 0.15 overlap, so a pass misses no point. The limit of 20
    // rounds makes a failure end at the assertion below instead of looping forever.
    for (int round = 0; round < 20 && foam->foamCount() > 0; ++round)
        for (int i = 0; i < 40; i += 2) {
            nozzle->position(At(static_cast<float>(i)));
            clean->OnDragTool(drag, nullptr);
        }
    ASSERT_EQ(foam->foamCount(), 0);
    EXPECT_NEAR(sent.back(), 1.0f, 1e-6f);
    EXPECT_EQ(std::count(events.begin(), events.end(), "clean"), 1);
    clean->OnDragTool(drag, nullptr);  // spraying a clean grid raises nothing
    EXPECT_EQ(std::count(events.begin(), events.end(), "clean"), 1);
}

TEST_F(FoamToolTest, CleanToolCountsFoamLaidAfterItStartedAtTheNextWipe) {
    tooltest::Stage stage;
    auto* go = stage.UI("Shower", {3, -3});
    auto* drag = go->AddComponent<game::CanvasDrag>();
    drag->triggerPos = GameObject::Create("Nozzle")->transform();
    drag->triggerRadius = 0.05f;
    auto* clean = go->AddComponent<FoamCleanTool>();
    clean->foamTools = {foam};
    h.Step();  // refreshed at 0: no foam yet
    sent.clear();
    // Far from the row the nozzle removes nothing, so the progress values below depend only on the
    // total taken at the start of a wipe.
    drag->triggerPos->position({50, 50, 0});
    clean->OnDragToolBegin(drag, nullptr);
    clean->OnDragTool(drag, nullptr);
    EXPECT_TRUE(sent.empty());  // nothing to clean: no progress at all
    clean->OnDragToolEnd(drag, nullptr);

    // Laying foam also appends to the list, ending at 0.5 / 0.95, about 0.53. The zero expected
    // below must therefore come from the wipe.
    AddOneByOne(foam, 0, 20);
    clean->OnDragToolBegin(drag, nullptr);
    EXPECT_EQ(clean->_totalFoamCount, 20);
    clean->OnDragTool(drag, nullptr);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), 0.0f);
    clean->OnDragToolEnd(drag, nullptr);
    AddOneByOne(foam, 20, 40);  // more foam between two wipes: the next wipe counts it
    // With the old total of 20 the result would be (20 - 40) / 20 = -1, which is why the total is
    // taken again at each wipe.
    clean->OnDragToolBegin(drag, nullptr);
    EXPECT_EQ(clean->_totalFoamCount, 40);
    clean->OnDragTool(drag, nullptr);
    EXPECT_EQ(sent.back(), 0.0f);  // never below nothing done
}

// ---- sprite foam ----

class SpriteFoamToolTest : public FoamToolTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, since it creates the blob used as the template below.
        FoamToolTest::SetUp();
        bottle = tooltest::Stage::Box("SpriteBottle", {0, -2, 0}, {0.5f, 0.5f});
        bottle->AddComponent<engine::SpriteRenderer>();
        bottleDrag = bottle->AddComponent<game::SpriteDrag>();
        sprite = bottle->AddComponent<game::SpriteFoamTool>();
        sprite->checkData = RowGrid();
        sprite->foamTemplate = blob;
        // A container of its own keeps these blobs apart from those of the base fixture's tool.
        sprite->foamAddContainer = GameObject::Create("SpriteContainer")->transform();
        sprite->onProgress = [this](float p) { reports.push_back(p); };
        sprite->onComplete = [this] { events.push_back("bottle done"); };
        h.Step();
    }
    Vector3 SAt(int i) const { return sprite->foamAddContainer->TransformPoint({0.1f * i, 0, 0}); }
    std::vector<float> reports;
    GameObject* bottle = nullptr;
    game::SpriteDrag* bottleDrag = nullptr;
    game::SpriteFoamTool* sprite = nullptr;
};

TEST_F(SpriteFoamToolTest, CompletesAt36AndStopsTakingMoves) {
    for (int i = 0; i < 35; ++i) sprite->AddFoam(SAt(i));
    // A report is the covered share plus 0.1. Completion comes at 36 / 40 = 0.9, where that sum
    // would reach one.
    EXPECT_NEAR(reports.back(), 35 / 40.0f + 0.1f, 1e-5f);
    EXPECT_FALSE(sprite->m_isOver);
    const size_t before = reports.size();
    sprite->AddFoam(SAt(35));
    EXPECT_TRUE(sprite->m_isOver);
    EXPECT_EQ(reports.size(), before);  // no report on completion
    EXPECT_FALSE(bottleDrag->canDrag());
    sprite->OnDrag(bottleDrag);  // over: moves do nothing
    EXPECT_EQ(sprite->foamCount(), 36);
    // Filling the grid only ends the dragging; the completion callback is checked once the bottle
    // has tweened back.
    sprite->OnTweenBack(bottleDrag);
    EXPECT_EQ(events.back(), "bottle done");
    // Starting again on the same grid clears the foam and the over flag and lets the bottle be
    // dragged again.
    sprite->Init(sprite->checkData.get());  // a new round
    EXPECT_FALSE(sprite->m_isOver);
    EXPECT_TRUE(bottleDrag->canDrag());
    EXPECT_EQ(sprite->foamCount(), 0);
}

TEST_F(SpriteFoamToolTest, ShowerRinsesEverythingThenCannotBeTouched) {
    for (int i = 0; i < 10; ++i) sprite->AddFoam(SAt(i));
    auto* shower = tooltest::Stage::Box("Shower", {2, 2, 0}, {0.5f, 0.5f});
    shower->AddComponent<engine::SpriteRenderer>();
    auto* showerDrag = shower->AddComponent<game::SpriteDrag>();
    auto* rinse = shower->AddComponent<game::SpriteFoamCleanTool>();
    rinse->foamTool = sprite;
    rinse->triggerRadius = 0.25f;
    rinse->maxY = 1.0f;
    rinse->onComplete = [this] { events.push_back("shower done"); };
    h.Step();
    // The rinsing tool's progress arrives through the foam tool's onProgress, so the reports from
    // laying are cleared first.
    reports.clear();
    shower->transform()->position(SAt(2));
    rinse->OnDrag(showerDrag);
    EXPECT_EQ(sprite->foamCount(), 5);  // points 0..4 are within 0.25
    // Progress is measured against the 40 grid points, not the 10 blobs laid: 5 left gives 0.875.
    EXPECT_NEAR(reports.back(), 1.0f - 5 / 40.0f, 1e-5f);
    EXPECT_FALSE(rinse->m_isOver);
    shower->transform()->position(SAt(7) + Vector3{0, 3, 0});  // above maxY: clamped onto the row's height
    rinse->OnDrag(showerDrag);
    EXPECT_FLOAT_EQ(shower->transform()->localPosition().y, 1.0f);
    // At height 1 the row is outside the radius of 0.25, so the shower is brought down to take the
    // remaining points 5 to 9.
    shower->transform()->position(SAt(7));
    rinse->OnDrag(showerDrag);
    EXPECT_TRUE(sprite->IsCleanOver());
    EXPECT_TRUE(rinse->m_isOver);
    EXPECT_FALSE(showerDrag->canDrag());
    // The step gives the collider's removal time to take effect before the lookup.
    h.Step();
    EXPECT_EQ(shower->GetComponent<engine::Collider2D>(), nullptr);
    rinse->OnTweenBack(showerDrag);
    EXPECT_EQ(events.back(), "shower done");
}

}  // namespace
