/*
 * Checks the two components that run a particle emitter inside the engine: Particle2DSystem, which
 * draws through a mesh filter and renderer, and Particle2DCanvas, which hands its mesh to a canvas
 * renderer. Each test configures a component on an inactive object, activates it and steps frames,
 * since the emitter is set up by the component and not by the test. The results are then read from
 * the emitter and from the renderer it feeds.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/services/Particle2DSystem.h"
#include "tests/game/services/FxTestSupport.h"

using game::Particle2DCanvas;
using game::Particle2DConfig;
using game::Particle2DSystem;

namespace {

Particle2DConfig Config(bool loop, float lifespan = 1.0f) {
    Particle2DConfig c;
    c.maxParticles = 20;
    c.lifespan = lifespan;
    // Without variance every particle lives exactly lifespan seconds, so the timings below can be
    // worked out by hand.
    c.lifespanVariance = 0;
    c.isLooop = loop;
    c.defaultDuration = 0.5f;
    return c;
}

class Particle2DSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        fxtest::MainCamera();
        material = new engine::Material("Particles/Alpha Blended");
        material->mainTexture(fxtest::SolidTexture(8, 8, engine::Color::white()));
    }
    Particle2DSystem* Make(Particle2DConfig c, bool withMaterial = true) {
        auto* go = engine::GameObject::Create("Sparkle");
        // AddComponent on an active object would wake the component before its material and
        // configuration were assigned.
        go->SetActive(false);
        auto* s = go->AddComponent<Particle2DSystem>();
        if (withMaterial) s->m_Material = material;
        s->configValues = c;
        go->SetActive(true);
        return s;
    }
    engine::testing::Harness h;
    engine::Material* material = nullptr;
};

TEST_F(Particle2DSystemTest, SetsUpOnFirstFrameTakingTheTextureFromTheMaterial) {
    auto* s = Make(Config(true));
    h.Step();
    ASSERT_NE(s->Emitter(), nullptr);
    EXPECT_EQ(s->Emitter()->config().texture.get(), material->mainTexture());
    // Filter and emitter share one mesh object, so the emitter's changes are drawn without
    // copying.
    EXPECT_EQ(s->meshFilter()->sharedMesh(), s->Emitter()->mesh());
    EXPECT_EQ(s->meshRenderer()->sharedMaterial(), material);
    ASSERT_NE(s->meshRenderer()->propertyBlock(), nullptr);
    // The texture travels in a property block, which leaves the shared material untouched for its
    // other users.
    EXPECT_EQ(s->meshRenderer()->propertyBlock()->GetTexture("_MainTex"), material->mainTexture());
    h.Step(5);
    EXPECT_GT(s->Emitter()->numParticles(), 0);
    EXPECT_TRUE(s->meshRenderer()->enabled());
}

TEST_F(Particle2DSystemTest, WithoutMaterialNothingIsSetUp) {
    auto* s = Make(Config(true), false);
    h.Step(3);
    EXPECT_EQ(s->Emitter(), nullptr);
    // Play must tolerate the missing emitter, since callers can reach it whether or not setup took
    // place.
    s->Play();  // no emitter: nothing happens
    h.Step();
}

TEST_F(Particle2DSystemTest, DelayedPlayOnAwakeSetsUpAtOnceButAdvancesOnlyAfterTheDelay) {
    auto c = Config(true);
    auto* go = engine::GameObject::Create("Late");
    go->SetActive(false);
    auto* s = go->AddComponent<Particle2DSystem>();
    s->m_Material = material;
    s->configValues = c;
    // Has to be set before activation, which is why this test builds its object by hand instead of
    // calling Make.
    s->delayPlay = 0.5f;
    go->SetActive(true);
    h.Step();
    ASSERT_NE(s->Emitter(), nullptr);
    EXPECT_FALSE(s->Emitter()->isPlaying());
    // Still inside the 0.5 second delay; the next 0.2 seconds take the total past it.
    h.RunFor(0.4f);
    EXPECT_EQ(s->Emitter()->numParticles(), 0);
    h.RunFor(0.2f);
    EXPECT_TRUE(s->Emitter()->isPlaying());
    EXPECT_GT(s->Emitter()->numParticles(), 0);
}

TEST_F(Particle2DSystemTest, OverEffectHidesItsRendererAndAutoRemoveDestroysTheObject) {
    auto* kept = Make(Config(false, 0.3f));
    auto* removed = Make(Config(false, 0.3f));
    removed->autoRemove = true;
    // A Ref turns false once its object is destroyed, whereas the raw pointer in removed must not
    // be used after that.
    engine::Ref<engine::GameObject> removedGo(removed->gameObject());
    h.RunFor(0.3f);
    EXPECT_TRUE(kept->meshRenderer()->enabled());
    // Emission lasts 0.5 seconds and the last particle 0.3 more, so the effect is over at about
    // 0.8; the two runs add up to 1.0.
    h.RunFor(0.7f);
    EXPECT_TRUE(kept->Emitter()->isOver());
    EXPECT_FALSE(kept->meshRenderer()->enabled());
    EXPECT_GT(kept->Emitter()->mesh()->vertexCount(), 0);  // the mesh still holds its quads
    EXPECT_FALSE(removedGo);
}

TEST_F(Particle2DSystemTest, PrewarmShowsParticlesOfAllAgesOnlyForLoopingEffects) {
    auto looping = Config(true, 2.0f);
    auto once = Config(false, 2.0f);
    // Both flags are set after activation but before the first frame, which is when they are read.
    auto* a = Make(looping);
    a->prewarm = true;
    auto* b = Make(once);
    b->prewarm = true;
    h.Step();
    ASSERT_NE(a->Emitter(), nullptr);
    // Capacity 20 over a 2 second life gives 10 births per second, so a looping effect in full
    // swing holds about 20 particles with ages up to nearly 2. The one-shot effect has had a
    // single frame and at most one birth.
    EXPECT_GE(a->Emitter()->numParticles(), 15);
    float oldest = 0;
    for (int i = 0; i < a->Emitter()->numParticles(); ++i)
        oldest = std::max(oldest, a->Emitter()->particle(i).currentTime);
    EXPECT_GT(oldest, 1.5f);
    EXPECT_LE(b->Emitter()->numParticles(), 1);
}

TEST_F(Particle2DSystemTest, ResetParticleRebuildsTheEmitterThatPlaysAgainOnlyWithPlayOnAwake) {
    auto* s = Make(Config(true));
    s->playOnAwake = false;
    h.Step();
    s->Play();
    h.Step(5);
    EXPECT_GT(s->Emitter()->numParticles(), 0);
    // The emitter is back before any frame is stepped, but with playOnAwake off it stays idle
    // until Play is called again.
    s->ResetParticle();
    ASSERT_NE(s->Emitter(), nullptr);
    EXPECT_FALSE(s->Emitter()->isPlaying());
    h.Step(5);
    EXPECT_EQ(s->Emitter()->numParticles(), 0);
}

TEST(Particle2DCanvasTest, AdvancesOncePerFrameAndHandsItsMeshToTheCanvasRenderer) {
    engine::testing::Harness h;
    auto* canvasGo = engine::GameObject::CreateWithTransform("Canvas", "RectTransform");
    canvasGo->AddComponent<engine::Canvas>();
    auto* go = engine::GameObject::CreateWithTransform("Stars", "RectTransform");
    go->transform()->SetParent(canvasGo->transform(), false);
    go->SetActive(false);
    auto* p = go->AddComponent<Particle2DCanvas>();
    auto* mat = new engine::Material("UI/Default");
    mat->mainTexture(fxtest::SolidTexture(8, 8, engine::Color::white()));
    p->material(mat);
    // A life of 100 seconds outlasts the test, so the first particle's age measures the total time
    // advanced.
    auto c = Config(true, 100.0f);
    c.maxParticles = 5;
    p->configValues = c;
    go->SetActive(true);
    for (int i = 0; i < 10; ++i) {
        p->SetVerticesDirty();  // a rebuild every frame
        h.Step();
    }
    ASSERT_NE(p->Emitter(), nullptr);
    EXPECT_FALSE(p->raycastTarget());
    float oldest = 0;
    for (int i = 0; i < p->Emitter()->numParticles(); ++i)
        oldest = std::max(oldest, p->Emitter()->particle(i).currentTime);
    // Ten frames make 10 / 60 of a second. If forced vertex rebuilds advanced time as well, the
    // age would come out higher.
    EXPECT_NEAR(oldest, 10 / 60.0f, 1e-4f);
    EXPECT_EQ(p->canvasRenderer()->vertices().size(), p->Emitter()->mesh()->vertices().size());
    EXPECT_TRUE(p->canvasRenderer()->hasMesh());
    // The canvas renderer must show the cleared quads at once, as no frame is stepped before its
    // vertices are read.
    p->Stop(true);
    for (const auto& v : p->canvasRenderer()->vertices()) EXPECT_EQ(v.position.x, 0);
}

}  // namespace
