// Loaders of pictures (textures and sprites) and materials by resource path.
#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/io/Resources.h"
#include "engine/io/SceneFile.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Material.h"
#include "engine/render/Placeholder.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Turns a resource path into a texture, sprite or material. The registrars at the end hand these
// functions to the resource system by type and file extension. Sprites never decode a picture
// themselves: they ask Resources for the Texture2D of the same path, then cut it up by the entries
// of its .pic.json description. That description also sets a real picture's sampling, and stands
// in for the picture as a drawn placeholder when there is none to decode. Materials are read from
// JSON and load their textures through Resources too.
const std::vector<std::string> kPictureExts{".png", ".jpg", ".jpeg", ".pic.json"};
const std::vector<std::string> kRealExts{".png", ".jpg", ".jpeg"};

// Only s is lower-cased, so e must be given in lower case: "A.PNG" matches ".png", but nothing
// matches ".PNG".
bool EndsWith(const std::string& s, const std::string& e) {
    if (s.size() < e.size()) return false;
    for (size_t i = 0; i < e.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - e.size() + i])) != e[i]) return false;
    return true;
}

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Searches for the description by resource path, so it is found even when the path itself resolved
// to a .png or .jpg. On false, info is left as the caller set it.
bool ReadInfo(const std::string& path, PictureInfo& info) {
    std::string file = Resources::FindFile(path, {".pic.json"});
    if (file.empty()) return false;
    Json j = ReadJsonFile(file);
    if (j.is_null()) return false;
    info = ReadPictureInfo(j, path);
    return true;
}

Texture2D* LoadTexture(const std::string& file, const std::string& path) {
    const std::string name = BaseName(path);
    // The file found may be the description itself, which holds no pixels; that case goes straight
    // to the placeholder.
    if (!file.empty() && !EndsWith(file, ".pic.json")) {
        std::string bytes;
        DecodedImage img;
        std::string error;
        if (ReadFileBytes(file, bytes) && DecodeImage(bytes, img, &error)) {
            auto* t = new Texture2D(img.width, img.height, img.hasAlpha ? TextureFormat::RGBA32 : TextureFormat::RGB24);
            std::copy(img.pixels.begin(), img.pixels.end(), t->data());
            t->name(name);
            t->wrapMode(TextureWrapMode::Clamp);
            PictureInfo info;
            // Without a description the picture stays clamped and keeps the filter mode a new
            // texture starts with.
            if (ReadInfo(path, info)) {
                t->filterMode(info.point ? FilterMode::Point : FilterMode::Bilinear);
                if (info.repeat) t->wrapMode(TextureWrapMode::Repeat);
            }
            t->Apply();
            return t;
        }
        // Does not return: a picture that fails to decode is still replaced by a placeholder if it
        // has a description. The error text is empty when the bytes could not be read at all.
        Debug::LogError("Picture " + file + " cannot be read: " + (error.empty() ? "unreadable file" : error));
    }
    PictureInfo info;
    if (ReadInfo(path, info)) return DrawPlaceholder(info, name);
    return nullptr;
}

// The sprite layout of a picture: its .pic.json entries, or the whole picture.
std::vector<SpriteSheetEntry> Layout(const std::string& path, Texture2D* tex, Vector2& pivot, float& ppu) {
    // The pivot and ppu are written only when a description exists, so a caller that uses them
    // must set defaults first.
    PictureInfo info;
    std::vector<SpriteSheetEntry> out;
    if (ReadInfo(path, info)) {
        pivot = info.pivot;
        ppu = info.pixelsPerUnit;
        out = info.sprites;
        // A real picture of another size than described: the rectangles scale with it.
        if (info.width != tex->width() || info.height != tex->height()) {
            // Described as 200 x 100 but really 400 x 200, both scales are 2 and a rectangle (10,
            // 20, 30, 40) becomes (20, 40, 60, 80). Pivots and ppu are not scaled.
            float sx = float(tex->width()) / info.width, sy = float(tex->height()) / info.height;
            for (auto& e : out) e.rect = Rect(e.rect.x * sx, e.rect.y * sy, e.rect.width * sx, e.rect.height * sy);
        }
    }
    return out;
}

Object* LoadSprite(const std::string&, const std::string& path, const std::string& sub) {
    auto* tex = Resources::Load<Texture2D>(path);
    if (!tex) return nullptr;
    Vector2 pivot{0.5f, 0.5f};
    float ppu = 100.0f;
    auto layout = Layout(path, tex, pivot, ppu);
    if (!sub.empty()) {
        // The first match wins, so an entry that repeats an earlier name cannot be reached by it.
        for (auto& e : layout)
            if (e.name == sub) {
                Sprite* s = Sprite::Create(tex, e.rect, e.pivot, ppu, 0, SpriteMeshType::FullRect);
                s->name(e.name);
                s->packed(true);  // one of a sheet's sprites: the picture is shared
                return s;
            }
        // A plain picture answers to its own name too.
        if (!(layout.empty() && sub == tex->name())) {
            Debug::LogWarning("Picture " + path + " has no sprite named \"" + sub + "\"");
            return nullptr;
        }
    }
    // No name asked for: the sheet's first entry stands for the picture. A non-empty sub gets past
    // the block above only when the layout is empty.
    if (!layout.empty() && sub.empty()) {
        Sprite* s = Sprite::Create(tex, layout[0].rect, layout[0].pivot, ppu, 0, SpriteMeshType::FullRect);
        s->name(layout[0].name);
        s->packed(true);
        return s;
    }
    // The whole picture, with the description's pivot and ppu if it has one without entries,
    // otherwise centred at 100 pixels per unit.
    Sprite* s = Sprite::Create(tex, Rect(0, 0, float(tex->width()), float(tex->height())), pivot, ppu, 0,
                               SpriteMeshType::FullRect);
    s->name(tex->name());
    return s;
}

std::vector<Object*> LoadAllSprites(const std::string&, const std::string& path) {
    std::vector<Object*> out;
    auto* tex = Resources::Load<Texture2D>(path);
    if (!tex) return out;
    Vector2 pivot;
    float ppu = 100;
    // Only the entry names are used here; the pivot and ppu are dropped, as each sprite is loaded
    // by name and LoadSprite reads the layout again.
    auto layout = Layout(path, tex, pivot, ppu);
    if (layout.empty()) {
        if (Object* o = Resources::Load(path, typeid(Sprite))) out.push_back(o);
        return out;
    }
    for (auto& e : layout)
        if (Object* o = Resources::Load(path, typeid(Sprite), e.name)) out.push_back(o);
    return out;
}

// An absent key is fine and sets nothing. Each value has its own try, so one of the wrong type (a
// string under "floats", say) costs a warning and the remaining values are still applied.
void ReadValues(Material* m, const Json& j, const char* key, const std::string& label,
                const std::function<void(const std::string&, const Json&)>& set) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_object()) {
        Debug::LogWarning("Material " + label + ": \"" + key + "\" must be an object");
        return;
    }
    (void)m;
    for (auto& [name, v] : it->items()) {
        try {
            set(name, v);
        } catch (...) {
            Debug::LogWarning("Material " + label + ": bad value for " + name);
        }
    }
}

Object* LoadMaterial(const std::string& file, const std::string& path, const std::string&) {
    if (file.empty()) return nullptr;
    Json j = ReadJsonFile(file);
    if (!j.is_object()) {
        Debug::LogError("Material " + path + " is not a JSON object");
        return nullptr;
    }
    std::string shader = j.value("shader", std::string("Sprites/Default"));
    // Shader::Find returns a shader even for an unknown name, with a null program and one warning,
    // so the material is made either way.
    auto* m = new Material(Shader::Find(shader));
    m->name(BaseName(path));
    ReadValues(m, j, "floats", path, [&](const std::string& n, const Json& v) { m->SetFloat(n, v.get<float>()); });
    ReadValues(m, j, "colors", path, [&](const std::string& n, const Json& v) {
        Color c;
        ReadColor(c, v);
        m->SetColor(n, c);
    });
    ReadValues(m, j, "vectors", path, [&](const std::string& n, const Json& v) {
        Vector4 x;
        ReadVector4(x, v);
        m->SetVector(n, x);
    });
    ReadValues(m, j, "textures", path, [&](const std::string& n, const Json& v) {
        std::string p = v.get<std::string>();
        auto* t = Resources::Load<Texture2D>(p);
        if (!t) Debug::LogWarning("Material " + path + ": missing texture " + p);
        // A missing texture is still set, as null; ViewOf makes of a null texture a view that
        // samples opaque white.
        m->SetTexture(n, t);
    });
    // Anything but a JSON integer, such as 2.5 or "3000", is ignored without a warning.
    if (j.contains("renderQueue") && j["renderQueue"].is_number_integer()) m->renderQueue = j["renderQueue"].get<int>();
    return m;
}

// These registrars run as static initialisers in order of definition, so kPictureExts must stay
// above them in the same source file.
ResourceLoaderRegistrar g_textures(typeid(Texture2D), kPictureExts,
                                   [](const std::string& file, const std::string& path, const std::string&) -> Object* {
                                       return LoadTexture(file, path);
                                   });
// A request for the base type is passed on as a Texture2D load, so the decoding and placeholder
// rules live in one place.
ResourceLoaderRegistrar g_textureBase(typeid(Texture), kPictureExts,
                                      [](const std::string&, const std::string& path, const std::string&) -> Object* {
                                          return Resources::Load<Texture2D>(path);
                                      });
ResourceLoaderRegistrar g_sprites(typeid(Sprite), kPictureExts, LoadSprite, LoadAllSprites);
ResourceLoaderRegistrar g_materials(typeid(Material), {".mat.json"}, LoadMaterial);

}  // namespace

}  // namespace engine
