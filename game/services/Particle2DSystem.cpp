/*
 * Hosts a particle emitter in a scene object, once through a mesh renderer and once through a UI
 * canvas renderer. Both components share the host functions at the top. Start settles the texture
 * and calls Init, which builds the emitter and hands its mesh or material to the renderer; Update
 * then feeds the emitter and removes the object when a finite effect is done. Init gives up
 * without a material and a texture, so the emitter can be null and the other methods check for
 * that. The emitter works on a copy of configValues taken at set-up.
 */
#include "game/services/Particle2DSystem.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"

namespace game {

namespace {

// Passed to Play to mean that the emitter should use its configured duration.
constexpr float kAsConfigured = std::numeric_limits<float>::quiet_NaN();

// Uses the same order of preference as the emitter's own size lookup, with the material's picture
// as the last resort. The result can be null, which callers treat as not ready to draw.
engine::Texture* MainTextureOf(const Particle2DConfig& c, const engine::Material* m) {
    if (c.sprite) return c.sprite->texture();
    if (c.texture) return c.texture.get();
    return m ? m->mainTexture() : nullptr;
}

}  // namespace

// ---- Particle2DHost ----

void Particle2DHost::SetUpEmitter(engine::Transform* origin, engine::Material* mat) {
    // An existing emitter is reused, but its Init still makes a new mesh, so the caller must pass
    // that mesh on to its renderer.
    if (!m_Particle2D) m_Particle2D = std::make_unique<Particle2D>();
    // Set before the configuration, because prewarming already gives birth to particles and their
    // coordinates depend on the space.
    m_Particle2D->simulationSpace = simulationSpace;
    m_Particle2D->material = mat;
    // A delayed effect is not marked as played here; the later call to Play does that.
    m_Particle2D->Init(origin, playOnAwake && delayPlay <= 0);
    m_Particle2D->SetParticle2DConfigVO(configValues, prewarm);
}

// Hands over the current settings every frame, so changes made while the effect runs take hold.
// The caller must have checked that the emitter exists.
void Particle2DHost::FeedEmitter(engine::Material* mat, engine::Texture* tex, engine::Color tint) {
    m_Particle2D->simulationSpace = simulationSpace;
    m_Particle2D->material = mat;
    m_Particle2D->color = tint;
    // Must come before AdvanceTime, since new particles work out their scale from this texture.
    m_Particle2D->config().texture = tex;
    // speedScale stretches time for the whole effect: at 2, a frame of 0.016 seconds ages
    // particles and emission by 0.032.
    m_Particle2D->AdvanceTime(engine::Time::deltaTime() * speedScale);
}

// Meaningful only after the frame's advance, which refreshes isOver. A looping effect is kept even
// in moments without a live particle.
bool Particle2DHost::ShouldRemove() const {
    return autoRemove && m_Particle2D && !m_Particle2D->config().isLooop && m_Particle2D->isOver();
}

void Particle2DHost::PlayEmitter() {
    if (m_Particle2D) m_Particle2D->Play(kAsConfigured);
}

void Particle2DHost::DropEmitter() {
    if (m_Particle2D) m_Particle2D->Destroy();
    m_Particle2D.reset();
}

// Lets go of the configuration too, and with it the references to sprite and texture. DropEmitter
// alone keeps them, so ResetParticle can build again.
void Particle2DHost::ReleaseEmitter() {
    DropEmitter();
    effectConfig.reset();
    configValues = Particle2DConfig{};
}

// Adds the fields common to both components to the type description of either one. The template is
// defined here, where both of its users are.
template <class T>
void Particle2DHost::DescribeHost(engine::TypeInfo<T>& t) {
    using H = Particle2DHost;
    t.Field("speedScale", &H::speedScale).Field("playOnAwake", &H::playOnAwake).Field("delayPlay", &H::delayPlay)
        .Field("prewarm", &H::prewarm).Field("autoRemove", &H::autoRemove)
        .Field("simulationSpace", &H::simulationSpace).Field("effectConfig", &H::effectConfig)
        .Field("configValues", &H::configValues);
}

// ---- Particle2DSystem ----

void Particle2DSystem::material(engine::Material* m) {
    m_Material = m;
    meshRenderer()->sharedMaterial(m);
}

void Particle2DSystem::sortingLayerName(const std::string& name) {
    // Stored before the renderer is fetched, because meshRenderer() may create it and then reads
    // this value.
    m_SortingLayerName = name;
    meshRenderer()->sortingLayerName(name);
}

void Particle2DSystem::sortingOrder(int order) {
    m_SortingOrder = order;
    meshRenderer()->sortingOrder(order);
}

// Looks in the cache, then on the object, and adds a component only as a last step, so calling it
// can change the object.
engine::MeshFilter* Particle2DSystem::meshFilter() {
    if (!m_MeshFilter) m_MeshFilter = GetComponent<engine::MeshFilter>();
    if (!m_MeshFilter) m_MeshFilter = gameObject()->AddComponent<engine::MeshFilter>();
    return m_MeshFilter.get();
}

engine::MeshRenderer* Particle2DSystem::meshRenderer() {
    if (!m_MeshRenderer) m_MeshRenderer = GetComponent<engine::MeshRenderer>();
    if (!m_MeshRenderer) {
        m_MeshRenderer = gameObject()->AddComponent<engine::MeshRenderer>();
        // Only a renderer added here receives the stored sorting; one already on the object keeps
        // its own.
        m_MeshRenderer->sortingLayerName(m_SortingLayerName);
        m_MeshRenderer->sortingOrder(m_SortingOrder);
    }
    return m_MeshRenderer.get();
}

engine::Texture* Particle2DSystem::mainTexture() const { return MainTextureOf(configValues, m_Material.get()); }

void Particle2DSystem::Start() {
    // Filled in before Init because the emitter copies configValues, and prewarmed particles get
    // their configured size only if a texture is present.
    if (!configValues.texture && m_Material && m_Material->mainTexture()) configValues.texture = m_Material->mainTexture();
    Init();
    // The string must match the message name registered in Describe.
    if (playOnAwake && delayPlay > 0) Invoke("Play", delayPlay);
}

void Particle2DSystem::Init() {
    if (!m_Material) {
        // Adopts the material already on the renderer when none was assigned to this component.
        if (engine::Material* shared = meshRenderer()->sharedMaterial()) material(shared);
    }
    engine::Material* mat = m_Material.get();
    engine::Texture* tex = mainTexture();
    if (!mat || !tex) return;
    SetUpEmitter(transform(), mat);
    meshRenderer()->sharedMaterial(mat);
    // The emitter has just made a new mesh, so the filter would otherwise still point to the
    // former one.
    meshFilter()->sharedMesh(m_Particle2D->mesh());
    engine::MaterialPropertyBlock block;
    // The block is read back before it is changed, so other values set on this renderer survive.
    // The texture goes into the block and not into the material, which other objects may share.
    meshRenderer()->GetPropertyBlock(block);
    block.SetTexture("_MainTex", tex);
    meshRenderer()->SetPropertyBlock(block);
}

void Particle2DSystem::Update() {
    if (!IsPlaying()) return;
    UpdateParticles();
    // Comes after the update, so the decision rests on this frame's particles.
    if (ShouldRemove()) engine::Object::Destroy(gameObject());
}

void Particle2DSystem::UpdateParticles() {
    engine::Material* mat = m_Material.get();
    engine::Texture* tex = mainTexture();
    if (!mat || !tex || !m_Particle2D || !m_Particle2D->mesh()) return;
    // An effect that is over draws nothing, although its mesh still holds the last quads.
    meshRenderer()->enabled(!m_Particle2D->isOver());
    FeedEmitter(mat, tex, color);
}

void Particle2DSystem::Play() { PlayEmitter(); }

void Particle2DSystem::Stop(bool clear) {
    if (m_Particle2D) m_Particle2D->Stop(clear);
}

// Builds a new emitter from the present configValues, so this is the way to apply edits to a
// running effect. It does nothing if no emitter was ever built.
void Particle2DSystem::ResetParticle() {
    if (!m_Particle2D) return;
    Stop(true);
    DropEmitter();
    Init();
}

void Particle2DSystem::OnEnable() { meshRenderer()->enabled(true); }

void Particle2DSystem::OnDisable() {
    // Uses the cached pointer, because meshRenderer() could add a component to an object that is
    // being switched off.
    if (engine::MeshRenderer* r = m_MeshRenderer.get()) r->enabled(false);
}

void Particle2DSystem::OnDestroy() {
    ReleaseEmitter();
    m_Material.reset();
    if (engine::MeshRenderer* r = m_MeshRenderer.get()) r->sharedMaterial(nullptr);
}

void Particle2DSystem::Describe(engine::TypeInfo<Particle2DSystem>& t) {
    using S = Particle2DSystem;
    // Both names lead to the same member, so data written under either one is accepted.
    t.Field("m_Material", &S::m_Material).Field("material", &S::m_Material)
        .Field("m_MeshFilter", &S::m_MeshFilter).Field("m_MeshRenderer", &S::m_MeshRenderer)
        .Field("color", &S::color)
        .Field("m_SortingLayerName", &S::m_SortingLayerName).Field("m_SortingOrder", &S::m_SortingOrder);
    DescribeHost(t);
    t.Message("Play", &S::Play);
    t.Message("Stop", &S::Stop);
    t.Message("ResetParticle", &S::ResetParticle);
}

REGISTER_COMPONENT(game::Particle2DSystem, Behaviour);

// ---- Particle2DCanvas ----

engine::Texture* Particle2DCanvas::mainTexture() const { return MainTextureOf(configValues, materialForRendering()); }

void Particle2DCanvas::Start() {
    MaskableGraphic::Start();
    // The effect is decoration and must not catch pointer input meant for the controls beneath it.
    raycastTarget(false);
    engine::Material* mat = materialForRendering();
    if (!configValues.texture && mat && mat->mainTexture()) configValues.texture = mat->mainTexture();
    Init();
    if (playOnAwake && delayPlay > 0) Invoke("Play", delayPlay);
}

void Particle2DCanvas::Init() {
    engine::Material* mat = materialForRendering();
    engine::Texture* tex = mainTexture();
    if (!mat || !tex) return;
    SetUpEmitter(transform(), mat);
    engine::CanvasRenderer* cr = canvasRenderer();
    // Makes sure that slot 0 exists before a material is put into it, without reducing a larger
    // count.
    cr->materialCount(std::max(1, cr->materialCount()));
    cr->SetMaterial(mat, 0);
    cr->SetTexture(tex);
}

void Particle2DCanvas::Update() {
    if (!IsPlaying()) return;
    UpdateParticles();
    if (ShouldRemove()) engine::Object::Destroy(gameObject());
}

void Particle2DCanvas::UpdateParticles() {
    engine::Material* mat = materialForRendering();
    engine::Texture* tex = mainTexture();
    if (!mat || !tex || !m_Particle2D || !m_Particle2D->mesh()) return;
    // Recorded so that a Rebuild in the same frame does not advance the emitter a second time.
    lastAdvanceFrame_ = engine::Time::frameCount();
    FeedEmitter(mat, tex, color());
    // While it is over, the canvas renderer keeps the last mesh it was given.
    if (!m_Particle2D->isOver()) canvasRenderer()->SetMesh(m_Particle2D->mesh());
}

void Particle2DCanvas::Rebuild(engine::CanvasUpdate executing) {
    MaskableGraphic::Rebuild(executing);
    // Other stages of the rebuild come before rendering and need no mesh from here.
    if (executing != engine::CanvasUpdate::PreRender) return;
    engine::CanvasRenderer* cr = canvasRenderer();
    // A culled graphic is not advanced from here, though Update still advances it.
    if (!cr->cull()) {
        // The emitter advances once a frame: a rebuild in a frame that has already
        // advanced only hands the (refilled) canvas renderer the current mesh again.
        if (lastAdvanceFrame_ != engine::Time::frameCount()) UpdateParticles();
        else if (m_Particle2D && m_Particle2D->mesh() && !m_Particle2D->isOver()) cr->SetMesh(m_Particle2D->mesh());
    }
    // Until the effect has been started, for instance while delayPlay runs, nothing may show.
    if (!m_Particle2D || !m_Particle2D->isPlaying()) cr->Clear();
}

void Particle2DCanvas::Play() { PlayEmitter(); }

void Particle2DCanvas::Stop(bool clear) {
    if (!m_Particle2D) return;
    m_Particle2D->Stop(clear);
    // The canvas renderer keeps the last mesh it was given, so the emptied one has to be handed
    // over for the quads to vanish at once.
    if (clear && m_Particle2D->mesh()) canvasRenderer()->SetMesh(m_Particle2D->mesh());
}

void Particle2DCanvas::ResetParticle() {
    if (!m_Particle2D) return;
    Stop(true);
    DropEmitter();
    Init();
}

void Particle2DCanvas::OnDestroy() {
    // The emitter and its mesh go first, while the base class is still intact.
    ReleaseEmitter();
    MaskableGraphic::OnDestroy();
}

void Particle2DCanvas::Describe(engine::TypeInfo<Particle2DCanvas>& t) {
    using S = Particle2DCanvas;
    DescribeHost(t);
    t.Field("rectTransAutosize", &S::rectTransAutosize);
    t.Message("Play", &S::Play);
    t.Message("Stop", &S::Stop);
    t.Message("ResetParticle", &S::ResetParticle);
}

REGISTER_COMPONENT(game::Particle2DCanvas, MaskableGraphic);

}  // namespace game
