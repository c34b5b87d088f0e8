// The shader registry, the standard span loops and the built-in programs.
#include <algorithm>
#include <atomic>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Debug.h"
#include "engine/core/PerEngine.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

// ---------------------------------------------------------------- ids, registry

namespace {

struct PropertyTable {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names{""};
    PropertyTable() {
        for (const char* n : {"_MainTex", "_Color", "_Cutoff", "_Alpha", "_BlendSrc", "_BlendDst", "_SourceTex",
                              "_RenderTex", "_MaskTex", "_MaskClip", "_ClipRect", "_ClipRect2", "_AngularVelocity",
                              "_Strength", "_TintColor", "_Amplitude", "_TextureRectIsSize"}) {
            ids[n] = static_cast<int>(names.size());
            names.push_back(n);
        }
    }
};

PropertyTable& Properties() {
    static PropertyTable t;
    return t;
}

std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}

std::unordered_map<std::string, std::unique_ptr<ShaderProgram>>& Programs() {
    static std::unordered_map<std::string, std::unique_ptr<ShaderProgram>> p;
    return p;
}

struct ShaderCache {
    std::unordered_map<std::string, Ref<Shader>> byName;
    std::unordered_set<std::string> warned;
};

}  // namespace

int Shader::PropertyToID(const std::string& name) {
    auto& t = Properties();
    auto it = t.ids.find(name);
    if (it != t.ids.end()) return it->second;
    int id = static_cast<int>(t.names.size());
    t.ids[name] = id;
    t.names.push_back(name);
    return id;
}

const std::string& Shader::IDToName(int id) {
    auto& t = Properties();
    return id > 0 && id < static_cast<int>(t.names.size()) ? t.names[id] : t.names[0];
}

float Shader::DefaultFloat(int id) {
    switch (id) {
        case ShaderIDs::Alpha: return 1.0f;
        case ShaderIDs::Amplitude: return 0.01f;
        default: return 0.0f;
    }
}

void Shader::Register(ShaderProgram program) {
    std::lock_guard<std::mutex> lk(RegistryMutex());
    auto& slot = Programs()[program.name];
    if (slot) *slot = std::move(program);  // keep the address: shaders point at it
    else slot = std::make_unique<ShaderProgram>(std::move(program));
}

const ShaderProgram* Shader::FindProgram(const std::string& name) {
    std::lock_guard<std::mutex> lk(RegistryMutex());
    auto it = Programs().find(name);
    return it == Programs().end() ? nullptr : it->second.get();
}

Shader* Shader::Find(const std::string& name) {
    auto& cache = PerEngine<ShaderCache>();
    auto it = cache.byName.find(name);
    if (it != cache.byName.end() && it->second) return it->second.get();
    const ShaderProgram* p = FindProgram(name);
    if (!p) {
        if (cache.warned.insert(name).second)
            Debug::LogWarning("Shader \"" + name + "\" is not known; drawing with \"Sprites/Default\"");
    }
    auto* s = new Shader();
    s->isAsset = true;
    s->dontUnload = true;
    s->name(name);
    s->program_ = p;
    cache.byName[name] = Ref<Shader>(s);
    return s;
}

// ---------------------------------------------------------------- shader input

float ShaderInput::Float(int id, float fallback) const {
    if (block)
        if (auto* v = block->Find(id); v && v->kind != MaterialPropertyBlock::Kind::Texture) return v->f[0];
    if (material)
        if (auto* v = material->properties().Find(id); v && v->kind != MaterialPropertyBlock::Kind::Texture)
            return v->f[0];
    return fallback;
}

Color ShaderInput::ColorOf(int id, Color fallback) const {
    Vector4 v = VectorOf(id, {fallback.r, fallback.g, fallback.b, fallback.a});
    return {v.x, v.y, v.z, v.w};
}

Vector4 ShaderInput::VectorOf(int id, Vector4 fallback) const {
    const MaterialPropertyBlock::Value* v = nullptr;
    if (block) v = block->Find(id);
    if (!v && material) v = material->properties().Find(id);
    if (!v || v->kind == MaterialPropertyBlock::Kind::Texture) return fallback;
    if (v->kind == MaterialPropertyBlock::Kind::Float) return {v->f[0], v->f[0], v->f[0], v->f[0]};
    return {v->f[0], v->f[1], v->f[2], v->f[3]};
}

Texture* ShaderInput::TextureOf(int id) const {
    if (id == ShaderIDs::MainTex && mainTexture) return mainTexture;
    if (block)
        if (auto* v = block->Find(id); v && v->kind == MaterialPropertyBlock::Kind::Texture) return v->texture.get();
    if (material) return material->GetTexture(id);
    return nullptr;
}

bool ShaderInput::Has(int id) const {
    return (block && block->HasProperty(id)) || (material && material->HasProperty(id));
}

TextureView ViewOf(const Texture* t) {
    TextureView v;
    if (!t || !t->data() || t->width() <= 0 || t->height() <= 0) return v;
    v.pixels = t->data();
    v.width = t->width();
    v.height = t->height();
    v.repeat = t->wrapMode() == TextureWrapMode::Repeat;
    v.bilinear = t->filterMode() != FilterMode::Point;
    v.version = t->contentVersion();
    v.opaque = t->IsOpaque();
    v.spareRow = t->HasSpareRow();
    v.uniform = t->IsUniform(v.texel);
    return v;
}

BlendFactor BlendFactorFromFloat(float code, BlendFactor fallback) {
    if (!std::isfinite(code)) return fallback;
    int c = static_cast<int>(std::lround(code));
    if (c < 0 || c > 10) return fallback;
    return static_cast<BlendFactor>(c);
}

// ---------------------------------------------------------------- pixel maths

#define ICEPOP_INLINE inline __attribute__((always_inline))

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// round(x / 255), exact for 0 <= x <= 65535; packed lanes of 16 bits work too.
ICEPOP_INLINE uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}
ICEPOP_INLINE uint32_t Div255Packed(uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}
inline uint32_t Sat(uint32_t v) { return v > 255 ? 255 : v; }
inline uint32_t Ch(uint32_t p, int k) { return (p >> (8 * k)) & 255; }
inline uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }

inline int WrapIndex(int i, int n) {
    // Samples at a picture's edges land one texel off it: no division for those.
    if (i < 0 && i >= -n) return i + n;
    if (i >= n && i - n < n) return i - n;
    i %= n;
    return i < 0 ? i + n : i;
}

// a x (64 - f) + b x f over 64, rounded, per channel, f in 0..63. Bilinear
// weights have 6 bits (1/64 texel): the vector loops multiply bytes by them.
ICEPOP_INLINE uint32_t LerpPacked(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 64 - f;
    uint32_t rb = ((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f + 0x00200020u) >> 6;
    uint32_t ga = (((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f + 0x00200020u) >> 6;
    return (rb & 0x00FF00FFu) | ((ga & 0x00FF00FFu) << 8);
}

// 16.16 texel coordinates.
template <bool Repeat>
ICEPOP_INLINE uint32_t FetchPoint(const TextureView& t, int64_t u, int64_t v) {
    int ix = static_cast<int>(u >> 16), iy = static_cast<int>(v >> 16);
    if constexpr (Repeat) {
        if (static_cast<unsigned>(ix) >= static_cast<unsigned>(t.width)) ix = WrapIndex(ix, t.width);
        if (static_cast<unsigned>(iy) >= static_cast<unsigned>(t.height)) iy = WrapIndex(iy, t.height);
    } else {
        ix = ix < 0 ? 0 : (ix >= t.width ? t.width - 1 : ix);
        iy = iy < 0 ? 0 : (iy >= t.height ? t.height - 1 : iy);
    }
    return t.pixels[size_t(iy) * t.width + ix];
}

template <bool Repeat>
ICEPOP_INLINE uint32_t FetchBilinear(const TextureView& t, int64_t u, int64_t v) {
    u -= 32768;
    v -= 32768;
    int ix = static_cast<int>(u >> 16), iy = static_cast<int>(v >> 16);
    uint32_t fx = static_cast<uint32_t>(u >> 10) & 63, fy = static_cast<uint32_t>(v >> 10) & 63;
    int x0, x1, y0, y1;
    if constexpr (Repeat) {
        x0 = static_cast<unsigned>(ix) < static_cast<unsigned>(t.width) ? ix : WrapIndex(ix, t.width);
        x1 = x0 + 1 == t.width ? 0 : x0 + 1;
        y0 = static_cast<unsigned>(iy) < static_cast<unsigned>(t.height) ? iy : WrapIndex(iy, t.height);
        y1 = y0 + 1 == t.height ? 0 : y0 + 1;
    } else {
        const int wm = t.width - 1, hm = t.height - 1;
        x0 = ix < 0 ? 0 : (ix > wm ? wm : ix);
        x1 = ix + 1 < 0 ? 0 : (ix + 1 > wm ? wm : ix + 1);
        y0 = iy < 0 ? 0 : (iy > hm ? hm : iy);
        y1 = iy + 1 < 0 ? 0 : (iy + 1 > hm ? hm : iy + 1);
    }
    const uint32_t* r0 = t.pixels + size_t(y0) * t.width;
    const uint32_t* r1 = t.pixels + size_t(y1) * t.width;
    uint32_t top = LerpPacked(r0[x0], r0[x1], fx);
    uint32_t bottom = LerpPacked(r1[x0], r1[x1], fx);
    return LerpPacked(top, bottom, fy);
}

// Samples known to need no wrapping or clamping (see InsideRange).
template <bool Bilinear>
ICEPOP_INLINE uint32_t FetchInside(const TextureView& t, int64_t u, int64_t v) {
    if constexpr (Bilinear) {
        u -= 32768;
        v -= 32768;
        const uint32_t fx = static_cast<uint32_t>(u >> 10) & 63, fy = static_cast<uint32_t>(v >> 10) & 63;
        const uint32_t* r0 = t.pixels + size_t(v >> 16) * t.width + (u >> 16);
        const uint32_t* r1 = r0 + t.width;
        return LerpPacked(LerpPacked(r0[0], r0[1], fx), LerpPacked(r1[0], r1[1], fx), fy);
    } else {
        return t.pixels[size_t(v >> 16) * t.width + (u >> 16)];
    }
}

#if defined(__SSE2__)
// The hot loop of sprites: texels known to lie inside the texture (see
// InsideRange), times a flat colour, alpha-blended, in 16-bit lanes, two
// pixels at a time. The blend needs no branches: at alpha 0 and 255 its
// rounding gives back the destination and the source exactly, so the numbers
// are those of the scalar loop.
template <bool Bilinear>
ICEPOP_INLINE __m128i SampleSSE2(const TextureView& t, int64_t u, int64_t v) {
    const __m128i zero = _mm_setzero_si128();
    if constexpr (Bilinear) {
        const __m128i r32 = _mm_set1_epi16(32);
        const int64_t uu = u - 32768, vv = v - 32768;
        const short fx = short((uu >> 10) & 63), fy = short((vv >> 10) & 63);
        const short gx = short(64 - fx), gy = short(64 - fy);
        const uint32_t* r0 = t.pixels + size_t(vv >> 16) * t.width + (uu >> 16);
        const __m128i quad = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0)),
                                                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + t.width)));
        const __m128i wx = _mm_set_epi16(fx, fx, fx, fx, gx, gx, gx, gx);
        __m128i a = _mm_mullo_epi16(_mm_unpacklo_epi8(quad, zero), wx);  // row 0: left x gx, right x fx
        __m128i b = _mm_mullo_epi16(_mm_unpackhi_epi8(quad, zero), wx);  // row 1
        a = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(a, _mm_srli_si128(a, 8)), r32), 6);
        b = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(b, _mm_srli_si128(b, 8)), r32), 6);
        const __m128i ab = _mm_mullo_epi16(_mm_unpacklo_epi64(a, b), _mm_set_epi16(fy, fy, fy, fy, gy, gy, gy, gy));
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(ab, _mm_srli_si128(ab, 8)), r32), 6);
    } else {
        const uint32_t texel = t.pixels[size_t(v >> 16) * t.width + (u >> 16)];
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(texel)), zero);
    }
}

// s: two source pixels (lanes 0-3 and 4-7); blends them into d[0..1] (or d[0] alone).
template <bool Modulated>
ICEPOP_INLINE void BlendPairSSE2(__m128i s, __m128i col, uint32_t* d, bool two) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i r128 = _mm_set1_epi16(128);
    const __m128i k257 = _mm_set1_epi16(257);
    const __m128i k255 = _mm_set1_epi16(255);
    if constexpr (Modulated) s = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(s, col), r128), k257);
    const __m128i dp = two ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d))
                           : _mm_cvtsi32_si128(static_cast<int>(d[0]));
    const __m128i dv = _mm_unpacklo_epi8(dp, zero);
    const __m128i av = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    __m128i x = _mm_add_epi16(_mm_mullo_epi16(s, av), _mm_mullo_epi16(dv, _mm_sub_epi16(k255, av)));
    x = _mm_packus_epi16(_mm_mulhi_epu16(_mm_add_epi16(x, r128), k257), zero);
    if (two) _mm_storel_epi64(reinterpret_cast<__m128i*>(d), x);
    else d[0] = static_cast<uint32_t>(_mm_cvtsi128_si32(x));
}

template <bool Bilinear, bool Modulated>
void InsideAlphaSSE2(const TextureView& t, int64_t u, int64_t v, int64_t du, int64_t dv, uint32_t* dst, int n,
                     const uint32_t color[4]) {
    const __m128i c4 = _mm_set_epi16(0, 0, 0, 0, short(color[3]), short(color[2]), short(color[1]), short(color[0]));
    const __m128i col = _mm_unpacklo_epi64(c4, c4);
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const __m128i a = SampleSSE2<Bilinear>(t, u, v);
        const __m128i b = SampleSSE2<Bilinear>(t, u + du, v + dv);
        u += 2 * du;
        v += 2 * dv;
        BlendPairSSE2<Modulated>(_mm_unpacklo_epi64(a, b), col, dst + i, true);
    }
    if (i < n) BlendPairSSE2<Modulated>(SampleSSE2<Bilinear>(t, u, v), col, dst + i, false);
}

// One source pixel s (alpha 1..254) over a row, four pixels a step: in each
// 16-bit channel (s a + 128 + d (255 - a)) / 255 by the multiply that the other
// loops use, which rounds as Div255Packed does. Returns how many pixels it
// blended (whole steps); the caller blends the rest.
inline int AlphaConstSSE2(uint32_t* dst, int n, uint32_t s) {
    const short a = short(s >> 24), ia = short(255 - a);
    auto ch = [&](int k) { return short(((s >> (8 * k)) & 255) * a + 128); };
    const __m128i sa = _mm_set_epi16(ch(3), ch(2), ch(1), ch(0), ch(3), ch(2), ch(1), ch(0));
    const __m128i iav = _mm_set1_epi16(ia), k257 = _mm_set1_epi16(257), zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        const __m128i dp = _mm_loadu_si128(d);
        const __m128i lo = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dp, zero), iav), sa), k257);
        const __m128i hi = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dp, zero), iav), sa), k257);
        _mm_storeu_si128(d, _mm_packus_epi16(lo, hi));
    }
    return i;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define ICEPOP_AVX2 1
// Everything from here to the pop is built for AVX2, lambdas included, and runs
// only where HasAVX2 says so.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
// Two pixels' texel pairs (two texels side by side in one row) in a lane.
inline __m128i PairsAt(const uint32_t* pixels, uint32_t a, uint32_t b) {
    const __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + a));
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(lo), reinterpret_cast<const double*>(pixels + b)));
}

// One row's horizontal lerp for four pixels (two a lane): texel pairs as
// loaded, weights as bytes (g, f) in every 16 bits of each pixel's 64.
inline __m256i LerpRowAVX2(__m256i pairs, __m256i w) {
    // Left and right texel of each channel side by side.
    const __m256i pairUp = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6, 3, 7,
                                            8, 12, 9, 13, 10, 14, 11, 15);
    const __m256i h = _mm256_maddubs_epi16(_mm256_shuffle_epi8(pairs, pairUp), w);
    return _mm256_srli_epi16(_mm256_add_epi16(h, _mm256_set1_epi16(32)), 6);
}

// Source over destination, 16-bit channels, four pixels: (s a + d (255 - a)) / 255, rounded.
inline __m256i BlendAVX2(__m256i s, __m256i d) {
    const __m256i alphas = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7, 6,
                                            7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i a = _mm256_shuffle_epi8(s, alphas);
    const __m256i x =
        _mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a)));
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// Texel indices iy w + ix of eight samples whose 16.16 coordinates are known
// not to be negative: ix and iy paired as 16-bit halves, one multiply-add.
inline __m256i TexelIndices(__m256i u, __m256i v, __m256i oneW) {
    return _mm256_madd_epi16(_mm256_blend_epi16(_mm256_srli_epi32(u, 16), v, 0xAA), oneW);
}

// Eight texture samples at once, at 16.16 coordinates in vectors (bilinear
// ones taken half a texel off already), texels fetched with plain loads, which
// beat gathers here. Pixels 0, 1, 4, 5 come out in one register of 16-bit
// channels and 2, 3, 6, 7 in another, the order in which bytes unpack and pack
// back; the arithmetic is that of the scalar fetches, so the numbers are too.
// Clamped: any coordinates, each clamped to the texture. For bilinear samples
// the coordinate is clamped (to the first texel's centre at 0 and the last's
// at w - 1), which gives the edge texel exactly as the scalar loop's clamped
// indices do: its neighbour is then weighted by 0, and the texture's spare row
// makes that read safe. Otherwise the samples must lie inside (InsideRange).
template <bool Bilinear, bool Clamped>
struct SamplerAVX2 {
    const uint32_t* px;
    int w;
    __m256i zero = _mm256_setzero_si256();
    __m256i k255 = _mm256_set1_epi16(255), k64 = _mm256_set1_epi16(64), r32 = _mm256_set1_epi16(32);
    __m256i oneW, uMax, vMax;

    explicit SamplerAVX2(const TextureView& t)
        : px(t.pixels), w(t.width), oneW(_mm256_set1_epi32(1 | (t.width << 16))),
          // Clamped coordinates' ranges: bilinear, the first to the last texel centre
          // (with the half texel taken off); point, the texture's own.
          uMax(_mm256_set1_epi32(Bilinear ? (t.width - 1) << 16 : (t.width << 16) - 1)),
          vMax(_mm256_set1_epi32(Bilinear ? (t.height - 1) << 16 : (t.height << 16) - 1)) {}

    ICEPOP_INLINE void Sample(__m256i Uq, __m256i Vq, __m256i& sLo, __m256i& sHi) const {
        if constexpr (Bilinear) {
            __m256i uu = Uq, vv = Vq;
            if constexpr (Clamped) {
                uu = _mm256_min_epi32(_mm256_max_epi32(uu, zero), uMax);
                vv = _mm256_min_epi32(_mm256_max_epi32(vv, zero), vMax);
            }
            // The six fraction bits under each coordinate's whole part, fx in the
            // low 16 bits of each pixel's 32 and fy in the high, become bytes
            // g, f (g = 64 - f: f 255 + 64), then spread over each pixel's 64
            // bits by one shuffle per half.
            const __m256i f = _mm256_srli_epi16(_mm256_blend_epi16(uu, _mm256_slli_epi32(vv, 16), 0xAA), 10);
            const __m256i gf = _mm256_add_epi16(_mm256_mullo_epi16(f, k255), k64);
            const __m256i xLo = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0, 1, 0, 1, 0, 1, 4,
                                                 5, 4, 5, 4, 5, 4, 5);
            const __m256i xHi = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13, 8, 9, 8, 9, 8,
                                                 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
            const __m256i yLo = _mm256_setr_epi8(2, 3, 2, 3, 2, 3, 2, 3, 6, 7, 6, 7, 6, 7, 6, 7, 2, 3, 2, 3, 2, 3, 2, 3, 6,
                                                 7, 6, 7, 6, 7, 6, 7);
            const __m256i yHi = _mm256_setr_epi8(10, 11, 10, 11, 10, 11, 10, 11, 14, 15, 14, 15, 14, 15, 14, 15, 10, 11,
                                                 10, 11, 10, 11, 10, 11, 14, 15, 14, 15, 14, 15, 14, 15);
            const __m256i wxLo = _mm256_shuffle_epi8(gf, xLo), wxHi = _mm256_shuffle_epi8(gf, xHi);
            const __m256i wyLo = _mm256_shuffle_epi8(gf, yLo), wyHi = _mm256_shuffle_epi8(gf, yHi);
            alignas(32) uint32_t at[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(at), TexelIndices(uu, vv, oneW));
            const uint32_t* below = px + w;
            const __m256i t0145 = _mm256_set_m128i(PairsAt(px, at[4], at[5]), PairsAt(px, at[0], at[1]));
            const __m256i t2367 = _mm256_set_m128i(PairsAt(px, at[6], at[7]), PairsAt(px, at[2], at[3]));
            const __m256i b0145 = _mm256_set_m128i(PairsAt(below, at[4], at[5]), PairsAt(below, at[0], at[1]));
            const __m256i b2367 = _mm256_set_m128i(PairsAt(below, at[6], at[7]), PairsAt(below, at[2], at[3]));
            // Rows' results are bytes in 16 bits: top | bottom << 8 pairs them for the vertical lerp.
            const __m256i vLo = _mm256_or_si256(LerpRowAVX2(t0145, wxLo), _mm256_slli_epi16(LerpRowAVX2(b0145, wxLo), 8));
            const __m256i vHi = _mm256_or_si256(LerpRowAVX2(t2367, wxHi), _mm256_slli_epi16(LerpRowAVX2(b2367, wxHi), 8));
            sLo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(vLo, wyLo), r32), 6);
            sHi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(vHi, wyHi), r32), 6);
        } else {
            if constexpr (Clamped) {
                Uq = _mm256_min_epi32(_mm256_max_epi32(Uq, zero), uMax);
                Vq = _mm256_min_epi32(_mm256_max_epi32(Vq, zero), vMax);
            }
            alignas(32) uint32_t at[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(at), TexelIndices(Uq, Vq, oneW));
            const __m256i texels = _mm256_setr_epi32(
                static_cast<int>(px[at[0]]), static_cast<int>(px[at[1]]), static_cast<int>(px[at[2]]),
                static_cast<int>(px[at[3]]), static_cast<int>(px[at[4]]), static_cast<int>(px[at[5]]),
                static_cast<int>(px[at[6]]), static_cast<int>(px[at[7]]));
            sLo = _mm256_unpacklo_epi8(texels, zero);
            sHi = _mm256_unpackhi_epi8(texels, zero);
        }
    }
};

// The hot loop on processors with AVX2, eight pixels a step: coordinates (and
// bilinear weights) in vectors, sampled as SamplerAVX2 does.
template <bool Bilinear, bool Clamped, bool Modulated>
void AlphaSpanAVX2(const TextureView& t, int64_t u, int64_t v, int64_t du, int64_t dv, uint32_t* dst, int n,
                   const uint32_t color[4]) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i r128 = _mm256_set1_epi16(128), k257 = _mm256_set1_epi16(257);
    const short c0 = short(color[0]), c1 = short(color[1]), c2 = short(color[2]), c3 = short(color[3]);
    const __m256i col = _mm256_setr_epi16(c0, c1, c2, c3, c0, c1, c2, c3, c0, c1, c2, c3, c0, c1, c2, c3);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const SamplerAVX2<Bilinear, Clamped> sampler(t);
    // Bilinear samples work from the texel corner: half a texel off, once.
    if constexpr (Bilinear) {
        u -= 32768;
        v -= 32768;
    }
    __m256i U = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u)),
                                 _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(du))));
    __m256i V = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(v)),
                                 _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(dv))));
    const __m256i stepU = _mm256_set1_epi32(static_cast<int>(8 * du)), stepV = _mm256_set1_epi32(static_cast<int>(8 * dv));

    // Eight source pixels at U, V, colour applied: pixels 0, 1 | 4, 5 in lo, 2, 3 | 6, 7 in hi.
    auto sample = [&](__m256i Uq, __m256i Vq, __m256i& sLo, __m256i& sHi) __attribute__((always_inline)) {
        sampler.Sample(Uq, Vq, sLo, sHi);
        if constexpr (Modulated) {
            sLo = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(sLo, col), r128), k257);
            sHi = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(sHi, col), r128), k257);
        }
    };
    // Every step blends, clear pixels too (the blend gives the destination
    // back): a test to skip clear steps mispredicts at a picture's outline and
    // costs more than it saves.
    auto blend = [&](__m256i sLo, __m256i sHi, __m256i dp) __attribute__((always_inline)) {
        return _mm256_packus_epi16(BlendAVX2(sLo, _mm256_unpacklo_epi8(dp, zero)),
                                   BlendAVX2(sHi, _mm256_unpackhi_epi8(dp, zero)));
    };
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i sLo, sHi;
        sample(U, V, sLo, sHi);
        __m256i* d = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(d, blend(sLo, sHi, _mm256_loadu_si256(d)));
        U = _mm256_add_epi32(U, stepU);
        V = _mm256_add_epi32(V, stepV);
    }
    if (i < n) {
        // The last pixels: the other lanes are neither read nor written, and
        // sample where the first does (inside the texture) or, clamped, anywhere.
        const __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lanes);
        if constexpr (!Clamped) {
            U = _mm256_blendv_epi8(_mm256_broadcastd_epi32(_mm256_castsi256_si128(U)), U, keep);
            V = _mm256_blendv_epi8(_mm256_broadcastd_epi32(_mm256_castsi256_si128(V)), V, keep);
        }
        __m256i sLo, sHi;
        sample(U, V, sLo, sHi);
        int* d = reinterpret_cast<int*>(dst + i);
        _mm256_maskstore_epi32(d, keep, blend(sLo, sHi, _mm256_maskload_epi32(d, keep)));
    }
}

// AlphaConstSSE2 eight pixels a step.
int AlphaConstAVX2(uint32_t* dst, int n, uint32_t s) {
    const short a = short(s >> 24), ia = short(255 - a);
    auto ch = [&](int k) { return short(((s >> (8 * k)) & 255) * a + 128); };
    const short c0 = ch(0), c1 = ch(1), c2 = ch(2), c3 = ch(3);
    const __m256i sa = _mm256_setr_epi16(c0, c1, c2, c3, c0, c1, c2, c3, c0, c1, c2, c3, c0, c1, c2, c3);
    const __m256i iav = _mm256_set1_epi16(ia), k257 = _mm256_set1_epi16(257), zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* d = reinterpret_cast<__m256i*>(dst + i);
        const __m256i dp = _mm256_loadu_si256(d);
        const __m256i lo =
            _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dp, zero), iav), sa), k257);
        const __m256i hi =
            _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dp, zero), iav), sa), k257);
        _mm256_storeu_si256(d, _mm256_packus_epi16(lo, hi));
    }
    return i;
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

template <bool Bilinear, bool Clamped>
ICEPOP_INLINE void AlphaSpanAVX2(const TextureView& t, int64_t u, int64_t v, int64_t du, int64_t dv, uint32_t* dst,
                                 int n, const uint32_t color[4], bool modulated) {
    if (modulated) AlphaSpanAVX2<Bilinear, Clamped, true>(t, u, v, du, dv, dst, n, color);
    else AlphaSpanAVX2<Bilinear, Clamped, false>(t, u, v, du, dv, dst, n, color);
}

bool HasAVX2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

std::atomic<int> g_spanLoops{static_cast<int>(SpanLoops::AVX512)};

inline int SpanLoopLevel() { return g_spanLoops.load(std::memory_order_relaxed); }

inline int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    // Texture coordinates nearly always fit 32 bits, where division is far quicker.
    if (a == int32_t(a) && b == int32_t(b)) {
        const int32_t x = int32_t(a), y = int32_t(b), q = x / y;
        return (x % y != 0 && x < 0) ? q - 1 : q;
    }
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The steps i in [0, n) with lo <= a + i d < hi, as [first, last).
inline void StepRange(int64_t a, int64_t d, int64_t lo, int64_t hi, int n, int64_t& first, int64_t& last) {
    if (hi <= lo) {
        first = last = 0;
    } else if (d == 0) {
        first = 0;
        last = (a >= lo && a < hi) ? n : 0;
    } else if (d > 0) {
        first = -FloorDiv(a - lo, d);
        last = -FloorDiv(a - hi, d);
    } else {
        first = FloorDiv(a - hi, -d) + 1;
        last = FloorDiv(a - lo, -d) + 1;
    }
    first = std::clamp<int64_t>(first, 0, n);
    last = std::clamp<int64_t>(last, 0, n);
}

// The pixels [first, last) of a span whose samples all fall inside the texture,
// where FetchInside may be used: a span crosses the edges only at its ends.
template <bool Bilinear>
inline void InsideRange(const TextureView& t, int64_t u, int64_t v, int64_t du, int64_t dv, int n, int& first,
                        int& last) {
    int64_t fu, lu, fv, lv;
    if constexpr (Bilinear) {
        StepRange(u, du, 32768, (int64_t(t.width - 1) << 16) + 32768, n, fu, lu);
        StepRange(v, dv, 32768, (int64_t(t.height - 1) << 16) + 32768, n, fv, lv);
    } else {
        StepRange(u, du, 0, int64_t(t.width) << 16, n, fu, lu);
        StepRange(v, dv, 0, int64_t(t.height) << 16, n, fv, lv);
    }
    first = static_cast<int>(std::max(fu, fv));
    last = static_cast<int>(std::min(lu, lv));
    if (first >= last) first = last = 0;
}

// A repeating texture's span in stretches: `seam(i0, i1)` for pixels whose
// samples may wrap, `inside(i0, i1, su, sv)` for pixels whose samples, their
// coordinates less (su, sv) (whole periods), lie inside the texture. Each
// axis is moved by whole periods so that its next inside stretch lies ahead:
// upwards-moving coordinates into [hi - period, hi), downwards-moving ones
// into [lo, lo + period), where [lo, hi) is the inside of one period.
template <bool Bilinear, typename Seam, typename Inside>
inline void RepeatSpan(const TextureView& t, int64_t u, int64_t v, int64_t du, int64_t dv, int n, bool stretches,
                       Seam&& seam, Inside&& inside) {
    const int64_t pu = int64_t(t.width) << 16, pv = int64_t(t.height) << 16;
    const int64_t lo = Bilinear ? 32768 : 0;
    const int64_t hiU = Bilinear ? pu - 32768 : pu, hiV = Bilinear ? pv - 32768 : pv;
    // Short periods (a few pixels each) leave stretches too short to pay for
    // their set-up; a texture one texel across has no inside at all.
    constexpr int64_t kMinPixels = 8;
    auto shortPeriod = [&](int64_t p, int64_t d) { return std::abs(d) > p / kMinPixels; };
    if (!stretches || hiU <= lo || hiV <= lo || shortPeriod(pu, du) || shortPeriod(pv, dv)) {
        seam(0, n);
        return;
    }
    // a moved by whole periods p into [top - p, top).
    auto wrapBelow = [](int64_t a, int64_t p, int64_t top) {
        const int64_t base = top - p, r = a - base;
        return base + (r - FloorDiv(r, p) * p);
    };
    int i = 0;
    while (i < n) {
        const int m = n - i;
        const int64_t a = u + du * i, b = v + dv * i;
        const int64_t au = du >= 0 ? wrapBelow(a, pu, hiU) : wrapBelow(a, pu, lo + pu);
        const int64_t av = dv >= 0 ? wrapBelow(b, pv, hiV) : wrapBelow(b, pv, lo + pv);
        int64_t fu, lu, fv, lv;
        StepRange(au, du, lo, hiU, m, fu, lu);
        StepRange(av, dv, lo, hiV, m, fv, lv);
        const int64_t first = std::max(fu, fv), last = std::min(lu, lv);
        if (first < last) {
            if (first > 0) seam(i, i + int(first));
            inside(i + int(first), i + int(last), a - au, b - av);
            i += int(last);
        } else {
            // No pixel ahead inside on both axes before one of them changes:
            // up to the first such change, by the wrapping fetch.
            auto event = [&](int64_t f, int64_t l) { return f > 0 ? f : (l > 0 ? l : int64_t(m)); };
            const int64_t step = std::max<int64_t>(1, std::min(event(fu, lu), event(fv, lv)));
            seam(i, i + int(step));
            i += int(step);
        }
    }
}

inline uint32_t Factor(BlendFactor f, int k, uint32_t s, uint32_t d) {
    const uint32_t sa = Ch(s, 3), da = Ch(d, 3);
    switch (f) {
        case BlendFactor::Zero: return 0;
        case BlendFactor::One: return 255;
        case BlendFactor::DstColor: return Ch(d, k);
        case BlendFactor::SrcColor: return Ch(s, k);
        case BlendFactor::OneMinusDstColor: return 255 - Ch(d, k);
        case BlendFactor::SrcAlpha: return sa;
        case BlendFactor::OneMinusSrcColor: return 255 - Ch(s, k);
        case BlendFactor::DstAlpha: return da;
        case BlendFactor::OneMinusDstAlpha: return 255 - da;
        case BlendFactor::SrcAlphaSaturate: return k == 3 ? 255 : std::min(sa, 255 - da);
        case BlendFactor::OneMinusSrcAlpha: return 255 - sa;
    }
    return 0;
}

inline uint32_t BlendGeneric(uint32_t s, uint32_t d, BlendFactor fs, BlendFactor fd) {
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        uint32_t x = Ch(s, k) * Factor(fs, k, s, d) + Ch(d, k) * Factor(fd, k, s, d);
        out |= Sat((x + 127) / 255) << (8 * k);
    }
    return out;
}

enum BlendKind { kGeneric, kAlpha, kOpaque, kPremul, kAdd, kErase };

BlendKind KindOf(BlendFactor s, BlendFactor d) {
    using B = BlendFactor;
    if (s == B::SrcAlpha && d == B::OneMinusSrcAlpha) return kAlpha;
    if (s == B::One && d == B::Zero) return kOpaque;
    if (s == B::One && d == B::OneMinusSrcAlpha) return kPremul;
    if (s == B::SrcAlpha && d == B::One) return kAdd;
    if (s == B::Zero && d == B::OneMinusSrcAlpha) return kErase;
    return kGeneric;
}

template <int K>
ICEPOP_INLINE void BlendInto(uint32_t* dst, uint32_t s, const ShaderState& st) {
    if constexpr (K == kOpaque) {
        *dst = s;
    } else if constexpr (K == kAlpha) {
        const uint32_t a = s >> 24;
        if (a == 255) { *dst = s; return; }
        if (a == 0) return;
        const uint32_t d = *dst, ia = 255 - a;
        uint32_t rb = Div255Packed((s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * ia);
        uint32_t ga = Div255Packed(((s >> 8) & 0x00FF00FFu) * a + ((d >> 8) & 0x00FF00FFu) * ia);
        *dst = rb | (ga << 8);
    } else if constexpr (K == kErase) {
        const uint32_t a = s >> 24;
        if (a == 0) return;
        const uint32_t d = *dst, ia = 255 - a;
        *dst = Div255Packed((d & 0x00FF00FFu) * ia) | (Div255Packed(((d >> 8) & 0x00FF00FFu) * ia) << 8);
    } else if constexpr (K == kPremul) {
        const uint32_t a = s >> 24, d = *dst, ia = 255 - a;
        if (a == 255) { *dst = s; return; }
        *dst = Pack(Sat(Ch(s, 0) + Div255(Ch(d, 0) * ia)), Sat(Ch(s, 1) + Div255(Ch(d, 1) * ia)),
                    Sat(Ch(s, 2) + Div255(Ch(d, 2) * ia)), Sat(Ch(s, 3) + Div255(Ch(d, 3) * ia)));
    } else if constexpr (K == kAdd) {
        const uint32_t a = s >> 24, d = *dst;
        if (a == 0) return;
        *dst = Pack(Sat(Ch(d, 0) + Div255(Ch(s, 0) * a)), Sat(Ch(d, 1) + Div255(Ch(s, 1) * a)),
                    Sat(Ch(d, 2) + Div255(Ch(s, 2) * a)), Sat(Ch(d, 3) + Div255(Ch(s, 3) * a)));
    } else {
        *dst = BlendGeneric(s, *dst, st.src, st.dst);
    }
}

// One pixel under a blend chosen at run time.
ICEPOP_INLINE void BlendByKind(BlendKind kind, uint32_t* d, uint32_t s, const ShaderState& st) {
    switch (kind) {
        case kAlpha: BlendInto<kAlpha>(d, s, st); break;
        case kOpaque: BlendInto<kOpaque>(d, s, st); break;
        case kPremul: BlendInto<kPremul>(d, s, st); break;
        case kAdd: BlendInto<kAdd>(d, s, st); break;
        case kErase: BlendInto<kErase>(d, s, st); break;
        default: BlendInto<kGeneric>(d, s, st); break;
    }
}

// One source pixel s blended over a whole span, as BlendInto<K> blends each
// pixel: alpha blends by the vector loops of the level in force, an opaque
// source (or an opaque blend) by a fill, a clear one not at all.
template <int K>
void BlendConstant(uint32_t* dst, int n, uint32_t s, const ShaderState& st) {
    if constexpr (K == kAlpha || K == kOpaque) {
        const uint32_t a = s >> 24;
        if (K == kOpaque || a == 255) {
            std::fill(dst, dst + n, s);
            return;
        }
        if (a == 0) return;
        int i = 0;
#if defined(ICEPOP_AVX2)
        if (SpanLoopLevel() >= int(SpanLoops::AVX2) && HasAVX2()) i = AlphaConstAVX2(dst, n, s);
#endif
#if defined(__SSE2__)
        if (SpanLoopLevel() >= int(SpanLoops::SSE2)) i += AlphaConstSSE2(dst + i, n - i, s);
#endif
        const uint32_t ia = 255 - a, srb = (s & 0x00FF00FFu) * a, sga = ((s >> 8) & 0x00FF00FFu) * a;
        for (; i < n; ++i) {
            const uint32_t d = dst[i];
            dst[i] = Div255Packed(srb + (d & 0x00FF00FFu) * ia) |
                     (Div255Packed(sga + ((d >> 8) & 0x00FF00FFu) * ia) << 8);
        }
    } else {
        for (int i = 0; i < n; ++i) BlendInto<K>(dst + i, s, st);
    }
}

ICEPOP_INLINE uint32_t Modulate(uint32_t t, const uint32_t c[4]) {
    return Pack(Div255(Ch(t, 0) * c[0]), Div255(Ch(t, 1) * c[1]), Div255(Ch(t, 2) * c[2]), Div255(Ch(t, 3) * c[3]));
}

// Rounds half away from zero; NaN gives 0 and huge values saturate, so bad
// coordinates can never make an undefined conversion.
inline int64_t Round64(double x) {
    constexpr double kMax = 4.0e18;
    if (!(x > -kMax && x < kMax)) return x > 0 ? int64_t(kMax) : (x < 0 ? -int64_t(kMax) : 0);
    return static_cast<int64_t>(x < 0 ? x - 0.5 : x + 0.5);
}

// 16.16 texel coordinates of a normalised one.
inline int64_t Fixed(float x, int size) { return static_cast<int64_t>(Round64(double(x) * size * 65536.0)); }

// A flat colour channel (vertex colour x tint, 0..255) as the standard span rounds it.
inline uint32_t FlatByte(float f) { return static_cast<uint32_t>(std::clamp(f, 0.0f, 255.0f) + 0.5f); }

inline uint32_t CutThreshold(float cutoff) {
    if (!(cutoff > 0)) return 0;
    if (cutoff >= 1) return 255;
    return static_cast<uint32_t>(std::ceil(cutoff * 255.0f - 1e-4f));
}

// The standard loop: texel x colour, optional cutoff then overall alpha, blend.
// What every span of a shape shares, worked out at its first.
template <bool Repeat, int K, bool Cut>
void Keep(const ShaderState& st, const SpanInput& in, SpanInput::Kept& k) {
    const TextureView& t = st.tex[0];
    k.set = true;
    k.alpha8 = static_cast<uint32_t>(std::clamp(st.alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
    k.cut = Cut ? CutThreshold(st.cutoff) : 0;
    // Flat colour with the tint (and the overall alpha, unless the cutoff needs it apart).
    if (in.flatColor) {
        for (int i = 0; i < 4; ++i) k.fc[i] = FlatByte(in.c[i] * st.tint[i] * ((i == 3 && !Cut) ? st.alpha : 1.0f));
        k.white = k.fc[0] == 255 && k.fc[1] == 255 && k.fc[2] == 255 && k.fc[3] == 255;
        k.alphaOnly = !k.white && k.fc[0] == 255 && k.fc[1] == 255 && k.fc[2] == 255;
    }
    if (!t.valid()) return;
    k.du = Fixed(in.dudx, t.width);
    k.dv = Fixed(in.dvdx, t.height);
#if defined(ICEPOP_AVX2)
    // Clamped sprites, the common case, take whole spans through the vector
    // loop, edges included (an opaque upright picture at its own size, drawn
    // point-sampled, is copied instead).
    if (!Repeat && K == kAlpha && !Cut && in.flatColor && SpanLoopLevel() >= int(SpanLoops::AVX2) && HasAVX2() &&
        std::abs(k.du) < (int64_t(1) << 24) && std::abs(k.dv) < (int64_t(1) << 24)) {
        k.wholeAVX2[0] = !(k.white && k.du == 65536 && k.dv == 0 && t.opaque);
        k.wholeAVX2[1] = t.spareRow;
    }
#endif
}

template <bool Bilinear, bool Repeat, int K, bool Cut>
void StdSpan(const ShaderState& st, const SpanInput& in) {
    const TextureView& t = st.tex[0];
    uint32_t* dst = in.dst;
    const int n = in.count;
    SpanInput::Kept& kept = in.kept;
    if (!kept.set) Keep<Repeat, K, Cut>(st, in, kept);
    const uint32_t alpha8 = kept.alpha8, cut = kept.cut;
    const uint32_t* fc = kept.fc;
    const bool white = kept.white;

    auto finish = [&](uint32_t* p, uint32_t s) {
        if constexpr (Cut) {
            if ((s >> 24) < cut) return;
            if (alpha8 != 255) s = (s & 0x00FFFFFFu) | (Div255((s >> 24) * alpha8) << 24);
        }
        BlendInto<K>(p, s, st);
    };

    // One source pixel throughout: a flat colour untextured, or times a picture of
    // one colour (placeholder art), whose every sample, bilinear or point,
    // clamped or repeating, is that texel exactly (bilinear weights sum to 64).
    // It is worked out once as the loops work out each pixel's, and blended over
    // the span. The plain loop level keeps the per-pixel loops, the reference
    // for the others.
    if (in.flatColor && (!t.valid() || t.uniform) && SpanLoopLevel() >= int(SpanLoops::SSE2)) {
        uint32_t s = t.valid() ? Modulate(t.texel, fc) : Pack(fc[0], fc[1], fc[2], fc[3]);
        if constexpr (Cut) {
            if ((s >> 24) < cut) return;
            if (alpha8 != 255) s = (s & 0x00FFFFFFu) | (Div255((s >> 24) * alpha8) << 24);
        }
        BlendConstant<K>(dst, n, s, st);
        return;
    }
    if (!t.valid()) {
        // Untextured: the colour alone.
        if (in.flatColor) {
            const uint32_t s = Pack(fc[0], fc[1], fc[2], fc[3]);
            for (int i = 0; i < n; ++i) finish(dst + i, s);
        } else {
            float c[4] = {in.c[0], in.c[1], in.c[2], in.c[3]};
            for (int i = 0; i < n; ++i) {
                uint32_t s = Pack(Sat(uint32_t(std::max(0.0f, c[0] * st.tint[0]) + 0.5f)),
                                  Sat(uint32_t(std::max(0.0f, c[1] * st.tint[1]) + 0.5f)),
                                  Sat(uint32_t(std::max(0.0f, c[2] * st.tint[2]) + 0.5f)),
                                  Sat(uint32_t(std::max(0.0f, c[3] * st.tint[3] * (Cut ? 1.0f : st.alpha)) + 0.5f)));
                finish(dst + i, s);
                for (int k = 0; k < 4; ++k) c[k] += in.dc[k];
            }
        }
        return;
    }

    struct {
        int64_t u, v, du, dv;
    } cu{Fixed(in.u, t.width), Fixed(in.v, t.height), kept.du, kept.dv};
    if constexpr (Bilinear) {
        // One texel per pixel at the texel centres (an upright picture drawn at its
        // own size): bilinear equals point. Within 1/256 texel of the centres
        // counts, as rounding in the span set-up leaves such offsets.
        auto centred = [](int64_t x) { return std::abs((x & 0xFFFF) - 0x8000) < 256; };
        if (cu.du == 65536 && cu.dv == 0 && centred(cu.u) && centred(cu.v)) {
            StdSpan<false, Repeat, K, Cut>(st, in);
            return;
        }
    }
    auto careful = [&](int64_t u, int64_t v) {
        if constexpr (Bilinear) return FetchBilinear<Repeat>(t, u, v);
        else return FetchPoint<Repeat>(t, u, v);
    };
    auto fast = [&](int64_t u, int64_t v) { return FetchInside<Bilinear>(t, u, v); };
#if defined(ICEPOP_AVX2)
    if constexpr (!Repeat && K == kAlpha && !Cut) {
        // While the span's coordinates stay well inside 32 bits.
        constexpr int64_t kFar = int64_t(1) << 29;
        auto near = [&](int64_t a, int64_t d) { return std::abs(a) < kFar && std::abs(a + d * n) < kFar; };
        if (kept.wholeAVX2[Bilinear] && near(cu.u, cu.du) && near(cu.v, cu.dv)) {
            AlphaSpanAVX2<Bilinear, true>(t, cu.u, cu.v, cu.du, cu.dv, dst, n, fc, !white);
            return;
        }
    }
#endif
    // Gradient colour in 8.16 fixed point, carried from segment to segment.
    int64_t c[4] = {0, 0, 0, 0}, dc[4] = {0, 0, 0, 0};
    if (!in.flatColor)
        for (int k = 0; k < 4; ++k) {
            float m = st.tint[k] * ((k == 3 && !Cut) ? st.alpha : 1.0f);
            c[k] = static_cast<int64_t>(Round64(double(in.c[k]) * m * 65536.0));
            dc[k] = static_cast<int64_t>(Round64(double(in.dc[k]) * m * 65536.0));
        }
    const bool alphaOnly = kept.alphaOnly;
    // Pixels [i0, i1), their coordinates less (su, sv): whole periods of a
    // repeating texture, which sample the same texels.
    auto run = [&](int i0, int i1, auto fetch, int64_t su = 0, int64_t sv = 0) {
        int64_t u = cu.u + cu.du * i0 - su, v = cu.v + cu.dv * i0 - sv;
        if (in.flatColor && white) {
            for (int i = i0; i < i1; ++i, u += cu.du, v += cu.dv) finish(dst + i, fetch(u, v));
        } else if (alphaOnly) {
            // The common tint: white with an alpha.
            const uint32_t a = fc[3];
            for (int i = i0; i < i1; ++i, u += cu.du, v += cu.dv) {
                const uint32_t s = fetch(u, v);
                finish(dst + i, (s & 0x00FFFFFFu) | (Div255((s >> 24) * a) << 24));
            }
        } else if (in.flatColor) {
            for (int i = i0; i < i1; ++i, u += cu.du, v += cu.dv) finish(dst + i, Modulate(fetch(u, v), fc));
        } else {
            for (int i = i0; i < i1; ++i, u += cu.du, v += cu.dv) {
                uint32_t cc[4];
                for (int k = 0; k < 4; ++k) {
                    int64_t x = (c[k] + 32768) >> 16;
                    cc[k] = static_cast<uint32_t>(x < 0 ? 0 : (x > 255 ? 255 : x));
                    c[k] += dc[k];
                }
                finish(dst + i, Modulate(fetch(u, v), cc));
            }
        }
    };
    // Pixels [i0, i1) whose samples, coordinates less (su, sv), all lie inside
    // the texture: the quickest loop that fits.
    auto inside = [&](int i0, int i1, int64_t su, int64_t sv) {
        if constexpr (!Bilinear && !Cut && (K == kAlpha || K == kOpaque)) {
            // An opaque picture upright at its own size, untinted (a background): the
            // pixels are the texels of one row, in order.
            if (white && cu.du == 65536 && cu.dv == 0 && (K == kOpaque || t.opaque) &&
                SpanLoopLevel() >= int(SpanLoops::SSE2)) {
                const int64_t u0 = cu.u + cu.du * i0 - su, v0 = cu.v - sv;
                std::memcpy(dst + i0, t.pixels + size_t(v0 >> 16) * t.width + size_t(u0 >> 16),
                            size_t(i1 - i0) * sizeof(uint32_t));
                return;
            }
        }
#if defined(__SSE2__)
        if constexpr (K == kAlpha && !Cut) {
            if (in.flatColor && SpanLoopLevel() >= int(SpanLoops::SSE2)) {
                uint32_t* d0 = dst + i0;
                const int64_t u0 = cu.u + cu.du * i0 - su, v0 = cu.v + cu.dv * i0 - sv;
#if defined(ICEPOP_AVX2)
                // Inside the texture all coordinates fit 32 bits; steps are kept
                // small enough that eight of them do too.
                if (SpanLoopLevel() >= int(SpanLoops::AVX2) && HasAVX2() && std::abs(cu.du) < (int64_t(1) << 28) &&
                    std::abs(cu.dv) < (int64_t(1) << 28)) {
                    AlphaSpanAVX2<Bilinear, false>(t, u0, v0, cu.du, cu.dv, d0, i1 - i0, fc, !white);
                    return;
                }
#endif
                if (white) InsideAlphaSSE2<Bilinear, false>(t, u0, v0, cu.du, cu.dv, d0, i1 - i0, fc);
                else InsideAlphaSSE2<Bilinear, true>(t, u0, v0, cu.du, cu.dv, d0, i1 - i0, fc);
                return;
            }
        }
#endif
        run(i0, i1, fast, su, sv);
    };
    if constexpr (Repeat) {
        if (t.uniform && (!Bilinear || (t.width > 1 && t.height > 1)) && SpanLoopLevel() >= int(SpanLoops::SSE2)) {
            // A picture of one colour (placeholder art) under vertex colours
            // samples that colour everywhere, across its seams too: one spot
            // inside it throughout.
            cu.u = Bilinear ? 65536 : 0;
            cu.v = Bilinear ? 65536 : 0;
            cu.du = cu.dv = 0;
            inside(0, n, 0, 0);
            return;
        }
        // A repeating texture has the period of its size: each stretch of the
        // span is moved back by whole periods to where its samples lie inside,
        // drawn by the inside loops, and the few pixels whose samples straddle
        // a seam are fetched with wrapping. The plain loop level keeps the
        // wrapping fetch throughout, the reference for the others.
        RepeatSpan<Bilinear>(t, cu.u, cu.v, cu.du, cu.dv, n, SpanLoopLevel() >= int(SpanLoops::SSE2),
                             [&](int i0, int i1) { run(i0, i1, careful); },
                             [&](int i0, int i1, int64_t su, int64_t sv) { inside(i0, i1, su, sv); });
        return;
    }
    int inFirst, inLast;
    InsideRange<Bilinear>(t, cu.u, cu.v, cu.du, cu.dv, n, inFirst, inLast);
    run(0, inFirst, careful);
    if (inLast > inFirst) inside(inFirst, inLast, 0, 0);
    run(inLast, n, careful);
}

template <bool B, bool R, int K>
SpanFn PickCut(bool cut) {
    return cut ? &StdSpan<B, R, K, true> : &StdSpan<B, R, K, false>;
}
template <bool B, bool R>
SpanFn PickKind(BlendKind k, bool cut) {
    switch (k) {
        case kAlpha: return PickCut<B, R, kAlpha>(cut);
        case kOpaque: return PickCut<B, R, kOpaque>(cut);
        case kPremul: return PickCut<B, R, kPremul>(cut);
        case kAdd: return PickCut<B, R, kAdd>(cut);
        case kErase: return PickCut<B, R, kErase>(cut);
        default: return PickCut<B, R, kGeneric>(cut);
    }
}

}  // namespace

SpanFn StandardSpan(const ShaderState& st) {
    const TextureView& t = st.tex[0];
    BlendKind k = KindOf(st.src, st.dst);
    const bool cut = st.cutoff > 0;
    if (t.bilinear) return t.repeat ? PickKind<true, true>(k, cut) : PickKind<true, false>(k, cut);
    return t.repeat ? PickKind<false, true>(k, cut) : PickKind<false, false>(k, cut);
}

bool OverwritesPixels(const ShaderState& st, float vertexAlpha) {
    const BlendKind k = KindOf(st.src, st.dst);
    if (st.cutoff > 0 || (k != kAlpha && k != kOpaque) || st.span != StandardSpan(st)) return false;
    if (k == kOpaque) return true;
    // Alpha blending at alpha 255 gives the source exactly: the flat alpha must
    // round to 255 over texels that are all opaque.
    return FlatByte(vertexAlpha * st.tint[3] * st.alpha) == 255 && (!st.tex[0].valid() || st.tex[0].opaque);
}

bool LeavesPixels(const ShaderState& st, bool clearVertices) {
    using B = BlendFactor;
    const bool clearSource = clearVertices || st.tint[3] == 0 || st.alpha == 0;
    // Source factors that are 0 at source alpha 0 (the saturated one keeps the
    // source's alpha, which is 0), destination factors that are then 1.
    const bool sourceGoes = st.src == B::Zero || st.src == B::SrcAlpha || st.src == B::SrcAlphaSaturate;
    const bool destinationStays = st.dst == B::One || st.dst == B::OneMinusSrcAlpha;
    return clearSource && sourceGoes && destinationStays;
}

void MaxSpanLoops(SpanLoops loops) { g_spanLoops.store(static_cast<int>(loops), std::memory_order_relaxed); }
SpanLoops MaxSpanLoops() { return static_cast<SpanLoops>(g_spanLoops.load(std::memory_order_relaxed)); }

uint32_t SampleTexture(const TextureView& t, float u, float v) {
    if (!t.valid()) return kWhite;
    const int64_t uu = Fixed(u, t.width), vv = Fixed(v, t.height);
    if (t.bilinear) return t.repeat ? FetchBilinear<true>(t, uu, vv) : FetchBilinear<false>(t, uu, vv);
    return t.repeat ? FetchPoint<true>(t, uu, vv) : FetchPoint<false>(t, uu, vv);
}

uint32_t BlendPixel(uint32_t s, uint32_t d, BlendFactor fs, BlendFactor fd) { return BlendGeneric(s, d, fs, fd); }

void PrepareStandard(const ShaderInput& in, ShaderState& out, BlendFactor src, BlendFactor dst) {
    out.tex[0] = ViewOf(in.TextureOf(ShaderIDs::MainTex));
    Color c = in.ColorOf(ShaderIDs::Color, Color::white());
    out.tint[0] = c.r;
    out.tint[1] = c.g;
    out.tint[2] = c.b;
    out.tint[3] = c.a;
    out.src = BlendFactorFromFloat(in.Float(ShaderIDs::BlendSrc, static_cast<float>(src)), src);
    out.dst = BlendFactorFromFloat(in.Float(ShaderIDs::BlendDst, static_cast<float>(dst)), dst);
    out.cutoff = in.Has(ShaderIDs::Cutoff) ? in.Float(ShaderIDs::Cutoff, 0) : -1.0f;
    out.alpha = std::clamp(in.Float(ShaderIDs::Alpha, 1.0f), 0.0f, 1.0f);
    out.time = in.time;
    out.span = StandardSpan(out);
}

// ---------------------------------------------------------------- custom programs

namespace {

// Per-pixel loop for the special programs: hands f the normalised uv, the
// colour (0..255) and the pixel's world point; f returns false to discard, or
// sets the source pixel, which is blended with the state's factors.
template <class F>
void ForEachPixel(const ShaderState& st, const SpanInput& in, F f) {
    float u = in.u, v = in.v;
    float c[4] = {in.c[0], in.c[1], in.c[2], in.c[3]};
    const float* w = st.pixelToWorld;
    const float px = in.x + 0.5f, py = in.y + 0.5f;
    float wx = w[0] + w[1] * px + w[2] * py, wy = w[3] + w[4] * px + w[5] * py;
    const BlendKind kind = KindOf(st.src, st.dst);
    for (int i = 0; i < in.count; ++i) {
        uint32_t s;
        if (f(u, v, c, wx, wy, s)) {
            BlendByKind(kind, in.dst + i, s, st);
        }
        u += in.dudx;
        v += in.dvdx;
        if (!in.flatColor)
            for (int k = 0; k < 4; ++k) c[k] += in.dc[k];
        wx += w[1];
        wy += w[4];
    }
}

inline uint32_t ToByte(float x) { return x <= 0 ? 0 : (x >= 255 ? 255 : static_cast<uint32_t>(x + 0.5f)); }

// texel x colour x tint; cutoff on that alpha; then the overall alpha.
inline bool ShadeStandard(const ShaderState& st, uint32_t texel, const float c[4], float extraAlpha, uint32_t& out) {
    float r = Ch(texel, 0) * c[0] * st.tint[0] / 255.0f;
    float g = Ch(texel, 1) * c[1] * st.tint[1] / 255.0f;
    float b = Ch(texel, 2) * c[2] * st.tint[2] / 255.0f;
    float a = Ch(texel, 3) * c[3] * st.tint[3] / 255.0f * extraAlpha;
    if (st.cutoff > 0 && a < st.cutoff * 255.0f - 1e-3f) return false;
    out = Pack(ToByte(r), ToByte(g), ToByte(b), ToByte(a * st.alpha));
    return true;
}

inline bool Between(float x, float a, float b) { return a <= b ? (x >= a && x <= b) : (x >= b && x <= a); }

void ClipRectSpan(const ShaderState& st, const SpanInput& in) {
    const float* r = st.p;  // xMin, yMin, xMax, yMax
    ForEachPixel(st, in, [&](float u, float v, const float* c, float wx, float wy, uint32_t& s) {
        if (!Between(wx, r[0], r[2]) || !Between(wy, r[1], r[3])) return false;
        return ShadeStandard(st, SampleTexture(st.tex[0], u, v), c, 1.0f, s);
    });
}

void TextureRectMaskSpan(const ShaderState& st, const SpanInput& in) {
    const float* tr = st.p;      // texture rectangle: x0, y0, x1, y1
    const float* cr = st.p + 4;  // clip rectangle corners
    ForEachPixel(st, in, [&](float u, float v, const float* c, float wx, float wy, uint32_t& s) {
        if (!Between(wx, cr[0], cr[2]) || !Between(wy, cr[1], cr[3])) return false;
        float m = 1.0f;
        if (st.tex[1].valid()) {
            float du = tr[2] - tr[0], dv = tr[3] - tr[1];
            float mu = du != 0 ? (wx - tr[0]) / du : -1.0f, mv = dv != 0 ? (wy - tr[1]) / dv : -1.0f;
            m = (mu >= 0 && mu <= 1 && mv >= 0 && mv <= 1) ? Ch(SampleTexture(st.tex[1], mu, mv), 3) / 255.0f : 0.0f;
        }
        return ShadeStandard(st, SampleTexture(st.tex[0], u, v), c, m, s);
    });
}

void ScribbleSpan(const ShaderState& st, const SpanInput& in) {
    ForEachPixel(st, in, [&](float u, float v, const float* c, float, float, uint32_t& s) {
        uint32_t src = SampleTexture(st.tex[0], u, v);
        float cover = Ch(SampleTexture(st.tex[1], u, v), 3) / 255.0f;
        float mask = st.tex[2].valid() ? Ch(SampleTexture(st.tex[2], u, v), 3) / 255.0f : 1.0f;
        return ShadeStandard(st, src, c, cover * mask, s);
    });
}

// ---------------------------------------------------------------- the screen wave
//
// Each pixel samples its texture coordinates (u, v) moved by a swirl about the
// centre, (u, v) - 0.5 turned by strength (1 - 2 r)^2 radians at a distance
// r < 0.5 from it, then by a ripple: uu += amplitude sin(phase + 4 pi vv), then
// vv += amplitude cos(phase + 4 pi uu), phase = time x angular velocity; that
// texel x colour is blended as "Sprites/Default" does. The spans take u and v
// as a float loop adding the steps would (FloatWalk); angles as fractions of a
// turn, the phase's whole turns taken off once a span, so that no sine needs
// more than a rounding to the nearest turn and one polynomial; the swirl is
// skipped where it turns by 0, the sample's 16.16 coordinates come from floats,
// and the colour from tables made once for a shape. The vector loop and the
// plain loop do the same float operations in the same order (no fused
// multiply-adds), so they give the same bits.

// sin(2 pi y) for |y| <= 1/4, odd, within 6e-8 (least squares on Chebyshev nodes).
constexpr float kTurn1 = 6.283185005187988f, kTurn3 = -41.34165573120117f, kTurn5 = 81.60099792480469f,
                kTurn7 = -76.54967498779297f, kTurn9 = 39.535945892333984f;
constexpr float kRoundMagic = 12582912.0f;  // 1.5 x 2^23: x + this - this rounds x to a whole number

inline float TurnPoly(float y) {
    const float yy = y * y;
    return ((((kTurn9 * yy + kTurn7) * yy + kTurn5) * yy + kTurn3) * yy + kTurn1) * y;
}

// x less its nearest whole number, for |x| < 2^22: in [-1/2, 1/2], exact.
inline float TurnFraction(float x) {
    const float n = (x + kRoundMagic) - kRoundMagic;
    return x - n;
}

// sin(2 pi r) and cos(2 pi r) for r in [-1/2, 1/2]: sin folds |r| past a
// quarter back (sin(2 pi (1/2 - a)) = sin(2 pi a)), cos is sin(2 pi (1/4 - |r|)).
inline float SinTurn(float r) {
    const float a = std::fabs(r);
    return TurnPoly(std::copysign(std::min(a, 0.5f - a), r));
}
inline float CosTurn(float r) { return TurnPoly(0.25f - std::fabs(r)); }

// A phase in radians as a fraction of a turn in [0, 1): the whole turns taken
// off in double, once.
inline float PhaseTurns(float phase) {
    const double t = double(phase) / (2.0 * 3.14159265358979323846);
    return static_cast<float>(t - std::floor(t));
}

// The values x0, x0 + d, (x0 + d) + d, ... that a float loop adding d at each
// step takes, bit for bit, without its chain of dependent additions: while x
// and the sum stay in one binade, every addition rounds d to the same
// multiple of the binade's spacing, so such runs are x + k r, exact. Runs end
// one step short of the binade's ends; ties and tiny values step one by one.
class FloatWalk {
public:
    FloatWalk(float x0, float d) : x_(x0), d_(d) {}

    void Next(float* out, int n) {
        int i = 0;
        while (i < n) {
            if (run_ == 0) StartRun();
            const int m = static_cast<int>(std::min<int64_t>(run_, n - i));
            // Held in locals: a store through out could be one to x_ for all the compiler knows.
            const float x = x_, r = r_;
            float* o = out + i;
            for (int k = 0; k < m; ++k) o[k] = x + static_cast<float>(k) * r;
            i += m;
            run_ -= m;
            if (run_ > 0) {
                x_ += static_cast<float>(m) * r_;
            } else {
                x_ = out[i - 1] + d_;
            }
        }
    }

private:
    void StartRun() {
        run_ = 1;
        r_ = 0;
        if (d_ == 0) {
            run_ = int64_t(1) << 40;
            return;
        }
        const float ax = std::fabs(x_);
        if (!(ax >= 1e-30f && ax < 1e30f) || !(std::fabs(d_) < 1e30f)) return;
        int e;
        (void)std::frexp(ax, &e);                               // ax in [2^(e-1), 2^e)
        const double unit = std::ldexp(1.0, e - 24);            // the binade's spacing
        const int64_t M = static_cast<int64_t>(ax / unit);      // 2^23 <= M < 2^24
        const double q = (x_ < 0 ? -double(d_) : double(d_)) / unit;  // the step in spacings, exact
        if (!(std::fabs(q) < 4194304.0)) return;
        const double fl = std::floor(q);
        if (q - fl == 0.5) return;  // a tie rounds by the parity of x
        const int64_t R = static_cast<int64_t>(q - fl < 0.5 ? fl : fl + 1);
        int64_t K;
        if (R == 0) K = int64_t(1) << 40;  // the sum rounds back to x
        else if (R > 0) K = ((int64_t(1) << 24) - 2 - M) / R;
        else K = (M - (int64_t(1) << 23) - 1) / -R;
        if (K <= 0) return;
        run_ = K + 1;
        r_ = static_cast<float>((x_ < 0 ? -double(R) : double(R)) * unit);
    }

    float x_, d_;
    int64_t run_ = 0;  // values left in the run x_ + k r_, x_ included
    float r_ = 0;
};

struct WaveParams {
    float strength = 0, amplitude = 0;
    float swirlTurns = 0;  // the strength in turns
    float phase = 0;       // in turns, in [0, 1]
    bool swirl = false, ripple = false;
};

WaveParams WaveOf(const ShaderState& st) {
    WaveParams w;
    const float angular = st.p[0];
    w.strength = st.p[1];
    w.amplitude = st.p[2];
    w.swirlTurns = static_cast<float>(double(w.strength) / (2.0 * 3.14159265358979323846));
    const float phase = st.time * angular;
    w.phase = std::isfinite(phase) ? PhaseTurns(phase) : phase;
    w.swirl = w.strength != 0;
    w.ripple = w.amplitude != 0 && angular != 0;
    return w;
}

// TurnFraction for any x: beyond 2^22 the float itself is whole (or half).
inline float AnyTurnFraction(float x) {
    if (std::fabs(x) < 4194304.0f) return TurnFraction(x);
    return x - std::nearbyint(x);  // NaN stays NaN
}

// The wave's texture coordinates for (u, v).
inline void WaveAt(const WaveParams& w, float u, float v, float& uu, float& vv) {
    float du = u - 0.5f, dv = v - 0.5f;
    if (w.swirl) {
        const float r2 = du * du + dv * dv;
        if (r2 < 0.25f) {  // farther out the turn is 0
            const float r = std::sqrt(r2);
            const float k = 1.0f - (r + r);
            const float x = AnyTurnFraction(w.swirlTurns * k * k);
            const float sn = SinTurn(x), cs = CosTurn(x);
            const float ru = du * cs - dv * sn, rv = du * sn + dv * cs;
            du = ru;
            dv = rv;
        }
    }
    uu = 0.5f + du;
    vv = 0.5f + dv;
    if (w.ripple) {
        uu += w.amplitude * SinTurn(AnyTurnFraction(w.phase + (vv + vv)));
        vv += w.amplitude * CosTurn(AnyTurnFraction(w.phase + (uu + uu)));
    }
}

// A coordinate in 16.16 texels from floats, x size x 65536 + offset truncated,
// as the vector loop converts it; out of reach (or NaN), far outside.
inline int64_t WaveFixed(float x, float scale, float offset) {
    const float f = x * scale + offset;
    constexpr int64_t kFar = 4000000000000000000;
    if (std::fabs(f) < 4.0e18f) return static_cast<int64_t>(f);
    return f < 0 ? -kFar : (f > 0 ? kFar : 0);
}

// The texel at (uu, vv): the nearest 16.16 coordinates, from floats.
inline uint32_t WaveSample(const TextureView& t, float uu, float vv) {
    const float su = float(t.width) * 65536.0f, sv = float(t.height) * 65536.0f;
    if (t.bilinear) {
        // The bilinear fetch takes half a texel off again.
        const int64_t u = WaveFixed(uu, su, 0.5f - 32768.0f) + 32768, v = WaveFixed(vv, sv, 0.5f - 32768.0f) + 32768;
        return t.repeat ? FetchBilinear<true>(t, u, v) : FetchBilinear<false>(t, u, v);
    }
    const int64_t u = WaveFixed(uu, su, 0.5f), v = WaveFixed(vv, sv, 0.5f);
    return t.repeat ? FetchPoint<true>(t, u, v) : FetchPoint<false>(t, u, v);
}

// The plain loop: every case, pixel by pixel.
void WavePlainSpan(const ShaderState& st, const SpanInput& in) {
    const WaveParams w = WaveOf(st);
    ForEachPixel(st, in, [&](float u, float v, const float* c, float, float, uint32_t& s) {
        float uu, vv;
        WaveAt(w, u, v, uu, vv);
        return ShadeStandard(st, WaveSample(st.tex[0], uu, vv), c, 1.0f, s);
    });
}

// A picture of one texel (or none: white) looks the same however the wave
// moves its coordinates: each pixel is that texel x colour, blended.
void WaveUniformSpan(const ShaderState& st, const SpanInput& in) {
    const uint32_t texel = st.tex[0].valid() ? st.tex[0].texel : kWhite;
    if (!in.flatColor) {
        ForEachPixel(st, in, [&](float, float, const float* c, float, float, uint32_t& s) {
            return ShadeStandard(st, texel, c, 1.0f, s);
        });
        return;
    }
    uint32_t s;
    if (!ShadeStandard(st, texel, in.c, 1.0f, s)) return;
    const BlendKind kind = KindOf(st.src, st.dst);
    if (kind == kAlpha && (s >> 24) == 0) return;
    if (kind == kOpaque || (kind == kAlpha && (s >> 24) == 255)) {
        std::fill(in.dst, in.dst + in.count, s);
        return;
    }
    for (int i = 0; i < in.count; ++i) {
        BlendByKind(kind, in.dst + i, s, st);
    }
}

// What ShadeStandard makes of each channel value under one flat colour (no
// cutoff): a table a channel, at its place in the pixel, and which channels
// it leaves as they are. Kept per thread for the last colour asked.
struct WaveColours {
    float key[9] = {};
    bool set = false;
    bool same[4] = {true, true, true, true};
    // When every channel's table is round(x f / 255) for some f (255 for those
    // left as they are), the factors; multiply says so.
    bool multiply = false;
    uint32_t factor[4] = {255, 255, 255, 255};
    alignas(32) uint32_t table[4][256];

    void For(const ShaderState& st, const float c[4]) {
        const float k[9] = {c[0], c[1], c[2], c[3], st.tint[0], st.tint[1], st.tint[2], st.tint[3], st.alpha};
        if (set && std::memcmp(k, key, sizeof k) == 0) return;
        std::memcpy(key, k, sizeof k);
        set = true;
        for (int ch = 0; ch < 4; ++ch) {
            same[ch] = true;
            for (uint32_t x = 0; x < 256; ++x) {
                uint32_t out;
                if (ch < 3) {
                    out = ToByte(x * c[ch] * st.tint[ch] / 255.0f);
                } else {
                    const float a = x * c[3] * st.tint[3] / 255.0f * 1.0f;
                    out = ToByte(a * st.alpha);
                }
                same[ch] = same[ch] && out == x;
                table[ch][x] = out << (8 * ch);
            }
        }
        multiply = true;
        for (int ch = 0; ch < 4; ++ch) {
            bool found = same[ch];
            factor[ch] = 255;
            const uint32_t guess = table[ch][255] >> (8 * ch);
            for (uint32_t f = guess > 0 ? guess - 1 : 0; !found && f <= std::min(255u, guess + 1); ++f) {
                found = true;
                for (uint32_t x = 0; x < 256 && found; ++x) found = (table[ch][x] >> (8 * ch)) == Div255(x * f);
                if (found) factor[ch] = f;
            }
            multiply = multiply && found;
        }
    }
};

thread_local WaveColours t_waveColours;

// A thread's last row of the wave's vector loop: the draw, the row, its
// columns and their 16.16 sample coordinates by column.
struct WaveRowMemo {
    const ShaderState* state = nullptr;
    int y = 0, x0 = 0, x1 = 0;
    std::vector<int32_t> u, v;
};

thread_local WaveRowMemo t_waveRow;

// Pixels a chunk of the wave's vector loop.
constexpr int kWaveChunk = 128;

// What a row's sample coordinates depend on besides its pixels' u and v.
struct WaveRowConstants {
    WaveParams w;
    float v = 0;                               // the row's v, when upright
    float scaleU = 0, scaleV = 0, offset = 0;  // to 16.16 texels
    float rowShift = 0;                        // an upright row's ripple across, outside the swirl
    // The texture, for the reads asked for ahead: its texels, width, and the
    // largest 16.16 coordinates a sample clamps to.
    const uint32_t* pixels = nullptr;
    int width = 0, uMax = 0, vMax = 0;
};

// How many rows on the reads asked for ahead look, as a shift: 8. Nearer, the texels
// often come too late for their samples; farther, the guesses stray.
constexpr int kWaveAhead = 3;
using WaveRunFn = void (*)(const WaveRowConstants&, const float*, const float*, int, int32_t*, int32_t*, int, int);

// Asks for the texel a sample at (u, v) will read a few rows on, guessed from
// its step since the row before (at lastU, lastV), clamped as samples are.
ICEPOP_INLINE void WaveAskAhead(const WaveRowConstants& c, int32_t u, int32_t lastU, int32_t v, int32_t lastV) {
    auto ahead = [](int32_t now, int32_t last, int32_t top) {
        // Wrapping as the vector lanes do; the clamp brings any guess back inside.
        const int32_t guess = static_cast<int32_t>(uint32_t(now) + ((uint32_t(now) - uint32_t(last)) << kWaveAhead));
        return std::min(std::max(guess, 0), top);
    };
    const uint32_t at = uint32_t(ahead(v, lastV, c.vMax) >> 16) * uint32_t(c.width) + uint32_t(ahead(u, lastU, c.uMax) >> 16);
    _mm_prefetch(reinterpret_cast<const char*>(c.pixels + at), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(c.pixels + at + c.width), _MM_HINT_T0);
}

#if defined(ICEPOP_AVX2)
bool HasAVX512() {
    static const bool has = __builtin_cpu_supports("avx512f");
    return has;
}

// The coordinates' passes sixteen lanes at a time, where the processor has
// AVX-512: the vector loop's operations lane for lane, on twice the lanes
// (the samples and the blend stay with AVX2). Built for AVX-512, run only
// where HasAVX512 says so.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
// The compiler's own AVX-512 headers set some registers from themselves on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

// Sixteen lanes for the coordinates' loop.
struct WaveLanes16 {
    static constexpr int kCount = 16;
    using F = __m512;
    using I = __m512i;
    using Mask = __mmask16;
    static ICEPOP_INLINE F Set(float x) { return _mm512_set1_ps(x); }
    static ICEPOP_INLINE F Load(const float* p) { return _mm512_load_ps(p); }
    static ICEPOP_INLINE void Store(float* p, F x) { _mm512_store_ps(p, x); }
    static ICEPOP_INLINE F Add(F a, F b) { return _mm512_add_ps(a, b); }
    static ICEPOP_INLINE F Sub(F a, F b) { return _mm512_sub_ps(a, b); }
    static ICEPOP_INLINE F Mul(F a, F b) { return _mm512_mul_ps(a, b); }
    static ICEPOP_INLINE F Min(F a, F b) { return _mm512_min_ps(a, b); }
    static ICEPOP_INLINE F Sqrt(F x) { return _mm512_sqrt_ps(x); }
    static ICEPOP_INLINE F Bits(F x, int mask) {
        return _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(x), _mm512_set1_epi32(mask)));
    }
    static ICEPOP_INLINE F Abs(F x) { return Bits(x, 0x7FFFFFFF); }
    static ICEPOP_INLINE F SignOf(F x) { return Bits(x, int(0x80000000u)); }
    static ICEPOP_INLINE F Or(F a, F b) {
        return _mm512_castsi512_ps(_mm512_or_si512(_mm512_castps_si512(a), _mm512_castps_si512(b)));
    }
    static ICEPOP_INLINE Mask Less(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
    static ICEPOP_INLINE bool Any(Mask m) { return m != 0; }
    static ICEPOP_INLINE F Select(Mask m, F a, F b) { return _mm512_mask_blend_ps(m, a, b); }
    static ICEPOP_INLINE I Truncate(F x) { return _mm512_cvttps_epi32(x); }
    static ICEPOP_INLINE void StoreInts(int32_t* p, I x) { _mm512_storeu_si512(p, x); }
    static ICEPOP_INLINE int32_t First(I x) { return _mm_cvtsi128_si32(_mm512_castsi512_si128(x)); }
};

namespace wave16 {
using Lanes = WaveLanes16;
#include "engine/render/WaveRun.inl"
}  // namespace wave16

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif
#endif

#if defined(ICEPOP_AVX2)
bool HasAVX512BW() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return has;
}

// The wave's bilinear samples and their blend sixteen pixels a step, where
// the processor has AVX-512 with byte and word operations: SamplerAVX2's and
// the AVX2 blend's operations lane for lane, each 128 bits doing what they do
// in the eight-pixel loop, so the numbers are the same. Built for AVX-512,
// run only where HasAVX512BW says so.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw")
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

ICEPOP_INLINE __m512i EachLane512(__m128i x) { return _mm512_broadcast_i32x4(x); }

// Four 128-bit parts, the first lowest.
ICEPOP_INLINE __m512i Quad512(__m128i a, __m128i b, __m128i c, __m128i d) {
    return _mm512_inserti64x4(_mm512_castsi256_si512(_mm256_set_m128i(b, a)), _mm256_set_m128i(d, c), 1);
}

ICEPOP_INLINE __m128i Pairs512(const uint32_t* pixels, uint32_t a, uint32_t b) {
    const __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + a));
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(lo), reinterpret_cast<const double*>(pixels + b)));
}

ICEPOP_INLINE __m512i LerpRow512(__m512i pairs, __m512i w) {
    const __m512i pairUp = EachLane512(_mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15));
    const __m512i h = _mm512_maddubs_epi16(_mm512_shuffle_epi8(pairs, pairUp), w);
    return _mm512_srli_epi16(_mm512_add_epi16(h, _mm512_set1_epi16(32)), 6);
}

ICEPOP_INLINE __m512i Blend512(__m512i s, __m512i d) {
    const __m512i alphas = EachLane512(_mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
    const __m512i a = _mm512_shuffle_epi8(s, alphas);
    const __m512i x =
        _mm512_add_epi16(_mm512_mullo_epi16(s, a), _mm512_mullo_epi16(d, _mm512_sub_epi16(_mm512_set1_epi16(255), a)));
    return _mm512_mulhi_epu16(_mm512_add_epi16(x, _mm512_set1_epi16(128)), _mm512_set1_epi16(257));
}

// m pixels at d blended with the clamped texture's bilinear samples at the
// 16.16 coordinates U, V (half a texel off already; lanes up to the next
// sixteen readable), each times factor / 255 a channel where modulated.
void WaveBlend512(const TextureView& t, bool modulated, const uint32_t factor[4], const int32_t* U, const int32_t* V,
                  int m, uint32_t* d) {
    const uint32_t* px = t.pixels;
    const uint32_t* below = px + t.width;
    const __m512i zero = _mm512_setzero_si512();
    const __m512i uMax = _mm512_set1_epi32((t.width - 1) << 16), vMax = _mm512_set1_epi32((t.height - 1) << 16);
    const __m512i oneW = _mm512_set1_epi32(1 | (t.width << 16));
    const __m512i k255 = _mm512_set1_epi16(255), k64 = _mm512_set1_epi16(64), r32 = _mm512_set1_epi16(32);
    const __m512i r128 = _mm512_set1_epi16(128), k257 = _mm512_set1_epi16(257);
    const __m512i col = _mm512_set1_epi64(static_cast<long long>(uint64_t(factor[0]) | uint64_t(factor[1]) << 16 |
                                                                 uint64_t(factor[2]) << 32 | uint64_t(factor[3]) << 48));
    const __m512i xLo = EachLane512(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
    const __m512i xHi = EachLane512(_mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
    const __m512i yLo = EachLane512(_mm_setr_epi8(2, 3, 2, 3, 2, 3, 2, 3, 6, 7, 6, 7, 6, 7, 6, 7));
    const __m512i yHi = EachLane512(_mm_setr_epi8(10, 11, 10, 11, 10, 11, 10, 11, 14, 15, 14, 15, 14, 15, 14, 15));
    constexpr __mmask32 kOdd = 0xAAAAAAAAu;
    for (int i = 0; i < m; i += 16) {
        const __m512i uu = _mm512_min_epi32(_mm512_max_epi32(_mm512_loadu_si512(U + i), zero), uMax);
        const __m512i vv = _mm512_min_epi32(_mm512_max_epi32(_mm512_loadu_si512(V + i), zero), vMax);
        const __m512i f = _mm512_srli_epi16(_mm512_mask_blend_epi16(kOdd, uu, _mm512_slli_epi32(vv, 16)), 10);
        const __m512i gf = _mm512_add_epi16(_mm512_mullo_epi16(f, k255), k64);
        const __m512i wxLo = _mm512_shuffle_epi8(gf, xLo), wxHi = _mm512_shuffle_epi8(gf, xHi);
        const __m512i wyLo = _mm512_shuffle_epi8(gf, yLo), wyHi = _mm512_shuffle_epi8(gf, yHi);
        alignas(64) uint32_t at[16];
        _mm512_store_si512(at, _mm512_madd_epi16(_mm512_mask_blend_epi16(kOdd, _mm512_srli_epi32(uu, 16), vv), oneW));
        const __m512i tLo = Quad512(Pairs512(px, at[0], at[1]), Pairs512(px, at[4], at[5]), Pairs512(px, at[8], at[9]),
                                    Pairs512(px, at[12], at[13]));
        const __m512i tHi = Quad512(Pairs512(px, at[2], at[3]), Pairs512(px, at[6], at[7]),
                                    Pairs512(px, at[10], at[11]), Pairs512(px, at[14], at[15]));
        const __m512i bLo = Quad512(Pairs512(below, at[0], at[1]), Pairs512(below, at[4], at[5]),
                                    Pairs512(below, at[8], at[9]), Pairs512(below, at[12], at[13]));
        const __m512i bHi = Quad512(Pairs512(below, at[2], at[3]), Pairs512(below, at[6], at[7]),
                                    Pairs512(below, at[10], at[11]), Pairs512(below, at[14], at[15]));
        const __m512i vLo = _mm512_or_si512(LerpRow512(tLo, wxLo), _mm512_slli_epi16(LerpRow512(bLo, wxLo), 8));
        const __m512i vHi = _mm512_or_si512(LerpRow512(tHi, wxHi), _mm512_slli_epi16(LerpRow512(bHi, wxHi), 8));
        __m512i sLo = _mm512_srli_epi16(_mm512_add_epi16(_mm512_maddubs_epi16(vLo, wyLo), r32), 6);
        __m512i sHi = _mm512_srli_epi16(_mm512_add_epi16(_mm512_maddubs_epi16(vHi, wyHi), r32), 6);
        if (modulated) {
            sLo = _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_mullo_epi16(sLo, col), r128), k257);
            sHi = _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_mullo_epi16(sHi, col), r128), k257);
        }
        auto blend = [&](__m512i dp) __attribute__((always_inline)) {
            return _mm512_packus_epi16(Blend512(sLo, _mm512_unpacklo_epi8(dp, zero)),
                                       Blend512(sHi, _mm512_unpackhi_epi8(dp, zero)));
        };
        if (m - i >= 16) {
            _mm512_storeu_si512(d + i, blend(_mm512_loadu_si512(d + i)));
        } else {
            const __mmask16 keep = __mmask16((1u << (m - i)) - 1);
            _mm512_mask_storeu_epi32(d + i, keep, blend(_mm512_maskz_loadu_epi32(keep, d + i)));
        }
    }
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif
#endif

#if defined(ICEPOP_AVX2)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

// Eight lanes for the coordinates' loop.
struct WaveLanes8 {
    static constexpr int kCount = 8;
    using F = __m256;
    using I = __m256i;
    using Mask = __m256;
    static ICEPOP_INLINE F Set(float x) { return _mm256_set1_ps(x); }
    static ICEPOP_INLINE F Load(const float* p) { return _mm256_load_ps(p); }
    static ICEPOP_INLINE void Store(float* p, F x) { _mm256_store_ps(p, x); }
    static ICEPOP_INLINE F Add(F a, F b) { return _mm256_add_ps(a, b); }
    static ICEPOP_INLINE F Sub(F a, F b) { return _mm256_sub_ps(a, b); }
    static ICEPOP_INLINE F Mul(F a, F b) { return _mm256_mul_ps(a, b); }
    static ICEPOP_INLINE F Min(F a, F b) { return _mm256_min_ps(a, b); }
    static ICEPOP_INLINE F Sqrt(F x) { return _mm256_sqrt_ps(x); }
    static ICEPOP_INLINE F Abs(F x) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), x); }
    static ICEPOP_INLINE F SignOf(F x) { return _mm256_and_ps(_mm256_set1_ps(-0.0f), x); }
    static ICEPOP_INLINE F Or(F a, F b) { return _mm256_or_ps(a, b); }
    static ICEPOP_INLINE Mask Less(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
    static ICEPOP_INLINE bool Any(Mask m) { return _mm256_movemask_ps(m) != 0; }
    static ICEPOP_INLINE F Select(Mask m, F a, F b) { return _mm256_blendv_ps(a, b, m); }
    static ICEPOP_INLINE I Truncate(F x) { return _mm256_cvttps_epi32(x); }
    static ICEPOP_INLINE void StoreInts(int32_t* p, I x) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), x); }
    static ICEPOP_INLINE int32_t First(I x) { return _mm_cvtsi128_si32(_mm256_castsi256_si128(x)); }
};

namespace wave8 {
using Lanes = WaveLanes8;
#include "engine/render/WaveRun.inl"
}  // namespace wave8

// A chunk's sample coordinates, with the loop made for the case at hand
// (swirl, ripple, an upright row) so that it keeps its constants in
// registers and takes no branch a step beyond the swirl's.
class WaveCoords {
public:
    WaveCoords(const WaveParams& w, const TextureView& t, bool bilinear, float v, bool flat) {
        k_.w = w;
        k_.v = v;
        k_.scaleU = float(t.width) * 65536.0f;
        k_.scaleV = float(t.height) * 65536.0f;
        k_.offset = bilinear ? 0.5f - 32768.0f : 0.5f;
        k_.pixels = t.pixels;
        k_.width = t.width;
        k_.uMax = bilinear ? (t.width - 1) << 16 : (t.width << 16) - 1;
        k_.vMax = bilinear ? (t.height - 1) << 16 : (t.height << 16) - 1;
        // A row of an upright picture outside the swirl ripples by one sine.
        k_.rowShift = flat && w.ripple ? w.amplitude * SinTurn(TurnFraction(w.phase + 2.0f * (0.5f + (v - 0.5f)))) : 0.0f;
        const int swirl = !w.swirl ? 0 : (std::fabs(w.swirlTurns) <= 0.25f ? 1 : 2);  // within a quarter turn k is at most 1
        const bool wide = SpanLoopLevel() >= int(SpanLoops::AVX512) && HasAVX512();
        run_ = wide ? Pick<wave16::WaveRun>(swirl, w.ripple, flat) : Pick<wave8::WaveRun>(swirl, w.ripple, flat);
    }
    // us (and vs unless upright) to U, V for m pixels.
    // U and V hold the row before's coordinates, if any, for the lanes [guessFrom, guessTo).
    void operator()(const float* us, const float* vs, int m, int32_t* U, int32_t* V, int guessFrom,
                    int guessTo) const {
        run_(k_, us, vs, m, U, V, guessFrom, guessTo);
    }

private:
    // The loop of F (one width's WaveRun) for the case.
    template <template <int, bool, bool> class F>
    static WaveRunFn Pick(int swirl, bool ripple, bool flat) {
        auto of = [&](auto s) -> WaveRunFn {
            constexpr int S = decltype(s)::value;
            return ripple ? (flat ? &F<S, true, true>::Go : &F<S, true, false>::Go)
                          : (flat ? &F<S, false, true>::Go : &F<S, false, false>::Go);
        };
        return swirl == 0 ? of(std::integral_constant<int, 0>()) : swirl == 1 ? of(std::integral_constant<int, 1>())
                                                                             : of(std::integral_constant<int, 2>());
    }
    WaveRowConstants k_;
    WaveRunFn run_ = nullptr;
};

// The vector loop: a clamped texture with the spare row, a flat colour, alpha
// blending, no cutoff.
template <bool Bilinear>
void WaveSpanAVX2(const ShaderState& st, const SpanInput& in, const WaveParams& w, const WaveColours& colours) {
    const TextureView& t = st.tex[0];
    const SamplerAVX2<Bilinear, true> sampler(t);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const short f0 = short(colours.factor[0]), f1 = short(colours.factor[1]), f2 = short(colours.factor[2]),
                f3 = short(colours.factor[3]);
    const __m256i col = _mm256_setr_epi16(f0, f1, f2, f3, f0, f1, f2, f3, f0, f1, f2, f3, f0, f1, f2, f3);
    const __m256i r128 = _mm256_set1_epi16(128), k257 = _mm256_set1_epi16(257);
    const bool vFlat = in.dvdx == 0;
    const WaveCoords coords(w, t, Bilinear, in.v, vFlat);
    bool recolour = false;
    for (bool same : colours.same) recolour = recolour || !same;
    // Sixteen pixels a step for bilinear samples whose colour is a multiply (or none).
    const bool wideBlend = Bilinear && (colours.multiply || !recolour) &&
                           SpanLoopLevel() >= int(SpanLoops::AVX512) && HasAVX512BW();

    FloatWalk walkU(in.u, in.dudx), walkV(in.v, in.dvdx);
    const int n = in.count;
    // The wave's samples wander across the picture's rows, in an order the
    // processor cannot foresee, and each row of the screen needs a few texels
    // that the one before did not: left to themselves, those reads wait on
    // memory. Where the row before was drawn by this thread for this draw,
    // each pixel's coordinates a few rows on are guessed from how they moved
    // since that row, and those texels are asked for ahead of time.
    WaveRowMemo& memo = t_waveRow;
    const bool follows = memo.state == &st && std::abs(in.y - memo.y) == 1;
    const int guessFrom = follows ? std::max(in.x, memo.x0) - in.x : 0;
    const int guessTo = follows ? std::min(in.x + n, memo.x1) - in.x : 0;
    // By column of the target; lanes past the row's end (up to sixteen) are written too.
    if (memo.u.size() < size_t(in.x) + n + 16) {
        memo.u.resize(size_t(in.x) + n + 16);
        memo.v.resize(size_t(in.x) + n + 16);
    }
    int32_t* const rowU = memo.u.data() + in.x;
    int32_t* const rowV = memo.v.data() + in.x;
    // Chunks in two passes, each with its own constants in registers: the
    // coordinates, then the samples and the blend.
    constexpr int kChunk = kWaveChunk;
    alignas(64) float us[kChunk] = {}, vs[kChunk] = {};
    for (int i0 = 0; i0 < n; i0 += kChunk) {
        const int m = std::min(kChunk, n - i0);
        walkU.Next(us, m);
        if (!vFlat) walkV.Next(vs, m);
        int32_t* const U = rowU + i0;
        int32_t* const V = rowV + i0;
        coords(us, vs, m, U, V, guessFrom - i0, guessTo - i0);
        // Lanes past the row's end sample where its last pixel does: they are neither read nor written.
        for (int i = m; i < ((m + 15) & ~15); ++i) {
            U[i] = U[m - 1];
            V[i] = V[m - 1];
        }
        uint32_t* d0 = in.dst + i0;
        if (wideBlend) {
            WaveBlend512(t, colours.multiply, colours.factor, U, V, m, d0);
            continue;
        }
        for (int i = 0; i < m; i += 8) {
            __m256i sLo, sHi;
            sampler.Sample(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(U + i)),
                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(V + i)), sLo, sHi);
            if (colours.multiply) {
                sLo = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(sLo, col), r128), k257);
                sHi = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(sHi, col), r128), k257);
            } else if (recolour) {
                __m256i p = _mm256_packus_epi16(sLo, sHi);
                for (int ch = 0; ch < 4; ++ch) {
                    if (colours.same[ch]) continue;
                    const __m256i byte = _mm256_and_si256(_mm256_srli_epi32(p, 8 * ch), _mm256_set1_epi32(255));
                    const __m256i got = _mm256_i32gather_epi32(reinterpret_cast<const int*>(colours.table[ch]), byte, 4);
                    const __m256i others = _mm256_set1_epi32(static_cast<int>(~(255u << (8 * ch))));
                    p = _mm256_or_si256(_mm256_and_si256(others, p), got);
                }
                sLo = _mm256_unpacklo_epi8(p, zero);
                sHi = _mm256_unpackhi_epi8(p, zero);
            }
            uint32_t* d = d0 + i;
            if (m - i >= 8) {
                const __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d),
                                    _mm256_packus_epi16(BlendAVX2(sLo, _mm256_unpacklo_epi8(dp, zero)),
                                                        BlendAVX2(sHi, _mm256_unpackhi_epi8(dp, zero))));
            } else {
                const __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(m - i), lanes);
                int* di = reinterpret_cast<int*>(d);
                const __m256i dp = _mm256_maskload_epi32(di, keep);
                _mm256_maskstore_epi32(di, keep,
                                       _mm256_packus_epi16(BlendAVX2(sLo, _mm256_unpacklo_epi8(dp, zero)),
                                                           BlendAVX2(sHi, _mm256_unpackhi_epi8(dp, zero))));
            }
        }
    }
    memo.state = &st;
    memo.y = in.y;
    memo.x0 = in.x;
    memo.x1 = in.x + n;
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

void WaveSpan(const ShaderState& st, const SpanInput& in) {
    const TextureView& t = st.tex[0];
    if (!t.valid() || t.uniform) {
        WaveUniformSpan(st, in);
        return;
    }
#if defined(ICEPOP_AVX2)
    const WaveParams w = WaveOf(st);
    // Coordinates of at most 1.75 from 0 move to at most 4.7 from it: times
    // 4096 texels and 65536 steps a texel, well inside 32 bits.
    auto near = [&](float a, float d) { return std::fabs(a) <= 1.75f && std::fabs(a + d * in.count) <= 1.75f; };
    if (!t.repeat && in.flatColor && !(st.cutoff > 0) && KindOf(st.src, st.dst) == kAlpha &&
        (t.spareRow || !t.bilinear) && t.width <= 4096 && t.height <= 4096 && near(in.u, in.dudx) &&
        near(in.v, in.dvdx) && std::fabs(w.swirlTurns) < 1e6f && std::isfinite(w.phase) && std::fabs(w.amplitude) <= 1 &&
        SpanLoopLevel() >= int(SpanLoops::AVX2) && HasAVX2()) {
        WaveColours& colours = t_waveColours;
        colours.For(st, in.c);
        if (t.bilinear) WaveSpanAVX2<true>(st, in, w, colours);
        else WaveSpanAVX2<false>(st, in, w, colours);
        return;
    }
#endif
    WavePlainSpan(st, in);
}

void PrepareSprite(const ShaderInput& in, ShaderState& out) {
    PrepareStandard(in, out, BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha);
}
void PrepareOpaque(const ShaderInput& in, ShaderState& out) {
    PrepareStandard(in, out, BlendFactor::One, BlendFactor::Zero);
}

void PreparePaint(const ShaderInput& in, ShaderState& out) {
    PrepareStandard(in, out, BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha);
    out.tint[3] = 1.0f;  // "_Color" tints; the overall alpha is "_Alpha"
    out.cutoff = in.Float(ShaderIDs::Cutoff, 0.0f);
    out.span = StandardSpan(out);
}

void PrepareScribble(const ShaderInput& in, ShaderState& out) {
    PreparePaint(in, out);
    out.tex[0] = ViewOf(in.TextureOf(ShaderIDs::SourceTex));
    out.tex[1] = ViewOf(in.TextureOf(ShaderIDs::RenderTex));
    out.tex[2] = ViewOf(in.TextureOf(ShaderIDs::MaskTex));
    out.span = &ScribbleSpan;
}

void PrepareClipRect(const ShaderInput& in, ShaderState& out) {
    PrepareSprite(in, out);
    Vector4 r = in.VectorOf(ShaderIDs::MaskClip, {-1e30f, -1e30f, 1e30f, 1e30f});
    out.p[0] = r.x;
    out.p[1] = r.y;
    out.p[2] = r.z;
    out.p[3] = r.w;
    out.span = &ClipRectSpan;
}

void PrepareTextureRectMask(const ShaderInput& in, ShaderState& out) {
    PrepareSprite(in, out);
    Vector4 t = in.VectorOf(ShaderIDs::ClipRect, {0, 0, 1, 1});
    if (in.Float(ShaderIDs::TextureRectIsSize, 0) >= 0.5f) t = {t.x, t.y, t.x + t.z, t.y + t.w};
    Vector4 c = in.VectorOf(ShaderIDs::ClipRect2, {-1e30f, -1e30f, 1e30f, 1e30f});
    float v[8] = {t.x, t.y, t.z, t.w, c.x, c.y, c.z, c.w};
    std::copy(v, v + 8, out.p);
    out.tex[1] = ViewOf(in.TextureOf(ShaderIDs::MaskTex));
    out.span = &TextureRectMaskSpan;
}

void PrepareWave(const ShaderInput& in, ShaderState& out) {
    PrepareSprite(in, out);
    out.p[0] = in.Float(ShaderIDs::AngularVelocity, 0);
    out.p[1] = in.Float(ShaderIDs::Strength, 0);
    out.p[2] = in.Float(ShaderIDs::Amplitude, 0.01f);
    if (out.p[0] == 0 && out.p[1] == 0) return;  // nothing moves: the standard loop
    out.span = &WaveSpan;
    out.readsTime = true;
}

void PrepareParticle(const ShaderInput& in, ShaderState& out, BlendFactor dst) {
    PrepareStandard(in, out, BlendFactor::SrcAlpha, dst);
    if (in.Has(ShaderIDs::TintColor) && !in.Has(ShaderIDs::Color)) {
        Color c = in.ColorOf(ShaderIDs::TintColor, Color::white());
        out.tint[0] = c.r;
        out.tint[1] = c.g;
        out.tint[2] = c.b;
        out.tint[3] = c.a;
    }
    out.span = StandardSpan(out);
}

struct BuiltIns {
    BuiltIns() {
        for (const char* n : {"Sprites/Default", "UI/Default", "Unlit/Transparent"}) Shader::Register({n, PrepareSprite});
        Shader::Register({"Unlit/Texture", PrepareOpaque});
        Shader::Register({"Paint", PreparePaint});
        Shader::Register({"Scribble", PrepareScribble});
        Shader::Register({"Sprites/ClipRect", PrepareClipRect});
        Shader::Register({"Sprites/TextureRectMask", PrepareTextureRectMask});
        Shader::Register({"ScreenWave", PrepareWave});
        Shader::Register({"Particles/Alpha Blended",
                          [](const ShaderInput& in, ShaderState& o) { PrepareParticle(in, o, BlendFactor::OneMinusSrcAlpha); }});
        Shader::Register({"Particles/Additive",
                          [](const ShaderInput& in, ShaderState& o) { PrepareParticle(in, o, BlendFactor::One); }});
    }
};
BuiltIns g_builtIns;

}  // namespace

}  // namespace engine
