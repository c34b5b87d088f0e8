/*
 * Builds convex pieces from point sets and outlines, then answers geometric questions about them.
 * A piece is a core of one vertex (circle), two (capsule) or more (polygon), grown on all sides by
 * a radius. MakePiece is the gate: it runs ConvexHull, so cores come out counter-clockwise, welded
 * and within Box2D's vertex limit, and ConvexPieces feeds it the parts of an outline. The
 * containment, ray, mass and Box2D shape functions rely on that winding, since EdgeNormal points
 * outward only for counter-clockwise cores. Nothing is shared between calls.
 */
#include "engine/physics/PhysicsGeometry.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_distance.h>

namespace engine::physics {

namespace {

constexpr float kWeld = 0.5f * b2_linearSlop;  // points closer than this are one point
constexpr float kTouch = 1e-5f;                // contact tolerance of the exact tests
constexpr float kPi = 3.14159265358979323846f;

float Cross(b2Vec2 a, b2Vec2 b) { return a.x * b.y - a.y * b.x; }

// Turns the edge a quarter clockwise, which is outward on a counter-clockwise outline: the bottom
// edge (0,0) to (2,0) gives (0,-1).
b2Vec2 EdgeNormal(b2Vec2 a, b2Vec2 b) {
    b2Vec2 e = b - a;
    b2Vec2 n(e.y, -e.x);
    n.Normalize();
    return n;
}

float SegmentDistanceSq(b2Vec2 q, b2Vec2 a, b2Vec2 b) {
    b2Vec2 e = b - a;
    float ee = b2Dot(e, e);
    // Clamping t keeps the closest point on the segment. A segment of zero length is measured as
    // the point a.
    float t = ee > 0 ? b2Clamp(b2Dot(q - a, e) / ee, 0.0f, 1.0f) : 0.0f;
    b2Vec2 c = a + t * e;
    return b2DistanceSquared(q, c);
}

// Shoelace sum: positive for counter-clockwise outlines, negative for clockwise ones.
float SignedArea(const std::vector<b2Vec2>& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += Cross(p[i], p[(i + 1) % n]);
    return 0.5f * a;
}

// The boundary of a rounded piece as a polygon (arcs in steps of at most 22.5°).
std::vector<b2Vec2> Outline(const ShapePiece& p) {
    std::vector<b2Vec2> out;
    if (p.count >= 3 && p.radius <= 0) {
        out.assign(p.v, p.v + p.count);
        return out;
    }
    if (p.count == 1) {
        for (int j = 0; j < 16; ++j) {
            float a = 2 * kPi * j / 16;
            out.push_back(p.v[0] + p.radius * b2Vec2(std::cos(a), std::sin(a)));
        }
        return out;
    }
    // Each vertex adds an arc from the normal of its incoming edge to that of its outgoing edge,
    // and consecutive arcs are joined by the straight sides. With two vertices prev and next are
    // the same point, so each arc is a half circle.
    for (int i = 0; i < p.count; ++i) {
        b2Vec2 prev = p.v[(i + p.count - 1) % p.count], cur = p.v[i], next = p.v[(i + 1) % p.count];
        b2Vec2 n0 = EdgeNormal(prev, cur), n1 = EdgeNormal(cur, next);
        // atan2 jumps at 180 degrees, so the end angle is raised by full turns until the sweep
        // runs counter-clockwise: 170 to -100 becomes 170 to 260. The small tolerance stops
        // rounding on equal angles from adding a whole turn.
        float a0 = std::atan2(n0.y, n0.x), a1 = std::atan2(n1.y, n1.x);
        while (a1 < a0 - 1e-6f) a1 += 2 * kPi;
        // A square corner sweeps 90 degrees in 4 steps, giving 5 points. At least one step is
        // needed, as the loop divides by it.
        int steps = std::max(1, static_cast<int>(std::ceil((a1 - a0) / (kPi / 8))));
        for (int j = 0; j <= steps; ++j) {
            float a = a0 + (a1 - a0) * j / steps;
            out.push_back(cur + p.radius * b2Vec2(std::cos(a), std::sin(a)));
        }
    }
    return out;
}

// Needs a counter-clockwise triangle. Points on its border count as inside.
bool PointInTriangle(b2Vec2 p, b2Vec2 a, b2Vec2 b, b2Vec2 c) {
    return Cross(b - a, p - a) >= -1e-9f && Cross(c - b, p - b) >= -1e-9f && Cross(a - c, p - c) >= -1e-9f;
}

}  // namespace

// Returns the hull counter-clockwise without repeating the first point. Fewer than three points
// may come back: none for empty or wholly non-finite input, one or two when the points weld
// together or lie on a line.
std::vector<b2Vec2> ConvexHull(std::vector<b2Vec2> pts) {
    std::vector<b2Vec2> welded;
    for (const b2Vec2& p : pts) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        bool dup = false;
        for (const b2Vec2& q : welded)
            if (b2DistanceSquared(p, q) < kWeld * kWeld) { dup = true; break; }
        if (!dup) welded.push_back(p);
    }
    if (welded.size() <= 2) return welded;
    std::sort(welded.begin(), welded.end(), [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Monotone chain; a point within the weld distance of the line through its
    // neighbours counts as collinear and is dropped.
    auto turn = [](b2Vec2 o, b2Vec2 a, b2Vec2 b) {
        // Cross product over base length is the distance of `a` from the line o-b, positive for a
        // left turn. With a linear slop of 0.005, o (0,0), a (1,-0.001), b (2,0) gives 0.001,
        // below the weld distance of 0.0025, so `a` is dropped.
        float len = (b - o).Length();
        return len > 0 ? Cross(a - o, b - o) / len : 0.0f;
    };
    std::vector<b2Vec2> h(2 * welded.size());
    size_t k = 0;
    // Lower side, left to right; the next loop adds the upper side from right to left.
    for (size_t i = 0; i < welded.size(); ++i) {
        while (k >= 2 && turn(h[k - 2], h[k - 1], welded[i]) <= kWeld) --k;
        h[k++] = welded[i];
    }
    // t keeps the upper pass from popping points of the finished lower side. The index is tested
    // before it is decremented, so the unsigned value is not used after wrapping.
    for (size_t i = welded.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && turn(h[k - 2], h[k - 1], welded[i]) <= kWeld) --k;
        h[k++] = welded[i];
    }
    // The upper pass ends on the starting point again, so the last entry is a duplicate.
    h.resize(k > 1 ? k - 1 : k);
    if (h.size() < 3) {
        // Everything on one line: keep its two ends.
        auto [lo, hi] = std::minmax_element(welded.begin(), welded.end(), [](b2Vec2 a, b2Vec2 b) {
            return a.x < b.x || (a.x == b.x && a.y < b.y);
        });
        return {*lo, *hi};
    }
    return h;
}

// Fails without touching `out` when no point survives or the hull has too many vertices for one
// Box2D polygon. One or two vertices are valid results. A negative or NaN radius becomes 0, which
// for NaN depends on 0 being the first argument of max.
bool MakePiece(const std::vector<b2Vec2>& pts, float radius, ShapePiece& out) {
    std::vector<b2Vec2> hull = ConvexHull(pts);
    if (hull.empty() || hull.size() > b2_maxPolygonVertices) return false;
    out.count = static_cast<int>(hull.size());
    for (int i = 0; i < out.count; ++i) out.v[i] = hull[i];
    out.radius = std::max(0.0f, radius);
    return true;
}

// Appends to `out` without clearing it, so several outlines can be gathered in one list. The
// outline is cleaned, made counter-clockwise, and then kept whole, fanned or ear-clipped.
void ConvexPieces(const std::vector<b2Vec2>& polygon, float radius, std::vector<ShapePiece>& out) {
    std::vector<b2Vec2> p;
    // Only consecutive points are welded here, because the order of the outline matters;
    // ConvexHull compares all of them.
    for (const b2Vec2& q : polygon)
        if (std::isfinite(q.x) && std::isfinite(q.y) && (p.empty() || b2DistanceSquared(p.back(), q) >= kWeld * kWeld))
            p.push_back(q);
    while (p.size() > 1 && b2DistanceSquared(p.front(), p.back()) < kWeld * kWeld) p.pop_back();
    // Drop vertices on the line through their neighbours: ear clipping never
    // takes them, and they would leave a sliver behind.
    for (bool dropped = true; dropped && p.size() > 3;) {
        dropped = false;
        for (size_t i = 0, n = p.size(); i < n; ++i) {
            b2Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
            float len = (c - a).Length();
            // The dot product tells a point in passing from a spike: between (0,0) and (2,0), the
            // point (1,0) is dropped, while (5,0), where the outline doubles back, stays.
            if (len > 0 && std::fabs(Cross(b - a, c - a)) / len <= kWeld && b2Dot(b - a, c - b) >= 0) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                dropped = true;
                break;
            }
        }
    }
    ShapePiece piece;
    if (p.size() < 3) {
        if (MakePiece(p, radius, piece)) out.push_back(piece);
        return;
    }
    // The convexity and ear tests below both read a left turn as an outward corner.
    if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
    bool convex = true;
    for (size_t i = 0, n = p.size(); i < n && convex; ++i)
        if (Cross(p[(i + 1) % n] - p[i], p[(i + 2) % n] - p[(i + 1) % n]) < -1e-7f) convex = false;
    if (convex) {
        std::vector<b2Vec2> hull = ConvexHull(p);
        if (hull.size() <= b2_maxPolygonVertices) {
            if (MakePiece(hull, radius, piece)) out.push_back(piece);
            return;
        }
        // A hull of 10 corners becomes 8 triangles around hull[0]. Each carries the full radius,
        // and together they cover exactly the rounded hull.
        for (size_t i = 1; i + 1 < hull.size(); ++i)  // a fan of triangles
            if (MakePiece({hull[0], hull[i], hull[i + 1]}, radius, piece)) out.push_back(piece);
        return;
    }
    // Ear clipping.
    std::vector<b2Vec2> ring = p;
    // Bounds the search, so the loop also ends on an outline where no corner qualifies as an ear:
    // 6 points allow 44 passes.
    size_t guard = ring.size() * ring.size() + 8;
    size_t i = 0;
    while (ring.size() > 3 && guard-- > 0) {
        size_t n = ring.size();
        b2Vec2 a = ring[(i + n - 1) % n], b = ring[i % n], c = ring[(i + 1) % n];
        // An ear is a left-turning corner whose triangle holds no other vertex of the ring.
        // Cutting it off leaves the rest of the outline intact.
        bool ear = Cross(b - a, c - b) > 1e-9f;
        for (size_t j = 0; ear && j < n; ++j) {
            if (j == (i + n - 1) % n || j == i % n || j == (i + 1) % n) continue;
            if (PointInTriangle(ring[j], a, b, c)) ear = false;
        }
        if (ear) {
            // A triangle so thin that it welds to a segment yields no piece, but its corner is
            // still removed so that the clipping advances.
            if (MakePiece({a, b, c}, radius, piece) && piece.count >= 3) out.push_back(piece);
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i % n));
            // After the erase, i already names the following vertex; the modulo covers removal of
            // the last one.
            i = i % ring.size();
        } else {
            i = (i + 1) % n;
        }
    }
    if (ring.size() == 3 && MakePiece(ring, radius, piece)) out.push_back(piece);
}

// A b2Transform only turns and moves, so radius and winding carry over unchanged.
ShapePiece TransformPiece(const ShapePiece& p, const b2Transform& xf) {
    ShapePiece o = p;
    for (int i = 0; i < p.count; ++i) o.v[i] = b2Mul(xf, p.v[i]);
    return o;
}

// Inside the core, or within the radius of its boundary. For a square from 0 to 1 with radius 0.5,
// (1.3, 1.3) is 0.42 from the corner and counts; (1.4, 1.4) is 0.57 away and does not.
bool PieceContains(const ShapePiece& p, b2Vec2 q) {
    if (p.count >= 3) {
        bool inside = true;
        for (int i = 0; i < p.count && inside; ++i)
            if (b2Dot(EdgeNormal(p.v[i], p.v[(i + 1) % p.count]), q - p.v[i]) > kTouch) inside = false;
        if (inside) return true;
    }
    // Starting from vertex 0 covers the one-vertex piece, for which the loop does not run.
    float best = b2DistanceSquared(q, p.v[0]);
    for (int i = 0; p.count >= 2 && i < p.count; ++i)
        best = std::min(best, SegmentDistanceSq(q, p.v[i], p.v[(i + 1) % p.count]));
    float r = p.radius + kTouch;
    return best <= r * r;
}

// `fraction` is the share of a-b at the first contact. A start inside the piece hits at 0 with a
// normal against the ray, which is zero for a zero-length ray. On a miss the outputs are left
// alone.
bool PieceRayCast(const ShapePiece& p, b2Vec2 a, b2Vec2 b, float& fraction, b2Vec2& normal) {
    b2Vec2 d = b - a;
    if (PieceContains(p, a)) {
        fraction = 0;
        normal = -d;
        normal.Normalize();
        return true;
    }
    float dd = b2Dot(d, d);
    if (dd <= 0) return false;
    // Valid hits lie in 0..1, so 2 means none found yet.
    float best = 2.0f;
    b2Vec2 bestN(0, 0);
    if (p.count >= 2) {
        for (int i = 0; i < p.count; ++i) {
            b2Vec2 v0 = p.v[i], v1 = p.v[(i + 1) % p.count];
            b2Vec2 e = v1 - v0;
            b2Vec2 n = EdgeNormal(v0, v1);
            float denom = b2Dot(n, d);
            // Skips sides facing away from the ray and parallel ones, which would divide by zero.
            // A two-vertex core is visited in both directions, so both its flanks are tested.
            if (denom >= 0) continue;
            // The side is pushed out by the radius. For a box of half-size 1 with radius 0.5 and a
            // ray from (-4,0) to (4,0), the left side sits at x = -1.5: t = -2.5 / -8 = 0.3125.
            b2Vec2 p0 = v0 + p.radius * n;
            float t = b2Dot(n, p0 - a) / denom;
            if (t < 0 || t > 1 || t >= best) continue;
            b2Vec2 hit = a + t * d;
            float s = b2Dot(hit - p0, e) / b2Dot(e, e);
            // Beyond the ends of the straight part the corner circles take over. The slack keeps a
            // ray through a shared corner from slipping between two sides.
            if (s < -1e-6f || s > 1 + 1e-6f) continue;
            best = t;
            bestN = n;
        }
    }
    if (p.radius > 0) {
        for (int i = 0; i < p.count; ++i) {
            b2Vec2 m = a - p.v[i];
            float bq = b2Dot(m, d);
            float c = b2Dot(m, m) - p.radius * p.radius;
            float disc = bq * bq - dd * c;
            if (disc < 0) continue;
            // Only the nearer root is needed, as a start inside was handled above. Circle parts
            // buried in the piece cannot win, because the ray meets the outer surface first.
            float t = (-bq - std::sqrt(disc)) / dd;
            if (t < 0 || t > 1 || t >= best) continue;
            best = t;
            bestN = a + t * d - p.v[i];
            bestN.Normalize();
        }
    }
    if (best > 1) return false;
    fraction = best;
    normal = bestN;
    return true;
}

// Both pieces must already be in the same space, since the transforms are identity. Distance is
// measured between the bare cores and compared with the two radii: a gap of 0.7 touches with radii
// 0.5 and 0.25.
bool PiecesOverlap(const ShapePiece& a, const ShapePiece& b) {
    b2DistanceInput in;
    in.proxyA.m_vertices = a.v;
    in.proxyA.m_count = a.count;
    in.proxyA.m_radius = 0;
    in.proxyB.m_vertices = b.v;
    in.proxyB.m_count = b.count;
    in.proxyB.m_radius = 0;
    in.transformA.SetIdentity();
    in.transformB.SetIdentity();
    in.useRadii = false;
    b2SimplexCache cache;
    // b2Distance reads the cache as a starting guess; a count of 0 makes it start afresh.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return out.distance <= a.radius + b.radius + kTouch;
}

void PieceBounds(const ShapePiece& p, b2Vec2& lo, b2Vec2& hi) {
    lo = hi = p.v[0];
    for (int i = 1; i < p.count; ++i) {
        lo = b2Min(lo, p.v[i]);
        hi = b2Max(hi, p.v[i]);
    }
    b2Vec2 r(p.radius, p.radius);
    lo -= r;
    hi += r;
}

// Area, centroid and inertia for unit density, with the inertia taken about the origin of the
// piece's space, not its centroid. Circles are exact; other rounded pieces use the Outline
// polygon. A piece without area returns the default MassProps.
MassProps PieceMass(const ShapePiece& p) {
    MassProps m;
    if (p.count == 1) {
        m.area = kPi * p.radius * p.radius;
        m.centroid = p.v[0];
        m.inertia = m.area * (0.5f * p.radius * p.radius + b2Dot(p.v[0], p.v[0]));
        return m;
    }
    std::vector<b2Vec2> o = Outline(p);
    if (o.size() < 3) return m;
    // Measuring from a vertex keeps the products small when the piece lies far from the origin,
    // which saves float precision.
    b2Vec2 s = o[0];
    b2Vec2 center(0, 0);
    float area = 0, inertia = 0;
    for (size_t i = 0; i < o.size(); ++i) {
        b2Vec2 e1 = o[i] - s, e2 = o[(i + 1) % o.size()] - s;
        float D = Cross(e1, e2);
        float tri = 0.5f * D;
        area += tri;
        center += (tri / 3.0f) * (e1 + e2);
        float ix = e1.x * e1.x + e2.x * e1.x + e2.x * e2.x;
        float iy = e1.y * e1.y + e2.y * e1.y + e2.y * e2.y;
        inertia += (0.25f / 3.0f * D) * (ix + iy);
    }
    if (area <= 1e-12f) return m;
    center *= 1.0f / area;
    m.area = area;
    m.centroid = center + s;
    // About `s`, then moved to the origin through the centroid.
    m.inertia = inertia + area * (b2Dot(m.centroid, m.centroid) - b2Dot(center, center));
    return m;
}

// The entries of `shapes` point into `out` itself, so `out` must stay alive and in place while
// they are used. The count may end at 0, for a point without radius or a polygon of negligible
// area.
void MakeB2Shapes(const ShapePiece& p, B2Shapes& out) {
    out.count = 0;
    if (p.count == 1) {
        if (p.radius <= 0) return;
        out.circles[0].m_p = p.v[0];
        out.circles[0].m_radius = p.radius;
        out.shapes[out.count++] = &out.circles[0];
        return;
    }
    if (p.count == 2) {
        const float r = std::max(p.radius, b2_polygonRadius);
        b2Vec2 u = p.v[1] - p.v[0];
        float len = u.Normalize();
        for (int i = 0; i < 2; ++i) {
            out.circles[i].m_p = p.v[i];
            out.circles[i].m_radius = r;
            out.shapes[out.count++] = &out.circles[i];
            if (len < b2_linearSlop) return;  // the ends meet: one circle
        }
        // The core box stops short of the outline by the polygon skin, which
        // Box2D adds around every polygon.
        const float half = r - b2_polygonRadius;
        if (half < b2_linearSlop) return;
        b2Vec2 n(-u.y, u.x);
        b2PolygonShape& poly = out.polygon;
        // The fields are filled by hand, so they must agree with each other: vertices run
        // counter-clockwise and normal i belongs to the edge from vertex i to i + 1.
        poly.m_count = 4;
        poly.m_vertices[0] = p.v[0] - half * n;
        poly.m_vertices[1] = p.v[1] - half * n;
        poly.m_vertices[2] = p.v[1] + half * n;
        poly.m_vertices[3] = p.v[0] + half * n;
        poly.m_normals[0] = -n;
        poly.m_normals[1] = u;
        poly.m_normals[2] = n;
        poly.m_normals[3] = -u;
        poly.m_centroid = 0.5f * (p.v[0] + p.v[1]);
        poly.m_radius = b2_polygonRadius;
        out.shapes[out.count++] = &poly;
        return;
    }
    b2PolygonShape& polygon = out.polygon;
    polygon.m_count = p.count;
    b2Vec2 s = p.v[0];
    b2Vec2 center(0, 0);
    float area = 0;
    for (int i = 0; i < p.count; ++i) {
        polygon.m_vertices[i] = p.v[i];
        polygon.m_normals[i] = EdgeNormal(p.v[i], p.v[(i + 1) % p.count]);
        b2Vec2 e1 = p.v[i] - s, e2 = p.v[(i + 1) % p.count] - s;
        float tri = 0.5f * Cross(e1, e2);
        area += tri;
        center += (tri / 3.0f) * (e1 + e2);
    }
    if (area <= b2_epsilon) return;
    polygon.m_centroid = s + (1.0f / area) * center;
    // Box2D rounds a polygon by its m_radius, so the piece's radius is added to the usual skin
    // instead of moving the vertices.
    polygon.m_radius = b2_polygonRadius + p.radius;
    out.shapes[out.count++] = &polygon;
}

}  // namespace engine::physics
