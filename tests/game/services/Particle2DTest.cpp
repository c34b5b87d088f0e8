/*
 * Exercises the emitter on its own, with AdvanceTime called by hand so that each step has a known
 * length. A test attaches a Particle2D to a host transform, applies a configuration, advances it
 * and reads particles, vertices or the mesh. Applying a configuration sets capacity and emission
 * rate, with rate = capacity / lifespan, so a test that wants another rate sets it afterwards.
 * Vertices are relative to the host, which decides what happens when the host moves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/testing/Harness.h"
#include "game/services/Particle2D.h"
#include "tests/game/services/FxTestSupport.h"

using game::EmitterType;
using game::Particle2D;
using game::Particle2DConfig;

namespace {

// A plain, deterministic description: no variances, straight along +x at 100 units/s.
Particle2DConfig Plain(int maxParticles, float lifespan) {
    Particle2DConfig c;
    c.maxParticles = maxParticles;
    c.lifespan = lifespan;
    c.lifespanVariance = 0;
    c.startSizeVariance = c.endSizeVariance = 0;
    c.emitAngle = 0;
    c.emitAngleVariance = 0;
    c.speed = 100;
    c.speedVariance = 0;
    return c;
}

class Particle2DTest : public ::testing::Test {
protected:
    engine::Transform* Host(engine::Vector3 pos = {}) {
        auto* go = engine::GameObject::Create("Emitter");
        go->transform()->position(pos);
        return go->transform();
    }
    // Centre of quad q, from its first and third corners.
    engine::Vector2 QuadCentre(const Particle2D& p, int q) {
        const auto& v = p.vertices();
        return {(v[4 * q].x + v[4 * q + 2].x) / 2, (v[4 * q].y + v[4 * q + 2].y) / 2};
    }
    // Each Particle2D is local to its test and so is destroyed before the harness.
    engine::testing::Harness h;
};

TEST_F(Particle2DTest, NonLoopingEffectEmitsForItsDurationThenDiesOutAndCompletesOnce) {
    Particle2D p;
    p.Init(Host(), false);
    auto c = Plain(10, 0.5f);
    c.isLooop = false;
    c.defaultDuration = 1;
    p.SetParticle2DConfigVO(c, false);
    // 10 particles / 0.5 seconds of life = 20 births per second.
    EXPECT_FLOAT_EQ(p.emissionRate, 20.0f);
    int completed = 0;
    p.OnComplete.AddListener([&] { ++completed; });
    p.Play();
    int peak = 0;
    float t = 0;
    for (; t < 1.0f; t += 1 / 60.0f) {
        p.AdvanceTime(1 / 60.0f);
        peak = std::max(peak, p.numParticles());
    }
    // Adding 1/60 in floats may end the loop a frame early or late, so both outcomes are accepted
    // here; the extra frame below settles it.
    EXPECT_TRUE(p.isEmitting() || p.emissionTime == 0);
    EXPECT_GE(peak, 9);
    p.AdvanceTime(1 / 60.0f);
    EXPECT_FLOAT_EQ(p.emissionTime, 0.0f);
    EXPECT_GT(p.numParticles(), 0);
    EXPECT_EQ(completed, 0);
    // One more second outlasts the 0.5 second life of the last particle. The frames left over
    // after that must not raise OnComplete again.
    for (int i = 0; i < 60; ++i) p.AdvanceTime(1 / 60.0f);
    EXPECT_EQ(p.numParticles(), 0);
    EXPECT_TRUE(p.isOver());
    EXPECT_EQ(completed, 1);
}

TEST_F(Particle2DTest, SeveralBirthsInOneLongFrameAreSpreadByTheTimeOwedAtEachTurn) {
    Particle2D p;
    p.Init(Host(), true);
    p.SetParticle2DConfigVO(Plain(10, 2.0f), false);  // 5 births per second
    p.AdvanceTime(0.9f);
    ASSERT_EQ(p.numParticles(), 5);
    std::set<int> xs;
    for (int i = 0; i < 5; ++i) xs.insert(static_cast<int>(std::lround(p.particle(i).x)));
    // Births are 0.2 seconds apart, and each newborn is moved on by the time still owed: 0.9, 0.7,
    // 0.5, 0.3 and 0.1 seconds at 100 units per second. Without that, all five would sit on one
    // spot.
    EXPECT_EQ(xs, (std::set<int>{10, 30, 50, 70, 90}));
}

TEST_F(Particle2DTest, FullPoolConsumesOwedTimeWithoutBirths) {
    Particle2D p;
    p.Init(Host(), true);
    p.SetParticle2DConfigVO(Plain(2, 100.0f), false);
    // Set after the configuration, which would otherwise replace it with 2 / 100 = 0.02.
    p.emissionRate = 10;
    p.AdvanceTime(1.0f);  // ten births owed, two slots
    EXPECT_EQ(p.numParticles(), 2);
    p.Clear();
    p.AdvanceTime(0.05f);  // only the new half slot of time is owed
    // Had the eight unmet births been carried over, both slots would have filled again.
    EXPECT_EQ(p.numParticles(), 1);
}

TEST_F(Particle2DTest, WorldGravityParticlesStayInTheWorldWhileRadialOnesFollowTheEmitter) {
    auto* host = Host({5, 0, 0});
    Particle2D gravity, radial;
    gravity.Init(host, true);
    radial.Init(host, true);
    auto g = Plain(1, 10);
    g.speed = 0;
    gravity.SetParticle2DConfigVO(g, false);
    auto r = Plain(1, 10);
    r.emitterType = EmitterType::RADIAL;
    r.maxRadius = 1;
    // Equal radii keep the radial particle at a fixed distance of 1 from the emitter.
    r.minRadius = 1;
    radial.SetParticle2DConfigVO(r, false);
    gravity.AdvanceTime(0.5f);
    radial.AdvanceTime(0.5f);
    EXPECT_NEAR(QuadCentre(gravity, 0).x, 0, 1e-4f);  // born at the emitter's world point
    EXPECT_NEAR(QuadCentre(radial, 0).x, -1, 1e-4f);
    host->position({7, 0, 0});
    gravity.AdvanceTime(0.05f);
    radial.AdvanceTime(0.05f);
    // Born at world x 5 with speed 0, the gravity particle stays there, so from the host at 7 it
    // lies at 5 - 7 = -2. The radial one keeps its offset of -1 and moves along with the host.
    EXPECT_NEAR(QuadCentre(gravity, 0).x, -2, 1e-4f);
    EXPECT_NEAR(QuadCentre(radial, 0).x, -1, 1e-4f);
}

TEST_F(Particle2DTest, QuadsAreSizedByTextureTintedAndMappedUpright) {
    auto* tex = fxtest::SolidTexture(32, 32, engine::Color::white());
    Particle2D p;
    p.Init(Host(), true);
    auto c = Plain(4, 10);
    c.speed = 0;
    c.texture = tex;
    c.sprite = engine::Sprite::Create(tex, {0, 0, 16, 32}, {0.5f, 0.5f});
    // Size is measured against the sprite's width, and the height scales with it: 32 / 16 = 2, so
    // the half height is 32 / 2 * 2 = 32.
    c.startSize = 32;  // twice the sprite's width
    c.endSize = 32;
    c.startColor = {1, 0.5f, 0, 1};
    c.endColor = {1, 0.5f, 0, 1};
    p.SetParticle2DConfigVO(c, false);
    p.color = {1, 1, 1, 0.5f};
    p.AdvanceTime(0.3f);
    ASSERT_GE(p.numParticles(), 1);
    const auto& v = p.vertices();
    EXPECT_NEAR(v[0].x, -16, 1e-3f);  // half width = 16 / 2 x 2
    EXPECT_NEAR(v[0].y, 32, 1e-3f);
    EXPECT_NEAR(v[2].x, 16, 1e-3f);
    // Particle colour times the emitter's tint: green 0.5 * 255 rounds to 128, and alpha 1 * 0.5
    // gives 128 too. Start and end colours are equal so that age plays no part.
    EXPECT_EQ(p.colors()[0], engine::Color32(255, 128, 0, 128));
    // Top left samples the left edge of the sprite's rectangle, bottom right its right edge.
    EXPECT_NEAR(p.uvs()[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.uvs()[0].y, 1.0f, 1e-6f);
    // The sprite covers the left 16 of 32 texels, so u ends at 0.5.
    EXPECT_NEAR(p.uvs()[2].x, 0.5f, 1e-6f);
    EXPECT_NEAR(p.uvs()[2].y, 0.0f, 1e-6f);
    // Later slots lie nearer the camera.
    EXPECT_LT(v[4].z, v[0].z);
}

TEST_F(Particle2DTest, CapacityIsClampedAndSetsTheRateAndMesh) {
    Particle2D p;
    p.Init(Host(), true);
    p.SetParticle2DConfigVO(Plain(20000, 4), false);
    EXPECT_EQ(p.capacity(), Particle2D::MAX_NUM_PARTICLES);
    // The rate follows the clamped capacity, not the 20000 asked for.
    EXPECT_FLOAT_EQ(p.emissionRate, Particle2D::MAX_NUM_PARTICLES / 4.0f);
    EXPECT_EQ(p.mesh()->vertexCount(), 4 * Particle2D::MAX_NUM_PARTICLES);
    // A negative capacity becomes 0, and advancing with no slots must simply do nothing.
    p.capacity(-3);
    EXPECT_EQ(p.capacity(), 0);
    EXPECT_EQ(p.mesh()->vertexCount(), 0);
    p.AdvanceTime(0.1f);
    EXPECT_EQ(p.numParticles(), 0);
}

TEST_F(Particle2DTest, PopulateFillsOnlyFreeSlotsAndClearingStopCollapsesEveryQuad) {
    Particle2D p;
    p.Init(Host(), true);
    p.SetParticle2DConfigVO(Plain(5, 10), false);
    p.Populate(3);
    p.Populate(0);
    EXPECT_EQ(p.numParticles(), 3);
    // Two slots are free, so eight of the ten requested particles are dropped.
    p.Populate(10);
    EXPECT_EQ(p.numParticles(), 5);
    p.AdvanceTime(0.01f);
    p.Stop(true);
    EXPECT_EQ(p.numParticles(), 0);
    // The mesh keeps its vertices; each quad shrinks to a point and so draws nothing.
    for (const auto& v : p.mesh()->vertices()) {
        EXPECT_EQ(v.x, 0);
        EXPECT_EQ(v.y, 0);
    }
    p.AdvanceTime(1.0f);  // emission has ended
    EXPECT_EQ(p.numParticles(), 0);
}

// The time between births is 1 / rate, which has no finite value at 0. The idle half second must
// not upset the owed time, so a rate of 10 set afterwards gives a birth within 0.05 seconds.
TEST_F(Particle2DTest, ZeroRateOwesNoBirthsAndKeepsEmittingOnceARateIsSet) {
    Particle2D p;
    p.Init(Host(), true);
    p.SetParticle2DConfigVO(Plain(4, 10), false);
    p.emissionRate = 0;
    p.AdvanceTime(0.5f);
    EXPECT_EQ(p.numParticles(), 0);
    p.emissionRate = 10;
    p.AdvanceTime(0.05f);
    EXPECT_GE(p.numParticles(), 1);
}

}  // namespace
