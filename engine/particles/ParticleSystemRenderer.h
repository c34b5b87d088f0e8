// ParticleSystemRenderer: draws the live particles of the ParticleSystem on the
// same object as camera-facing squares, one draw item per system, through a
// particle shader ("Particles/Alpha Blended" unless the material says
// otherwise). The picture is, in order of preference: the sprite, the texture,
// the material's main texture, or the engine's soft round default particle.
// A texture-sheet module picks each particle's tile of that picture.
#pragma once

#include "engine/core/Reflection.h"
#include "engine/render/Renderable.h"

namespace engine {

class ParticleSystem;
class Sprite;
class Texture;
class Texture2D;

class ParticleSystemRenderer : public Renderer {
public:
    Sprite* sprite() const;
    void sprite(Sprite* s);
    Texture* texture() const;
    void texture(Texture* t);

    Bounds bounds() const override;
    void Submit(const CameraView& view, DrawList& out) override;

    // The material drawn when the renderer has none: a particle material shared
    // by the engine's systems.
    static Material* DefaultParticleMaterial();
    // The soft round picture drawn when nothing else is set.
    static Texture2D* DefaultParticleTexture();

    static void Describe(TypeInfo<ParticleSystemRenderer>& t);

private:
    Ref<Sprite> sprite_;
    Ref<Texture> texture_;
    std::vector<int> indices_;
};

}  // namespace engine
