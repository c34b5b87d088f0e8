#include "engine/render/Placeholder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "icepop_paths.h"

#include "engine/core/Debug.h"
#include "engine/io/Resources.h"
#include "engine/render/EmojiGlyph.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// 5 x 7 glyphs, rows top to bottom, bit 4 the leftmost column.
struct Glyph {
    char c;
    uint8_t rows[7];
};
const Glyph kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}}, {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}}, {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}}, {'#', {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}},
    {'\'', {0x04, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}}, {' ', {0, 0, 0, 0, 0, 0, 0}},
};

const uint8_t* GlyphRows(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const Glyph& g : kFont)
        if (g.c == c) return g.rows;
    static const uint8_t box[7] = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F};
    return box;
}

Color ReadColorSafe(const Json& j, Color fallback, const std::string& label, const char* key) {
    if (!j.contains(key)) return fallback;
    const Json& v = j[key];
    bool ok = v.is_array() || v.is_object();
    if (v.is_string()) {
        std::string t = v.get<std::string>();
        if (!t.empty() && t[0] == '#') t = t.substr(1);
        ok = (t.size() == 6 || t.size() == 8) &&
             std::all_of(t.begin(), t.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)) != 0; });
    }
    if (!ok) {
        Debug::LogWarning("Placeholder picture " + label + ": bad colour in \"" + key + "\"");
        return fallback;
    }
    Color c = fallback;
    try {
        ReadColor(c, j[key]);
    } catch (...) {
        Debug::LogWarning("Placeholder picture " + label + ": bad colour in \"" + key + "\"");
        return fallback;
    }
    return c;
}

enum class Shape { Rect, RoundRect, Circle, Ellipse, Triangle, Diamond, Star, Lid, IcePop, PopBody, None };

// A shape by its name; a name it does not know draws the plain rectangle.
Shape ShapeOf(const std::string& name) {
    static const std::pair<const char*, Shape> kNames[] = {
        {"roundrect", Shape::RoundRect}, {"circle", Shape::Circle},   {"ellipse", Shape::Ellipse},
        {"triangle", Shape::Triangle},   {"diamond", Shape::Diamond}, {"star", Shape::Star},
        {"lid", Shape::Lid},             {"icepop", Shape::IcePop},  {"popbody", Shape::PopBody},
        {"none", Shape::None}};
    for (auto& [n, k] : kNames)
        if (name == n) return k;
    return Shape::Rect;
}

// An ice pop standing on its stick: a body with a round top over the upper three
// quarters, and a wooden stick out of its bottom (y counts up from the bottom). A
// pop whose stick is drawn apart (the stick the child chose) is the body alone,
// from `bottom` 0.
float IcePopBody(float px, float py, float w, float h, float bottom) {
    const float half = w * 0.42f, r = half, foot = w * 0.08f;
    const float cx = w * 0.5f;
    const float dx = std::fabs(px - cx);
    if (py < bottom || py > h || dx > half) return 0.0f;
    if (py > h - r) {  // the round top
        const float ty = py - (h - r);
        return std::clamp(0.5f - (std::sqrt(dx * dx + ty * ty) - r), 0.0f, 1.0f);
    }
    if (py < bottom + foot && dx > half - foot) {  // the bottom's slightly rounded corners
        const float qx = dx - (half - foot), qy = bottom + foot - py;
        return std::clamp(0.5f - (std::sqrt(qx * qx + qy * qy) - foot), 0.0f, 1.0f);
    }
    return 1.0f;
}
float IcePopStick(float px, float py, float w, float h) {
    const float half = std::max(1.0f, w * 0.09f), top = h * 0.3f;
    const float dx = std::fabs(px - w * 0.5f);
    if (py > top || dx > half) return 0.0f;
    if (py < half) {  // its rounded end
        const float ty = half - py;
        return std::clamp(0.5f - (std::sqrt(dx * dx + ty * ty) - half), 0.0f, 1.0f);
    }
    return 1.0f;
}
constexpr Color kIcePopStick{0.89f, 0.72f, 0.47f, 1.0f};  // light wood

// Coverage of pixel centre (px, py) by the shape in a w x h box: 0 or 1, with a
// one-pixel soft edge where the shape has a distance.
float Coverage(Shape shape, float px, float py, float w, float h) {
    const float cx = w * 0.5f, cy = h * 0.5f;
    switch (shape) {
        case Shape::Circle:
        case Shape::Ellipse: {
            float rx = shape == Shape::Circle ? std::min(cx, cy) : cx, ry = shape == Shape::Circle ? std::min(cx, cy) : cy;
            float dx = (px - cx) / rx, dy = (py - cy) / ry;
            float d = (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);  // ~ pixels outside
            return std::clamp(0.5f - d, 0.0f, 1.0f);
        }
        case Shape::RoundRect: {
            float r = std::min(w, h) * 0.2f;
            float qx = std::max(std::fabs(px - cx) - (cx - r), 0.0f), qy = std::max(std::fabs(py - cy) - (cy - r), 0.0f);
            float d = std::sqrt(qx * qx + qy * qy) - r;
            return std::clamp(0.5f - d, 0.0f, 1.0f);
        }
        case Shape::Triangle: {  // point up
            float t = py / h;    // 0 at the bottom
            float half = (1.0f - t) * cx;
            return std::fabs(px - cx) <= half ? 1.0f : 0.0f;
        }
        case Shape::Diamond: return std::fabs(px - cx) / cx + std::fabs(py - cy) / cy <= 1.0f ? 1.0f : 0.0f;
        case Shape::Star: {
            float dx = (px - cx) / cx, dy = (py - cy) / cy;
            float r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx) - Mathf::PI / 2;
            float k = std::fmod(std::fabs(a), 2 * Mathf::PI / 5) / (2 * Mathf::PI / 5);
            float edge = 0.45f + 0.55f * std::fabs(k - 0.5f) * 2.0f;
            return r <= edge ? 1.0f : 0.0f;
        }
        case Shape::Lid: {  // a pot or cup lid seen from the side: a rim, a dome on it, a knob on top
            auto soft = [](float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); };
            const float rimTop = h * 0.36f, rimBottom = h * 0.12f;
            const float rimR = (rimTop - rimBottom) * 0.5f, rimCy = (rimTop + rimBottom) * 0.5f;
            const float qx = std::max(std::fabs(px - cx) - (w * 0.48f - rimR), 0.0f), qy = std::fabs(py - rimCy);
            const float rim = soft(std::sqrt(qx * qx + qy * qy) - rimR);
            const float rx = w * 0.40f, ry = h * 0.44f;
            const float dx = (px - cx) / rx, dy = (py - rimTop) / ry;
            const float dome = py >= rimCy ? soft((std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry)) : 0.0f;
            const float kr = std::min(w, h) * 0.1f, kx = px - cx, ky = py - (rimTop + ry);
            const float knob = soft(std::sqrt(kx * kx + ky * ky) - kr);
            return std::max({rim, dome, knob});
        }
        case Shape::IcePop: return std::max(IcePopBody(px, py, w, h, h * 0.27f), IcePopStick(px, py, w, h));
        case Shape::PopBody: return IcePopBody(px, py, w, h, 0);
        case Shape::None: return 0.0f;
        case Shape::Rect: break;
    }
    return 1.0f;
}

inline Color Over(Color src, Color dst) {
    float a = src.a + dst.a * (1 - src.a);
    if (a <= 0) return Color::clear();
    return {(src.r * src.a + dst.r * dst.a * (1 - src.a)) / a, (src.g * src.a + dst.g * dst.a * (1 - src.a)) / a,
            (src.b * src.a + dst.b * dst.a * (1 - src.a)) / a, a};
}

// The face placeholder labels are drawn with: DejaVu Sans, the game's own text
// font, shipped with the content (the system's copy serves when that is missing).
// One FreeType library for the process; pictures may be drawn off the main thread.
class LabelFont {
public:
    static LabelFont& Get() {
        static LabelFont f;
        return f;
    }
    std::mutex& mutex() { return m_; }
    // The face for the current content (null when no copy of the font exists).
    FT_Face Face() {
        if (!lib_ && FT_Init_FreeType(&lib_) != 0) lib_ = nullptr;
        if (!lib_) return nullptr;
        const std::string candidates[] = {Resources::ContentRoot() + "/Fonts/DejaVuSans.ttf",
                                          std::string(ICEPOP_CONTENT_DIR) + "/Fonts/DejaVuSans.ttf",
                                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
        for (const std::string& path : candidates) {
            auto it = faces_.find(path);
            if (it != faces_.end()) {
                if (!it->second.face) continue;
                facePath_ = path;
                return it->second.face;
            }
            Entry& e = faces_[path];
            if (!ReadFileBytes(path, e.bytes)) continue;
            if (FT_New_Memory_Face(lib_, reinterpret_cast<const FT_Byte*>(e.bytes.data()),
                                   static_cast<FT_Long>(e.bytes.size()), 0, &e.face) != 0)
                e.face = nullptr;
            if (e.face) {
                facePath_ = path;
                return e.face;
            }
        }
        if (!warned_) {
            warned_ = true;
            Debug::LogWarning("Placeholder pictures: no DejaVuSans.ttf found; labels use the built-in pixel font");
        }
        return nullptr;
    }
    // The file of the face labels are drawn with now ("" when none: the pixel font).
    std::string FacePath() {
        std::lock_guard<std::mutex> lock(m_);
        return Face() ? facePath_ : std::string();
    }
    ~LabelFont() {
        for (auto& [path, e] : faces_)
            if (e.face) FT_Done_Face(e.face);
        if (lib_) FT_Done_FreeType(lib_);
    }

private:
    struct Entry {
        std::string bytes;  // FreeType reads the face from this memory for as long as it lives
        FT_Face face = nullptr;
    };
    std::mutex m_;
    FT_Library lib_ = nullptr;
    std::map<std::string, Entry> faces_;
    std::string facePath_;
    bool warned_ = false;
};

std::vector<uint32_t> CodePoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// The ink box of a line of text at a pixel size, from the pen's start on the baseline.
struct InkBox {
    int left = 0, right = 0, top = 0, bottom = 0;  // pixels; y up from the baseline
    bool any = false;
};

InkBox MeasureInk(FT_Face face, const std::vector<uint32_t>& text, int px) {
    InkBox box;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
    long pen = 0;
    for (uint32_t cp : text) {
        if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) != 0) continue;
        FT_Glyph_Metrics& m = face->glyph->metrics;
        if (m.width > 0 && m.height > 0) {
            int l = int((pen + m.horiBearingX) >> 6), r = int((pen + m.horiBearingX + m.width + 63) >> 6);
            int t = int((m.horiBearingY + 63) >> 6), b = int((m.horiBearingY - m.height) >> 6);
            if (!box.any) box = {l, r, t, b, true};
            box.left = std::min(box.left, l);
            box.right = std::max(box.right, r);
            box.top = std::max(box.top, t);
            box.bottom = std::min(box.bottom, b);
        }
        pen += face->glyph->advance.x;
    }
    return box;
}

// Where and how large a label is drawn: centred in a box, as large as fits
// `widthShare` of the box's width and `heightShare` of its height.
struct LabelFit {
    int px = 0;           // pixel size
    InkBox ink;           // at that size
    bool whole = false;   // the ink lies inside the box
};

LabelFit FitLabel(FT_Face face, const std::vector<uint32_t>& text, int bw, int bh, float widthShare,
                  float heightShare) {
    LabelFit f;
    // Ink size scales with the pixel size: measure once, then fit.
    constexpr int kProbe = 100;
    InkBox probe = MeasureInk(face, text, kProbe);
    if (!probe.any) {
        f.whole = true;
        return f;
    }
    float fit = std::min(widthShare * bw / std::max(1, probe.right - probe.left),
                         heightShare * bh / std::max(1, probe.top - probe.bottom));
    f.px = std::max(4, static_cast<int>(kProbe * fit));
    f.ink = MeasureInk(face, text, f.px);
    // Rounding at the new size may still overshoot: shrink until it fits.
    while (f.px > 4 && (f.ink.right - f.ink.left > bw || f.ink.top - f.ink.bottom > bh))
        f.ink = MeasureInk(face, text, --f.px);
    f.whole = f.ink.right - f.ink.left <= bw && f.ink.top - f.ink.bottom <= bh;
    return f;
}

// Draws the label centred in the box (bx, by from the bottom-left, bw x bh),
// anti-aliased. False when no font face can be had.
bool DrawFontLabel(Texture2D* tex, const std::string& label, Color color, int bx, int by, int bw, int bh,
                   float widthShare, float heightShare, int* pixelSize, bool* whole) {
    LabelFont& lf = LabelFont::Get();
    std::lock_guard<std::mutex> lock(lf.mutex());
    FT_Face face = lf.Face();
    if (!face) return false;
    const std::vector<uint32_t> text = CodePoints(label);
    const int w = tex->width(), h = tex->height();
    LabelFit fit = FitLabel(face, text, bw, bh, widthShare, heightShare);
    *whole = fit.whole;
    *pixelSize = fit.ink.any ? fit.px : 1 << 20;  // nothing to draw: nothing to cut
    if (!fit.ink.any) return true;
    const InkBox& ink = fit.ink;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(fit.px));
    const int originX = bx + (bw - (ink.right - ink.left)) / 2 - ink.left;
    const int baseline = by + (bh - (ink.top - ink.bottom)) / 2 - ink.bottom;  // rows count up from the bottom
    uint32_t* dst = tex->data();
    long pen = 0;
    for (uint32_t cp : text) {
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        const int gx = originX + int(pen >> 6) + g->bitmap_left;
        for (unsigned r = 0; r < bm.rows; ++r) {
            const int y = baseline + g->bitmap_top - 1 - int(r);
            if (y < 0 || y >= h) continue;
            const unsigned char* row = bm.buffer + static_cast<long>(r) * bm.pitch;
            for (unsigned c = 0; c < bm.width; ++c) {
                const int x = gx + int(c);
                if (x < 0 || x >= w || row[c] == 0) continue;
                Color src = color;
                src.a *= row[c] / 255.0f;
                uint32_t& p = dst[size_t(y) * w + x];
                p = PackRGBA(Color32(Over(src, Color(UnpackRGBA(p)))));
            }
        }
        pen += g->advance.x;
    }
    return true;
}

// The smallest label a child can still make out, in pixels of the picture.
constexpr int kMinLabelPixels = 10;

}  // namespace

PictureInfo ReadPictureInfo(const Json& j, const std::string& label) {
    PictureInfo p;
    if (!j.is_object()) {
        Debug::LogWarning("Placeholder picture " + label + " is not a JSON object; a 64x64 white square is used");
        return p;
    }
    auto num = [&](const Json& v, int fallback) { return v.is_number() ? NumberOr(v, fallback) : fallback; };
    if (auto it = j.find("size"); it != j.end()) {
        if (it->is_array() && it->size() >= 2) {
            p.width = num((*it)[0], p.width);
            p.height = num((*it)[1], p.height);
        } else if (it->is_number()) {
            p.width = p.height = num(*it, p.width);
        }
    }
    if (j.contains("width")) p.width = num(j["width"], p.width);
    if (j.contains("height")) p.height = num(j["height"], p.height);
    if (p.width < 1 || p.height < 1 || p.width > 4096 || p.height > 4096) {
        Debug::LogWarning("Placeholder picture " + label + ": size out of range; clamped to 1..4096");
        p.width = std::clamp(p.width, 1, 4096);
        p.height = std::clamp(p.height, 1, 4096);
    }
    p.color = ReadColorSafe(j, p.color, label, j.contains("colour") ? "colour" : "color");
    p.background = ReadColorSafe(j, p.background, label, "background");
    if (j.contains("labelColor")) {
        p.labelColor = ReadColorSafe(j, p.labelColor, label, "labelColor");
        p.labelColorSet = true;
    }
    p.borderColor = ReadColorSafe(j, p.borderColor, label, "borderColor");
    p.border = std::clamp(j.contains("border") ? num(j["border"], 0) : 0, 0, 256);
    p.outline = std::clamp(j.contains("outline") ? num(j["outline"], 0) : 0, 0, 16);
    p.outlineColor = ReadColorSafe(j, p.outlineColor, label, "outlineColor");
    if (j.contains("shape") && j["shape"].is_string()) p.shape = j["shape"].get<std::string>();
    if (j.contains("label") && j["label"].is_string()) p.label = j["label"].get<std::string>();
    if (j.contains("emoji")) {
        if (j["emoji"].is_string()) p.emoji = j["emoji"].get<std::string>();
        else Debug::LogWarning("Placeholder picture " + label + ": \"emoji\" is not a string");
    }
    if (j.contains("pivot")) ReadVector2(p.pivot, j["pivot"]);
    if (j.contains("pixelsPerUnit") && j["pixelsPerUnit"].is_number()) {
        float v = j["pixelsPerUnit"].get<float>();
        if (v > 0) p.pixelsPerUnit = v;
    }
    if (j.contains("filter") && j["filter"].is_string()) p.point = j["filter"].get<std::string>() == "point";
    if (j.contains("wrap") && j["wrap"].is_string()) p.repeat = j["wrap"].get<std::string>() == "repeat";
    if (auto it = j.find("sprites"); it != j.end() && it->is_array()) {
        for (const Json& s : *it) {
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("rect")) {
                Debug::LogWarning("Placeholder picture " + label + ": a sprite entry needs \"name\" and \"rect\"");
                continue;
            }
            SpriteSheetEntry e;
            e.name = s["name"].get<std::string>();
            const Json& r = s["rect"];
            if (r.is_array() && r.size() == 4 && r[0].is_number() && r[1].is_number() && r[2].is_number() &&
                r[3].is_number())
                e.rect = Rect(r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>());
            else
                ReadRect(e.rect, r);
            e.pivot = p.pivot;
            if (s.contains("pivot")) ReadVector2(e.pivot, s["pivot"]);
            p.sprites.push_back(e);
        }
    }
    return p;
}

void DrawLabel(Texture2D* tex, const std::string& text, int x, int y, int scale, Color color) {
    if (!tex || scale < 1) return;
    uint32_t* px = tex->data();
    const int w = tex->width(), h = tex->height();
    const Color32 c(color);
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* rows = GlyphRows(text[i]);
        const int gx = x + static_cast<int>(i) * 6 * scale;
        for (int r = 0; r < 7; ++r)
            for (int col = 0; col < 5; ++col) {
                if (!(rows[r] & (0x10 >> col))) continue;
                for (int sy = 0; sy < scale; ++sy)
                    for (int sx = 0; sx < scale; ++sx) {
                        int xx = gx + col * scale + sx, yy = y + (6 - r) * scale + sy;
                        if (xx >= 0 && yy >= 0 && xx < w && yy < h) px[size_t(yy) * w + xx] = PackRGBA(c);
                    }
            }
    }
}

float ContrastRatio(Color a, Color b) {
    auto lum = [](Color c) {
        auto lin = [](float v) {
            v = std::clamp(v, 0.0f, 1.0f);
            return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
        };
        return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
    };
    const float la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color PlaceholderLabelColour(const PictureInfo& p) {
    if (p.labelColorSet) return p.labelColor;
    return ContrastRatio(Color::black(), p.color) >= ContrastRatio(Color::white(), p.color) ? Color::black()
                                                                                             : Color::white();
}

namespace {

// The labels of drawn placeholders, by the texture's content version (unique
// across textures, and moved on by any later change of its pixels).
std::mutex gLabelsMutex;
std::map<uint64_t, PlaceholderLabel> gLabels;

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

// The part of the picture its emoji is drawn in: inside the border and the shape,
// with a small margin.
Box PictureBox(const PictureInfo& p) {
    const float w = float(p.width), h = float(p.height);
    float bw = w, bh = h, by = 0;
    if (p.shape == "circle") bw = bh = std::min(w, h) * 0.7071f;
    else if (p.shape == "ellipse") bw = w * 0.7071f, bh = h * 0.7071f;
    // The square inside a diamond or an upright triangle is half its size; emoji are
    // round, so a little more still keeps them inside.
    else if (p.shape == "diamond") bw = w * 0.6f, bh = h * 0.6f;
    else if (p.shape == "star") bw = w * 0.5f, bh = h * 0.5f;
    else if (p.shape == "icepop") bw = w * 0.6f, bh = h * 0.5f, by = h * 0.12f;
    else if (p.shape == "popbody") bw = w * 0.7f, bh = h * 0.65f, by = -h * 0.08f;
    else if (p.shape == "triangle") bw = w * 0.6f, bh = h * 0.6f, by = -h * 0.2f + h * 0.03f;
    else if (p.shape == "roundrect") bw = w - 2.0f * std::min(w, h) * 0.06f, bh = h - 2.0f * std::min(w, h) * 0.06f;
    const float inset = float(p.border) + std::max(1.0f, std::min(bw, bh) * 0.05f);
    bw = std::max(1.0f, bw - 2 * inset);
    bh = std::max(1.0f, bh - 2 * inset);
    Box b;
    b.w = int(bw);
    b.h = int(bh);
    b.x = int((w - bw) * 0.5f);
    b.y = int((h - bh) * 0.5f + by);
    return b;
}

}  // namespace

namespace {

// The shape, its border and its fill, row by row. A pixel's colour depends only
// on how much of it the shape and the inside of its border cover, and runs of
// pixels share those: the colour of the last pair is kept for the next pixel.
void DrawShape(const PictureInfo& p, uint32_t* px) {
    const Shape shape = ShapeOf(p.shape);
    const float w = float(p.width), h = float(p.height);
    const float b = float(p.border);
    const uint32_t background = PackRGBA(Color32(p.background));
    auto shade = [&](float cov, float inner) {
        Color fill = p.color;
        if (p.border > 0) fill = Color::Lerp(Over(p.borderColor, p.color), p.color, inner);
        fill.a *= cov;
        return PackRGBA(Color32(Over(fill, p.background)));
    };
    float lastCov = -1, lastInner = -1;
    uint32_t last = 0;
    for (int y = 0; y < p.height; ++y) {
        const float cy = y + 0.5f;
        uint32_t* row = px + size_t(y) * p.width;
        for (int x = 0; x < p.width; ++x) {
            const float cx = x + 0.5f;
            const float cov = Coverage(shape, cx, cy, w, h);
            if (!(cov > 0)) {
                row[x] = background;
                continue;
            }
            float inner = 0;
            if (p.border > 0) {
                inner = Coverage(shape, (cx - b) * w / std::max(1.0f, w - 2 * b), (cy - b) * h / std::max(1.0f, h - 2 * b),
                                 w, h);
                if (cx < b || cy < b || cx > w - b || cy > h - b) inner = 0;
            }
            if (shape == Shape::IcePop && IcePopBody(cx, cy, w, h, h * 0.27f) < cov) {  // the stick is wood
                Color stick = kIcePopStick;
                stick.a *= cov;
                row[x] = PackRGBA(Color32(Over(stick, p.background)));
                lastCov = -1;
                continue;
            }
            if (cov != lastCov || inner != lastInner) {
                last = shade(cov, inner);
                lastCov = cov;
                lastInner = inner;
            }
            row[x] = last;
        }
    }
}

// Pictures drawn once a process and kept, as runs of equal pixels (placeholder
// art is mostly flat colour): a scene that shows a picture again, in this
// engine or the next, copies it out in place of drawing it. The key is all that
// decides the pixels, the label's font included. Pictures may be drawn off the
// main thread: the table has a lock.
class DrawnPictures {
public:
    static DrawnPictures& Get() {
        static DrawnPictures d;
        return d;
    }
    // True when the picture was kept: its pixels are written to `px`, what its
    // label was drawn like to `facts`.
    bool Copy(const std::string& key, uint32_t* px, size_t n, PlaceholderLabel& facts) {
        std::lock_guard<std::mutex> lock(m_);
        auto it = pictures_.find(key);
        if (it == pictures_.end() || it->second.pixels != n) return false;
        uint32_t* out = px;
        for (const Run& r : it->second.runs) out = std::fill_n(out, r.count, r.pixel);
        facts = it->second.label;
        return true;
    }
    void Keep(const std::string& key, const uint32_t* px, size_t n, const PlaceholderLabel& facts) {
        std::vector<Run> runs;
        for (size_t i = 0; i < n;) {
            size_t j = i + 1;
            while (j < n && px[j] == px[i]) ++j;
            runs.push_back({static_cast<uint32_t>(j - i), px[i]});
            i = j;
        }
        std::lock_guard<std::mutex> lock(m_);
        // A bound on what is kept: pictures past it are drawn each time they load.
        if (bytes_ + runs.size() * sizeof(Run) > kMaxBytes) return;
        bytes_ += runs.size() * sizeof(Run);
        pictures_.emplace(key, Picture{n, std::move(runs), facts});
    }

private:
    static constexpr size_t kMaxBytes = size_t(64) << 20;
    struct Run {
        uint32_t count, pixel;
    };
    struct Picture {
        size_t pixels;
        std::vector<Run> runs;
        PlaceholderLabel label;
    };
    std::mutex m_;
    std::unordered_map<std::string, Picture> pictures_;
    size_t bytes_ = 0;
};

void AddColour(std::string& key, Color c) {
    for (float v : {c.r, c.g, c.b, c.a}) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        key += std::to_string(bits) + ',';
    }
}

// Everything the pixels of a picture depend on.
std::string PictureKey(const PictureInfo& p) {
    std::string key = std::to_string(p.width) + 'x' + std::to_string(p.height) + '|' + p.shape + '|' +
                      std::to_string(p.border) + '|' + std::to_string(p.outline) + '|';
    for (Color c : {p.color, p.background, p.borderColor, PlaceholderLabelColour(p), p.outlineColor}) AddColour(key, c);
    if (!p.label.empty()) key += '|' + LabelFont::Get().FacePath() + '|' + p.label;
    if (!p.emoji.empty()) key += "|emoji:" + EmojiFontSetting() + '|' + p.emoji;
    return key;
}

// Puts a rim of `r` pixels in `c` behind the drawn pixels: each pixel gets the
// rim colour as strongly as the most opaque drawn pixel within `r` of it, and
// what was drawn there is laid over it.
void DrawOutline(uint32_t* px, int w, int h, int r, Color c) {
    if (r <= 0) return;
    std::vector<float> alpha(size_t(w) * h);
    for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = Color(UnpackRGBA(px[i])).a;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float near = 0;
            for (int dy = -r; dy <= r && near < 1; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= w || yy >= h || dx * dx + dy * dy > r * r) continue;
                    near = std::max(near, alpha[size_t(yy) * w + xx]);
                }
            if (near <= 0) continue;
            Color rim = c;
            rim.a *= near;
            uint32_t& p = px[size_t(y) * w + x];
            p = PackRGBA(Color32(Over(Color(UnpackRGBA(p)), rim)));
        }
}

// Notes the label a picture carries, for the content checks to read.
void RecordLabel(const Texture2D* tex, const PictureInfo& p, const PlaceholderLabel& facts) {
    if (p.label.empty()) return;
    std::lock_guard<std::mutex> lock(gLabelsMutex);
    gLabels[tex->contentVersion()] = facts;
}

}  // namespace

Texture2D* DrawPlaceholder(const PictureInfo& p, const std::string& name) {
    auto* tex = new Texture2D(p.width, p.height, TextureFormat::RGBA32, false);
    tex->name(name);
    tex->filterMode(p.point ? FilterMode::Point : FilterMode::Bilinear);
    tex->wrapMode(p.repeat ? TextureWrapMode::Repeat : TextureWrapMode::Clamp);
    uint32_t* px = tex->data();
    const size_t n = size_t(tex->width()) * tex->height();
    const std::string key = PictureKey(p);
    PlaceholderLabel facts;
    if (DrawnPictures::Get().Copy(key, px, n, facts)) {
        tex->Apply();
        RecordLabel(tex, p, facts);
        return tex;
    }
    DrawShape(p, px);
    // The emoji fills the picture, or its upper part with the label beneath.
    bool emojiDrawn = false;
    Box labelBox{0, 0, p.width, p.height};
    float widthShare = 0.9f, heightShare = 0.5f;
    if (!p.emoji.empty()) {
        Box pic = PictureBox(p);
        if (!p.label.empty()) {
            const int lh = std::max(1, int(pic.h * 0.3f));
            labelBox = {pic.x, pic.y, pic.w, lh};
            widthShare = heightShare = 1.0f;
            pic.y += lh;
            pic.h -= lh;
        }
        emojiDrawn = DrawEmoji(tex, p.emoji, pic.x, pic.y, pic.w, pic.h);
        if (!emojiDrawn) {
            labelBox = {0, 0, p.width, p.height};
            widthShare = 0.9f;
            heightShare = 0.5f;
        }
    }
    // Round shapes are narrower away from their middle line: their labels keep clear of the edge.
    const bool round = p.shape == "circle" || p.shape == "ellipse" || p.shape == "diamond" || p.shape == "star";
    if (!emojiDrawn && round) widthShare = 0.75f;
    const Color lc = PlaceholderLabelColour(p);
    if (!p.label.empty()) {
        facts.text = p.label;
        facts.textColor = lc;
        facts.behind = p.shape == "none" ? p.background : p.color;
        int drawnPx = 0;
        if (DrawFontLabel(tex, p.label, lc, labelBox.x, labelBox.y, labelBox.w, labelBox.h, widthShare, heightShare,
                          &drawnPx, &facts.whole)) {
            facts.pixelSize = drawnPx;
        } else {
            const int len = static_cast<int>(p.label.size());
            int scale = std::max(1, std::min(p.width * 9 / 10 / std::max(1, len * 6), p.height / 2 / 8));
            if (len * 6 * scale > p.width) scale = 1;
            int tw = len * 6 * scale - scale, th = 7 * scale;
            DrawLabel(tex, p.label, (p.width - tw) / 2, (p.height - th) / 2, scale, lc);
            facts.pixelSize = th;
            facts.whole = tw <= p.width && th <= p.height;
        }
        if (facts.pixelSize < kMinLabelPixels) facts.whole = false;
    }
    DrawOutline(px, p.width, p.height, p.outline, p.outlineColor);
    DrawnPictures::Get().Keep(key, px, n, facts);
    tex->Apply();
    RecordLabel(tex, p, facts);
    return tex;
}

std::optional<PlaceholderLabel> FindPlaceholderLabel(const Texture2D* tex) {
    if (!tex) return std::nullopt;
    std::lock_guard<std::mutex> lock(gLabelsMutex);
    auto it = gLabels.find(tex->contentVersion());
    if (it == gLabels.end()) return std::nullopt;
    return it->second;
}

}  // namespace engine
