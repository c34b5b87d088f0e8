// Mesh: triangles with positions, texture coordinates and 8-bit colours, drawn by
// MeshRenderer through the MeshFilter on the same object.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Mesh : public Object {
public:
    Mesh() { isAsset = true; }

    const std::vector<Vector3>& vertices() const { return vertices_; }
    void vertices(std::vector<Vector3> v) { vertices_ = std::move(v); ++version_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    void uv(std::vector<Vector2> v) { uv_ = std::move(v); ++version_; }
    const std::vector<Color32>& colors32() const { return colors_; }
    void colors32(std::vector<Color32> c) { colors_ = std::move(c); ++version_; }
    std::vector<Color> colors() const;
    void colors(const std::vector<Color>& c);
    const std::vector<int>& triangles() const { return triangles_; }
    // Indices are checked when drawn: triangles naming missing vertices are skipped.
    void triangles(std::vector<int> t) { triangles_ = std::move(t); ++version_; }
    const std::vector<Vector3>& normals() const { return normals_; }

    void SetVertices(const std::vector<Vector3>& v) { vertices(v); }
    void SetUVs(int channel, const std::vector<Vector2>& v) { if (channel == 0) uv(v); }
    void SetColors(const std::vector<Color32>& c) { colors32(c); }
    void SetColors(const std::vector<Color>& c) { colors(c); }
    void SetTriangles(const std::vector<int>& t, int submesh = 0) { (void)submesh; triangles(t); }

    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    Bounds bounds() const { return bounds_; }
    void bounds(Bounds b) { bounds_ = b; }
    void RecalculateBounds();
    void RecalculateNormals();   // every normal faces -z (the meshes are flat)
    void MarkDynamic() {}
    void Clear(bool keepVertexLayout = true);
    uint64_t version() const { return version_; }

private:
    std::vector<Vector3> vertices_;
    std::vector<Vector2> uv_;
    std::vector<Color32> colors_;
    std::vector<int> triangles_;
    std::vector<Vector3> normals_;
    Bounds bounds_;
    uint64_t version_ = 1;
};

}  // namespace engine
