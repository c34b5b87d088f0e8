// UI vertices and the helper graphics fill their meshes with.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Mesh;

struct UIVertex {
    Vector3 position;
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;
};

class VertexHelper {
public:
    void Clear() { verts_.clear(); indices_.clear(); }
    int currentVertCount() const { return static_cast<int>(verts_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }
    void AddVert(Vector3 position, Color32 color, Vector2 uv) { verts_.push_back({position, color, uv}); }
    void AddVert(const UIVertex& v) { verts_.push_back(v); }
    void AddTriangle(int a, int b, int c) {
        indices_.push_back(a);
        indices_.push_back(b);
        indices_.push_back(c);
    }
    // Four vertices in order bottom left, top left, top right, bottom right (or any
    // winding around the quad), as two triangles.
    void AddUIVertexQuad(const UIVertex q[4]) {
        int s = currentVertCount();
        for (int i = 0; i < 4; ++i) AddVert(q[i]);
        AddTriangle(s, s + 1, s + 2);
        AddTriangle(s + 2, s + 3, s);
    }
    void PopulateUIVertex(UIVertex& v, int i) const { v = verts_[i]; }
    void SetUIVertex(const UIVertex& v, int i) { verts_[i] = v; }
    // Writes the vertices into an engine mesh (positions, uvs, colours, triangles).
    void FillMesh(Mesh* mesh) const;

    const std::vector<UIVertex>& vertices() const { return verts_; }
    const std::vector<int>& indices() const { return indices_; }
    std::vector<UIVertex>& vertices() { return verts_; }

private:
    std::vector<UIVertex> verts_;
    std::vector<int> indices_;
};

}  // namespace engine
