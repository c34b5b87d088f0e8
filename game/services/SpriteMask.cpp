/*
 * Computes world rectangles from a mask's transform and local rectangles and pushes them into the
 * materials. Both masks do this in UpdateClip, run from Start, from LateUpdate or by message. The
 * tweeners change only maskSize, so a new size shows at the mask's next UpdateClip; a SpriteMask
 * with updateAlways off needs that call from elsewhere. The values live in the materials, so masks
 * of one class that share a material overwrite each other.
 */
#include "game/services/SpriteMask.h"

#include "engine/core/Transform.h"
#include "engine/render/Shader.h"
#include "engine/tween/Tween.h"

namespace game {

namespace {

// The mask object's local-to-world matrix from its world position, rotation and lossy scale.
engine::Matrix4x4 MaskMatrix(const engine::Transform* t) {
    return engine::Matrix4x4::TRS(t->position(), t->rotation(), t->lossyScale());
}

// Transforms two opposite corners only. The rectangle (0, 0, 1, 1) on an object at (2, 3) with
// scale 2 gives (2, 3, 4, 5); turned 90 degrees counter-clockwise it gives (2, 3, 0, 5).
engine::Vector4 Corners(const engine::Matrix4x4& m, const engine::Rect& r) {
    const engine::Vector3 a = m.MultiplyPoint3x4({r.x, r.y, 0});
    const engine::Vector3 b = m.MultiplyPoint3x4({r.x + r.width, r.y + r.height, 0});
    return {a.x, a.y, b.x, b.y};
}

}  // namespace

// ---- SpriteMask ----

void SpriteMask::Start() { UpdateClip(); }

void SpriteMask::LateUpdate() {
    if (updateAlways) UpdateClip();
}

void SpriteMask::UpdateClip() {
    if (maskMaterials.empty()) return;
    // Rotated masks write the corners as they fall (xMin may exceed xMax); the shader takes either order.
    m_ClipRect = Corners(MaskMatrix(transform()), maskSize);
    for (auto& m : maskMaterials)
        if (m) m->SetVector(engine::ShaderIDs::MaskClip, m_ClipRect);
}

void SpriteMask::Describe(engine::TypeInfo<SpriteMask>& t) {
    t.Field("maskSize", &SpriteMask::maskSize)
        .Field("maskMaterials", &SpriteMask::maskMaterials)
        .Field("isTextureMask", &SpriteMask::isTextureMask)
        .Field("updateAlways", &SpriteMask::updateAlways);
    t.Message("UpdateClip", &SpriteMask::UpdateClip);
}

REGISTER_COMPONENT(game::SpriteMask, Behaviour);

// ---- SpriteTextureRectMask ----

void SpriteTextureRectMask::Start() { UpdateClip(); }

void SpriteTextureRectMask::LateUpdate() { UpdateClip(); }

void SpriteTextureRectMask::UpdateClip() {
    if (maskMaterials.empty()) return;
    const engine::Matrix4x4 m = MaskMatrix(transform());
    if (isTextureMask) {
        const engine::Vector3 p = transform()->position();
        const engine::Vector3 s = transform()->lossyScale();
        // Position and size form: (-0.5, -0.5, 1, 1) with scale 2 at (3, 1) becomes (2, 0, 2, 2).
        m_TextureRect = {textureSize.x * s.x + p.x, textureSize.y * s.y + p.y, textureSize.width * s.x,
                         textureSize.height * s.y};
    } else {
        m_TextureRect = Corners(m, textureSize);
    }
    m_rect = Corners(m, maskSize);
    for (auto& mat : maskMaterials) {
        if (!mat) continue;
        mat->SetVector(engine::ShaderIDs::ClipRect, m_TextureRect);
        mat->SetVector(engine::ShaderIDs::ClipRect2, m_rect);
        // Tells the mask shader which of the two forms "_ClipRect" holds.
        mat->SetFloat(engine::ShaderIDs::TextureRectIsSize, isTextureMask ? 1.0f : 0.0f);
        // With no texture set, the material keeps the one it has.
        if (maskTexture) mat->SetTexture(engine::ShaderIDs::MaskTex, maskTexture.get());
    }
}

void SpriteTextureRectMask::Describe(engine::TypeInfo<SpriteTextureRectMask>& t) {
    t.Field("maskSize", &SpriteTextureRectMask::maskSize)
        .Field("textureSize", &SpriteTextureRectMask::textureSize)
        .Field("maskMaterials", &SpriteTextureRectMask::maskMaterials)
        .Field("isTextureMask", &SpriteTextureRectMask::isTextureMask)
        .Field("maskTexture", &SpriteTextureRectMask::maskTexture);
    t.Message("UpdateClip", &SpriteTextureRectMask::UpdateClip);
}

REGISTER_COMPONENT(game::SpriteTextureRectMask, Behaviour);

// ---- tweeners ----

template <class Mask>
void MaskTweener<Mask>::play(float time, engine::Ease ease) {
    Mask* m = mask.get();
    // Without a mask nothing is animated and OnComplete is not raised. Start looks for one on the
    // same object, so an earlier call needs the field set.
    if (!m) return;
    // The tweener may be gone when the tween ends; the Ref lets the end handler find out.
    engine::Ref<MaskTweener> self(this);
    engine::tween::To(
        m, [m] { return m->maskSize; }, [m](engine::Rect r) { m->maskSize = r; }, targetRect, time)
        .SetDelay(tweenDelay)
        .SetEase(ease)
        .OnComplete([self] {
            if (self) self->OnComplete.Invoke();
        });
}

// The body of play is in this .cpp, so each mask type must be instantiated here for callers
// elsewhere to link.
template class MaskTweener<SpriteMask>;
template class MaskTweener<SpriteTextureRectMask>;

namespace {
template <class T>
void DescribeTweener(engine::TypeInfo<T>& t) {
    t.Field("targetRect", &T::targetRect)
        .Field("tweenTime", &T::tweenTime)
        .Field("tweenDelay", &T::tweenDelay)
        .Field("mask", &T::mask)
        .Field("OnComplete", &T::OnComplete);
    // play is overloaded; the cast picks the form without arguments, which uses tweenTime and a
    // linear ease.
    t.Message("play", static_cast<void (T::*)()>(&T::play));
}
}  // namespace

void SpriteMaskTweener::Describe(engine::TypeInfo<SpriteMaskTweener>& t) { DescribeTweener(t); }
void SpriteTextureRectMaskTweener::Describe(engine::TypeInfo<SpriteTextureRectMaskTweener>& t) { DescribeTweener(t); }

REGISTER_COMPONENT(game::SpriteMaskTweener, Behaviour);
REGISTER_COMPONENT(game::SpriteTextureRectMaskTweener, Behaviour);

}  // namespace game
