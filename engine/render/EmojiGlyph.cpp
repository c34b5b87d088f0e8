/*
 * Draws one colour picture from the system's emoji font into a texture's pixel array. DrawEmoji
 * asks EmojiFont for the process-wide FreeType face, turns the text into a code point and then a
 * glyph, and blends the scaled bitmap over the pixels already there. The face and the path setting
 * are shared, so the three public functions take the same mutex before touching them. Changing the
 * path drops the open face, and the next draw opens the new one.
 */
#include "engine/render/EmojiGlyph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/Debug.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Where Debian puts the font, then anywhere under the system's font folders.
std::string FindSystemEmojiFont() {
    const char* kKnown = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    // The error_code overloads report a missing or unreadable folder through ec instead of
    // throwing; the walk ends on such an error and the next root is tried.
    std::error_code ec;
    if (std::filesystem::is_regular_file(kKnown, ec)) return kKnown;
    for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
        if (!std::filesystem::is_directory(root, ec)) continue;
        for (auto it = std::filesystem::recursive_directory_iterator(
                 root, std::filesystem::directory_options::skip_permission_denied, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->path().filename() == "NotoColorEmoji.ttf" && it->is_regular_file(ec)) return it->path().string();
    }
    return {};
}

// One face for the process, opened on first use; drawing may happen off the main thread.
class EmojiFont {
public:
    static EmojiFont& Get() {
        static EmojiFont f;
        return f;
    }
    std::mutex& mutex() { return m_; }
    const std::string& setting() const { return override_; }
    void SetPath(const std::string& path) {
        Close();
        override_ = path;
        tried_ = false;
        warned_ = false;
    }
    // Opens the face at most once per setting: tried_ also remembers a failure, so later draws
    // return null without searching the disk again. The caller must hold mutex(), as for SetPath
    // and setting().
    FT_Face Face() {
        if (tried_) return face_;
        tried_ = true;
        const std::string path = override_.empty() ? FindSystemEmojiFont() : override_;
        // FreeType maps the file (about 10 MB) rather than reading it into memory.
        if (!path.empty() && (lib_ || FT_Init_FreeType(&lib_) == 0) &&
            FT_New_Face(lib_, path.c_str(), 0, &face_) == 0) {
            // A face without colour glyphs is closed again, since DrawEmoji accepts only BGRA
            // bitmaps.
            if (FT_HAS_COLOR(face_)) return face_;
            FT_Done_Face(face_);
            face_ = nullptr;
        }
        if (!warned_) {
            warned_ = true;
            Debug::LogWarning("Placeholder pictures: no colour emoji font (NotoColorEmoji.ttf) found; pictures show "
                              "their label alone");
        }
        return nullptr;
    }
    ~EmojiFont() {
        Close();
        if (lib_) FT_Done_FreeType(lib_);
    }

private:
    void Close() {
        if (face_) FT_Done_Face(face_);
        face_ = nullptr;
    }
    std::mutex m_;
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
    std::string override_;
    bool tried_ = false, warned_ = false;
};

// The first code point of the text that is not a variation selector or joiner.
uint32_t FirstPicture(const std::string& s) {
    // Decodes UTF-8 by hand: the lead byte gives the length n, and 0x7F >> n masks off its marker
    // bits. F0 9F 98 80 gives n = 4 and the parts 0, 1F, 18, 00, which join to U+1F600. A stray
    // continuation byte or a cut-off sequence ends the search with 0, as does text of selectors
    // alone.
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return 0;
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += n;
        if (cp == 0xFE0F || cp == 0xFE0E || cp == 0x200D) continue;
        return cp;
    }
    return 0;
}

// The strike nearest above the wanted height (else the largest): shrinking a big
// bitmap loses less than enlarging a small one.
int PickStrike(FT_Face face, int wanted) {
    // With heights 32, 109 and 128 and 64 wanted, 109 replaces 32 because it covers the request,
    // and 128 loses to it as larger. Without strikes the result is -1, so DrawEmoji checks
    // num_fixed_sizes first.
    int best = -1;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        const int hi = face->available_sizes[i].height;
        if (best < 0) {
            best = i;
            continue;
        }
        const int hb = face->available_sizes[best].height;
        const bool iCovers = hi >= wanted, bCovers = hb >= wanted;
        if ((iCovers && (!bCovers || hi < hb)) || (!iCovers && !bCovers && hi > hb)) best = i;
    }
    return best;
}

}  // namespace

void SetEmojiFontPath(const std::string& path) {
    EmojiFont& f = EmojiFont::Get();
    std::lock_guard<std::mutex> lock(f.mutex());
    f.SetPath(path);
}

std::string EmojiFontSetting() {
    EmojiFont& f = EmojiFont::Get();
    std::lock_guard<std::mutex> lock(f.mutex());
    return f.setting();
}

bool DrawEmoji(Texture2D* tex, const std::string& emoji, int x0, int y0, int bw, int bh) {
    if (!tex || !tex->data() || bw < 1 || bh < 1) return false;
    EmojiFont& ef = EmojiFont::Get();
    // Held to the end, because the bitmap read below lives in the face's glyph slot, which another
    // thread's load would overwrite.
    std::lock_guard<std::mutex> lock(ef.mutex());
    FT_Face face = ef.Face();
    if (!face) return false;
    const uint32_t cp = FirstPicture(emoji);
    const FT_UInt index = cp ? FT_Get_Char_Index(face, cp) : 0;
    // Glyph 0 is the font's missing-glyph entry, so undecodable text and an absent picture both
    // end here.
    if (index == 0) return false;
    if (face->num_fixed_sizes > 0) {
        if (FT_Select_Size(face, PickStrike(face, std::max(bw, bh))) != 0) return false;
    } else if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max(bw, bh))) != 0) {
        return false;
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_COLOR) != 0) return false;
    if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_Bitmap& bm = face->glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || bm.width == 0 || bm.rows == 0) return false;

    // Premultiplied RGBA in 0..1, rows top-down as FreeType gives them.
    const int sw = int(bm.width), sh = int(bm.rows);
    std::vector<float> src(size_t(sw) * sh * 4);
    for (int r = 0; r < sh; ++r) {
        const unsigned char* row = bm.buffer + long(r) * bm.pitch;
        for (int c = 0; c < sw; ++c) {
            float* p = &src[(size_t(r) * sw + c) * 4];
            p[0] = row[c * 4 + 2] / 255.0f;
            p[1] = row[c * 4 + 1] / 255.0f;
            p[2] = row[c * 4 + 0] / 255.0f;
            p[3] = row[c * 4 + 3] / 255.0f;
        }
    }
    // Fit the bitmap into the box, keeping aspect, centred.
    const float scale = std::min(float(bw) / sw, float(bh) / sh);
    // A 136 x 128 bitmap in a 32 x 32 box gets scale 0.235, hence 32 x 30 pixels starting one
    // pixel above the box's bottom, with n = 5 (25 samples per pixel). The lower limit of 1 keeps
    // a very thin picture from vanishing.
    const int dw = std::max(1, int(std::lround(sw * scale))), dh = std::max(1, int(std::lround(sh * scale)));
    const int ox = x0 + (bw - dw) / 2, oy = y0 + (bh - dh) / 2;
    // Each target pixel averages n x n bilinear samples: an area filter when shrinking.
    const int n = std::clamp(int(std::ceil(1.0f / scale)), 1, 8);
    // Subtracting 0.5 puts whole numbers on pixel centres, and clamping repeats the edge pixels.
    // Capping ix at sw - 2 keeps jx inside the row: at the right edge of a 10-pixel row ix is 8,
    // jx 9 and fx 1. A one-pixel row uses pixel 0 for both.
    auto sample = [&](float sx, float sy, float out[4]) {  // sx, sy in source pixels, top-down
        sx = std::clamp(sx - 0.5f, 0.0f, float(sw - 1));
        sy = std::clamp(sy - 0.5f, 0.0f, float(sh - 1));
        const int ix = std::min(int(sx), sw - 2 < 0 ? 0 : sw - 2), iy = std::min(int(sy), sh - 2 < 0 ? 0 : sh - 2);
        const int jx = std::min(ix + 1, sw - 1), jy = std::min(iy + 1, sh - 1);
        const float fx = sx - ix, fy = sy - iy;
        const float* a = &src[(size_t(iy) * sw + ix) * 4];
        const float* b = &src[(size_t(iy) * sw + jx) * 4];
        const float* c = &src[(size_t(jy) * sw + ix) * 4];
        const float* d = &src[(size_t(jy) * sw + jx) * 4];
        for (int k = 0; k < 4; ++k)
            out[k] = (a[k] * (1 - fx) + b[k] * fx) * (1 - fy) + (c[k] * (1 - fx) + d[k] * fx) * fy;
    };
    uint32_t* dst = tex->data();
    const int tw = tex->width(), th = tex->height();
    for (int dy = 0; dy < dh; ++dy) {
        const int y = oy + (dh - 1 - dy);  // texture rows count up from the bottom
        if (y < 0 || y >= th) continue;
        for (int dx = 0; dx < dw; ++dx) {
            const int x = ox + dx;
            if (x < 0 || x >= tw) continue;
            float acc[4] = {0, 0, 0, 0};
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    float s[4];
                    sample((dx + (i + 0.5f) / n) / scale, (dy + (j + 0.5f) / n) / scale, s);
                    for (int k = 0; k < 4; ++k) acc[k] += s[k];
                }
            const float inv = 1.0f / float(n * n);
            const float sa = acc[3] * inv;
            // Leaves the target pixel as it was and keeps the division by a below from meeting
            // zero.
            if (sa <= 0.0f) continue;
            uint32_t& p = dst[size_t(y) * tw + x];
            const Color d = Color(UnpackRGBA(p));
            // Source-over blending: the source is premultiplied but the texture holds straight
            // colour, so the target is weighted by its alpha and the sum divided by a.
            // Half-transparent red (0.5, 0, 0, 0.5) over opaque blue gives a = 1 and (0.5, 0,
            // 0.5).
            const float a = sa + d.a * (1 - sa);
            Color out{(acc[0] * inv + d.r * d.a * (1 - sa)) / a, (acc[1] * inv + d.g * d.a * (1 - sa)) / a,
                      (acc[2] * inv + d.b * d.a * (1 - sa)) / a, a};
            out.r = std::min(out.r, 1.0f);
            out.g = std::min(out.g, 1.0f);
            out.b = std::min(out.b, 1.0f);
            p = PackRGBA(Color32(out));
        }
    }
    return true;
}

}  // namespace engine
