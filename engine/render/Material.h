// Material: a shader and its named parameters (floats, colours, vectors,
// textures). Shared by reference between renderers; Renderer::material() makes
// a renderer's own copy. Loaded from NAME.mat.json:
//   {"shader": "Paint", "floats": {"_Alpha": 1}, "colors": {"_Color": [1, 1, 1, 1]},
//    "vectors": {"_ClipRect": [0, 0, 1, 1]}, "textures": {"_MainTex": "Pictures/pen"}}
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Shader.h"

namespace engine {

class Texture;

// Named values; used by materials and by per-renderer override blocks.
class MaterialPropertyBlock {
public:
    void SetFloat(const std::string& name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    void SetFloat(int id, float v);
    void SetInt(const std::string& name, int v) { SetFloat(name, static_cast<float>(v)); }
    void SetColor(const std::string& name, Color c) { SetColor(Shader::PropertyToID(name), c); }
    void SetColor(int id, Color c);
    void SetVector(const std::string& name, Vector4 v) { SetVector(Shader::PropertyToID(name), v); }
    void SetVector(int id, Vector4 v);
    void SetTexture(const std::string& name, Texture* t) { SetTexture(Shader::PropertyToID(name), t); }
    void SetTexture(int id, Texture* t);

    float GetFloat(const std::string& name) const { return GetFloat(Shader::PropertyToID(name)); }
    float GetFloat(int id) const;
    int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
    Color GetColor(const std::string& name) const { return GetColor(Shader::PropertyToID(name)); }
    Color GetColor(int id) const;
    Vector4 GetVector(const std::string& name) const { return GetVector(Shader::PropertyToID(name)); }
    Vector4 GetVector(int id) const;
    Texture* GetTexture(const std::string& name) const { return GetTexture(Shader::PropertyToID(name)); }
    Texture* GetTexture(int id) const;

    bool HasProperty(const std::string& name) const { return HasProperty(Shader::PropertyToID(name)); }
    bool HasProperty(int id) const { return Find(id) != nullptr; }
    bool isEmpty() const { return values_.empty(); }
    void Clear() { values_.clear(); }
    void CopyFrom(const MaterialPropertyBlock& o) { values_ = o.values_; }

    enum class Kind { Float, Color, Vector, Texture };
    struct Value {
        int id;
        Kind kind;
        float f[4];
        Ref<Texture> texture;
    };
    const Value* Find(int id) const;
    const std::vector<Value>& values() const { return values_; }

private:
    Value& Slot(int id, Kind kind);
    std::vector<Value> values_;
};

class Material : public Object {
public:
    explicit Material(Shader* shader);
    explicit Material(const std::string& shaderName) : Material(Shader::Find(shaderName)) {}
    // A copy of another material: same shader and values.
    explicit Material(const Material& source);
    Material() : Material(Shader::Find("Sprites/Default")) {}

    Shader* shader() const { return shader_.get(); }
    void shader(Shader* s) { shader_ = s; }

    void SetFloat(const std::string& name, float v) { props_.SetFloat(name, v); }
    void SetFloat(int id, float v) { props_.SetFloat(id, v); }
    void SetInt(const std::string& name, int v) { props_.SetInt(name, v); }
    void SetColor(const std::string& name, Color c) { props_.SetColor(name, c); }
    void SetColor(int id, Color c) { props_.SetColor(id, c); }
    void SetVector(const std::string& name, Vector4 v) { props_.SetVector(name, v); }
    void SetVector(int id, Vector4 v) { props_.SetVector(id, v); }
    void SetTexture(const std::string& name, Texture* t) { props_.SetTexture(name, t); }
    void SetTexture(int id, Texture* t) { props_.SetTexture(id, t); }

    // Floats that were never set read as the built-in programs' defaults ("_Alpha" 1,
    // "_Amplitude" 0.01; 0 otherwise).
    float GetFloat(const std::string& name) const { return GetFloat(Shader::PropertyToID(name)); }
    float GetFloat(int id) const { return props_.HasProperty(id) ? props_.GetFloat(id) : Shader::DefaultFloat(id); }
    int GetInt(const std::string& name) const { return props_.GetInt(name); }
    // Colours that were never set read as white ("_Color" is a tint).
    Color GetColor(const std::string& name) const { return GetColor(Shader::PropertyToID(name)); }
    Color GetColor(int id) const { return props_.HasProperty(id) ? props_.GetColor(id) : Color::white(); }
    Vector4 GetVector(const std::string& name) const { return props_.GetVector(name); }
    Vector4 GetVector(int id) const { return props_.GetVector(id); }
    Texture* GetTexture(const std::string& name) const { return props_.GetTexture(name); }
    Texture* GetTexture(int id) const { return props_.GetTexture(id); }
    bool HasProperty(const std::string& name) const { return props_.HasProperty(name); }
    bool HasProperty(int id) const { return props_.HasProperty(id); }

    Texture* mainTexture() const { return GetTexture(ShaderIDs::MainTex); }
    void mainTexture(Texture* t) { SetTexture(ShaderIDs::MainTex, t); }
    Color color() const { return GetColor(ShaderIDs::Color); }
    void color(Color c) { SetColor(ShaderIDs::Color, c); }
    int renderQueue = 3000;
    int passCount() const { return 1; }

    // Makes this material the pass of the following immediate draws (Draw::Begin
    // ... End); true when the pass exists.
    bool SetPass(int pass);
    void CopyPropertiesFromMaterial(const Material& m) { props_.CopyFrom(m.props_); }

    const MaterialPropertyBlock& properties() const { return props_; }
    // The program that draws this material ("Sprites/Default" when the shader is unknown).
    const ShaderProgram* program() const;

private:
    Ref<Shader> shader_;
    MaterialPropertyBlock props_;
};

}  // namespace engine
