// Internal geometry of 2D colliders: every collider is a set of convex pieces,
// each a convex polygon (1 to 8 vertices, counter-clockwise) grown by a radius:
// one vertex is a circle, two a capsule, more a (rounded) polygon. Queries test
// these exact shapes; the physics fixtures are built from them.
#pragma once

#include <vector>

#include <box2d/box2d.h>

namespace engine::physics {

struct ShapePiece {
    b2Vec2 v[b2_maxPolygonVertices];
    int count = 0;
    float radius = 0;
};

struct MassProps {
    float area = 0;
    b2Vec2 centroid{0, 0};
    float inertia = 0;  // about the origin, for unit density
};

// Counter-clockwise convex hull with near-coincident points welded and
// collinear points dropped.
std::vector<b2Vec2> ConvexHull(std::vector<b2Vec2> pts);
// Splits a simple polygon (either winding) into convex pieces of at most 8
// vertices; a polygon that is convex already stays whole when it fits.
void ConvexPieces(const std::vector<b2Vec2>& polygon, float radius, std::vector<ShapePiece>& out);
// A piece from a convex point set (the hull is taken); false when it is empty.
bool MakePiece(const std::vector<b2Vec2>& pts, float radius, ShapePiece& out);

ShapePiece TransformPiece(const ShapePiece& p, const b2Transform& xf);

bool PieceContains(const ShapePiece& p, b2Vec2 point);
// Ray from `a` to `b` (fraction 0..1 along it); a start inside hits at fraction 0.
bool PieceRayCast(const ShapePiece& p, b2Vec2 a, b2Vec2 b, float& fraction, b2Vec2& normal);
// Whether two pieces given in one frame overlap or touch.
bool PiecesOverlap(const ShapePiece& a, const ShapePiece& b);
void PieceBounds(const ShapePiece& p, b2Vec2& lo, b2Vec2& hi);
MassProps PieceMass(const ShapePiece& p);

// The Box2D shapes that collide like a piece: a circle, a polygon (rounded by
// the piece's radius), or for a capsule a box between two circles, which piles
// far more steadily than one rounded sliver. Empty when the piece has no area.
struct B2Shapes {
    b2CircleShape circles[2];
    b2PolygonShape polygon;
    const b2Shape* shapes[3] = {nullptr, nullptr, nullptr};
    int count = 0;
};
void MakeB2Shapes(const ShapePiece& p, B2Shapes& out);

}  // namespace engine::physics
