/*
 * Turns the JSON text of a particle template into ParticleSystemSettings and registers the loader
 * for such files. Data flows from the loader to FromJson, which parses the text, and on to
 * ReadSettings, which reads the modules in a fixed order and then limits the values. Each module
 * block goes through ReadStruct, which matches keys against the struct's field descriptions.
 * Problems gather as warnings in the read context and are logged at the end under the template's
 * label.
 */
#include "engine/particles/ParticleTemplate.h"

#include "engine/core/Debug.h"
#include "engine/io/DataAsset.h"
#include "engine/io/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Writes only the fields named in the JSON and leaves the others as they are, which is what lets
// one block be laid over settings already read.
template <class M>
void ReadStruct(M& m, const Json& j, ReadContext& ctx, const std::string& key) {
    if (!j.is_object()) {
        ctx.Warn(key + ": expected an object");
        return;
    }
    const TypeDesc& d = StructDesc<M>();
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (auto& f : d.fields) {
            if (f.name != it.key()) continue;
            known = true;
            // Warnings from this count onward came from this field's read, so only those get the
            // key in front, as in "main.duration: ...".
            size_t before = ctx.warnings.size();
            f.read(&m, it.value(), ctx);
            for (size_t w = before; w < ctx.warnings.size(); ++w)
                ctx.warnings[w] = key + "." + it.key() + ": " + ctx.warnings[w];
            break;
        }
        if (!known) ctx.Warn(key + ": unknown key \"" + it.key() + "\"");
    }
}

}  // namespace

// The result tells whether the key is a module, not whether its block was read well: a block that
// is not an object warns and still gives true. No range limits are applied here; ReadSettings does
// that after its last module.
bool ParticleTemplate::ReadModule(ParticleSystemSettings& s, const std::string& key, const Json& j,
                                  ReadContext& ctx) {
    if (key == "main") ReadStruct(s.main, j, ctx, key);
    else if (key == "emission") ReadStruct(s.emission, j, ctx, key);
    else if (key == "shape") ReadStruct(s.shape, j, ctx, key);
    else if (key == "colorOverLifetime") ReadStruct(s.colorOverLifetime, j, ctx, key);
    else if (key == "sizeOverLifetime") ReadStruct(s.sizeOverLifetime, j, ctx, key);
    else if (key == "textureSheetAnimation") ReadStruct(s.textureSheetAnimation, j, ctx, key);
    else if (key == "renderer") {
        ReadStruct(s.renderer, j, ctx, key);
        s.hasRenderer = true;
    } else {
        return false;
    }
    return true;
}

void ParticleTemplate::ReadSettings(ParticleSystemSettings& s, const Json& j, ReadContext& ctx) {
    // A fixed order, so that the result never depends on how the file lists its keys.
    static const char* const kOrder[] = {"main", "emission", "shape", "colorOverLifetime",
                                         "sizeOverLifetime", "textureSheetAnimation", "renderer"};
    for (const char* key : kOrder)
        if (auto it = j.find(key); it != j.end()) ReadModule(s, key, *it, ctx);
    // A second pass purely for reporting, since the first looks up known names and never sees the
    // others.
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* key : kOrder) known = known || it.key() == key;
        if (!known) ctx.Warn("unknown module \"" + it.key() + "\"");
    }
    // Values that would stall or flood a system are brought into range.
    MainModule& m = s.main;
    // Written as a negated comparison so that NaN is caught as well as zero, negative and tiny
    // values.
    if (!(m.duration > 0.0001f)) {
        ctx.Warn("main.duration must be above 0; 0.05 used");
        m.duration = 0.05f;
    }
    if (m.maxParticles < 0) m.maxParticles = 0;
    if (m.maxParticles > 100000) {
        ctx.Warn("main.maxParticles above 100000; 100000 used");
        m.maxParticles = 100000;
    }
    // Corrected without a warning: a cycleCount of -3 becomes 1, and an interval of 0 becomes
    // 0.0001, so repeats always lie some time apart.
    for (auto& b : s.emission.bursts) {
        if (b.cycleCount < 1) b.cycleCount = 1;
        if (b.repeatInterval < 0.0001f) b.repeatInterval = 0.0001f;
    }
}

ParticleTemplate* ParticleTemplate::FromJson(const std::string& text, const std::string& label) {
    // The last argument turns parse exceptions off; bad text comes back as a discarded value,
    // tested next.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Debug::LogWarning("particle template " + label + ": not a JSON object; ignored");
        return nullptr;
    }
    auto* t = new ParticleTemplate();
    FileReadContext ctx;
    try {
        ReadSettings(t->settings, j, ctx);
        // Deferred work runs after every module has been read, and inside the try so that a throw
        // from it is handled like one from the reading.
        for (auto& d : ctx.deferred) d();
    } catch (const std::exception& e) {
        // Whatever a malformed value still throws costs this template its settings only.
        Debug::LogError("particle template " + label + ": could not be read (" + e.what() + "); defaults used");
        // Drops whatever was read before the throw, so the template is never half filled. Warnings
        // collected up to then are still logged.
        t->settings = ParticleSystemSettings{};
    }
    for (auto& w : ctx.warnings) Debug::LogWarning("particle template " + label + ": " + w);
    // The name is the last part of the label: "Particles/Sparkle" gives "Sparkle", and a label
    // without a slash is used whole.
    std::string::size_type slash = label.find_last_of('/');
    t->name(slash == std::string::npos ? label : label.substr(slash + 1));
    return t;
}

namespace {

// The resource path serves as the label, so log lines and the object's name come from it rather
// than from the file. Every failure returns null; an empty file name does so without a log line.
ResourceLoaderRegistrar g_particleTemplates(
    typeid(ParticleTemplate), {".particles.json"},
    [](const std::string& file, const std::string& path, const std::string&) -> Object* {
        if (file.empty()) return nullptr;
        std::string text;
        if (!ReadFileBytes(file, text)) {
            Debug::LogWarning("particle template " + path + ": cannot read " + file);
            return nullptr;
        }
        ParticleTemplate* t = ParticleTemplate::FromJson(text, path);
        if (t) t->dontUnload = true;
        return t;
    });

}  // namespace

}  // namespace engine
