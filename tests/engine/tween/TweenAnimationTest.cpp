// The scene-authored tween: read from scene data, autoplay, and play, pause and
// restart by message.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/tween/TweenAnimation.h"

using engine::GameObject;
using engine::TweenAnimation;
using engine::Vector3;

namespace {

// Places the given component JSON in a scene with a Lamp at (1, 2, 0) and a child Bulb, writes it
// to a file and loads it at once. Returns the Lamp, or null if no such object is found, so the
// pointer belongs to the scene.
GameObject* Load(engine::testing::Harness& h, const char* components) {
    (void)h;
    std::string scene = std::string(R"({"objects": [{"name": "Lamp", "pos": [1, 2, 0], "components": [)") + components +
                        R"(], "children": [{"name": "Bulb", "pos": [0, 0, 0]}]}]})";
    // Gives each load in this process its own file name, so one scene doesn't overwrite another.
    static int n = 0;
    std::string path = h.dataDir() + "/tween" + std::to_string(++n) + ".scene.json";
    FILE* f = fopen(path.c_str(), "w");
    fputs(scene.c_str(), f);
    // Closing flushes the buffered text; loading before this could read an incomplete file.
    fclose(f);
    engine::SceneManager::LoadSceneFileNow(path);
    return GameObject::Find("Lamp");
}

// The timeline is 0.5 s of delay, 1 s up and 1 s back down, 2.5 s in all. The tween sits on the
// Lamp but moves the Bulb, whose local y starts at 0.
TEST(TweenAnimationTest, SceneDataSetsEveryFieldAndAutoplayRunsItOnTheFirstFrame) {
    engine::testing::Harness h;
    GameObject* go = Load(h, R"({"type": "TweenAnimation", "kind": "LocalMoveY", "endValue": [0, 1, 0],
        "relative": true, "duration": 1, "ease": "Linear", "loops": 2, "loopType": "Yoyo", "delay": 0.5,
        "target": {"ref": "/Lamp/Bulb"}})");
    ASSERT_NE(go, nullptr);
    auto* anim = go->GetComponent<TweenAnimation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->kind, engine::TweenAnimationKind::LocalMoveY);
    EXPECT_EQ(anim->ease, engine::Ease::Linear);
    EXPECT_EQ(anim->loopType, engine::LoopType::Yoyo);
    EXPECT_EQ(anim->loops, 2);
    EXPECT_TRUE(anim->autoplay);
    engine::Transform* bulb = go->transform()->Find("Bulb");
    h.Step();
    EXPECT_TRUE(anim->tween().IsActive());
    h.RunFor(0.5f + 0.5f);  // the delay, then half the way up
    EXPECT_NEAR(bulb->localPosition().y, 0.5f, 0.05f);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 2, 0));  // the target moves, not the owner
    // Brings the total to about 2.6 s, just past the end at 2.5 s. Finished and alive are separate
    // states: the tween is still active but no longer playing.
    h.RunFor(1.6f);  // up and back down (yoyo), then it stays alive for a restart
    EXPECT_NEAR(bulb->localPosition().y, 0, 1e-3f);
    EXPECT_TRUE(anim->tween().IsActive());
    EXPECT_FALSE(anim->isPlaying());
}

// Scale goes from 1 to 3 in 2 s, so it grows by 1 per second: 2 after one second, unchanged while
// paused, and 2.5 half a second after resuming.
TEST(TweenAnimationTest, MessagesPlayPauseAndRestartIt) {
    engine::testing::Harness h;
    GameObject* go = Load(h, R"({"type": "TweenAnimation", "kind": "Scale", "endValue": [3, 3, 1],
        "duration": 2, "ease": "Linear", "autoplay": false})");
    auto* anim = go->GetComponent<TweenAnimation>();
    h.RunFor(0.5f);
    EXPECT_FALSE(anim->tween().IsActive());  // no autoplay
    EXPECT_EQ(go->transform()->localScale(), Vector3(1, 1, 1));

    go->SendMessage("Play");
    h.RunFor(1);
    EXPECT_NEAR(go->transform()->localScale().x, 2, 0.05f);
    go->SendMessage("Pause");
    h.RunFor(1);
    EXPECT_NEAR(go->transform()->localScale().x, 2, 0.05f);
    go->SendMessage("Play");  // resumes where it stood
    h.RunFor(0.5f);
    EXPECT_NEAR(go->transform()->localScale().x, 2.5f, 0.05f);
    go->SendMessage("Restart");
    // Two frames add only about 0.03 to the scale, which the tolerance of 0.05 absorbs.
    h.Step(2);
    EXPECT_NEAR(go->transform()->localScale().x, 1, 0.05f);
    h.RunFor(2.1f);
    EXPECT_NEAR(go->transform()->localScale().x, 3, 1e-3f);
    // Had it stayed at its end, the scale would still be 3; one second from the start gives 2.
    go->SendMessage("Play");  // a finished tween plays again from its start
    h.RunFor(1);
    EXPECT_NEAR(go->transform()->localScale().x, 2, 0.05f);
}

TEST(TweenAnimationTest, ItDiesWithItsObject) {
    engine::testing::Harness h;
    GameObject* go = Load(h, R"({"type": "TweenAnimation", "kind": "PunchScale", "endValue": [0.2, 0.2, 0],
        "duration": 1, "loops": -1})");
    auto* anim = go->GetComponent<TweenAnimation>();
    h.Step(2);
    // The handle is copied out because the component holding it is destroyed with the object; the
    // copy can still be asked whether the tween is active. Only a few frames of the one-second
    // tween have passed, so it can't have ended by running out.
    engine::Tween t = anim->tween();
    EXPECT_TRUE(t.IsActive());
    engine::Object::Destroy(go);
    h.Step(2);
    EXPECT_FALSE(t.IsActive());
}

}  // namespace
