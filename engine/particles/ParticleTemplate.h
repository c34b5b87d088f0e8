// Particle templates: authored particle-system settings, one JSON file per
// template, "NAME.particles.json" under content/Resources, loaded with
// Resources::Load<ParticleTemplate>("Particles/NAME") or named from a scene:
//
//   {"type": "ParticleSystem", "template": {"asset": "Particles/Sparkle"},
//    "main": {"startColor": "#0000FF"}}
//
// A ParticleSystem component takes the template's settings first, then the
// module blocks written in the component itself, key by key, on top of them.
//
// The format (every key optional; the values shown are the defaults):
//
//   {
//     "main": {
//       "duration": 5,              seconds of one cycle
//       "loop": true,               ("looping" is read too)
//       "startDelay": 0,            seconds before emission begins, at every Play
//       "startLifetime": 5,         seconds
//       "startSpeed": 5,            units per second along the shape's direction
//       "startSize": 1,             world units (the side of the particle's square)
//       "startRotation": 0,         degrees, anticlockwise
//       "startColor": "#FFFFFFFF",
//       "gravityModifier": 0,       times 9.81 units/s², downwards in world space
//       "simulationSpace": "Local", or "World": particles stay where they were born
//       "playOnAwake": true,        plays when the object becomes active
//       "maxParticles": 1000        emission stops at this many live particles
//     },
//     "emission": {
//       "enabled": true,
//       "rateOverTime": 10,         particles per second
//       "bursts": [{"time": 0, "count": 30, "cycleCount": 1, "repeatInterval": 0.01}]
//     },
//     "shape": {
//       "enabled": true,            false: every particle starts at the centre going up
//       "shapeType": "Cone",        "Cone", "Circle", "Box", "Edge" or "None"
//       "angle": 25,                cone: half-angle around the local up axis, degrees
//       "radius": 1,                cone base / circle radius; edge: half its length along x
//       "radiusThickness": 1,       share of the radius particles start in (0: the rim)
//       "arc": 360,                 circle: degrees from +x, anticlockwise
//       "scale": [1, 1, 1]          box size
//     },
//     "colorOverLifetime": {"enabled": false,
//       "color": [{"time": 0, "color": "#FFFFFFFF"}, {"time": 1, "color": "#FFFFFF00"}]},
//     "sizeOverLifetime": {"enabled": false, "size": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]},
//     "textureSheetAnimation": {"enabled": false, "mode": "Grid", "numTilesX": 1, "numTilesY": 1,
//       "cycleCount": 1, "startFrame": 0, "sprites": [{"asset": "Particles/star"}]},
//     "renderer": {"material": {"asset": "Materials/Spark"}, "texture": {"asset": "Particles/dot"},
//       "sprite": {"asset": "Particles/star"}, "sortingLayerName": "Default", "sortingOrder": 0}
//   }
//
// Values marked as numbers may be random between two: [min, max] or
// {"min": a, "max": b}. A colour is "#RRGGBB[AA]", [r, g, b, a] in 0..1 or
// {"r": .., "g": .., "b": .., "a": ..}; a random start colour is
// {"min": colour, "max": colour}. Curve and gradient keys may also be written as
// [time, value] / [time, colour] pairs. Keys that are not understood are logged
// with the template's path and skipped; a file that is not a JSON object gives
// no template (and a log line), so the system keeps its defaults.
//
// The "renderer" block is applied to the ParticleSystemRenderer that the system
// adds when its object has none; an object with its own renderer keeps that
// renderer's settings.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/particles/ParticleModules.h"

namespace engine {

class ParticleTemplate : public Object {
public:
    ParticleTemplate() { isAsset = true; }
    ParticleSystemSettings settings;

    // Reads a template from JSON text; problems are logged under `label`.
    // Null when the text is not a JSON object.
    static ParticleTemplate* FromJson(const std::string& text, const std::string& label);
    // Reads the module blocks present in `j` into `s`; unknown keys are reported
    // through ctx.Warn.
    static void ReadSettings(ParticleSystemSettings& s, const Json& j, ReadContext& ctx);
    // Reads one module block ("main", "emission", ...); false when the key is not a module.
    static bool ReadModule(ParticleSystemSettings& s, const std::string& key, const Json& j, ReadContext& ctx);
};

}  // namespace engine
