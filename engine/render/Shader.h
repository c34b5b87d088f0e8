// Shaders: C++ fragment programs chosen by name. A program turns a material (and
// a draw item's overrides) into a ShaderState once per draw: the textures it
// samples, the blend factors, its parameters and the span function that shades
// and blends a horizontal run of pixels. No virtual call happens per pixel.
//
// Built-in programs (parameters they read):
//   "Sprites/Default", "UI/Default", "Unlit/Transparent"  _MainTex x vertex colour x _Color; src alpha / one minus src alpha
//   "Unlit/Texture"         _MainTex x vertex colour x _Color, opaque (one / zero)
//   "Paint"                 _MainTex x vertex colour, rgb tinted by _Color (its alpha unused), discard
//                           when alpha < _Cutoff, then alpha x _Alpha; blend _BlendSrc / _BlendDst
//   "Scribble"              _SourceTex rgb x _Color rgb; alpha = source alpha x coverage (_RenderTex alpha)
//                           x _MaskTex alpha (when set); cutoff, _Alpha and blend as "Paint"
//   "Sprites/ClipRect"      "Sprites/Default" drawn only inside _MaskClip (world xMin, yMin, xMax, yMax;
//                           corners in either order)
//   "Sprites/TextureRectMask" "Sprites/Default" inside _ClipRect2 (world corners), alpha x _MaskTex alpha
//                           where _MaskTex covers _ClipRect (corners, or x, y, width, height when
//                           _TextureRectIsSize is 1); outside _ClipRect the mask alpha is 0
//   "ScreenWave"            _MainTex with a ripple of the texture coordinates (_AngularVelocity radians
//                           per second, _Amplitude in uv, default 0.01) and a swirl about the centre of
//                           _Strength radians at the centre; x vertex colour x _Color; alpha blended
//   "Particles/Alpha Blended", "Particles/Additive"  _MainTex x vertex colour x _TintColor (default white)
//                           alpha blended, or src alpha / one
// Every program also reads _BlendSrc / _BlendDst when the material sets them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Material;
class MaterialPropertyBlock;
class Texture;

// The engine's blend-mode numbers (materials carry them as floats).
enum class BlendFactor : int {
    Zero = 0, One = 1, DstColor = 2, SrcColor = 3, OneMinusDstColor = 4, SrcAlpha = 5,
    OneMinusSrcColor = 6, DstAlpha = 7, OneMinusDstAlpha = 8, SrcAlphaSaturate = 9, OneMinusSrcAlpha = 10,
};

// A texture as a span function samples it. Null pixels sample opaque white.
struct TextureView {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    bool repeat = false;
    bool bilinear = false;
    bool opaque = false;   // every texel has alpha 255 (known for pictures, not for render targets)
    bool spareRow = false; // readable memory runs on for a row and a texel past the last row
    bool uniform = false;  // every texel is `texel` (known for pictures, not for render targets)
    uint32_t texel = 0;
    uint64_t version = 0;  // the texture's content version (Texture::contentVersion)
    bool valid() const { return pixels != nullptr; }
};

// One horizontal run of pixels of one triangle.
struct SpanInput {
    int x = 0, y = 0, count = 0;  // first pixel (from the bottom left of the target) and length
    uint32_t* dst = nullptr;      // the target pixel at (x, y)
    float u = 0, v = 0, dudx = 0, dvdx = 0;  // normalised texture coordinates at the first pixel centre; steps
    float c[4] = {255, 255, 255, 255};       // vertex colour (0..255) at the first pixel centre
    float dc[4] = {0, 0, 0, 0};              // steps per pixel (all 0 for a flat colour)
    bool flatColor = true;
    // What the standard span keeps from a shape's first span for the others,
    // which share its state, steps and flat colour. A shape's spans start unset.
    struct Kept {
        bool set = false;
        bool white = false, alphaOnly = false;
        bool wholeAVX2[2] = {false, false};  // point, bilinear: may take the clamped vector loop
        uint32_t alpha8 = 255, cut = 0;
        uint32_t fc[4] = {255, 255, 255, 255};
        int64_t du = 0, dv = 0;              // 16.16 texel steps
    };
    mutable Kept kept;
};

struct ShaderState;
using SpanFn = void (*)(const ShaderState& state, const SpanInput& span);

// Everything a span function needs, made once per draw.
struct ShaderState {
    SpanFn span = nullptr;
    TextureView tex[4];                 // tex[0]: the main texture
    BlendFactor src = BlendFactor::SrcAlpha, dst = BlendFactor::OneMinusSrcAlpha;
    float tint[4] = {1, 1, 1, 1};       // 0..1
    float cutoff = -1;                  // discard below this alpha (0..1); negative: never
    float alpha = 1;                    // overall alpha
    float p[16] = {};                   // program parameters
    // Target pixel centre (x + 0.5, y + 0.5) -> world: wx = w[0] + w[1] x + w[2] y, wy = w[3] + w[4] x + w[5] y.
    float pixelToWorld[6] = {0, 1, 0, 0, 0, 1};
    float time = 0;                     // game time in seconds
    bool readsTime = false;             // set by programs whose pixels change with `time`
};

// What a program reads when it prepares a draw.
struct ShaderInput {
    const Material* material = nullptr;
    const MaterialPropertyBlock* block = nullptr;  // per-item overrides (may be null)
    Texture* mainTexture = nullptr;                // the item's main texture, when it has its own
    float time = 0;
    // Typed reads: the block first, then the material, then the fallback.
    float Float(int id, float fallback) const;
    Color ColorOf(int id, Color fallback) const;
    Vector4 VectorOf(int id, Vector4 fallback) const;
    Texture* TextureOf(int id) const;
    bool Has(int id) const;
};

struct ShaderProgram {
    std::string name;
    std::function<void(const ShaderInput& in, ShaderState& out)> prepare;
};

// A shader asset: the name of a registered program. Shader::Find gives one per
// engine and name; unknown names log a warning once and draw as "Sprites/Default".
class Shader : public Object {
public:
    static Shader* Find(const std::string& name);
    static int PropertyToID(const std::string& name);
    static const std::string& IDToName(int id);
    // The value the built-in programs use for a float parameter that is not set.
    static float DefaultFloat(int id);
    const ShaderProgram* program() const { return program_; }
    bool isSupported() const { return program_ != nullptr; }
    int passCount() const { return 1; }

    // Programs are process-wide; modules register theirs from static initialisers
    // (ShaderRegistrar) or at start-up. Registering a name again replaces it.
    static void Register(ShaderProgram program);
    static const ShaderProgram* FindProgram(const std::string& name);

private:
    const ShaderProgram* program_ = nullptr;
};

struct ShaderRegistrar {
    explicit ShaderRegistrar(ShaderProgram p) { Shader::Register(std::move(p)); }
};

// Helpers for programs.
TextureView ViewOf(const Texture* t);
BlendFactor BlendFactorFromFloat(float code, BlendFactor fallback);
// The standard span of textured, vertex-coloured pixels: texel x vertex colour x
// state.tint (alpha also x state.alpha, then the cutoff), blended with state.src
// and state.dst. Picks a specialised loop for the common cases.
SpanFn StandardSpan(const ShaderState& state);
// Whether a standard span of `state`, with a flat vertex alpha of `vertexAlpha`
// (0..255), writes every pixel it covers with a value that does not depend on
// the pixel's old one: a copy, or an opaque picture drawn over.
bool OverwritesPixels(const ShaderState& state, float vertexAlpha);
// Whether a draw of `state` leaves every pixel as it is, whatever its texels:
// its source alpha is 0 (every vertex alpha 0 when `clearVertices`, or a tint
// alpha or overall alpha of 0) under a blend that keeps the destination where
// the source is clear. Every program's source alpha is its texel alpha x
// vertex alpha x tint[3] x alpha (x masks of its own); one whose colour alpha
// does not count sets tint[3] to 1.
bool LeavesPixels(const ShaderState& state, bool clearVertices);
// Fills tex[0], tint, blend and cutoff the standard way ("_MainTex", "_Color",
// "_BlendSrc", "_BlendDst", "_Cutoff" when present), then picks StandardSpan.
void PrepareStandard(const ShaderInput& in, ShaderState& out, BlendFactor src, BlendFactor dst);

// The widest loops the standard spans may take: the processor's best by default.
// The plain loop is the reference the vector loops (SSE2, AVX2, the copy of
// opaque rows, the screen wave's AVX-512 coordinates) match to the bit;
// lowering this is for comparing them.
enum class SpanLoops { Plain = 0, SSE2 = 1, AVX2 = 2, AVX512 = 3 };
void MaxSpanLoops(SpanLoops loops);
SpanLoops MaxSpanLoops();

// Per-pixel helpers for custom span functions (bytes R, G, B, A in memory order).
uint32_t SampleTexture(const TextureView& t, float u, float v);  // normalised coordinates
uint32_t BlendPixel(uint32_t srcPixel, uint32_t dstPixel, BlendFactor s, BlendFactor d);

// Fixed ids of the parameters the built-in programs read (PropertyToID gives
// these same numbers for these names).
namespace ShaderIDs {
inline constexpr int MainTex = 1, Color = 2, Cutoff = 3, Alpha = 4, BlendSrc = 5, BlendDst = 6, SourceTex = 7,
                     RenderTex = 8, MaskTex = 9, MaskClip = 10, ClipRect = 11, ClipRect2 = 12,
                     AngularVelocity = 13, Strength = 14, TintColor = 15, Amplitude = 16, TextureRectIsSize = 17;
}

}  // namespace engine
