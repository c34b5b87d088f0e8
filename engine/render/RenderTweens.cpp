/*
 * Builds each tween from a getter and a setter over its target and hands them to To or ToAlpha
 * with the end value and duration. The target is also passed first, which ties the tween to its
 * life. Material versions turn the property name into an id before making the accessors.
 */
#include "engine/render/RenderTweens.h"

#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"

namespace engine::tween {

// The accessors capture the target only: the tween core never calls them once
// the target is gone.

Tween Fade(SpriteRenderer* r, float alpha, float duration) {
    // The accessors carry whole colours while the end value is a single float, so the new alpha is
    // combined with the colour inside ToAlpha.
    return ToAlpha(
        r, [r] { return r->color(); }, [r](engine::Color c) { r->color(c); }, alpha, duration);
}

Tween ColorTo(SpriteRenderer* r, engine::Color to, float duration) {
    return To<engine::Color>(
        r, [r] { return r->color(); }, [r](engine::Color c) { r->color(c); }, to, duration);
}

Tween Float(Material* m, const std::string& property, float to, float duration) {
    // Looked up once and captured by value: the accessors run after this call, when the string
    // behind `property` may be gone.
    const int id = Shader::PropertyToID(property);
    return To<float>(
        m, [m, id] { return m->GetFloat(id); }, [m, id](float v) { m->SetFloat(id, v); }, to, duration);
}

Tween ColorTo(Material* m, engine::Color to, float duration, const std::string& property) {
    const int id = Shader::PropertyToID(property);
    return To<engine::Color>(
        m, [m, id] { return m->GetColor(id); }, [m, id](engine::Color c) { m->SetColor(id, c); }, to, duration);
}

Tween Fade(Material* m, float alpha, float duration, const std::string& property) {
    const int id = Shader::PropertyToID(property);
    return ToAlpha(
        m, [m, id] { return m->GetColor(id); }, [m, id](engine::Color c) { m->SetColor(id, c); }, alpha, duration);
}

Tween VectorTo(Material* m, const std::string& property, Vector4 to, float duration) {
    const int id = Shader::PropertyToID(property);
    return To<Vector4>(
        m, [m, id] { return m->GetVector(id); }, [m, id](Vector4 v) { m->SetVector(id, v); }, to, duration);
}

}  // namespace engine::tween
