/*
 * Converts vertex colours between float and 8-bit form, and rebuilds or clears mesh data. Setting
 * colours and clearing raise version_; recalculating bounds or normals does not.
 */
#include "engine/render/Mesh.h"

namespace engine {

std::vector<Color> Mesh::colors() const {
    std::vector<Color> out;
    out.reserve(colors_.size());
    for (const Color32& c : colors_) out.push_back(c);
    return out;
}

void Mesh::colors(const std::vector<Color>& c) {
    colors_.clear();
    colors_.reserve(c.size());
    for (const Color& x : c) colors_.push_back(Color32(x));
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from a vertex keeps the origin out of the box: x values 2 and 5 give 2..5, not
    // 0..5.
    Vector3 mn = vertices_[0], mx = vertices_[0];
    for (const Vector3& v : vertices_) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    bounds_.SetMinMax(mn, mx);
}

void Mesh::RecalculateNormals() { normals_.assign(vertices_.size(), Vector3(0, 0, -1)); }

void Mesh::Clear(bool) {
    vertices_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
    normals_.clear();
    bounds_ = Bounds();
    ++version_;
}

}  // namespace engine
