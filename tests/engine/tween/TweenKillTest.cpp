// Killing tweens: by handle and by target, with and without completing, from
// inside callbacks, and when the target object is destroyed under a tween.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tween.h"

using engine::Ease;
using engine::GameObject;
using engine::Object;
using engine::Transform;
using engine::Tween;
namespace tween = engine::tween;

namespace {

struct TweenKillTest : ::testing::Test {
    engine::testing::Harness h;
    std::vector<std::string> log;

    template <class T>
    T& Record(T& t, const std::string& name) {
        t.OnUpdate([this, name] { if (log.empty() || log.back() != name + " update") log.push_back(name + " update"); })
            .OnComplete([this, name] { log.push_back(name + " complete"); })
            .OnKill([this, name] { log.push_back(name + " kill"); });
        return t;
    }
    int Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
};

TEST_F(TweenKillTest, KillWithAndWithoutCompletingByHandleAndByTarget) {
    struct Case {
        const char* name;
        bool complete;
        bool byTarget;
    };
    for (Case c : {Case{"handle", false, false}, Case{"handle, completing", true, false},
                   Case{"target", false, true}, Case{"target, completing", true, true}}) {
        SCOPED_TRACE(c.name);
        log.clear();
        Transform* tr = GameObject::Create("box")->transform();
        Tween t = tween::LocalMoveX(tr, 4, 1.0f).SetEase(Ease::Linear);
        Record(t, "t");
        h.RunFor(0.25f);
        if (c.byTarget) {
            EXPECT_EQ(tween::Kill(tr, c.complete), 1);
        }
        else t.Kill(c.complete);
        EXPECT_FALSE(t.IsActive());
        EXPECT_FALSE(tween::IsTweening(tr));
        const float x = tr->localPosition().x;
        if (c.complete) {
            EXPECT_EQ(x, 4);
            EXPECT_EQ(log, (std::vector<std::string>{"t update", "t complete", "t kill"}));
        } else {
            EXPECT_NEAR(x, 1.0f, 1e-4f);  // stays where it was
            EXPECT_EQ(log, (std::vector<std::string>{"t update", "t kill"}));
        }
        h.RunFor(1.0f);
        EXPECT_EQ(tr->localPosition().x, x);
        EXPECT_EQ(Count("t complete"), c.complete ? 1 : 0);
    }
}

TEST_F(TweenKillTest, KillByTargetTakesTheTargetsTweensOnly) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    float value = 0;
    tween::Scale(a->transform(), 2.0f, 1.0f);
    tween::LocalMoveY(a->transform(), 2.0f, 1.0f);
    Tween other = tween::Scale(b->transform(), 2.0f, 1.0f);
    // A value tween whose target is the object itself, and one with no target.
    Tween own = tween::To(a, [&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
    Tween free = tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
    h.Step(1);
    // The transform's tweens, then the object's (its components' included).
    EXPECT_EQ(tween::Kill(a->transform()), 2);
    EXPECT_TRUE(own.IsActive());
    EXPECT_TRUE(tween::IsTweening(a));
    EXPECT_FALSE(tween::IsTweening(a->transform()));
    tween::LocalMoveY(a->transform(), 2.0f, 1.0f);
    EXPECT_EQ(tween::Kill(a), 2);
    EXPECT_FALSE(own.IsActive());
    EXPECT_TRUE(other.IsActive());
    EXPECT_TRUE(free.IsActive());
    EXPECT_EQ(tween::Kill(nullptr), 0);
    EXPECT_EQ(tween::ActiveCount(), 2);
}

TEST_F(TweenKillTest, TargetDestroyedMidTweenDiesSilently) {
    GameObject* go = GameObject::Create("piece");
    Transform* tr = go->transform();
    // The accessors hold the raw pointer: they must never run once it is gone.
    Tween move = tween::To(tr, [tr] { return tr->localPosition(); }, [tr](engine::Vector3 p) { tr->localPosition(p); },
                           engine::Vector3{0, -6, 0}, 1.0f);
    Tween fade = tween::LocalMoveX(tr, 3, 1.0f).SetDelay(2);  // not even started
    Record(move, "move");
    Record(fade, "fade");
    h.RunFor(0.25f);
    Object::Destroy(go);
    h.Step(1);  // still answers this frame; gone at its end
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    log.clear();
    h.RunFor(3.0f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(tween::ActiveCount(), 0);
    EXPECT_EQ(tween::Kill(nullptr, true), 0);
}

TEST_F(TweenKillTest, TargetDestroyedAtOnceByItsOwnCallbackGetsNoFurtherCallbacks) {
    GameObject* go = GameObject::Create("temp");
    Tween t = tween::LocalMoveX(go->transform(), 3, 0.1f);
    Record(t, "t");
    t.OnStepComplete([go] { Object::DestroyImmediate(go); });
    h.RunFor(0.5f);
    // The end was written, then the target went away: no OnComplete, no OnKill.
    EXPECT_EQ(Count("t complete"), 0);
    EXPECT_EQ(Count("t kill"), 0);
    EXPECT_FALSE(t.IsActive());
}

class Glow : public engine::Behaviour {
public:
    float alpha = 1;
};
REGISTER_COMPONENT(Glow, Behaviour);

TEST_F(TweenKillTest, KillingByObjectNeverTouchesTheTweenOfARemovedComponent) {
    GameObject* go = GameObject::Create("glowing");
    Glow* glow = go->AddComponent<Glow>();
    int touched = 0;
    // The accessors hold the raw component pointer, as the render and UI kinds do.
    Tween t = tween::To(glow, [glow, &touched] { ++touched; return glow->alpha; },
                        [glow, &touched](float a) { ++touched; glow->alpha = a; }, 0.0f, 1.0f)
                  .SetDelay(0.5f);
    Record(t, "t");
    h.Step(1);
    Object::DestroyImmediate(glow);  // the object stays, its component goes
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(tween::Kill(go, true), 0);  // completing would read and write the dead component
    EXPECT_EQ(tween::Complete(go), 0);
    h.RunFor(1.0f);
    EXPECT_EQ(touched, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(TweenKillTest, CallbacksMayKillDestroyAndStartTweensWhileTheManagerIterates) {
    float v[4] = {0, 0, 0, 0};
    auto make = [&](int i, float d) {
        return tween::To([&v, i] { return v[i]; }, [&v, i](float x) { v[i] = x; }, 1.0f, d).SetEase(Ease::Linear);
    };
    Tween before = make(0, 1.0f);
    Tween killer = make(1, 0.1f);
    Tween after = make(2, 1.0f);
    GameObject* victim = GameObject::Create("victim");
    Tween onVictim = tween::LocalMoveX(victim->transform(), 5, 1.0f);
    Record(before, "before");
    Record(after, "after");
    Record(onVictim, "victim");
    Tween spawned;
    float afterAtKill = -1;
    killer.OnComplete([&] {
        before.Kill();                       // updated earlier in this pass
        afterAtKill = v[2];
        after.Kill(true);                    // not yet updated in this pass: completes instead
        Object::DestroyImmediate(victim);    // its tween must not touch it later in the pass
        killer.Kill();                       // itself, inside its own callback
        spawned = make(3, 0.0f);             // first updates in the next frame
    });
    h.RunFor(0.1f);
    EXPECT_EQ(v[1], 1.0f);
    EXPECT_FALSE(before.IsActive());
    EXPECT_FALSE(after.IsActive());
    EXPECT_FALSE(onVictim.IsActive());
    EXPECT_EQ(v[2], 1.0f);
    EXPECT_LT(afterAtKill, 0.1f);
    EXPECT_EQ(Count("after complete"), 1);
    EXPECT_EQ(Count("victim complete") + Count("victim kill"), 0);
    EXPECT_TRUE(spawned.IsActive());
    EXPECT_EQ(v[3], 0.0f);
    h.Step(1);
    EXPECT_EQ(v[3], 1.0f);
    EXPECT_EQ(tween::ActiveCount(), 0);
}

TEST_F(TweenKillTest, KillAllFromACallbackStopsEveryTweenIncludingTheCaller) {
    int updates = 0, completes = 0;
    float a = 0, b = 0;
    tween::To([&] { return a; }, [&](float x) { a = x; }, 1.0f, 1.0f).OnUpdate([&] {
        if (++updates == 3) {
            EXPECT_EQ(tween::KillAll(), 2);
        }
    });
    tween::To([&] { return b; }, [&](float x) { b = x; }, 1.0f, 1.0f).OnComplete([&] { ++completes; });
    h.RunFor(1.5f);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(tween::ActiveCount(), 0);
    EXPECT_LT(b, 0.2f);
}

}  // namespace
