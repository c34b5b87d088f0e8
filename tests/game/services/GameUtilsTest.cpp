/*
 * Covers a set of small helpers: splitting strings, delayed calls, rectangle overlap, shuffling,
 * armature tweens and events that carry scene objects. The string and rectangle tests are plain
 * calls, while the others create a harness first, since they need its clock, random generator or
 * objects. Timed helpers are started and then run for a little longer than they last before the
 * result is read.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/Armature.h"
#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "engine/time/Time.h"
#include "game/services/GameUtils.h"
#include "game/services/MathUtil.h"
#include "game/services/SceneObjectEvent.h"
#include "game/services/SkeletonExtensions.h"

using engine::Rect;
using game::IListExtensions;
using game::MathUtil;
using game::GameUtils::StringExtensions;

namespace {

class GameUtilsHost : public engine::Behaviour {};

// FormerPart cuts at the first separator and LatterPart after the last, so "a/b/c" gives "a" and
// "c". With include set, both parts keep the separator. An absent or empty separator gives empty
// strings.
TEST(GameUtilsTest, StringParts) {
    struct Case {
        std::string str, sep;
        bool include;
        std::string former, latter;
    } cases[] = {
        {"abc::def", "::", false, "abc", "def"},
        {"abc::def", "::", true, "abc::", "::def"},
        {"/abc", "/", false, "", ""},  // found only at the start: absent
        {"a/b/c", "/", false, "a", "c"},
        {"abc", "/", true, "", ""},
        {"", "/", false, "", ""},
        {"abc", "", false, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringExtensions::FormerPart(c.str, c.sep, c.include), c.former) << c.str;
        EXPECT_EQ(StringExtensions::LatterPart(c.str, c.sep, c.include), c.latter) << c.str;
    }
    EXPECT_EQ(StringExtensions::FirstCharToUpper("apple pie"), "Apple pie");
    EXPECT_EQ(StringExtensions::FirstCharToUpper(""), "");
    EXPECT_EQ(StringExtensions::FirstCharToUpper("1st"), "1st");
}

TEST(GameUtilsTest, DelayCallWaitsGameTime) {
    engine::testing::Harness h;
    auto* host = engine::GameObject::Create("host")->AddComponent<GameUtilsHost>();
    int calls = 0;
    host->StartCoroutine(game::GameUtils::Util::DelayCall(0.5f, [&] { ++calls; }));
    // At half speed 0.9 s of running is 0.45 s of game time, short of the 0.5 s delay; another 0.2
    // s brings it to 0.55 s and the call is made.
    engine::Time::timeScale(0.5f);
    h.RunFor(0.9f);
    EXPECT_EQ(calls, 0);
    h.RunFor(0.2f);
    EXPECT_EQ(calls, 1);
    // A null callback must still let the coroutine run to its end.
    auto c = host->StartCoroutine(game::GameUtils::Util::DelayCall(0.1f, nullptr));
    h.RunFor(0.3f);
    EXPECT_FALSE(c.running());
}

TEST(GameUtilsTest, RectangleIntersection) {
    Rect a{0, 0, 1, 1}, b{1, 0, 1, 1};
    EXPECT_FALSE(MathUtil::Intersect(a, b));  // touching only
    Rect c{0, 0, 1, 1}, d{2, 0, -1.5f, 1};
    // Intersect also normalises its arguments in place: d starts at 2 with width -1.5, so it
    // becomes x 0.5 with width 1.5, which overlaps c between 0.5 and 1.
    EXPECT_TRUE(MathUtil::Intersect(c, d));
    EXPECT_EQ(d, (Rect{0.5f, 0, 1.5f, 1}));
    Rect e{0, 2, 1, -2};
    MathUtil::FlipNegative(e);
    EXPECT_EQ(e, (Rect{0, 0, 1, 2}));
}

TEST(GameUtilsTest, RandomOrdersKeepEveryElement) {
    engine::testing::Harness h;
    std::vector<int> v{1, 2, 3, 4, 5, 6, 7, 8};
    auto sorted = MathUtil::RandomSort(v);
    EXPECT_TRUE(std::is_permutation(sorted.begin(), sorted.end(), v.begin()));
    EXPECT_TRUE(MathUtil::RandomSort(std::vector<int>{}).empty());

    auto list = v;
    IListExtensions::Shuffle(list);
    EXPECT_TRUE(std::is_permutation(list.begin(), list.end(), v.begin()));
    // One element and none are the edge cases in which there is nothing to swap.
    std::vector<int> one{42};
    IListExtensions::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{42});
    std::vector<int> none;
    IListExtensions::Shuffle(none);
    // Seeded by the engine: the same seed gives the same order.
    engine::Random::InitState(7);
    auto x = v;
    IListExtensions::Shuffle(x);
    engine::Random::InitState(7);
    auto y = v;
    IListExtensions::Shuffle(y);
    EXPECT_EQ(x, y);
}

TEST(GameUtilsTest, ArmatureColourAndFadeTweens) {
    engine::testing::Harness h;
    auto* go = engine::GameObject::Create("arm");
    auto* arm = go->AddComponent<engine::Armature>();
    arm->color({1, 0.5f, 0.25f, 1});
    game::GameUtils::ArmatureExtensions::DOFade(arm, 0.0f, 0.5f);
    h.RunFor(0.6f);
    EXPECT_FLOAT_EQ(arm->color().a, 0.0f);
    // The fade changes alpha alone, so green keeps the value set before.
    EXPECT_FLOAT_EQ(arm->color().g, 0.5f);
    game::GameUtils::ArmatureExtensions::DOColor(arm, {0, 0, 1, 1}, 0.2f);
    h.RunFor(0.3f);
    EXPECT_EQ(arm->color(), (engine::Color{0, 0, 1, 1}));
    // The cast picks the slot overload, as a bare nullptr would not name a type. A null slot
    // yields an inactive tween.
    EXPECT_FALSE(game::GameUtils::ArmatureExtensions::DOFade(static_cast<engine::ArmatureSlot*>(nullptr), 0, 1).IsActive());
}

TEST(GameUtilsTest, SceneObjectEventsCarryObjects) {
    engine::testing::Harness h;
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("b");
    game::SceneObjectEvent one;
    game::SceneObjectPairEvent two;
    std::string got;
    one.AddListener([&](engine::GameObject* g) { got += g->name(); });
    two.AddListener([&](engine::GameObject* g, engine::GameObject* o) { got += g->name() + o->name(); });
    one.Invoke(a);
    two.Invoke(b, a);
    // The first event adds "a"; the pair adds "b" and then "a", which shows that its arguments
    // arrive in the order given.
    EXPECT_EQ(got, "aba");
}

}  // namespace
