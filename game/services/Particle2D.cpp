/*
 * Simulates a pool of particles on the CPU and writes each live one as a quad into one mesh. Init
 * creates the mesh, SetParticle2DConfigVO copies the effect and sizes the pool through capacity,
 * and AdvanceTime then does the work of every frame: it ages and removes particles, pays out the
 * births owed, and rewrites positions and colours. The first m_NumParticles records of the pool
 * are the live ones, and record q owns vertices 4q to 4q + 3, so the pool, the arrays and
 * m_Capacity must change together. An emissionTime of exactly 0 means that emission has ended, and
 * several tests rely on that exact value.
 */
#include "game/services/Particle2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace game {

namespace {

// A spread in [-1, 1]: 2u − 1 with a fresh uniform u.
float Spread() { return engine::Random::value() * 2.0f - 1.0f; }
// The variance is a half-width, so Vary(2, 1.9) lies between 0.1 and 3.9. Its sign does not
// matter, because the spread is symmetric about zero.
float Vary(float v, float variance) { return v + variance * Spread(); }
// A channel varied only where its variance is non-zero (no draw otherwise).
float VaryChannel(float v, float variance) { return variance != 0 ? Vary(v, variance) : v; }
// Each channel is drawn separately, so a variance shifts the hue as well as the brightness.
// Nothing is clamped here, so a channel can leave the range 0 to 1.
engine::Color VaryColor(engine::Color c, engine::Color var) {
    c.r = VaryChannel(c.r, var.r);
    c.g = VaryChannel(c.g, var.g);
    c.b = VaryChannel(c.b, var.b);
    c.a = VaryChannel(c.a, var.a);
    return c;
}

}  // namespace

// The strings are the names by which reflection knows the fields, odd spellings such as isLooop
// included. Keep a string as it is when only the C++ member is renamed.
void Particle2DConfig::Describe(engine::TypeInfo<Particle2DConfig>& t) {
    using C = Particle2DConfig;
    t.Field("sprite", &C::sprite).Field("texture", &C::texture).Field("emitterType", &C::emitterType)
        .Field("maxParticles", &C::maxParticles)
        .Field("emitterXVariance", &C::emitterXVariance).Field("emitterYVariance", &C::emitterYVariance)
        .Field("defaultDuration", &C::defaultDuration).Field("isLooop", &C::isLooop)
        .Field("lifespan", &C::lifespan).Field("lifespanVariance", &C::lifespanVariance)
        .Field("startSize", &C::startSize).Field("startSizeVariance", &C::startSizeVariance)
        .Field("endSize", &C::endSize).Field("endSizeVariance", &C::endSizeVariance)
        .Field("emitAngle", &C::emitAngle).Field("emitAngleVariance", &C::emitAngleVariance)
        .Field("startRotation", &C::startRotation).Field("startRotationVariance", &C::startRotationVariance)
        .Field("enableEndRotation", &C::enableEndRotation)
        .Field("endRotation", &C::endRotation).Field("endRotationVariance", &C::endRotationVariance)
        .Field("speed", &C::speed).Field("speedVariance", &C::speedVariance)
        .Field("gravityX", &C::gravityX).Field("gravityY", &C::gravityY)
        .Field("radialAcceleration", &C::radialAcceleration)
        .Field("radialAccelerationVariance", &C::radialAccelerationVariance)
        .Field("tangentialAcceleration", &C::tangentialAcceleration)
        .Field("tangentialAccelerationVariance", &C::tangentialAccelerationVariance)
        .Field("maxRadius", &C::maxRadius).Field("maxRadiusVariance", &C::maxRadiusVariance)
        .Field("minRadius", &C::minRadius).Field("minRadiusVariance", &C::minRadiusVariance)
        .Field("rotatePerSecond", &C::rotatePerSecond).Field("rotatePerSecondVariance", &C::rotatePerSecondVariance)
        .Field("startColor", &C::startColor).Field("startColorVariance", &C::startColorVariance)
        .Field("endColor", &C::endColor).Field("endColorVariance", &C::endColorVariance)
        .Field("enableLifeColor", &C::enableLifeColor).Field("lifeColors", &C::lifeColors);
}

Particle2D::~Particle2D() { Destroy(); }

// Decides whether particles are stored in world coordinates. InitParticle and the mesh write in
// AdvanceTime must both ask this same question, because one adds the offset that the other takes
// away. RADIAL particles are placed around the emitter and stay local in either simulation space.
bool Particle2D::WorldGravity() const {
    return m_particleConfigVO.emitterType == EmitterType::GRAVITY && simulationSpace == ParticleSimulationSpace::World &&
           m_transform;
}

void Particle2D::Init(engine::Transform* transform, bool isPlayOnAwake) {
    m_transform = transform;
    // A repeated Init replaces the mesh, so anyone who holds the pointer from mesh() must fetch it
    // again afterwards.
    if (engine::Mesh* old = m_Mesh.get()) engine::Object::DestroyImmediate(old);
    auto* mesh = new engine::Mesh();
    mesh->name("Particle2D");
    mesh->dontUnload = true;  // owned here, destroyed with the emitter
    mesh->MarkDynamic();
    m_Mesh = mesh;
    m_FrameTime = 0;
    emitterX = emitterY = 0;
    if (isPlayOnAwake) {
        emissionTime = kForever;
        m_IsPlayed = true;
    }
    // A starting rate only: capacity replaces it whenever the configured lifespan is positive.
    emissionRate = 10;
    // The box has a fixed, very large size and is not computed from the particles. AdvanceTime
    // moves only its centre.
    m_bounds = engine::Bounds(transform ? transform->position() : engine::Vector3{}, {10000, 10000, 0.1f});
}

void Particle2D::SetParticle2DConfigVO(const Particle2DConfig& config, bool prewarm) {
    // The copy comes first because capacity reads lifespan from it, and ComputeCellUv reads the
    // sprite.
    m_particleConfigVO = config;
    emissionTime = config.isLooop ? kForever : config.defaultDuration;
    capacity(config.maxParticles);
    // Prewarming runs one step as long as a random lifespan, so a looping effect starts already
    // filled. With the default 2 ± 1.9 the step is between 0.1 and 3.9 seconds. The transform,
    // simulation space and texture must be set by now, because particles are born in this step.
    if (prewarm && config.isLooop) AdvanceTime(std::max(0.0f, Vary(config.lifespan, config.lifespanVariance)));
}

// Rebuilds the whole pool, so the particles alive at the time of the call are lost. A negative
// value gives an empty pool.
void Particle2D::capacity(int value) {
    m_Capacity = std::clamp(value, 0, MAX_NUM_PARTICLES);
    m_Particles.clear();
    m_Particles.reserve(static_cast<size_t>(m_Capacity));
    // CreateParticle is virtual, so a derived emitter can fill the pool with its own record type.
    for (int i = 0; i < m_Capacity; ++i) m_Particles.push_back(CreateParticle());
    m_NumParticles = 0;  // the records are new
    UpdateMesh();
    // Spreads a full pool over one average life: 500 particles with a lifespan of 2 give 250
    // births a second. A lifespan of 0 or less would make the quotient useless, so the former rate
    // stays.
    if (m_particleConfigVO.lifespan > 0) emissionRate = static_cast<float>(m_Capacity) / m_particleConfigVO.lifespan;
}

// The sprite's rectangle wins over the texture's full size, as it does in ComputeCellUv. The
// result divides the particle size in InitParticle, so the fallback must not be zero.
float Particle2D::textureWidth() const {
    if (m_particleConfigVO.sprite) return m_particleConfigVO.sprite->rect().width;
    if (m_particleConfigVO.texture) return static_cast<float>(m_particleConfigVO.texture->width());
    return 2;
}

float Particle2D::textureHeight() const {
    if (m_particleConfigVO.sprite) return m_particleConfigVO.sprite->rect().height;
    if (m_particleConfigVO.texture) return static_cast<float>(m_particleConfigVO.texture->height());
    return 2;
}

// Corners in quad order: top left, bottom left, bottom right, top right.
void Particle2D::ComputeCellUv() {
    // The full picture is the default, and it stays in place when there is no sprite or its
    // texture has no size to divide by.
    m_CellUv[0] = {0, 1};
    m_CellUv[1] = {0, 0};
    m_CellUv[2] = {1, 0};
    m_CellUv[3] = {1, 1};
    engine::Sprite* s = m_particleConfigVO.sprite.get();
    engine::Texture2D* tex = s ? s->texture() : nullptr;
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return;
    const engine::Rect r = s->rect();
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    // Upright, the same way round as the picture (left stays left).
    m_CellUv[0] = {r.xMin() / tw, r.yMax() / th};
    // For a sprite that spans x 64 to 128 of a texture 256 wide, u runs from 0.25 to 0.5.
    m_CellUv[1] = {r.xMin() / tw, r.yMin() / th};
    m_CellUv[2] = {r.xMax() / tw, r.yMin() / th};
    m_CellUv[3] = {r.xMax() / tw, r.yMax() / th};
}

void Particle2D::UpdateMesh() {
    const size_t n = static_cast<size_t>(m_Capacity);
    // All corners of a quad start at the same point, so a slot has no area and draws nothing until
    // AdvanceTime writes a live particle into it.
    m_Vertices.assign(4 * n, {});
    m_Uvs.assign(4 * n, {});
    m_Colors.assign(4 * n, engine::Color32(255, 255, 255, 255));
    m_Triangles.assign(6 * n, 0);
    ComputeCellUv();
    for (int q = 0; q < m_Capacity; ++q) {
        // Later slots lie nearer the camera.
        const float z = -0.00001f * 4.0f * static_cast<float>(q);
        for (int k = 0; k < 4; ++k) {
            m_Vertices[4 * q + k] = {0, 0, z};
            m_Uvs[4 * q + k] = m_CellUv[k];
        }
        int* t = &m_Triangles[6 * static_cast<size_t>(q)];
        // Both triangles run clockwise as seen with y up: bottom right, bottom left, top left,
        // then top left, top right, bottom right. For q = 1 the indices are 6, 5, 4 and 4, 7, 6.
        // The corner order must match that of ComputeCellUv and of the vertex writes in
        // AdvanceTime.
        t[0] = 4 * q + 2, t[1] = 4 * q + 1, t[2] = 4 * q;
        t[3] = 4 * q, t[4] = 4 * q + 3, t[5] = 4 * q + 2;
    }
    if (engine::Mesh* m = m_Mesh.get()) {
        // Cleared first so that arrays of the former capacity never mix with those of the new one.
        m->Clear();
        m->vertices(m_Vertices);
        m->uv(m_Uvs);
        m->triangles(m_Triangles);
        m->colors32(m_Colors);
    }
}

// Refreshes only the texture coordinates, for a changed sprite at an unchanged capacity; live
// particles go on undisturbed. The arrays must already have been sized by UpdateMesh.
void Particle2D::UpdateUV() {
    ComputeCellUv();
    for (int q = 0; q < m_Capacity; ++q)
        for (int k = 0; k < 4; ++k) m_Uvs[4 * static_cast<size_t>(q) + k] = m_CellUv[k];
    if (engine::Mesh* m = m_Mesh.get()) m->uv(m_Uvs);
}

// Flattens a quad to a point, so it covers nothing while its indices stay in the mesh. z is left
// alone because UpdateMesh sets the depth of each slot just once. The change reaches the mesh only
// with the next upload of the vertices.
void Particle2D::CollapseQuad(int q) {
    for (int k = 0; k < 4; ++k) {
        engine::Vector3& v = m_Vertices[4 * static_cast<size_t>(q) + k];
        v.x = 0;
        v.y = 0;
    }
}

void Particle2D::UploadPositionsAndColors() {
    if (engine::Mesh* m = m_Mesh.get()) {
        m->vertices(m_Vertices);
        m->colors32(m_Colors);
    }
}

// Gives a recycled record fresh values for both emitter types. Each rate of change is (end −
// start) / life, so a value arrives at its end just as the particle dies.
void Particle2D::InitParticle(PDParticle& p) {
    const Particle2DConfig& c = m_particleConfigVO;
    const float life = Vary(c.lifespan, c.lifespanVariance);
    p.currentTime = 0;
    p.totalTime = std::max(life, 0.0f);
    // Every division by life below depends on this return. The other fields keep their old values,
    // and AdvanceTime sees totalTime 0 and does not count the particle.
    if (life <= 0) return;

    float ex = emitterX, ey = emitterY;
    if (WorldGravity()) {
        // Born at a world point, kept in world coordinates; the mesh write shifts back.
        const engine::Vector3 local = m_transform->InverseTransformPoint({emitterX, emitterY, 0});
        ex = -local.x;
        ey = -local.y;
    }
    p.x = Vary(ex, c.emitterXVariance);
    p.y = Vary(ey, c.emitterYVariance);
    // The centre for radial and tangential acceleration is the emitter point without its variance,
    // so particles scattered around it are pushed away from a common middle.
    p.startX = ex;
    p.startY = ey;

    const float angle = Vary(c.emitAngle, c.emitAngleVariance);
    const float v = Vary(c.speed, c.speedVariance);
    p.velocityX = v * std::cos(angle);
    p.velocityY = v * std::sin(angle);

    p.emitRadius = Vary(c.maxRadius, c.maxRadiusVariance);
    // With the defaults and a life of 2 the radius goes from 100 to 0 at −50 a second.
    p.emitRadiusDelta = (Vary(c.minRadius, c.minRadiusVariance) - p.emitRadius) / life;
    // Drawn anew and not shared with the direction of flight above, since only one of the two
    // matters for a given emitter type.
    p.emitRotation = Vary(c.emitAngle, c.emitAngleVariance);
    p.emitRotationDelta = Vary(c.rotatePerSecond, c.rotatePerSecondVariance);
    p.radialAcceleration = Vary(c.radialAcceleration, c.radialAccelerationVariance);
    p.tangentialAcceleration = Vary(c.tangentialAcceleration, c.tangentialAccelerationVariance);

    float startSize = Vary(c.startSize, c.startSizeVariance);
    float endSize = Vary(c.endSize, c.endSizeVariance);
    // Sizes are widths in mesh units, and scale turns the texture width into that width. On a
    // texture 128 wide, a size of 70 gives a scale of about 0.547, and shrinking to 10 over 2
    // seconds gives about −0.234 a second. The floor of 0.1 keeps a large variance from turning
    // the quad inside out.
    if (c.texture) {
        startSize = std::max(0.1f, startSize);
        endSize = std::max(0.1f, endSize);
        const float tw = textureWidth();
        p.scale = startSize / tw;
        p.scaleDelta = ((endSize - startSize) / life) / tw;
    } else {
        // Without a texture in the configuration the sizes are ignored and the quad keeps its
        // native size.
        p.scale = 1;
        p.scaleDelta = 0;
    }

    const engine::Color birth = VaryColor(c.startColor, c.startColorVariance);
    const engine::Color death = VaryColor(c.endColor, c.endColorVariance);
    p.colorArgb = birth;
    p.colorArgbDelta = {(death.r - birth.r) / life, (death.g - birth.g) / life, (death.b - birth.b) / life,
                        (death.a - birth.a) / life};
    p.color = birth;

    p.rotation = Vary(c.startRotation, c.startRotationVariance);
    const float endRotation = Vary(c.endRotation, c.endRotationVariance);
    p.rotationDelta = c.enableEndRotation ? (endRotation - p.rotation) / life : 0.0f;
}

void Particle2D::AdvanceParticle(PDParticle& p, float passedTime) {
    // The step is cut to the life that remains: at 1.9 of 2 seconds, a step of 0.5 moves the
    // particle by only 0.1. The end values are therefore not overshot, however long the frame was.
    const float dt = std::min(passedTime, p.totalTime - p.currentTime);
    p.currentTime += dt;
    if (m_particleConfigVO.emitterType == EmitterType::RADIAL) {
        p.emitRotation += p.emitRotationDelta * dt;
        p.emitRadius += p.emitRadiusDelta * dt;
        // The position is recomputed from angle and radius, so these particles follow the emitter
        // when emitterX or emitterY changes.
        p.x = emitterX - std::cos(p.emitRotation) * p.emitRadius;
        p.y = emitterY - std::sin(p.emitRotation) * p.emitRadius;
    } else {
        const Particle2DConfig& c = m_particleConfigVO;
        const float dx = p.x - p.startX, dy = p.y - p.startY;
        // The floor avoids a division by zero at the birth point. There dx and dy are 0, so the
        // direction is 0 too and only gravity acts.
        const float d = std::max(std::sqrt(dx * dx + dy * dy), 0.01f);
        const float nx = dx / d, ny = dy / d;
        // The tangential direction is the outward one turned a quarter counterclockwise, (−ny,
        // nx). Velocity is updated before position, so the new speed already counts in this step.
        p.velocityX += dt * (c.gravityX + nx * p.radialAcceleration - ny * p.tangentialAcceleration);
        p.velocityY += dt * (c.gravityY + ny * p.radialAcceleration + nx * p.tangentialAcceleration);
        p.x += p.velocityX * dt;
        p.y += p.velocityY * dt;
    }
    p.scale += p.scaleDelta * dt;
    p.rotation += p.rotationDelta * dt;
    p.colorArgb = p.colorArgb + p.colorArgbDelta * dt;
    p.color = p.colorArgb;
}

void Particle2D::AdvanceTime(float passedTime) {
    // 1. Advance the living, remove the dead (the last live one takes the freed slot).
    int i = 0;
    while (i < m_NumParticles) {
        PDParticle& p = *m_Particles[static_cast<size_t>(i)];
        if (p.currentTime < p.totalTime) {
            AdvanceParticle(p, passedTime);
            ++i;
            continue;
        }
        const int last = m_NumParticles - 1;
        // i is not advanced after a removal, so the particle swapped in, which has not moved yet
        // this frame, is handled by the next pass of the loop.
        if (i != last) std::swap(m_Particles[static_cast<size_t>(i)], m_Particles[static_cast<size_t>(last)]);
        CollapseQuad(last);
        --m_NumParticles;
        // Emission had already ended here, so the block for births below is skipped and its own
        // completion test does not raise the event a second time.
        if (m_NumParticles == 0 && emissionTime == 0) OnComplete.Invoke();
    }

    // 2. Births owed for the time passed, each advanced by the time still owed at its turn.
    if (emissionTime > 0) {
        m_FrameTime += passedTime;
        // A rate of 0 (or less) owes no births; the owed time is kept for a later rate.
        if (emissionRate > 0) {
            const float between = 1.0f / emissionRate;
            // At 250 births a second and a step of 0.01, m_FrameTime takes the values 0.01, 0.006
            // and 0.002. That makes three particles already that old, and −0.002 is carried over
            // to delay the next birth. Ageing them this way spreads the births evenly instead of
            // in clumps per frame.
            while (m_FrameTime > 0) {
                if (m_NumParticles < m_Capacity) {
                    PDParticle& p = *m_Particles[static_cast<size_t>(m_NumParticles)];
                    InitParticle(p);
                    if (p.totalTime > 0) {
                        AdvanceParticle(p, m_FrameTime);
                        ++m_NumParticles;
                    }
                }
                // Time is spent even when the pool is full or the life came out as 0. Otherwise
                // the loop would not end, and missed births would pile up.
                m_FrameTime -= between;
            }
        }
        // Clamped to exactly 0, which the completion tests compare against. The endless value is
        // not counted down.
        if (emissionTime != kForever) emissionTime = emissionTime - passedTime > 0 ? emissionTime - passedTime : 0;
        if (m_NumParticles == 0 && emissionTime == 0) OnComplete.Invoke();
    }

    // 3. The mesh.
    if (m_NumParticles == 0) {
        // Nothing is uploaded on this path, so the mesh keeps its last quads and the host has to
        // hide them.
        m_isOver = true;
        return;
    }
    float ox = 0, oy = 0;
    if (WorldGravity()) {
        // The world origin seen from the transform; adding it takes stored world positions back
        // into the mesh's own space.
        const engine::Vector3 o = m_transform->InverseTransformPoint({0, 0, 0});
        ox = o.x;
        oy = o.y;
    }
    const Particle2DConfig& c = m_particleConfigVO;
    const float tw = textureWidth(), th = textureHeight();
    for (int q = 0; q < m_NumParticles; ++q) {
        const PDParticle& p = *m_Particles[static_cast<size_t>(q)];
        engine::Color col = p.color * color;
        // The gradient is read by the fraction of life spent, so 0.5 of 2 seconds reads it at
        // 0.25. It multiplies the start to end fade and the tint instead of replacing them.
        if (c.enableLifeColor && p.totalTime > 0) col = col * c.lifeColors.Evaluate(p.currentTime / p.totalTime);
        const engine::Color32 c32(col);
        const size_t b = 4 * static_cast<size_t>(q);
        for (int k = 0; k < 4; ++k) m_Colors[b + k] = c32;

        const float hx = tw / 2 * p.scale, hy = th / 2 * p.scale;
        const float cx = p.x + ox, cy = p.y + oy;
        engine::Vector3* v = &m_Vertices[b];
        // The common unrotated case avoids the sine and cosine. The other branch turns the same
        // four corner offsets counterclockwise by rotation, in radians.
        if (p.rotation == 0) {
            v[0].x = cx - hx, v[0].y = cy + hy;
            v[1].x = cx - hx, v[1].y = cy - hy;
            v[2].x = cx + hx, v[2].y = cy - hy;
            v[3].x = cx + hx, v[3].y = cy + hy;
        } else {
            const float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
            v[0].x = cx - hx * cs - hy * sn, v[0].y = cy - hx * sn + hy * cs;
            v[1].x = cx - hx * cs + hy * sn, v[1].y = cy - hx * sn - hy * cs;
            v[2].x = cx + hx * cs + hy * sn, v[2].y = cy + hx * sn - hy * cs;
            v[3].x = cx + hx * cs - hy * sn, v[3].y = cy + hx * sn + hy * cs;
        }
    }
    if (emissionTime == 0)
        for (int q = m_NumParticles; q < m_Capacity; ++q) CollapseQuad(q);
    UploadPositionsAndColors();
    if (m_transform) m_bounds.center = m_transform->position();
    if (engine::Mesh* m = m_Mesh.get()) m->bounds(m_bounds);
    m_isOver = false;
}

// With an emission rate of 0 the emitter counts as played, but emissionTime is left as it was.
void Particle2D::Play(float duration) {
    m_IsPlayed = true;
    if (emissionRate != 0) {
        // Not-a-number compares unequal even to itself, so only isnan can recognise the default
        // argument.
        if (std::isnan(duration))
            emissionTime = m_particleConfigVO.isLooop ? kForever : m_particleConfigVO.defaultDuration;
        else
            emissionTime = duration;
    }
}

// Without clearing, living particles finish their lives and AdvanceTime raises OnComplete after
// the last one. Clearing bypasses that path, so the event is not raised.
void Particle2D::Stop(bool clearParticles) {
    emissionTime = 0;
    if (clearParticles) Clear();
}

void Particle2D::Clear() {
    m_NumParticles = 0;
    for (int q = 0; q < m_Capacity; ++q) CollapseQuad(q);
    if (engine::Mesh* m = m_Mesh.get()) m->vertices(m_Vertices);
}

// Adds particles at random ages at once, as if they had been emitted earlier. The count is cut to
// the free slots, and the quads appear with the next AdvanceTime.
void Particle2D::Populate(int count) {
    const int n = std::min(count, m_Capacity - m_NumParticles);
    if (n <= 0) return;
    for (int i = 0; i < n; ++i) {
        PDParticle& p = *m_Particles[static_cast<size_t>(m_NumParticles + i)];
        InitParticle(p);
        AdvanceParticle(p, engine::Random::value() * p.totalTime);
    }
    m_NumParticles += n;
}

// The destructor calls this as well; a second call finds no mesh and empty arrays, so it does
// nothing more.
void Particle2D::Destroy() {
    m_Particles.clear();
    m_NumParticles = 0;
    m_Capacity = 0;
    if (engine::Mesh* m = m_Mesh.get()) engine::Object::DestroyImmediate(m);
    m_Mesh.reset();
    m_Vertices.clear();
    m_Uvs.clear();
    m_Colors.clear();
    m_Triangles.clear();
    m_particleConfigVO = Particle2DConfig{};
    m_transform.reset();
}

}  // namespace game
