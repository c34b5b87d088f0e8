/*
 * Turns the mesh held by an object's MeshFilter into world-space vertices for a draw list, and
 * works out its world bounds. MeshRenderer looks up the filter on each call and reads sharedMesh,
 * so drawing does not create a mesh; MeshFilter::mesh() does that on first use.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

Mesh* MeshFilter::mesh() {
    if (!mesh_) {
        auto* m = new Mesh();
        m->name("Mesh");
        owned_ = Ref<Mesh>(m);
        mesh_ = owned_;
    }
    return mesh_.get();
}

void MeshFilter::OnComponentDestroyed() {
    // A mesh assigned from outside is left alone; just the one made by mesh() is destroyed. mesh_
    // may have been replaced since, so it is cleared only if it still names that mesh.
    if (Mesh* m = owned_.get()) {
        owned_.reset();
        if (mesh_.get() == m) mesh_.reset();
        Object::DestroyImmediate(m);
    }
}

void MeshFilter::Describe(TypeInfo<MeshFilter>& t) {
    t.Field("mesh", &MeshFilter::mesh_);
    t.Field("sharedMesh", &MeshFilter::mesh_);
}

REGISTER_COMPONENT(MeshFilter, Component);

Bounds MeshRenderer::bounds() const {
    MeshFilter* f = gameObject() ? gameObject()->GetComponent<MeshFilter>() : nullptr;
    Mesh* mesh = f ? f->sharedMesh() : nullptr;
    Transform* t = transform();
    if (!mesh || !t || mesh->vertexCount() == 0) return Renderer::bounds();
    const Matrix4x4& m = t->localToWorldMatrix();
    Bounds lb = mesh->bounds();
    Vector3 mn = lb.min(), mx = lb.max();
    // Zero extents are taken as bounds not calculated yet: the box is measured from the vertices,
    // without storing it in the mesh.
    if (lb.extents == Vector3::zero()) {
        mn = mx = mesh->vertices()[0];
        for (const Vector3& v : mesh->vertices()) {
            mn = Vector3::Min(mn, v);
            mx = Vector3::Max(mx, v);
        }
    }
    Bounds b(m.MultiplyPoint3x4(mn), Vector3());
    // Rotation can make any corner the outermost, so all eight are transformed. The bits of i
    // choose max over min: i = 5 takes max x, min y, max z.
    for (int i = 1; i < 8; ++i)
        b.Encapsulate(m.MultiplyPoint3x4(Vector3(i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z)));
    return b;
}

void MeshRenderer::Submit(const CameraView&, DrawList& out) {
    MeshFilter* f = gameObject() ? gameObject()->GetComponent<MeshFilter>() : nullptr;
    Mesh* mesh = f ? f->sharedMesh() : nullptr;
    Transform* t = transform();
    if (!mesh || !t || mesh->vertexCount() == 0 || mesh->triangles().size() < 3) return;
    const Matrix4x4& m = t->localToWorldMatrix();
    const auto& pos = mesh->vertices();
    const auto& uv = mesh->uv();
    const auto& col = mesh->colors32();
    DrawItem item = MakeItem();
    DrawVertex* v = out.Add(item, mesh->vertexCount(), mesh->triangles());
    for (size_t i = 0; i < pos.size(); ++i) {
        v[i].position = m.MultiplyPoint3x4(pos[i]);
        // The uv and colour lists may be shorter than the positions; vertices past their end get
        // defaults.
        v[i].uv = i < uv.size() ? uv[i] : Vector2();
        v[i].color = i < col.size() ? col[i] : Color32(255, 255, 255, 255);
    }
}

void MeshRenderer::Describe(TypeInfo<MeshRenderer>&) {}

REGISTER_COMPONENT(MeshRenderer, Renderer);

}  // namespace engine
