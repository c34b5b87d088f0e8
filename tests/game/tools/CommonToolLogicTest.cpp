/*
 * Calls the shared tool handlers over and over, as a drag would, and checks when a target counts
 * as done, what becomes of its objects and which events go out. The fixture builds one canvas
 * tool, helpers append targets to its collider list, and Hover picks the one the singleton manager
 * works on. A finished target leaves that list, and the hook and erase callbacks wait until it is
 * empty. Targets are built before a harness step, and further steps let delayed callbacks and
 * destruction happen. The remaining tests cover a segmented arrow and two scene setup aids.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"
#include "game/flow/BlockLayer.h"
#include "game/services/Messenger.h"
#include "game/tools/CanvasDrag.h"
#include "game/tools/CollisionTriggerTool.h"
#include "game/tools/CommonToolLogic.h"
#include "game/tools/ToolAuthoring.h"
#include "tests/game/tools/GadgetTestKit.h"
#include "tests/game/tools/ToolTestScene.h"

using engine::GameObject;
using engine::Vector3;
using game::CommonToolLogicManager;

namespace {

// Children keep the order of the calls. AddHookTarget relies on this, because the picture must be
// created before the target to be the first child.
GameObject* Child(GameObject* parent, const std::string& name) {
    auto* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
}

// A canvas tool with targets, the progress events it raises recorded.
class CommonToolLogicManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.AddClip("UI/shiny", 0.1f);
        h.AddClip("clip", 0.1f);
        toolGo = stage.UI("HookTool", {-2, -3});
        toolGo->AddComponent<game::CanvasDrag>();
        tool = toolGo->AddComponent<game::CollisionTriggerTool>();
        // Values are appended, so the size of progress counts the reports and back() is the newest
        // one, while lastKey keeps just the latest key.
        game::Messenger::AddListener<std::string, float>(
            "event_set_progress_indicator_progress",
            game::Callback<std::string, float>(this, [this](std::string key, float v) {
                lastKey = key;
                progress.push_back(v);
            }));
        game::Messenger::AddListener<std::string>("event_show_progress_indicator",
                                                  game::Callback<std::string>(this, [this](std::string) { ++shows; }));
        game::Messenger::AddListener<>("event_hide_progress_indicator", game::Callback<>(this, [this] { ++hides; }));
    }
    // A piece to hook off: parent "Leaf" holding the visible "Leaf" picture and the target collider.
    engine::Collider2D* AddHookTarget(const std::string& name, Vector3 pos) {
        // The new parent starts with exactly two children, picture and target, which is the
        // baseline for the childCount checks. The collider is already in the tool's list on
        // return, so a test calls this once per target it wants counted.
        auto* parent = GameObject::Create(name);
        parent->transform()->position(pos);
        parent->AddComponent<engine::ArmatureSlot>();
        Child(parent, name)->AddComponent<engine::SpriteRenderer>();  // first child: shaken, copied when off
        auto* target = Child(parent, name + "Target");
        Child(target, "Arrow");
        auto* col = target->AddComponent<engine::BoxCollider2D>();
        tool->colliders.push_back(col);
        return col;
    }
    // The colour is white, so alpha is the one value a fade changes. The box stands at (2, 2), the
    // position the move test uses as its destination.
    engine::Collider2D* AddFadeTarget(const std::string& name, float alpha) {
        auto* go = tooltest::Stage::Box(name, {2, 2, 0});
        go->AddComponent<engine::SpriteRenderer>()->color({1, 1, 1, alpha});
        auto* col = go->GetComponent<engine::Collider2D>();
        tool->colliders.push_back(col);
        return col;
    }
    // Sets the current collider directly, so no physics overlap is needed. The choice stays until
    // the next Hover, and a test with several targets must call it again before working on another
    // one.
    void Hover(engine::Collider2D* col) { tool->m_currentCollider = col; }

    // Members are destroyed in reverse order of declaration, so the harness has to stay first in
    // order to outlive the stage.
    engine::testing::Harness h;
    tooltest::Stage stage;
    GameObject* toolGo = nullptr;
    game::CollisionTriggerTool* tool = nullptr;
    std::vector<float> progress;
    std::string lastKey;
    int shows = 0, hides = 0;
};

// The second call must hand back the pointer from the first, so callers may fetch the manager anew
// each time without creating a rival.
TEST_F(CommonToolLogicManagerTest, InstanceIsOnePersistentObject) {
    CommonToolLogicManager* m = CommonToolLogicManager::Instance();
    EXPECT_EQ(m->gameObject()->name(), "[CommonToolLogicManager]");
    EXPECT_EQ(CommonToolLogicManager::Instance(), m);
}

// One target needs a total of 1.0, here four calls of 0.25. With two targets, finishing the first
// gives an overall progress of (1 + 0) / 2 = 0.5, and the callback stays silent until the second
// is off as well.
TEST_F(CommonToolLogicManagerTest, HookComesOffOnTheFourthQuarterAndDoneAfterTheLast) {
    engine::Collider2D* a = AddHookTarget("Leaf", {1, 1, 0});
    engine::Collider2D* b = AddHookTarget("Stem", {2, 1, 0});
    h.Step();
    auto* m = CommonToolLogicManager::Instance();
    int done = 0;
    // Both handles are taken while the target still exists. Its object is destroyed later in the
    // test, after which the collider pointer must not be followed; the Ref then tests false.
    GameObject* leaf = a->transform()->parent()->gameObject();
    engine::Ref<GameObject> aGo = a->gameObject();

    Hover(a);
    // Three calls add up to 0.75. The arrow is already hidden and the clip has sounded, but the
    // piece must still hold on.
    for (int i = 0; i < 3; ++i) m->HandleHookTool(tool, [&] { ++done; }, 0.25f);
    EXPECT_FALSE(a->transform()->Find("Arrow")->gameObject()->activeSelf());
    EXPECT_EQ(leaf->transform()->childCount(), 2);  // nothing came off yet
    EXPECT_TRUE(h.Heard("clip"));
    // The fourth call reaches 1.0. The child count goes from 2 to 3 because the copy is added at
    // once, while the old target leaves the tool's list now and is destroyed only later.
    m->HandleHookTool(tool, [&] { ++done; }, 0.25f);
    // Off: a spinning copy of the picture, the slot emptied, the target gone.
    EXPECT_EQ(leaf->transform()->childCount(), 3);
    EXPECT_EQ(leaf->GetComponent<engine::ArmatureSlot>()->displayIndex(), -1);
    EXPECT_EQ(tool->GetCollidersCount(), 1);
    ASSERT_EQ(progress.size(), 4u);
    EXPECT_EQ(lastKey, "HookTool");
    EXPECT_FLOAT_EQ(progress.back(), 0.5f);  // the tool's share of both targets
    EXPECT_EQ(done, 0);
    // Long enough for both the spinning copy and the target to be gone, which leaves the original
    // picture as the only child: 3 - 2 = 1.
    h.RunFor(0.7f);
    EXPECT_FALSE(aGo);
    EXPECT_EQ(leaf->transform()->childCount(), 1);  // the copy has vanished

    Hover(b);
    // The same four quarters empty the list. The step that follows gives the completion time to
    // arrive before it is checked.
    for (int i = 0; i < 4; ++i) m->HandleHookTool(tool, [&] { ++done; }, 0.25f);
    h.Step();
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(h.Heard("UI/shiny"));
    EXPECT_GE(hides, 1);
    EXPECT_EQ(tool->GetCollidersCount(), 0);
}

// Two calls of 0.1 leave the piece at 0.2, well short of coming off, so the tool is still in use
// when its end event is raised. A second registration would make the hide event arrive twice. A
// null callback is accepted on this path.
TEST_F(CommonToolLogicManagerTest, HookAddsOneHideListenerPerTool) {
    engine::Collider2D* a = AddHookTarget("Leaf", {1, 1, 0});
    h.Step();
    Hover(a);
    auto* m = CommonToolLogicManager::Instance();
    m->HandleHookTool(tool, nullptr, 0.1f);
    m->HandleHookTool(tool, nullptr, 0.1f);
    // Cleared so that a hide event raised during the calls above cannot be mistaken for the
    // listener's answer.
    hides = 0;
    tool->onToolEnd().Invoke();
    EXPECT_EQ(hides, 1);
}

// About 200 reports make up the full amount of 2, so one is worth roughly 0.01. The picture
// changes just past 0.5 and 1.5, at reports 51 and 151, and the target is finished only when the
// sum gets past the end, at report 201.
TEST_F(CommonToolLogicManagerTest, CombStepsThePicturesAndIsDoneAtTheTwoHundredFirstReport) {
    engine::Collider2D* a = AddHookTarget("Hair", {1, 1, 0});
    h.Step();
    auto* slot = a->transform()->parent()->gameObject()->GetComponent<engine::ArmatureSlot>();
    auto* m = CommonToolLogicManager::Instance();
    int done = 0;
    Hover(a);
    // Counts add up across calls: the checks below fall after 50, 51, 150, 151, 199, 200 and 201
    // reports. Changing one number shifts all the later ones.
    auto report = [&](int n) {
        for (int i = 0; i < n; ++i) m->HandleCombHair(tool, [&] { ++done; });
    };
    report(50);
    EXPECT_EQ(slot->displayIndex(), 0);
    report(1);
    EXPECT_EQ(slot->displayIndex(), 1);
    report(99);
    EXPECT_EQ(slot->displayIndex(), 1);
    report(1);
    EXPECT_EQ(slot->displayIndex(), 2);
    report(48);
    EXPECT_EQ(tool->GetCollidersCount(), 1);
    report(1);  // the 200th: just below 2
    EXPECT_EQ(tool->GetCollidersCount(), 1);
    report(1);
    EXPECT_EQ(tool->GetCollidersCount(), 0);
    h.Step();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(h.Heard("UI/shiny"));
}

// Erasing lowers alpha and displaying raises it. Erasing counts as done while 0.1 is still visible
// and a fade removes the rest, whereas displaying is not yet done at 0.9.
TEST_F(CommonToolLogicManagerTest, EraseAndDisplayFadeUntilDone) {
    engine::Collider2D* dirt = AddFadeTarget("Dirt", 1.0f);
    engine::Collider2D* cream = AddFadeTarget("Cream", 0.0f);
    h.Step();
    auto* m = CommonToolLogicManager::Instance();
    int erased = 0, shown = 0, extra = 0;
    auto* dirtSr = dirt->gameObject()->GetComponent<engine::SpriteRenderer>();
    Hover(dirt);
    m->HandleEraseSlot(tool, [&] { ++erased; }, 0.3f, false);
    EXPECT_NEAR(dirtSr->color().a, 0.7f, 1e-5f);
    m->HandleEraseSlot(tool, [&] { ++erased; }, 0.3f, false);
    EXPECT_NEAR(dirtSr->color().a, 0.4f, 1e-5f);
    m->HandleEraseSlot(tool, [&] { ++erased; }, 0.3f, false);  // 0.1 left: done, fading out
    EXPECT_EQ(erased, 0);  // another target remains
    EXPECT_EQ(tool->GetCollidersCount(), 1);
    // Gives the closing fade time to take the last 0.1 down to zero.
    h.RunFor(0.6f);
    EXPECT_NEAR(dirtSr->color().a, 0.0f, 1e-4f);
    EXPECT_TRUE(dirt);  // kept: no destroy asked

    auto* creamSr = cream->gameObject()->GetComponent<engine::SpriteRenderer>();
    Hover(cream);
    // Alpha climbs 0.3, 0.6, 0.9 and no callback may come yet. Cream is the last collider in the
    // list, so its completion is also the tool's.
    for (int i = 0; i < 3; ++i) m->HandleDisplaySlot(tool, [&] { ++shown; }, 0.3f, true, [&] { ++extra; });
    EXPECT_NEAR(creamSr->color().a, 0.9f, 1e-5f);
    EXPECT_EQ(shown, 0);
    // 0.9 + 0.3 passes full, so both callbacks run inside this very call, with no step in between.
    m->HandleDisplaySlot(tool, [&] { ++shown; }, 0.3f, true, [&] { ++extra; });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(extra, 1);
    // The true argument asks for the object to be destroyed. The Ref is made before the next step,
    // while the object can still be reached through the collider.
    engine::Ref<GameObject> creamGo = cream->gameObject();
    h.Step();
    EXPECT_FALSE(creamGo);
}

// Hover is not called, so the tool has no current collider. The handlers must return before they
// call back, and the hook handler must also accept a null tool.
TEST_F(CommonToolLogicManagerTest, HandlersWithoutATargetDoNothing) {
    h.Step();
    auto* m = CommonToolLogicManager::Instance();
    int called = 0;
    m->HandleHookTool(tool, [&] { ++called; }, 1.0f);
    m->HandleCombHair(tool, [&] { ++called; });
    m->HandleEraseSlot(tool, [&] { ++called; }, 1.0f, true);
    m->HandleDisplaySlot(tool, [&] { ++called; }, 1.0f, true);
    m->HandleMoveToTarget(tool, [&] { ++called; }, 0.1f);
    m->HandleHookTool(nullptr, [&] { ++called; }, 1.0f);
    EXPECT_EQ(called, 0);
    // A move that stopped after blocking input would leave the block in place with no arrival to
    // lift it, so the early return has to come first.
    EXPECT_TRUE(game::BlockLayer::blocks().empty());
    EXPECT_TRUE(h.HasLog("no current target"));
}

// The destination is the target plus the offset: (2, 2) + (0.5, 0) = (2.5, 2). Dragging is off as
// soon as the call returns, so the finger cannot pull the tool away during the move.
TEST_F(CommonToolLogicManagerTest, MoveToTargetBringsTheTriggerPointOntoTheTarget) {
    engine::Collider2D* a = AddFadeTarget("Spot", 1.0f);
    h.Step();
    Hover(a);
    int arrived = 0;
    CommonToolLogicManager::Instance()->HandleMoveToTarget(tool, [&] { ++arrived; }, 0.3f, Vector3{0.5f, 0, 0});
    EXPECT_FALSE(tool->drager()->canDrag());
    h.RunFor(0.5f);
    EXPECT_EQ(arrived, 1);
    Vector3 p = toolGo->transform()->position();
    EXPECT_NEAR(p.x, 2.5f, 1e-3f);
    EXPECT_NEAR(p.y, 2.0f, 1e-3f);
    EXPECT_TRUE(game::BlockLayer::blocks().empty());
}

TEST_F(CommonToolLogicManagerTest, MoveThenAnimateThenHomeWithInputBlockedThroughout) {
    engine::Collider2D* a = AddFadeTarget("Spot", 1.0f);
    auto* armGo = GameObject::Create("Hand");
    armGo->transform()->SetParent(toolGo->transform(), false);
    armGo->AddComponent<engine::Armature>();  // no data: each animation completes at once
    h.Step();
    // Read before the move starts, as it is the reference for the return trip. The final check
    // uses local position too, so both values are in the same space.
    Vector3 home = toolGo->transform()->localPosition();
    Hover(a);
    int done = 0;
    CommonToolLogicManager::Instance()->HandleMoveToTargetAndPlayAnimation(tool, [&] { ++done; }, "use", "idle");
    EXPECT_FALSE(game::BlockLayer::blocks().empty());
    ASSERT_TRUE(h.RunUntil([&] { return done > 0; }, 2.0f));
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(h.Heard("UI/shiny"));
    // The callback can come before the input block is lifted, so two more steps run before the
    // block list is checked.
    h.Step(2);
    EXPECT_TRUE(game::BlockLayer::blocks().empty());
    EXPECT_NEAR(toolGo->transform()->localPosition().x, home.x, 1e-3f);
}

// ---------------------------------------------------------------- ArrowLineTool

TEST(ArrowLineToolTest, LightsASegmentOnlyInsideItsWindow) {
    engine::testing::Harness h;
    h.AddClip("tool/tap4", 0.1f);
    auto* arrow = GameObject::Create("Arrow");
    std::vector<engine::SpriteRenderer*> seg;
    // The children are named from 1 while the vector counts from 0, so seg[1] is the child called
    // 2. They are created before the tool is added and stepped.
    for (int i = 1; i <= 5; ++i) seg.push_back(Child(arrow, std::to_string(i))->AddComponent<engine::SpriteRenderer>());
    auto* line = arrow->AddComponent<game::ArrowLineTool>();
    h.Step();
    line->ShowArrowLine(Vector3{1, 2, 0}, Vector3{0, 0, 90});
    EXPECT_NEAR(arrow->transform()->position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(arrow->transform()->eulerAngles().z, 90.0f, 1e-3f);
    engine::Sprite* plain = seg[0]->sprite();

    // Five segments put the marks 0.2 apart. 0.19 lies before the first mark and 0.23 is already
    // beyond its narrow window, so a fast drag can skip a segment without sound or light.
    line->SetArrowLine(0.19f, true);
    line->SetArrowLine(0.23f, true);  // jumped over the window: nothing lit
    EXPECT_EQ(seg[0]->sprite(), plain);
    EXPECT_FALSE(h.Heard("tool/tap4"));
    // 0.41 is just past the second mark, 2 / 5 = 0.4, and lights seg[1].
    line->SetArrowLine(0.41f, true);
    EXPECT_TRUE(h.Heard("tool/tap4"));
    // With no sprite to begin with there is nothing to compare against, and the sound is then the
    // only evidence.
    if (plain) {
        EXPECT_NE(seg[1]->sprite(), plain);
    }
    line->HideArrowLine();
    EXPECT_FALSE(arrow->activeSelf());
}

// ---------------------------------------------------------------- authoring aids

TEST(TargetColliderTransferTest, MovesCollidersToTheSamePathUnderTheNewObject) {
    engine::testing::Harness h;
    auto* oldRoot = GameObject::Create("Cake");
    auto* oldBody = Child(oldRoot, "Body");
    auto* oldTop = Child(oldBody, "Top");
    auto* deep = Child(oldTop, "Cherry");
    deep->AddComponent<engine::BoxCollider2D>();
    // Plate has no counterpart under the new root, so Crumb cannot be placed. The log names the
    // missing parent and not the collider's own object.
    auto* lost = Child(Child(oldRoot, "Plate"), "Crumb");
    lost->AddComponent<engine::BoxCollider2D>();
    auto* newRoot = GameObject::Create("CakeNew");
    auto* newTop = Child(Child(newRoot, "Body"), "Top");
    oldRoot->transform()->position({3, 0, 0});

    auto* go = GameObject::Create("Aid");
    auto* aid = go->AddComponent<game::TargetColliderTransfer>();
    aid->source = oldRoot->transform();
    aid->target = newRoot->transform();
    h.Step();
    EXPECT_EQ(go->name(), "[TargetColliderTransfer]");
    // Cherry's parent path, Body/Top, exists under the new root, so the whole Cherry object is
    // moved there. The new root also takes over the old position, and the old root is renamed to
    // tell the two apart.
    aid->StartSet();
    EXPECT_EQ(oldRoot->name(), "Cake_old");
    EXPECT_NEAR(newRoot->transform()->position().x, 3.0f, 1e-5f);
    EXPECT_EQ(deep->transform()->parent(), newTop->transform());
    EXPECT_TRUE(h.HasLog("修改成功：Cherry"));
    EXPECT_TRUE(h.HasLog("未找到: Plate"));
    // The path leaves out the root's own name, so the renaming to Cake_old has no effect on it.
    EXPECT_EQ(game::TargetColliderTransfer::RelativePath(oldTop->transform(), oldRoot->transform()), "Body/Top");
}

TEST(ToolTargetSettingTest, WiresCollisionToolsToTargetsByName) {
    // Setup takes two passes, each started by a flag and carried out in the next step. The first
    // lists the tools and possible targets; the names are then filled in, and the second pass uses
    // them.
    engine::testing::Harness h;
    tooltest::Stage stage;
    auto* toolGo = stage.UI("Knife", {0, 0});
    toolGo->AddComponent<game::CanvasDrag>();
    auto* tool = toolGo->AddComponent<game::CollisionTriggerTool>();
    auto* t1 = tooltest::Stage::Box("Fruit_1", {1, 0, 0});
    Child(t1, "Arrow");
    tooltest::Stage::Box("Fruit_2", {2, 0, 0});
    tooltest::Stage::Box("Fruit_2", {3, 0, 0});
    tooltest::Stage::Box("Bowl", {4, 0, 0});
    auto* go = GameObject::Create("Aid");
    auto* aid = go->AddComponent<game::ToolTargetSetting>();
    h.Step();
    aid->startCheck = true;
    h.Step();
    ASSERT_EQ(aid->tools.size(), 1u);
    ASSERT_EQ(aid->toolTargetNames.size(), 1u);
    // The value counts repeats beyond the first: two boxes called Fruit_2 give 1, a single Bowl
    // gives 0.
    EXPECT_EQ(aid->toolTarget["Fruit_2"], 1);
    EXPECT_EQ(aid->toolTarget["Bowl"], 0);
    // Part of a name is enough: Fruit matches Fruit_1 and both Fruit_2 boxes, which makes three
    // colliders, and leaves Bowl out. Only Fruit_1 has an Arrow child, hence the single dragging
    // tip.
    aid->toolTargetNames[0] = "Fruit";
    aid->startSetupToolsTarget = true;
    h.Step();
    EXPECT_EQ(tool->colliders.size(), 3u);
    EXPECT_EQ(tool->draggingTips.size(), 1u);
    EXPECT_TRUE(h.HasLog("Target设置完成!"));
}

}  // namespace
