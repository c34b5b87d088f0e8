// Particle counts over time for bursts and rates, stop and clear, children,
// delays, loops, settings from templates, and drawing through the particle shader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/Resources.h"
#include "engine/io/Scene.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/particles/ParticleTemplate.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/time/Time.h"
#include "tests/engine/render/RenderTestUtil.h"

using namespace engine;
using engine::testing::Harness;

namespace {

// A system that does not play by itself, with no rate and no bursts unless set.
ParticleSystem* MakeSystem(const std::string& name = "PS", Transform* parent = nullptr) {
    auto* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent, false);
    auto* ps = go->AddComponent<ParticleSystem>();
    // Stopped first, so a system that set off when it was added does not run on with its default
    // settings.
    ps->Stop();
    ps->main().playOnAwake = false;
    ps->main().loop = false;
    // The baseline is a single one-second cycle with one-second particles. Tests override what
    // they need before calling Play.
    ps->main().duration = 1;
    ps->main().startLifetime = 1.0f;
    ps->emission().rateOverTime = 0.0f;
    return ps;
}

// Defaults to one firing; with more cycles the burst repeats every interval seconds, starting at
// time.
ParticleBurst Burst(float time, float count, int cycles = 1, float interval = 0.01f) {
    ParticleBurst b;
    b.time = time;
    b.count = count;
    b.cycleCount = cycles;
    b.repeatInterval = interval;
    return b;
}

}  // namespace

TEST(ParticleSystemTest, BurstAppearsInThePlayFrameAndDiesAtItsLifetime) {
    Harness h;
    ParticleSystem* ps = MakeSystem();
    ps->emission().bursts = {Burst(0, 30)};
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    // Particles born in the play frame have age 0, so it takes 60 further frames to reach one
    // second. That is why the steps run 1, 59, 1.
    h.Step(1);
    EXPECT_EQ(ps->particleCount(), 30);
    h.Step(59);  // 59 frames old: 0.983 s of a 1 s life
    EXPECT_EQ(ps->particleCount(), 30);
    // The one-second cycle is not over yet either, so the system still counts as playing.
    EXPECT_TRUE(ps->isPlaying());
    h.Step(1);  // 1 s old
    EXPECT_EQ(ps->particleCount(), 0);
    // A non-looping system stops playing once its cycle is over and its particles are gone.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST(ParticleSystemTest, BurstsFireAtTheirTimeWithRepeatsAndOncePerLoop) {
    Harness h;
    ParticleSystem* ps = MakeSystem();
    // With a life longer than the test nothing dies, and the count is the total emitted so far.
    ps->main().startLifetime = 10.0f;
    // Raised well above the 12 particles expected, so the cap cannot affect the count.
    ps->main().maxParticles = 1000;
    ps->emission().bursts = {Burst(0.5f, 4, 3, 0.1f)};  // at 0.5, 0.6, 0.7
    ps->Play();
    // The checks at 0.45, 0.55 and 0.75 s fall between firing times, so a frame of rounding cannot
    // change the result.
    h.RunFor(0.45f);
    EXPECT_EQ(ps->particleCount(), 0);
    h.RunFor(0.1f);  // t = 0.55
    EXPECT_EQ(ps->particleCount(), 4);
    h.RunFor(0.2f);  // t = 0.75
    // All three firings of 4 particles are in by now.
    EXPECT_EQ(ps->particleCount(), 12);

    ParticleSystem* loop = MakeSystem("Loop");
    loop->main().loop = true;
    loop->main().startLifetime = 100.0f;
    loop->emission().bursts = {Burst(0, 5)};
    loop->Play();
    h.Step(1);
    EXPECT_EQ(loop->particleCount(), 5);
    h.RunFor(2.5f);  // two more cycles began, at 1 s and at 2 s
    // Three cycles of 5 make 15; the 100-second life keeps those of the first cycle in the count.
    EXPECT_EQ(loop->particleCount(), 15);
    EXPECT_TRUE(loop->isPlaying());
}

TEST(ParticleSystemTest, RateEmitsPerSecondAndReachesASteadyCount) {
    Harness h;
    ParticleSystem* ps = MakeSystem();
    ps->main().loop = true;
    // Five seconds outlasts the two seconds measured, so the count equals rate times elapsed time.
    ps->main().startLifetime = 5.0f;
    ps->emission().rateOverTime = 10.0f;
    ps->Play();
    h.Step(1);
    EXPECT_EQ(ps->particleCount(), 0);  // no time has passed in the play frame
    h.RunFor(1.0f);
    EXPECT_EQ(ps->particleCount(), 10);
    h.RunFor(1.0f);
    EXPECT_EQ(ps->particleCount(), 20);

    // With a half-second life the count settles at rate x lifetime.
    ParticleSystem* shortLived = MakeSystem("Short");
    shortLived->main().loop = true;
    shortLived->main().startLifetime = 0.5f;
    shortLived->emission().rateOverTime = 10.0f;
    shortLived->Play();
    // Long enough for several generations to die. New particles come at 10 a second and live 0.5
    // s, so about 5 exist at any moment, give or take one at the frame edges.
    h.RunFor(3.0f);
    EXPECT_NEAR(shortLived->particleCount(), 5, 1);
}

TEST(ParticleSystemTest, StopEndsEmissionAndClearRemovesParticles) {
    Harness h;
    ParticleSystem* ps = MakeSystem();
    ps->main().loop = true;
    ps->main().startLifetime = 1.0f;
    ps->emission().rateOverTime = 30.0f;
    ps->Play();
    h.RunFor(0.5f);
    int before = ps->particleCount();
    // 30 a second for half a second is 15, with one particle of slack for frame rounding.
    EXPECT_NEAR(before, 15, 1);

    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    // Playing and alive differ here: emission has ended, but the particles already out live on.
    EXPECT_TRUE(ps->IsAlive());
    h.RunFor(0.25f);
    EXPECT_LE(ps->particleCount(), before);  // no new ones; the oldest are older than the stop
    // 1.25 s after the stop, even the youngest particle has passed its one-second life.
    h.RunFor(1.0f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());

    // Clear empties a playing system, which goes on emitting.
    ps->Play();
    h.RunFor(0.5f);
    ASSERT_GT(ps->particleCount(), 0);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying());
    h.RunFor(0.2f);
    // Counts only what was emitted since the clear: 30 x 0.2 = 6.
    EXPECT_NEAR(ps->particleCount(), 6, 1);

    // Stop with clearing leaves nothing at once.
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    // Running on shows that emission has ended as well; after a plain Clear the count would climb
    // again.
    h.RunFor(0.5f);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(ParticleSystemTest, PlayWhilePlayingKeepsTheCycleAndReplaysOnceItEnded) {
    Harness h;
    ParticleSystem* ps = MakeSystem();
    // Three seconds of life let the first burst survive into the second cycle, so a replay adds to
    // the count.
    ps->main().startLifetime = 3.0f;
    ps->emission().bursts = {Burst(0, 10)};
    ps->Play();
    h.Step(1);
    ps->Play();  // still emitting: no second burst
    h.Step(1);
    EXPECT_EQ(ps->particleCount(), 10);
    h.RunFor(1.2f);  // the one-second cycle has ended; the particles still live
    // The system still reports playing because particles are left, yet its emission is over. Play
    // therefore starts a new cycle here, while the call above, made during emission, did nothing.
    EXPECT_TRUE(ps->isPlaying());
    ps->Play();
    h.Step(1);
    // 10 survivors plus a new burst of 10; Play does not clear the old particles.
    EXPECT_EQ(ps->particleCount(), 20);
}

TEST(ParticleSystemTest, PlayStopAndClearReachChildrenUnlessAskedNotTo) {
    Harness h;
    ParticleSystem* root = MakeSystem("Root");
    ParticleSystem* child = MakeSystem("Child", root->transform());
    root->emission().bursts = {Burst(0, 3)};
    child->emission().bursts = {Burst(0, 7)};
    // Only the root is started; the child plays because the call passes down the hierarchy.
    root->Play();
    h.Step(1);
    EXPECT_TRUE(child->isPlaying());
    EXPECT_EQ(root->particleCount(), 3);
    EXPECT_EQ(child->particleCount(), 7);

    // The false argument limits the call to this system, so the child keeps its 7 particles.
    root->Clear(false);
    EXPECT_EQ(root->particleCount(), 0);
    EXPECT_EQ(child->particleCount(), 7);
    // Called without arguments, Stop reaches the child, as Clear does two lines below.
    root->Stop();
    EXPECT_FALSE(child->isPlaying());
    root->Clear();
    EXPECT_EQ(child->particleCount(), 0);

    root->Play(false);
    EXPECT_TRUE(root->isPlaying());
    EXPECT_FALSE(child->isPlaying());
    // The first particle system on the object or its children is the root's.
    EXPECT_EQ(root->gameObject()->GetComponentInChildren<ParticleSystem>(), root);
}

TEST(ParticleSystemTest, StartDelayGameTimeAndCapAreHonoured) {
    Harness h;
    ParticleSystem* ps = MakeSystem();
    // The delay shifts the burst from 0 to 0.5 s: nothing at 0.4 s, all five by 0.6 s.
    ps->main().startDelay = 0.5f;
    ps->emission().bursts = {Burst(0, 5)};
    ps->Play();
    h.RunFor(0.4f);
    EXPECT_EQ(ps->particleCount(), 0);
    h.RunFor(0.2f);
    EXPECT_EQ(ps->particleCount(), 5);

    // Game time: a time scale of 0 freezes ages and emission.
    ParticleSystem* rate = MakeSystem("Rate");
    rate->main().loop = true;
    rate->emission().rateOverTime = 10.0f;
    rate->Play();
    h.RunFor(0.5f);
    int frozen = rate->particleCount();
    // The scale is static and applies to the whole engine, so it goes back to 1 before the next
    // system is played.
    Time::timeScale(0);
    h.RunFor(1.0f);
    EXPECT_EQ(rate->particleCount(), frozen);
    Time::timeScale(1);

    ParticleSystem* capped = MakeSystem("Capped");
    capped->main().maxParticles = 12;
    capped->emission().bursts = {Burst(0, 50)};
    capped->Play();
    h.Step(1);
    // The burst asks for 50, but only as many as the cap allows are created.
    EXPECT_EQ(capped->particleCount(), 12);
}

TEST(ParticleSystemTest, MotionFollowsSpeedGravityAndSimulationSpace) {
    Harness h;
    ParticleSystem* ps = MakeSystem();
    ps->shape().enabled = false;  // from the centre, straight up
    ps->main().startSpeed = 2.0f;
    ps->main().startLifetime = 5.0f;
    ps->main().simulationSpace = ParticleSystemSimulationSpace::World;
    ps->emission().bursts = {Burst(0, 1)};
    ps->transform()->position(Vector3(3, 0, 0));
    ps->Play();
    // The particle must be born before the system moves, or it would start at the new place.
    h.Step(1);
    ps->transform()->position(Vector3(-3, 0, 0));  // world particles stay behind
    h.RunFor(1.0f);
    ASSERT_EQ(ps->particleCount(), 1);
    // x stays at the birth position 3 although the system is now at -3; y has risen 2 units in one
    // second at speed 2.
    EXPECT_NEAR(ps->particles()[0].position.x, 3.0f, 1e-4f);
    EXPECT_NEAR(ps->particles()[0].position.y, 2.0f, 1e-3f);

    ParticleSystem* falling = MakeSystem("Falling");
    falling->shape().enabled = false;
    falling->main().startSpeed = 0.0f;
    falling->main().startLifetime = 5.0f;
    falling->main().gravityModifier = 1.0f;
    falling->emission().bursts = {Burst(0, 1)};
    falling->Play();
    h.Step(1);
    // Sixty steps that raise the speed before moving fall 9.81 x 61 / 120 = 4.99 units, against
    // 4.905 by the formula. The position check therefore allows 0.1.
    h.RunFor(1.0f);
    ASSERT_EQ(falling->particleCount(), 1);
    // Semi-implicit steps of 1/60 s fall a little further than g t^2 / 2.
    EXPECT_NEAR(falling->particles()[0].position.y, -0.5f * 9.81f, 0.1f);
    // The speed has no such step error, since sixty increments of 9.81 / 60 add up to 9.81, so
    // this tolerance is tight.
    EXPECT_NEAR(falling->particles()[0].velocity.y, -9.81f, 1e-3f);
}

TEST(ParticleSystemTest, ShapesPlaceParticlesInsideTheirArea) {
    Harness h;
    // maxX and maxY are the furthest a particle may lie from the centre along each axis.
    struct Case {
        ParticleSystemShapeType type;
        float maxX, maxY;
    } cases[] = {{ParticleSystemShapeType::Cone, 0.5f, 0.0f},
                 {ParticleSystemShapeType::Circle, 0.5f, 0.5f},
                 {ParticleSystemShapeType::Box, 1.0f, 0.25f},
                 {ParticleSystemShapeType::Edge, 0.5f, 0.0f}};
    for (const Case& c : cases) {
        ParticleSystem* ps = MakeSystem();
        ps->shape().shapeType = c.type;
        // Radius and scale are set for every shape, and the limits show which one counts. Cone,
        // circle and edge reach 0.5 by the radius; the box uses half its scale, 2 x 0.5 giving 1
        // and 0.25.
        ps->shape().radius = 0.5f;
        ps->shape().scale = Vector3(2.0f, 0.5f, 0.0f);
        // Without speed the particles stay where the shape put them.
        ps->main().startSpeed = 0.0f;
        ps->main().maxParticles = 200;
        ps->emission().bursts = {Burst(0, 200)};
        ps->Play();
        h.Step(1);
        ASSERT_EQ(ps->particleCount(), 200);
        float spreadX = 0;
        for (const Particle& p : ps->particles()) {
            EXPECT_LE(std::abs(p.position.x), c.maxX + 1e-4f);
            EXPECT_LE(std::abs(p.position.y), c.maxY + 1e-4f);
            spreadX = std::max(spreadX, std::abs(p.position.x));
        }
        // Guards against particles all sitting at the centre, which would pass the limits above.
        // Out of 200, at least one has to lie beyond 80 percent of the width.
        EXPECT_GT(spreadX, c.maxX * 0.8f) << "particles should fill the shape, type " << static_cast<int>(c.type);
        // Removed at once, so that each shape is measured without the earlier systems in the
        // world.
        Object::DestroyImmediate(ps->gameObject());
    }
}

TEST(ParticleSystemTest, ConstantStartSpeedAndColourAreReadAndWritten) {
    Harness h;
    ParticleSystem* ps = MakeSystem();
    ps->main().startSpeed = MinMaxCurve(1.0f, 3.0f);
    // On a curve between two constants, constant() reads the upper one, here 3.
    EXPECT_FLOAT_EQ(ps->main().startSpeed.constant(), 3.0f);
    ps->main().startSpeed.constant(20.0f);
    EXPECT_FLOAT_EQ(ps->main().startSpeed.constant(), 20.0f);
    ps->main().startColor = Color(0, 0, 1, 1);
    // The gradient keeps white and fades alpha from 1 to 0, so it multiplies the start colour
    // without changing its hue.
    ps->colorOverLifetime().enabled = true;
    ps->colorOverLifetime().color.keys = {{0, Color(1, 1, 1, 1)}, {1, Color(1, 1, 1, 0)}};
    ps->sizeOverLifetime().enabled = true;
    ps->sizeOverLifetime().size.keys = {{0, 1}, {1, 0}};
    ps->shape().enabled = false;
    ps->emission().bursts = {Burst(0, 1)};
    ps->Play();
    h.Step(1);
    ASSERT_EQ(ps->particleCount(), 1);
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.velocity.y, 20.0f, 1e-4f);
    // 30 frames are half of the one-second life, where both the alpha and the size curve have
    // fallen to 0.5.
    h.Step(30);
    // Fetched again after stepping, because a reference into the particle list may not stay valid
    // once the system has updated it.
    const Particle& half = ps->particles()[0];
    Color c = ps->CurrentColor(half);
    // The start colour's blue times the gradient's white stays 1, and red stays 0.
    EXPECT_NEAR(c.b, 1.0f, 1e-5f);
    EXPECT_NEAR(c.r, 0.0f, 1e-5f);
    EXPECT_NEAR(c.a, 0.5f, 0.01f);
    EXPECT_NEAR(ps->CurrentSize(half), 0.5f, 0.01f);
}

// ---- templates ----

namespace {

// A throw-away content folder with one template and one scene.
struct ContentDir {
    std::filesystem::path root;
    // The pid keeps parallel test processes apart, and the counter keeps folders within one
    // process apart.
    ContentDir() {
        root = std::filesystem::temp_directory_path() /
               ("icepop-particles-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(root / "Resources/Particles");
        std::filesystem::create_directories(root / "scenes");
    }
    ~ContentDir() {
        // The overload with an error code is used because an exception leaving a destructor would
        // end the program.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // rel is relative to root and its folder must exist already. The temporary stream closes at
    // the end of the statement, so the file is complete when Write returns.
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(root / rel) << text;
    }
    static int& counter() {
        static int n = 0;
        return n;
    }
};

// Mixes the accepted value forms: a plain number, a pair for a range, a min and max colour, and
// key lists for curves. The last key names no module, which is what the unknown-module warning is
// tested with.
const char* kSparkle = R"({
  "main": {"duration": 2, "loop": false, "startLifetime": [0.5, 1.5], "startSpeed": 4,
           "startColor": {"min": "#FF0000", "max": "#FFFF00"}, "playOnAwake": false},
  "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 25}]},
  "shape": {"shapeType": "Circle", "radius": 0.25},
  "sizeOverLifetime": {"enabled": true, "size": [[0, 1], [1, 0.5]]},
  "renderer": {"sortingOrder": 7},
  "sparkles": true
})";

}  // namespace

TEST(ParticleTemplateTest, TemplateFileGivesSettingsAndReportsUnknownKeys) {
    // Declared before the Harness, so the folder is removed only after the engine using it has
    // shut down.
    ContentDir dir;
    dir.Write("Resources/Particles/Sparkle.particles.json", kSparkle);
    engine::testing::HarnessOptions o;
    o.contentRoot = dir.root.string();
    Harness h(o);
    auto* t = Resources::Load<ParticleTemplate>("Particles/Sparkle");
    ASSERT_NE(t, nullptr);
    const ParticleSystemSettings& s = t->settings;
    EXPECT_FLOAT_EQ(s.main.duration, 2.0f);
    EXPECT_FALSE(s.main.loop);
    // The two-number array becomes a random range, as the min and max object does for the colour.
    EXPECT_EQ(s.main.startLifetime.mode, ParticleSystemCurveMode::TwoConstants);
    EXPECT_FLOAT_EQ(s.main.startLifetime.constantMin, 0.5f);
    EXPECT_EQ(s.main.startColor.mode, ParticleSystemGradientMode::TwoColors);
    ASSERT_EQ(s.emission.bursts.size(), 1u);
    EXPECT_FLOAT_EQ(s.emission.bursts[0].count.constant(), 25.0f);
    EXPECT_EQ(s.shape.shapeType, ParticleSystemShapeType::Circle);
    // The size runs from 1 to 0.5 over the life, so halfway it is 0.75.
    EXPECT_NEAR(s.sizeOverLifetime.size.Evaluate(0.5f), 0.75f, 1e-5f);
    EXPECT_TRUE(s.hasRenderer);
    EXPECT_TRUE(h.HasLog("unknown module \"sparkles\""));

    auto* go = GameObject::Create("FromTemplate");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->ApplyTemplate(t);
    ps->Play();
    h.Step(1);
    EXPECT_EQ(ps->particleCount(), 25);
    for (const Particle& p : ps->particles()) {
        EXPECT_GE(p.lifetime, 0.5f);
        EXPECT_LE(p.lifetime, 1.5f);
        // Both ends of the colour range have full red, so this holds for whatever mix a particle
        // gets; green is left unchecked because it varies.
        EXPECT_NEAR(p.startColor.r, 1.0f, 1e-5f);
        // The circle sends particles in different directions, so only the length of the velocity
        // is fixed.
        EXPECT_NEAR(p.velocity.magnitude(), 4.0f, 1e-3f);
    }
}

TEST(ParticleTemplateTest, BadTemplatesLogAndKeepSafeValues) {
    Harness h;
    // Text that does not parse gives no template at all, while bad values inside valid JSON, as
    // below, are replaced one by one.
    EXPECT_EQ(ParticleTemplate::FromJson("{not json", "Particles/Broken"), nullptr);
    EXPECT_TRUE(h.HasLog("particle template Particles/Broken: not a JSON object"));

    ParticleTemplate* t = ParticleTemplate::FromJson(
        R"({"main": {"duration": 0, "maxParticles": 5000000, "startSpeed": "fast"},
            "emission": {"bursts": [{"time": 0, "count": 3, "cycleCount": 0, "repeatInterval": 0}]}})",
        "Particles/Odd");
    ASSERT_NE(t, nullptr);
    // A cycle of zero length would never advance, so the reader puts a positive duration in its
    // place.
    EXPECT_GT(t->settings.main.duration, 0.0f);
    EXPECT_EQ(t->settings.main.maxParticles, 100000);
    EXPECT_FLOAT_EQ(t->settings.main.startSpeed.constant(), 5.0f);  // the default stays
    EXPECT_TRUE(h.HasLog("main.startSpeed"));
    // Zero cycles becomes 1, so the burst still fires once.
    EXPECT_EQ(t->settings.emission.bursts[0].cycleCount, 1);

    // A looping system with that tiny cycle still steps in bounded time.
    auto* ps = GameObject::Create("Odd")->AddComponent<ParticleSystem>();
    ps->ApplyTemplate(t);
    // Shorter than one frame of 1/60 s, so particles die about as fast as they are made.
    ps->main().startLifetime = 0.01f;
    ps->Play();
    h.Step(3);
    EXPECT_LE(ps->particleCount(), 100000);
}

// JSON keys are visited in sorted order, so "emission" is met before "template". Applied in that
// order, the template would overwrite the scene's burst.
TEST(ParticleTemplateTest, SceneBlocksApplyOverTheTemplateWhateverTheirOrder) {
    ContentDir dir;
    dir.Write("Resources/Particles/Sparkle.particles.json", kSparkle);
    // "emission" sorts before "template": the scene block must still win.
    dir.Write("scenes/Fx.scene.json", R"({"objects": [
        {"name": "Fx", "components": [
            {"type": "ParticleSystem", "template": {"asset": "Particles/Sparkle"},
             "emission": {"bursts": [{"time": 0, "count": 4}]},
             "main": {"playOnAwake": true}}]}]})");
    engine::testing::HarnessOptions o;
    o.contentRoot = dir.root.string();
    Harness h(o);
    Scene* scene = h.LoadSceneFile((dir.root / "scenes/Fx.scene.json").string());
    ASSERT_NE(scene, nullptr);
    GameObject* fx = GameObject::Find("Fx");
    ASSERT_NE(fx, nullptr);
    auto* ps = fx->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    // The scene's main block sets playOnAwake alone, and the other main settings keep the
    // template's values.
    EXPECT_FLOAT_EQ(ps->main().duration, 2.0f);     // from the template
    EXPECT_TRUE(ps->main().playOnAwake);            // from the scene
    // The template's renderer block went to the renderer the system made.
    auto* r = fx->GetComponent<ParticleSystemRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sortingOrder(), 7);
    h.Step(1);
    // 4 and not 25 or 29: the scene's burst list replaces the template's instead of adding to it.
    EXPECT_EQ(ps->particleCount(), 4);  // plays as it starts, with the scene's burst

    // A copy carries the settings, including ones changed at run time.
    ps->main().startColor = Color(0, 0, 1, 1);
    GameObject* copy = Instantiate(fx);
    auto* cps = copy->GetComponent<ParticleSystem>();
    ASSERT_NE(cps, nullptr);
    EXPECT_FLOAT_EQ(cps->main().duration, 2.0f);
    EXPECT_EQ(cps->main().startColor.color(), Color(0, 0, 1, 1));
    EXPECT_EQ(cps->emission().bursts.size(), 1u);
    // The system makes a renderer for itself and the source has one to copy, so the copy must not
    // end up with two.
    EXPECT_EQ(copy->GetComponents<ParticleSystemRenderer>().size(), 1u);
}

// ---- drawing ----

TEST(ParticleSystemRendererTest, ParticlesDrawThroughTheParticleShader) {
    Harness h;
    rtest::OneRenderThread oneThread;
    rtest::MakeCamera(100);  // 100 pixels per unit, cleared to black

    ParticleSystem* ps = MakeSystem();
    ps->shape().enabled = false;
    ps->main().startSpeed = 0.0f;
    // One unit is 100 pixels, so the particle reaches 50 pixels from its centre on each side.
    ps->main().startSize = 1.0f;
    ps->main().startColor = Color(1, 0, 0, 1);
    ps->emission().bursts = {Burst(0, 1)};
    ps->transform()->position(Vector3(1, 0, 0));
    auto* r = ps->GetComponent<ParticleSystemRenderer>();
    ASSERT_NE(r, nullptr);
    auto* white = new Texture2D(4, 4);
    // White leaves the particle's own colour unchanged; 16 is all of the 4 x 4 pixels.
    for (int i = 0; i < 16; ++i) white->data()[i] = PackRGBA(Color32(255, 255, 255, 255));
    white->Apply();
    r->texture(white);
    ps->Play();
    h.Step(1);
    RenderSystem::RenderFrameNow();
    const uint32_t* fb = RenderSystem::framebuffer();
    int w = RenderSystem::framebufferWidth(), hgt = RenderSystem::framebufferHeight();
    // The framebuffer is row after row, so a pixel is at y * width + x. The cast makes the product
    // size_t instead of int.
    auto at = [&](int x, int y) { return UnpackRGBA(fb[size_t(y) * w + x]); };
    // The particle stands at x = 1, which is 100 pixels right of the screen centre.
    int cx = w / 2 + 100, cy = hgt / 2;
    EXPECT_EQ(at(cx, cy), Color32(255, 0, 0, 255));        // the particle, red
    // 40 pixels along both axes lies about 57 from the centre, so it is filled only if the
    // particle is a full square and not a disc.
    EXPECT_EQ(at(cx + 40, cy + 40), Color32(255, 0, 0, 255));  // inside its one-unit square
    EXPECT_EQ(at(cx + 60, cy), Color32(0, 0, 0, 255));     // outside it
    EXPECT_EQ(at(w / 2 - 100, cy), Color32(0, 0, 0, 255));

    // Without a picture the soft default particle fades towards its edge.
    r->texture(nullptr);
    RenderSystem::RenderFrameNow();
    // Read again after the new frame, as the earlier pointer need not refer to it.
    fb = RenderSystem::framebuffer();
    // 40 of the 50 pixels towards the edge, where the fade is visible.
    Color32 centre = at(cx, cy), edge = at(cx + 40, cy);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(edge.r, centre.r);
    EXPECT_EQ(centre.g, 0);
    EXPECT_EQ(Shader::Find("Particles/Alpha Blended"), ParticleSystemRenderer::DefaultParticleMaterial()->shader());
}

TEST(ParticleSystemRendererTest, TextureSheetFramesPickTilesFromTheTopLeft) {
    Harness h;
    rtest::OneRenderThread oneThread;
    rtest::MakeCamera(100);

    // Tiles: top left red, top right green, bottom left blue, bottom right white.
    auto* sheet = new Texture2D(2, 2);
    // Point filtering keeps the four texels from blending, so each tile shows one pure colour.
    sheet->filterMode(FilterMode::Point);
    sheet->wrapMode(TextureWrapMode::Clamp);
    // Pixel rows start at the bottom: 0 and 1 are the lower row, 2 and 3 the upper one.
    sheet->data()[0] = PackRGBA(Color32(0, 0, 255, 255));
    sheet->data()[1] = PackRGBA(Color32(255, 255, 255, 255));
    sheet->data()[2] = PackRGBA(Color32(255, 0, 0, 255));
    sheet->data()[3] = PackRGBA(Color32(0, 255, 0, 255));
    sheet->Apply();

    ParticleSystem* ps = MakeSystem();
    ps->shape().enabled = false;
    ps->main().startSpeed = 0.0f;
    // One pass over four tiles in one second shows each tile for 0.25 s, or 15 frames.
    ps->main().startLifetime = 1.0f;
    ps->emission().bursts = {Burst(0, 1)};
    auto& ts = ps->textureSheetAnimation();
    ts.enabled = true;
    ts.numTilesX = 2;
    ts.numTilesY = 2;
    ts.cycleCount = 1;
    ps->GetComponent<ParticleSystemRenderer>()->texture(sheet);
    ps->Play();
    h.Step(8);  // 7 frames old: in the middle of the first quarter of the life
    // Tile order, which starts at the top left and so differs from the pixel order above.
    const Color32 expected[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    // The ages checked are 7, 22, 37 and 52 frames. Divided by 15 and rounded down they give tiles
    // 0 to 3, each about mid-tile and all before the particle dies at 60.
    for (int frame = 0; frame < 4; ++frame) {
        ASSERT_EQ(ps->particleCount(), 1);
        EXPECT_EQ(ps->CurrentFrame(ps->particles()[0]), frame);
        RenderSystem::RenderFrameNow();
        int fw = RenderSystem::framebufferWidth(), fh = RenderSystem::framebufferHeight();
        // The particle sits at the origin, so the middle pixel of the frame shows its current
        // tile.
        Color32 c = UnpackRGBA(RenderSystem::framebuffer()[size_t(fh / 2) * fw + fw / 2]);
        EXPECT_EQ(c, expected[frame]) << "frame " << frame;
        h.Step(15);  // a quarter of the life
    }
}
