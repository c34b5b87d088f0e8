// The two hosts of a Particle2D emitter. Particle2DSystem draws the emitter's
// mesh in the world through a mesh renderer on its object; Particle2DCanvas
// draws it as a UI graphic on the canvas. Both feed the emitter their frame
// time (times speedScale) once it has been started, and can remove their
// object when a non-looping effect is over.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/io/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"
#include "game/services/Particle2D.h"

namespace game {

// What both hosts hold and do alike: the settings their scenes give, the
// emitter, and how it is set up, fed, and let go.
class Particle2DHost {
public:
    float speedScale = 1;
    bool playOnAwake = true;
    float delayPlay = 0;
    bool prewarm = false;
    bool autoRemove = false;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::World;
    engine::Ref<engine::TextAsset> effectConfig;  // kept with the component; not read
    Particle2DConfig configValues;

    Particle2D* Emitter() const { return m_Particle2D.get(); }

protected:
    // A new emitter (kept when there is one) at `origin`, set up from the config.
    void SetUpEmitter(engine::Transform* origin, engine::Material* mat);
    // One frame of emitter time with the host's material, texture and colour.
    void FeedEmitter(engine::Material* mat, engine::Texture* tex, engine::Color tint);
    bool IsPlaying() const { return m_Particle2D && m_Particle2D->isPlaying(); }
    // A non-looping effect that is over, on a host that removes itself then.
    bool ShouldRemove() const;
    void PlayEmitter();
    void DropEmitter();
    // Ends the emitter and forgets the config.
    void ReleaseEmitter();
    // The scene keys of the settings, for the hosts' own Describe.
    template <class T>
    static void DescribeHost(engine::TypeInfo<T>& t);

    std::unique_ptr<Particle2D> m_Particle2D;
};

class Particle2DSystem : public engine::Behaviour, public Particle2DHost {
public:
    engine::Ref<engine::Material> m_Material;
    engine::Ref<engine::MeshFilter> m_MeshFilter;
    engine::Ref<engine::MeshRenderer> m_MeshRenderer;
    engine::Color color = engine::Color::white();
    std::string m_SortingLayerName = "Default";
    int m_SortingOrder = 0;

    engine::Material* material() const { return m_Material.get(); }
    void material(engine::Material* m);
    const std::string& sortingLayerName() const { return m_SortingLayerName; }
    void sortingLayerName(const std::string& name);
    int sortingOrder() const { return m_SortingOrder; }
    void sortingOrder(int order);
    // Found on the object, or added, on first use.
    engine::MeshFilter* meshFilter();
    engine::MeshRenderer* meshRenderer();
    // The config's sprite's texture, else the config's texture, else the material's "_MainTex".
    engine::Texture* mainTexture() const;

    void Play();
    void Stop(bool clear);
    void UpdateParticles();
    // Stops with clearing and sets up a new emitter from the config.
    void ResetParticle();

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo<Particle2DSystem>& t);

private:
    void Init();
};

class Particle2DCanvas : public engine::MaskableGraphic, public Particle2DHost {
public:
    bool rectTransAutosize = true;  // kept with the component; not read

    // The config's sprite's texture, else the config's texture, else the material's "_MainTex".
    engine::Texture* mainTexture() const override;

    void Play();
    void Stop(bool clear);
    void UpdateParticles();
    void ResetParticle();

    void Rebuild(engine::CanvasUpdate executing) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo<Particle2DCanvas>& t);

protected:
    // The graphic has no geometry of its own: the emitter's mesh is what draws.
    void OnPopulateMesh(engine::VertexHelper& vh) override { vh.Clear(); }

private:
    void Init();
    int lastAdvanceFrame_ = -1;
};

}  // namespace game
