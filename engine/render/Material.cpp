/*
 * Keeps shader parameters in a flat list keyed by integer id, and picks the program a material
 * draws with. The setters go through Slot, which reuses or appends an entry, so an id has one
 * entry and the last write decides its kind. The getters go through Find and check that kind,
 * giving zero, clear or null when the id is unset or holds the wrong sort of value.
 */
#include "engine/render/Material.h"

#include "engine/render/Draw.h"
#include "engine/render/Texture.h"

namespace engine {

const MaterialPropertyBlock::Value* MaterialPropertyBlock::Find(int id) const {
    for (const Value& v : values_)
        if (v.id == id) return &v;
    return nullptr;
}

// The returned reference points into values_, so it holds only until the next append; setters use
// it at once.
MaterialPropertyBlock::Value& MaterialPropertyBlock::Slot(int id, Kind kind) {
    for (Value& v : values_)
        if (v.id == id) {
            v.kind = kind;
            return v;
        }
    values_.push_back(Value{id, kind, {0, 0, 0, 0}, {}});
    return values_.back();
}

void MaterialPropertyBlock::SetFloat(int id, float f) {
    Value& v = Slot(id, Kind::Float);
    v.f[0] = v.f[1] = v.f[2] = v.f[3] = f;
    // The entry may have held a texture before; without this the block would keep its reference.
    v.texture.reset();
}
void MaterialPropertyBlock::SetColor(int id, Color c) {
    Value& v = Slot(id, Kind::Color);
    v.f[0] = c.r; v.f[1] = c.g; v.f[2] = c.b; v.f[3] = c.a;
    v.texture.reset();
}
void MaterialPropertyBlock::SetVector(int id, Vector4 x) {
    Value& v = Slot(id, Kind::Vector);
    v.f[0] = x.x; v.f[1] = x.y; v.f[2] = x.z; v.f[3] = x.w;
    v.texture.reset();
}
void MaterialPropertyBlock::SetTexture(int id, Texture* t) {
    Value& v = Slot(id, Kind::Texture);
    v.texture = Ref<Texture>(t);
}

// Numeric kinds read as one another: SetFloat with 0.5 fills all four components, so GetColor
// gives (0.5, 0.5, 0.5, 0.5), and GetFloat on a colour gives its red.
float MaterialPropertyBlock::GetFloat(int id) const {
    const Value* v = Find(id);
    return v && v->kind != Kind::Texture ? v->f[0] : 0.0f;
}
Color MaterialPropertyBlock::GetColor(int id) const {
    const Value* v = Find(id);
    if (!v || v->kind == Kind::Texture) return Color::clear();
    return {v->f[0], v->f[1], v->f[2], v->f[3]};
}
Vector4 MaterialPropertyBlock::GetVector(int id) const {
    const Value* v = Find(id);
    if (!v || v->kind == Kind::Texture) return {};
    return {v->f[0], v->f[1], v->f[2], v->f[3]};
}
Texture* MaterialPropertyBlock::GetTexture(int id) const {
    const Value* v = Find(id);
    return v && v->kind == Kind::Texture ? v->texture.get() : nullptr;
}

Material::Material(Shader* shader) : shader_(shader) {
    isAsset = true;
    if (shader) name(shader->name());
}

Material::Material(const Material& source) : Object() {
    isAsset = true;
    shader_ = source.shader_;
    props_ = source.props_;
    name(source.name());
}

const ShaderProgram* Material::program() const {
    Shader* s = shader_.get();
    if (s && s->program()) return s->program();
    static const ShaderProgram* fallback = nullptr;
    // Only a successful lookup is kept; after a null result the next call tries again.
    if (!fallback) fallback = Shader::FindProgram("Sprites/Default");
    return fallback;
}

bool Material::SetPass(int pass) {
    if (pass != 0) return false;
    Draw::SetPass(this);
    return true;
}

}  // namespace engine
