/*
 * Rasterises glyphs on demand with FreeType and packs them into one atlas texture that the meshes
 * of UI graphics sample. A font is usable once Open has read the face and made the atlas. GetGlyph
 * then answers from a cache, or sets the pixel size, renders, reserves a spot through Place and
 * writes the pixels. When Place finds no room, ClearAtlas empties cache and texture together and
 * marks the registered graphics dirty, so their old texture coordinates are not kept. Metrics and
 * kerning share the same face and its current size.
 */
#include "engine/ui/Font.h"

#include "icepop_paths.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/core/PerEngine.h"
#include "engine/io/Resources.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {
constexpr int kAtlasSize = 1024;
constexpr int kPad = 1;

// Packs the three parts into separate bit ranges so that no two combinations collide: style in
// bits 0 to 1, size in bits 2 to 17, code point from bit 24 up. For 'A' (65) at 20 px in Bold the
// key is (65 << 24) | (20 << 2) | 1, whose low part is 81.
uint64_t GlyphKey(uint32_t cp, int px, FontStyle style) {
    return (uint64_t(cp) << 24) | (uint64_t(std::clamp(px, 0, 0xFFFF)) << 2) | uint64_t(static_cast<int>(style) & 3);
}
}  // namespace

struct Font::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    std::string bytes;  // FreeType reads the face from this buffer for as long as it lives
    // The size the face is set to now; -1 matches no real size, so the first SetSize reaches
    // FreeType.
    int currentPx = -1;
    std::unordered_map<uint64_t, Glyph> glyphs;
    // Line metrics cached by pixel size, so asking again does not switch the face's size.
    std::unordered_map<int, float> ascender, descender, lineHeight;
    Ref<Texture2D> atlas;
    // The packing cursor: the next free column, the bottom row of the current shelf, and the
    // height of the tallest cell on it so far.
    int shelfX = 0, shelfY = 0, shelfH = 0;
    std::vector<Ref<Graphic>> users;

    // The face goes before the library that made it. The bytes buffer is a member, so it is freed
    // after this body has run, when FreeType no longer reads it.
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }
    // The face holds one size at a time, so every reader of metrics or glyphs calls this first. A
    // failure leaves currentPx as it was, and the next call tries again.
    bool SetSize(int px) {
        if (!face) return false;
        if (px == currentPx) return true;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) != 0) return false;
        currentPx = px;
        return true;
    }
};

Font::Font() : impl_(std::make_unique<Impl>()) { isAsset = true; }

Font::~Font() = default;

// The atlas is marked dontUnload and belongs to this font, so it is destroyed along with it.
void Font::DestroyNow() {
    if (Texture2D* t = impl_->atlas.get()) Object::DestroyImmediate(t);
    Object::DestroyNow();
}

// Reports the atlas as something this font refers to.
void Font::CollectDependencies(std::vector<ObjectId>& out) const {
    if (impl_->atlas) out.push_back(impl_->atlas.id());
}

// The bytes are stored before the face is created, because FreeType keeps pointing into them
// rather than copying. A false return can leave the library or face set; Impl's destructor
// releases whichever exist.
bool Font::Open(std::string bytes) {
    impl_->bytes = std::move(bytes);
    if (FT_Init_FreeType(&impl_->lib) != 0) return false;
    if (FT_New_Memory_Face(impl_->lib, reinterpret_cast<const FT_Byte*>(impl_->bytes.data()),
                           static_cast<FT_Long>(impl_->bytes.size()), 0, &impl_->face) != 0) {
        impl_->face = nullptr;
        return false;
    }
    // Bitmap-only faces are refused, since glyphs are rendered from outlines at whatever size is
    // asked for.
    if (!FT_IS_SCALABLE(impl_->face)) return false;
    auto* tex = new Texture2D(kAtlasSize, kAtlasSize);
    tex->name(name() + " atlas");
    tex->wrapMode(TextureWrapMode::Clamp);
    tex->dontUnload = true;
    impl_->atlas = tex;
    return true;
}

Font* Font::LoadFromMemory(std::string bytes, const std::string& name) {
    auto* f = new Font();
    f->name(name);
    if (!f->Open(std::move(bytes))) {
        Debug::LogError("Font \"" + name + "\" could not be read");
        Object::DestroyImmediate(f);
        return nullptr;
    }
    return f;
}

Font* Font::LoadFromFile(const std::string& path) {
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) {
        Debug::LogError("Font file \"" + path + "\" could not be read");
        return nullptr;
    }
    std::string name = path;
    // The font is named after the file without folder or extension: "ui/fonts/Title.ttf" becomes
    // "Title".
    if (auto s = name.find_last_of('/'); s != std::string::npos) name = name.substr(s + 1);
    if (auto d = name.find_last_of('.'); d != std::string::npos) name = name.substr(0, d);
    return LoadFromMemory(std::move(bytes), name);
}

namespace {
struct DefaultFont {
    Ref<Font> font;
    bool tried = false;
};
}  // namespace

Font* Font::GetDefault() {
    auto& d = PerEngine<DefaultFont>();
    if (d.font || d.tried) return d.font.get();
    // Set before the search, so that a failed search is not repeated, nor its error logged again,
    // for each text that asks.
    d.tried = true;
    const std::string candidates[] = {Resources::ContentRoot() + "/Fonts/DejaVuSans.ttf",
                                      std::string(ICEPOP_CONTENT_DIR) + "/Fonts/DejaVuSans.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    for (const std::string& p : candidates) {
        std::string bytes;
        // A candidate that is missing or is no readable font just passes the turn to the next
        // path.
        if (!ReadFileBytes(p, bytes)) continue;
        if (Font* f = LoadFromMemory(std::move(bytes), "DejaVuSans")) {
            f->dontUnload = true;
            d.font = f;
            return f;
        }
    }
    Debug::LogError("No default font found (content/Fonts/DejaVuSans.ttf): texts draw nothing");
    return nullptr;
}

bool Font::HasCharacter(uint32_t cp) const { return impl_->face && FT_Get_Char_Index(impl_->face, cp) != 0; }

Texture2D* Font::atlas() const { return impl_->atlas.get(); }

// Registering twice has no effect. Entries of destroyed graphics are swept out here, before a new
// one is added, which keeps the list from growing without end.
void Font::AddUser(Graphic* g) {
    for (auto& r : impl_->users)
        if (r.get() == g) return;
    std::erase_if(impl_->users, [](const Ref<Graphic>& r) { return !r; });
    impl_->users.push_back(Ref<Graphic>(g));
}

float Font::Ascender(int px) {
    auto it = impl_->ascender.find(px);
    if (it != impl_->ascender.end()) return it->second;
    // FreeType gives metrics in 1/64 pixel, so 960 means 15 px. Without a usable face an estimate
    // stands in: 0.8 of the size, or 16 px at size 20. Either result is cached.
    float v = impl_->SetSize(px) ? impl_->face->size->metrics.ascender / 64.0f : px * 0.8f;
    impl_->ascender[px] = v;
    return v;
}

float Font::Descender(int px) {
    auto it = impl_->descender.find(px);
    if (it != impl_->descender.end()) return it->second;
    // The fallback is negative like FreeType's own value, -4 px at size 20, so callers can treat
    // both alike.
    float v = impl_->SetSize(px) ? impl_->face->size->metrics.descender / 64.0f : -px * 0.2f;
    impl_->descender[px] = v;
    return v;
}

float Font::LineHeight(int px) {
    auto it = impl_->lineHeight.find(px);
    if (it != impl_->lineHeight.end()) return it->second;
    float v = impl_->SetSize(px) ? impl_->face->size->metrics.height / 64.0f : px * 1.2f;
    impl_->lineHeight[px] = v;
    return v;
}

// Returns the pixels to add between the two glyphs, often negative; 0 when the face has no kerning
// table or FreeType fails.
float Font::Kerning(uint32_t left, uint32_t right, int px) {
    FT_Face f = impl_->face;
    if (!f || !FT_HAS_KERNING(f) || !impl_->SetSize(px)) return 0;
    FT_Vector k;
    if (FT_Get_Kerning(f, FT_Get_Char_Index(f, left), FT_Get_Char_Index(f, right), FT_KERNING_DEFAULT, &k) != 0) return 0;
    return k.x / 64.0f;
}

// Shelf packing: cells go left to right, and a new shelf starts above the tallest cell when the
// row is full. Each cell has a border of kPad on every side, so filtering does not pick up a
// neighbour. On an empty atlas a 10 x 12 glyph gets x = 1, y = 1, then shelfX is 12 and shelfH 14.
bool Font::Place(int w, int h, int& x, int& y) {
    Impl& m = *impl_;
    if (w + 2 * kPad > kAtlasSize || h + 2 * kPad > kAtlasSize) return false;
    if (m.shelfX + w + 2 * kPad > kAtlasSize) {
        m.shelfY += m.shelfH;
        m.shelfX = 0;
        m.shelfH = 0;
    }
    if (m.shelfY + h + 2 * kPad > kAtlasSize) return false;
    x = m.shelfX + kPad;
    y = m.shelfY + kPad;
    m.shelfX += w + 2 * kPad;
    m.shelfH = std::max(m.shelfH, h + 2 * kPad);
    return true;
}

// Cached glyphs, cursor and pixels must be reset together, or the cache would name rectangles that
// are reused. References returned earlier by GetGlyph end here as well.
void Font::ClearAtlas() {
    Impl& m = *impl_;
    m.glyphs.clear();
    m.shelfX = m.shelfY = m.shelfH = 0;
    if (Texture2D* t = m.atlas.get()) {
        std::fill(t->data(), t->data() + size_t(t->width()) * t->height(), 0u);
        t->MarkChanged();
    }
    ++atlasVersion_;
    // The list is moved aside first, so a graphic that registers again while being marked dirty
    // does not change the vector being walked.
    auto users = m.users;
    m.users.clear();
    for (auto& r : users)
        if (Graphic* g = r.get()) g->SetVerticesDirty();
}

const Font::Glyph& Font::GetGlyph(uint32_t cp, int px, FontStyle style) {
    Impl& m = *impl_;
    px = std::clamp(px, 1, 512);
    const uint64_t key = GlyphKey(cp, px, style);
    if (auto it = m.glyphs.find(key); it != m.glyphs.end()) return it->second;
    Glyph g;
    Texture2D* tex = m.atlas.get();
    // Failures are cached as invalid glyphs too, so a bad character is not loaded again on every
    // request until the atlas is cleared.
    if (!m.face || !tex || !m.SetSize(px) || FT_Load_Char(m.face, cp, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return m.glyphs[key] = g;
    FT_GlyphSlot slot = m.face->glyph;
    if (style == FontStyle::Bold || style == FontStyle::BoldAndItalic) FT_GlyphSlot_Embolden(slot);
    if (style == FontStyle::Italic || style == FontStyle::BoldAndItalic) FT_GlyphSlot_Oblique(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return m.glyphs[key] = g;
    const FT_Bitmap& bm = slot->bitmap;
    g.advance = slot->advance.x / 64.0f;
    g.bearingX = slot->bitmap_left;
    g.bearingY = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.valid = true;
    // A blank glyph such as a space has no bitmap: it stays valid with its advance but takes no
    // atlas room.
    if (g.width > 0 && g.height > 0) {
        int x = 0, y = 0;
        if (!Place(g.width, g.height, x, y)) {
            // Full: start a fresh atlas (every user rebuilds), then try once more.
            std::vector<uint8_t> copy(size_t(g.width) * g.height);
            // The bitmap belongs to the face's single glyph slot, which the next load overwrites,
            // so it is saved before graphics are told to rebuild. Rows are pitch bytes apart in
            // the source and packed tightly in the copy.
            for (int r = 0; r < g.height; ++r)
                std::memcpy(copy.data() + size_t(r) * g.width, bm.buffer + ptrdiff_t(r) * bm.pitch, g.width);
            ClearAtlas();
            if (!Place(g.width, g.height, x, y)) {
                g.valid = false;
                return m.glyphs[key] = g;
            }
            uint32_t* px32 = tex->data();
            for (int r = 0; r < g.height; ++r)
                for (int c = 0; c < g.width; ++c)
                    px32[size_t(y + g.height - 1 - r) * kAtlasSize + x + c] =
                        PackRGBA(Color32(255, 255, 255, copy[size_t(r) * g.width + c]));
        } else {
            uint32_t* px32 = tex->data();
            // FreeType rows run top-down; the texture's run bottom-up.
            for (int r = 0; r < g.height; ++r) {
                const uint8_t* src = bm.buffer + ptrdiff_t(r) * bm.pitch;
                // With y = 1 and a height of 12, source row 0 lands in atlas row 12 and source row
                // 11 in row 1.
                uint32_t* dst = px32 + size_t(y + g.height - 1 - r) * kAtlasSize + x;
                for (int c = 0; c < g.width; ++c) dst[c] = PackRGBA(Color32(255, 255, 255, src[c]));
            }
        }
        tex->MarkChanged();
        g.x = x;
        g.y = y;
    }
    return m.glyphs[key] = g;
}

namespace {
// An empty file name means the path matched no file; that and an unreadable file both end at the
// default font, which may itself be null.
Object* LoadFontResource(const std::string& file, const std::string& path, const std::string&) {
    if (!file.empty())
        if (Font* f = Font::LoadFromFile(file)) return f;
    Debug::LogWarning("Font \"" + path + "\" not found; using the default font");
    return Font::GetDefault();
}
ResourceLoaderRegistrar g_fonts(typeid(Font), {".ttf", ".otf"}, LoadFontResource);
}  // namespace

}  // namespace engine
