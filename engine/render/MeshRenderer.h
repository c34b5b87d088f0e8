// MeshFilter holds the mesh of an object; MeshRenderer draws it with its material
// at the object's transform.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderable.h"

namespace engine {

class MeshFilter : public Component {
public:
    Mesh* sharedMesh() const { return mesh_.get(); }
    void sharedMesh(Mesh* m) { mesh_ = m; }
    // The same mesh as sharedMesh (meshes are shared by reference, never copied
    // on read); a new empty mesh owned by this filter when none is set.
    Mesh* mesh();
    void mesh(Mesh* m) { mesh_ = m; }

    static void Describe(TypeInfo<MeshFilter>& t);

protected:
    void OnComponentDestroyed() override;

private:
    Ref<Mesh> mesh_;
    Ref<Mesh> owned_;
};

class MeshRenderer : public Renderer {
public:
    Bounds bounds() const override;
    void Submit(const CameraView& view, DrawList& out) override;
    static void Describe(TypeInfo<MeshRenderer>& t);
};

}  // namespace engine
