/*
 * Turns the live particles of the system on the same object into textured quads for the draw list,
 * and works out the world box that encloses them. Submit settles the material and the picture
 * first, then walks the particles in stored order, cuts them into runs that share a texture, and
 * writes four vertices per particle. Both bounds and Submit read the simulation space and
 * CurrentSize from the system, so a change to how one places or sizes a particle must be made in
 * the other too. The fallback texture and material are made on first use and then shared through
 * PerEngine.
 */
#include "engine/particles/ParticleSystemRenderer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Held through PerEngine and filled lazily; the two refs are independent, so asking for the
// material does not create the texture.
struct ParticleAssets {
    Ref<Material> material;
    Ref<Texture2D> texture;
};

// Texture coordinates (u0, v0, u1, v1) of a picture's sprite rect.
Vector4 SpriteUV(const Sprite* s) {
    const Texture2D* t = s->texture();
    // A missing or zero-sized texture gives the full 0..1 range, which also keeps the divisions
    // below away from zero.
    if (!t || t->width() <= 0 || t->height() <= 0) return {0, 0, 1, 1};
    Rect r = s->rect();
    float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
    // A rect 32 wide at x 32 in a texture 128 wide gives u from 0.25 to 0.5.
    return {r.x / w, r.y / h, r.xMax() / w, r.yMax() / h};
}

}  // namespace

Sprite* ParticleSystemRenderer::sprite() const { return sprite_.get(); }
void ParticleSystemRenderer::sprite(Sprite* s) { sprite_ = Ref<Sprite>(s); }
Texture* ParticleSystemRenderer::texture() const { return texture_.get(); }
void ParticleSystemRenderer::texture(Texture* t) { texture_ = Ref<Texture>(t); }

Texture2D* ParticleSystemRenderer::DefaultParticleTexture() {
    auto& a = PerEngine<ParticleAssets>();
    if (Texture2D* t = a.texture.get()) return t;
    constexpr int kSize = 64;
    auto* tex = new Texture2D(kSize, kSize);
    tex->name("Default-Particle");
    tex->dontUnload = true;
    tex->wrapMode(TextureWrapMode::Clamp);
    std::vector<Color> px(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The half moves the sample to the pixel's centre, so the picture is symmetric: column
            // 0 gives -0.984 and column 63 gives +0.984.
            float dx = (x + 0.5f) / kSize * 2.0f - 1.0f, dy = (y + 0.5f) / kSize * 2.0f - 1.0f;
            float d = std::sqrt(dx * dx + dy * dy);
            float alpha = Mathf::Clamp01(1.0f - d);
            // A smoothstep of the falloff, flat at the centre and at the rim: 0.5 stays 0.5, while
            // 0.25 drops to about 0.156. Corners lie further than 1 from the centre and were
            // clamped to 0.
            px[y * kSize + x] = Color(1, 1, 1, alpha * alpha * (3.0f - 2.0f * alpha));
        }
    tex->SetPixels(px);
    tex->Apply();
    a.texture = Ref<Texture2D>(tex);
    return tex;
}

Material* ParticleSystemRenderer::DefaultParticleMaterial() {
    auto& a = PerEngine<ParticleAssets>();
    if (Material* m = a.material.get()) return m;
    auto* m = new Material("Particles/Alpha Blended");
    m->name("Default-ParticleSystem");
    m->isAsset = true;
    m->dontUnload = true;
    a.material = Ref<Material>(m);
    return m;
}

// The union of one box per live particle, in world space. With no system, transform or particles
// there is nothing to enclose, and the base class answers instead.
Bounds ParticleSystemRenderer::bounds() const {
    const ParticleSystem* ps = GetComponent<ParticleSystem>();
    Transform* t = transform();
    if (!ps || !t || ps->particles().empty()) return Renderer::bounds();
    bool local = ps->main().simulationSpace == ParticleSystemSimulationSpace::Local;
    bool first = true;
    Bounds b;
    for (const Particle& p : ps->particles()) {
        Vector3 c = local ? t->TransformPoint(p.position) : p.position;
        float h = ps->CurrentSize(p) * 0.7072f;  // half the diagonal covers any rotation
        Bounds q(c, Vector3(h * 2, h * 2, 0));
        // The first box replaces the default one; encapsulating from the start would pull the
        // default box into the result.
        if (first) b = q;
        else b.Encapsulate(q);
        first = false;
    }
    return b;
}

void ParticleSystemRenderer::Submit(const CameraView&, DrawList& out) {
    ParticleSystem* ps = GetComponent<ParticleSystem>();
    Transform* t = transform();
    if (!ps || !t || ps->particles().empty()) return;
    const auto& parts = ps->particles();
    const auto& sheet = ps->settings().textureSheetAnimation;

    DrawItem item = MakeItem();
    // Only this frame's item gets the fallback; the renderer's own material setting is left as it
    // was.
    if (!item.material) item.material = DefaultParticleMaterial();
    // Stays null when neither sprite nor texture is set and the material has a main texture of its
    // own.
    Texture* tex = nullptr;
    Vector4 uv{0, 0, 1, 1};
    if (Sprite* s = sprite_.get()) {
        tex = s->texture();
        uv = SpriteUV(s);
    } else if (Texture* own = texture_.get()) {
        tex = own;
    } else if (!item.material->mainTexture()) {
        tex = DefaultParticleTexture();
    }
    // The empty test matters: the frame is later taken modulo the sprite count. Sprites mode
    // without sprites draws the plain picture.
    const bool spriteFrames = sheet.enabled && sheet.mode == ParticleSystemAnimationMode::Sprites && !sheet.sprites.empty();
    const bool gridFrames = sheet.enabled && sheet.mode == ParticleSystemAnimationMode::Grid;
    // At least one tile each way, since both counts are used as divisors.
    const int tilesX = std::max(1, sheet.numTilesX), tilesY = std::max(1, sheet.numTilesY);

    const bool local = ps->main().simulationSpace == ParticleSystemSimulationSpace::Local;
    const Matrix4x4& m = t->localToWorldMatrix();

    // Particles go out in runs that share a texture (one run unless sprite frames
    // come from different pictures), oldest first.
    size_t i = 0;
    while (i < parts.size()) {
        Texture* runTex = tex;
        // Finds the texture and coordinates for one particle. It starts from the common picture,
        // so a sprite frame that is null or has no texture falls back to that.
        auto frameOf = [&](const Particle& p, Texture*& ft, Vector4& fuv) {
            ft = tex;
            fuv = uv;
            if (spriteFrames) {
                const Sprite* s = sheet.sprites[ps->CurrentFrame(p) % sheet.sprites.size()].get();
                if (s && s->texture()) {
                    ft = s->texture();
                    fuv = SpriteUV(s);
                }
            } else if (gridFrames) {
                int f = ps->CurrentFrame(p);
                int col = f % tilesX, row = f / tilesX;  // frame 0 is the top-left tile
                // Tiles divide the chosen picture's own range, so with a sprite set they are cut
                // from its rect. With 4 by 2 tiles over the full picture, frame 5 is column 1, row
                // 1: u 0.25 to 0.5, v 0 to 0.5.
                float du = (uv.z - uv.x) / tilesX, dv = (uv.w - uv.y) / tilesY;
                fuv = {uv.x + col * du, uv.w - (row + 1) * dv, uv.x + (col + 1) * du, uv.w - row * dv};
            }
        };
        Vector4 dummy;
        frameOf(parts[i], runTex, dummy);
        size_t end = i;
        // The first particle matches its own texture, so a run holds at least one and the outer
        // loop moves on. Textures A A B A make three runs; they are not sorted by texture, which
        // would change the drawing order.
        while (end < parts.size()) {
            Texture* ft;
            frameOf(parts[end], ft, dummy);
            if (ft != runTex) break;
            ++end;
        }
        size_t n = end - i;
        // The index pattern is the same for every run, so the buffer only grows and just the new
        // quads are filled in. Quad 1 gets 4, 5, 6, 4, 6, 7; a shorter run uses the front of the
        // buffer.
        if (indices_.size() < n * 6) {
            size_t q = indices_.size() / 6;
            indices_.resize(n * 6);
            for (; q < n; ++q) {
                int b = static_cast<int>(q * 4);
                int* d = &indices_[q * 6];
                d[0] = b; d[1] = b + 1; d[2] = b + 2; d[3] = b; d[4] = b + 2; d[5] = b + 3;
            }
        }
        DrawItem runItem = item;
        runItem.texture = runTex;
        DrawVertex* v = out.Add(runItem, static_cast<int>(n * 4), indices_.data(), static_cast<int>(n * 6));
        for (size_t k = 0; k < n; ++k) {
            const Particle& p = parts[i + k];
            Texture* ft;
            Vector4 f;
            frameOf(p, ft, f);
            Vector3 c = local ? m.MultiplyPoint3x4(p.position) : p.position;
            float h = ps->CurrentSize(p) * 0.5f;
            // The half side is folded into the sine and cosine, so ex and ey are half edges. At 90
            // degrees ex is (0, h) and ey is (-h, 0), which puts corner 0 at (h, -h) from the
            // centre.
            float a = p.rotation * Mathf::Deg2Rad, cs = std::cos(a) * h, sn = std::sin(a) * h;
            // Corners (-h,-h), (h,-h), (h,h), (-h,h) turned anticlockwise by the rotation.
            Vector3 ex{cs, sn, 0}, ey{-sn, cs, 0};
            Color32 col(ps->CurrentColor(p));
            DrawVertex* q = v + k * 4;
            q[0].position = c - ex - ey; q[0].uv = {f.x, f.y};
            q[1].position = c + ex - ey; q[1].uv = {f.z, f.y};
            q[2].position = c + ex + ey; q[2].uv = {f.z, f.w};
            q[3].position = c - ex + ey; q[3].uv = {f.x, f.w};
            for (int j = 0; j < 4; ++j) q[j].color = col;
        }
        i = end;
    }
}

void ParticleSystemRenderer::Describe(TypeInfo<ParticleSystemRenderer>& t) {
    t.Field("sprite", &ParticleSystemRenderer::sprite_).Field("texture", &ParticleSystemRenderer::texture_);
}

REGISTER_COMPONENT(ParticleSystemRenderer, Renderer);

}  // namespace engine
