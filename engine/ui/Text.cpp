/*
 * Lays out a string in a font and turns it into textured quads for a canvas element. Parse strips
 * rich text tags and gives each character its own style, Build picks glyphs and breaks lines, and
 * TextGenerator either measures those lines or places them in a rectangle as four vertices per
 * glyph. Because measuring and drawing share Build, preferred sizes agree with what is drawn.
 * Glyphs are fetched at a pixel size scaled by the canvas, then divided back to canvas units. Text
 * setters mark the element dirty, and OnPopulateMesh later regenerates the quads and hands them to
 * the mesh.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/tween/TextTyping.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

REGISTER_COMPONENT(Text, MaskableGraphic);

// Each table pairs a name with the enum's numeric value. The vector is a function-local static, so
// it is built once and the returned pointer stays valid for later calls.
template <>
struct EnumNames<FontStyle> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{{"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldAndItalic", 3}};
        return &n;
    }
};
// The numbering matters beyond naming: Populate reads the column as value % 3 and the row as value
// / 3, so the nine values must stay in row order, left to right.
template <>
struct EnumNames<TextAnchor> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{
            {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3}, {"MiddleCenter", 4},
            {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}};
        return &n;
    }
};
template <>
struct EnumNames<HorizontalWrapMode> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{{"Wrap", 0}, {"Overflow", 1}};
        return &n;
    }
};
template <>
struct EnumNames<VerticalWrapMode> {
    static const std::vector<std::pair<const char*, int>>* names() {
        static const std::vector<std::pair<const char*, int>> n{{"Truncate", 0}, {"Overflow", 1}};
        return &n;
    }
};

// ------------------------------------------------------------------ parsing

namespace {

// One character left after tags are removed, with the style in force at its position. The size is
// in canvas units, before the pixel scale is applied.
struct StyledChar {
    uint32_t cp = 0;
    int size = 14;
    bool bold = false, italic = false;
    // Tells a tag's colour from none at all; without one, Populate uses the colour of the
    // settings.
    bool hasColor = false;
    Color color;
};

// Reads the code point at s[i] and moves i past it; i must be below s.size(). Every path advances
// i by at least one byte, which is what lets Parse's loop end on malformed input. The lead byte
// gives the count of continuation bytes, and each of those adds six bits: E2 82 AC goes 0x2, 0x82,
// 0x20AC.
uint32_t DecodeUtf8(const std::string& s, size_t& i) {
    const uint8_t c = static_cast<uint8_t>(s[i]);
    int n = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        n = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 3;
        cp = c & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= n; ++k) {
        if (i + k >= s.size() || (static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) {
            ++i;  // a broken sequence shows as one replacement character
            return 0xFFFD;
        }
        cp = (cp << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3F);
    }
    i += n + 1;
    return cp;
}

// Accepts a colour name in any letter case or # followed by 3, 4, 6 or 8 hex digits, with quotes
// removed first. On failure it returns false and leaves out untouched, which Parse relies on to
// keep the current colour.
bool ParseColorValue(std::string v, Color& out) {
    v.erase(std::remove(v.begin(), v.end(), '"'), v.end());
    v.erase(std::remove(v.begin(), v.end(), '\''), v.end());
    std::string lower = v;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    static const std::pair<const char*, Color> named[] = {
        {"red", {1, 0, 0, 1}},          {"green", {0, 0.5f, 0, 1}},  {"lime", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},         {"white", {1, 1, 1, 1}},     {"black", {0, 0, 0, 1}},
        {"yellow", {1, 1, 0, 1}},       {"cyan", {0, 1, 1, 1}},      {"aqua", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},      {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"orange", {1, 0.647f, 0, 1}},  {"purple", {0.5f, 0, 0.5f, 1}}, {"brown", {0.647f, 0.165f, 0.165f, 1}},
        {"silver", {0.75f, 0.75f, 0.75f, 1}}, {"navy", {0, 0, 0.5f, 1}}, {"maroon", {0.5f, 0, 0, 1}},
    };
    for (auto& [n, c] : named)
        if (lower == n) {
            out = c;
            return true;
        }
    if (lower.empty() || lower[0] != '#') return false;
    std::string hex = lower.substr(1);
    for (char ch : hex)
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
    auto byteAt = [&](size_t k) { return std::strtol(hex.substr(k, 2).c_str(), nullptr, 16) / 255.0f; };
    // A single digit is divided by 15 so that f reaches full intensity: #f80 gives 1, 8/15 (about
    // 0.53) and 0, with alpha 1 because no fourth digit is present.
    auto nibbleAt = [&](size_t k) { return std::strtol(hex.substr(k, 1).c_str(), nullptr, 16) / 15.0f; };
    if (hex.size() == 6 || hex.size() == 8) {
        out = {byteAt(0), byteAt(2), byteAt(4), hex.size() == 8 ? byteAt(6) : 1.0f};
        return true;
    }
    if (hex.size() == 3 || hex.size() == 4) {
        out = {nibbleAt(0), nibbleAt(1), nibbleAt(2), hex.size() == 4 ? nibbleAt(3) : 1.0f};
        return true;
    }
    return false;
}

// Walks the bytes once, keeping the open styles in counters and stacks, and copies the current
// style into each character it emits.
std::vector<StyledChar> Parse(const std::string& s, const TextGenerationSettings& st) {
    std::vector<StyledChar> out;
    // Counters rather than flags, so in nested bold tags the inner closing tag does not end the
    // outer one. The font style of the settings counts as one level already open.
    int bold = (st.fontStyle == FontStyle::Bold || st.fontStyle == FontStyle::BoldAndItalic) ? 1 : 0;
    int italic = (st.fontStyle == FontStyle::Italic || st.fontStyle == FontStyle::BoldAndItalic) ? 1 : 0;
    // The bottom entry is the base size and is never popped, so sizes.back() is valid even after a
    // surplus closing tag.
    std::vector<int> sizes{st.fontSize};
    std::vector<Color> colors;
    size_t i = 0;
    while (i < s.size()) {
        if (st.richText && s[i] == '<') {
            size_t end = 0;
            std::string name;
            bool closing = false;
            // When ParseTag refuses the text, the '<' falls through and is emitted as an ordinary
            // character. When it accepts, the whole tag is skipped, even if its name matches none
            // of the branches below.
            if (RichText::ParseTag(s, i, end, name, closing)) {
                std::string value;
                if (!closing) {
                    size_t eq = s.find('=', i);
                    // end lies one past the '>'. For <size=20> at i = 0, eq is 5 and end is 9, so
                    // two characters from index 6 are taken: 20.
                    if (eq != std::string::npos && eq < end) value = s.substr(eq + 1, end - 1 - (eq + 1));
                }
                if (name == "b") bold += closing ? (bold > 0 ? -1 : 0) : 1;
                else if (name == "i") italic += closing ? (italic > 0 ? -1 : 0) : 1;
                else if (name == "size") {
                    if (closing) {
                        if (sizes.size() > 1) sizes.pop_back();
                    } else {
                        int v = std::atoi(value.c_str());
                        // A value that is not a positive number pushes the current size again, so
                        // the matching closing tag still has its own entry to pop. Larger values
                        // are capped at 512.
                        sizes.push_back(v > 0 ? std::min(v, 512) : sizes.back());
                    }
                } else if (name == "color") {
                    if (closing) {
                        if (!colors.empty()) colors.pop_back();
                    } else {
                        // Starts from the colour in force, so an unreadable value changes nothing
                        // visible yet still pushes an entry for its closing tag.
                        Color c = colors.empty() ? st.color : colors.back();
                        ParseColorValue(value, c);
                        colors.push_back(c);
                    }
                }
                i = end;
                continue;
            }
        }
        StyledChar c;
        c.cp = DecodeUtf8(s, i);
        // Dropping the carriage return makes a CR LF pair count as one line break.
        if (c.cp == '\r') continue;
        c.size = sizes.back();
        c.bold = bold > 0;
        c.italic = italic > 0;
        if (!colors.empty()) {
            c.hasColor = true;
            c.color = colors.back();
        }
        out.push_back(c);
    }
    return out;
}

FontStyle StyleOf(const StyledChar& c) {
    if (c.bold && c.italic) return FontStyle::BoldAndItalic;
    if (c.bold) return FontStyle::Bold;
    if (c.italic) return FontStyle::Italic;
    return FontStyle::Normal;
}

// A styled character with its glyph. px is the size the glyph was requested at and g is measured
// in those pixels, while advance is already in canvas units.
struct Placed {
    StyledChar c;
    Font::Glyph g;
    int px = 1;
    float advance = 0;  // canvas units
};

struct Layout {
    std::vector<Placed> chars;
    struct Range {
        // Half-open range of indices into chars. A newline, or the space a line was wrapped at,
        // lies between two ranges and belongs to neither.
        size_t begin, end;
        float width = 0, height = 0, ascender = 0;
    };
    std::vector<Range> lines;
    float total = 0;
};

// Resolves every character to a glyph first, then breaks lines over the finished advances. An
// infinite maxWidth turns wrapping off, leaving newlines as the only breaks. st.font must not be
// null; the callers check it.
void Build(const std::string& text, const TextGenerationSettings& st, float maxWidth, Layout& out) {
    out = Layout{};
    Font* font = st.font;
    const float ps = Mathf::Clamp(st.pixelScale, 0.25f, 4.0f);
    for (const StyledChar& c : Parse(text, st)) {
        Placed p;
        p.c = c;
        // Glyphs are requested at their on-screen size: size 14 at scale 1.5 asks for 21 pixels.
        // The advance is divided by the same scale below, so layout stays in canvas units.
        p.px = std::max(1, static_cast<int>(std::lround(c.size * ps)));
        if (c.cp == '\n') {
            out.chars.push_back(p);
            continue;
        }
        // A tab borrows the space glyph and advances four times as far. Its code point stays a
        // tab, so it is neither a wrapping point nor trimmed at a line's end.
        uint32_t cp = c.cp == '\t' ? ' ' : c.cp;
        p.g = font->GetGlyph(cp, p.px, StyleOf(c));
        if (!p.g.valid && cp != '?') p.g = font->GetGlyph('?', p.px, StyleOf(c));
        p.advance = p.g.advance / ps * (c.cp == '\t' ? 4.0f : 1.0f);
        out.chars.push_back(p);
    }
    const bool wrap = std::isfinite(maxWidth);
    // Records the line [b, e). Its height comes from the largest character on it, trailing spaces
    // included, though they add no width.
    auto close = [&](size_t b, size_t e) {
        Layout::Range r{b, e};
        size_t last = e;
        while (last > b && out.chars[last - 1].c.cp == ' ') --last;  // trailing spaces take no width
        int maxPx = 0;
        for (size_t k = b; k < e; ++k) {
            if (k < last) r.width += out.chars[k].advance;
            if (out.chars[k].c.cp != '\n') maxPx = std::max(maxPx, out.chars[k].px);
        }
        // An empty line has no character to measure, so it takes the height of the base font size;
        // otherwise blank lines would collapse.
        if (maxPx == 0) maxPx = std::max(1, static_cast<int>(std::lround(st.fontSize * ps)));
        // Line spacing scales the step to the next line but not the ascender, so the baseline
        // keeps its distance from the line's top.
        r.height = font->LineHeight(maxPx) / ps * st.lineSpacing;
        r.ascender = font->Ascender(maxPx) / ps;
        out.lines.push_back(r);
    };
    size_t start = 0;
    float x = 0;
    size_t lastSpace = SIZE_MAX;
    for (size_t i = 0; i < out.chars.size(); ++i) {
        const Placed& p = out.chars[i];
        if (p.c.cp == '\n') {
            close(start, i);
            start = i + 1;
            x = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        // Spaces may hang past the edge and never start a wrap. Requiring i > start leaves at
        // least one character on each wrapped line, even when the width is narrower than a glyph.
        // The small tolerance keeps rounding from wrapping text that exactly fits.
        if (wrap && p.c.cp != ' ' && i > start && x + p.advance > maxWidth + 1e-3f) {
            // Breaks at the last space if the line has one, otherwise in the middle of the word.
            // With advances of 10 and a width of 40, "aa bb" overflows at the second b: the line
            // closes as "aa", start moves to 3, and x restarts at 10 for the b already passed.
            if (lastSpace != SIZE_MAX && lastSpace >= start) {
                close(start, lastSpace);
                start = lastSpace + 1;
            } else {
                close(start, i);
                start = i;
            }
            x = 0;
            for (size_t k = start; k < i; ++k) x += out.chars[k].advance;
            lastSpace = SIZE_MAX;
        }
        if (p.c.cp == ' ') lastSpace = i;
        x += p.advance;
    }
    // Closes the last line unconditionally, so empty text still yields one line, and text ending
    // in a newline gets an empty line after it.
    close(start, out.chars.size());
    for (auto& l : out.lines) out.total += l.height;
}

}  // namespace

// Rebuilds the vertices and line records for the given rectangle. Without a font it returns false
// with both lists already emptied.
bool TextGenerator::Populate(const std::string& text, const TextGenerationSettings& st, Rect rect) {
    verts_.clear();
    lines_.clear();
    chars_ = 0;
    Font* font = st.font;
    if (!font) return false;
    Layout L;
    Build(text, st, st.horizontalOverflow == HorizontalWrapMode::Wrap ? rect.width : Mathf::Infinity, L);
    size_t keep = L.lines.size();
    float total = L.total;
    // Keeps only whole lines from the top and stops at the first that does not fit: three lines of
    // 20 in a height of 50 keep two. total then covers the kept lines, so alignment centres or
    // bottoms what is really drawn.
    if (st.verticalOverflow == VerticalWrapMode::Truncate) {
        float h = 0;
        keep = 0;
        for (auto& l : L.lines) {
            if (h + l.height > rect.height + 1e-3f) break;
            h += l.height;
            ++keep;
        }
        total = h;
    }
    const int a = static_cast<int>(st.alignment);
    const int col = a % 3, row = a / 3;
    // y grows upward, so top is the upper edge of the first line and is lowered by each line's
    // height.
    float top = row == 0 ? rect.yMax() : row == 1 ? rect.center().y + total * 0.5f : rect.yMin() + total;
    // Must be the same clamp as in Build, since it converts the pixel metrics of glyphs chosen
    // there.
    const float ps = Mathf::Clamp(st.pixelScale, 0.25f, 4.0f);
    Texture2D* atlas = font->atlas();
    const float aw = atlas ? static_cast<float>(atlas->width()) : 1.0f, ah = atlas ? static_cast<float>(atlas->height()) : 1.0f;
    for (size_t li = 0; li < keep; ++li) {
        const auto& l = L.lines[li];
        Line info;
        info.startChar = chars_;
        info.width = l.width;
        info.height = l.height;
        info.top = top;
        float x = col == 0 ? rect.xMin() : col == 1 ? rect.center().x - l.width * 0.5f : rect.xMax() - l.width;
        const float baseline = top - l.ascender;
        for (size_t k = l.begin; k < l.end; ++k) {
            const Placed& p = L.chars[k];
            if (p.c.cp == '\n') continue;
            // Counts placed characters, spaces included. Tags, newlines and the spaces consumed by
            // wrapping are not counted, so startChar is not an index into the source string.
            ++chars_;
            ++info.charCount;
            // Characters without a drawable glyph add no quad but still move x by their advance
            // below.
            if (p.g.valid && p.g.width > 0 && p.g.height > 0) {
                float x0 = x + p.g.bearingX / ps, y1 = baseline + p.g.bearingY / ps;
                float x1 = x0 + p.g.width / ps, y0 = y1 - p.g.height / ps;
                Vector2 uv0{p.g.x / aw, p.g.y / ah}, uv1{(p.g.x + p.g.width) / aw, (p.g.y + p.g.height) / ah};
                Color c = st.color;
                // A tag replaces the red, green and blue, but its alpha is multiplied by the base
                // alpha, so fading the whole text also fades tagged parts: 0.5 on 0.5 gives 0.25.
                if (p.c.hasColor) c = {p.c.color.r, p.c.color.g, p.c.color.b, p.c.color.a * st.color.a};
                Color32 c32(c);
                // Corners go bottom left, top left, top right, bottom right. OnPopulateMesh
                // consumes the list in groups of four, so a glyph must add all four or none.
                verts_.push_back({{x0, y0, 0}, c32, uv0});
                verts_.push_back({{x0, y1, 0}, c32, {uv0.x, uv1.y}});
                verts_.push_back({{x1, y1, 0}, c32, uv1});
                verts_.push_back({{x1, y0, 0}, c32, {uv1.x, uv0.y}});
            }
            x += p.advance;
        }
        lines_.push_back(info);
        top -= l.height;
    }
    return true;
}

// Lays the text out without a width limit and returns its widest line, whatever the horizontal
// overflow mode.
float TextGenerator::PreferredWidth(const std::string& text, const TextGenerationSettings& st) {
    if (!st.font) return 0;
    Layout L;
    Build(text, st, Mathf::Infinity, L);
    float w = 0;
    for (auto& l : L.lines) w = std::max(w, l.width);
    return w;
}

// Returns the height of all lines, including those that Truncate would drop from the drawing.
float TextGenerator::PreferredHeight(const std::string& text, const TextGenerationSettings& st, float width) {
    if (!st.font) return 0;
    Layout L;
    Build(text, st, st.horizontalOverflow == HorizontalWrapMode::Wrap ? width : Mathf::Infinity, L);
    return L.total;
}

// ------------------------------------------------------------------ Text

void Text::Describe(TypeInfo<Text>& t) {
    // Text is bound through its getter and setter, while the other entries name their members
    // directly.
    t.Property("text", &Text::text, &Text::text)
        .Field("font", &Text::font_)
        .Field("fontSize", &Text::fontSize_)
        .Field("fontStyle", &Text::fontStyle_)
        .Field("lineSpacing", &Text::lineSpacing_)
        .Field("supportRichText", &Text::richText_)
        .Field("alignment", &Text::alignment_)
        .Field("horizontalOverflow", &Text::hwrap_)
        .Field("verticalOverflow", &Text::vwrap_);
}

void Text::text(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    SetVerticesDirty();
    SetLayoutDirty();
}

// Falls back to the default font when none is assigned, so the getter may return a font that was
// never set here.
Font* Text::font() const {
    if (Font* f = font_.get()) return f;
    return Font::GetDefault();
}

// Marks everything dirty, not just vertices and layout, because another font also means another
// atlas texture.
void Text::font(Font* f) {
    font_ = f;
    SetAllDirty();
}

// Generates setters that ignore an unchanged value and otherwise request both a new mesh and a new
// layout.
#define ICEPOP_TEXT_SETTER(name, member, type) \
    void Text::name(type v) {                  \
        if (member == v) return;               \
        member = v;                            \
        SetVerticesDirty();                    \
        SetLayoutDirty();                      \
    }
ICEPOP_TEXT_SETTER(fontStyle, fontStyle_, FontStyle)
ICEPOP_TEXT_SETTER(lineSpacing, lineSpacing_, float)
ICEPOP_TEXT_SETTER(supportRichText, richText_, bool)
ICEPOP_TEXT_SETTER(alignment, alignment_, TextAnchor)
ICEPOP_TEXT_SETTER(horizontalOverflow, hwrap_, HorizontalWrapMode)
ICEPOP_TEXT_SETTER(verticalOverflow, vwrap_, VerticalWrapMode)
#undef ICEPOP_TEXT_SETTER

void Text::fontSize(int s) {
    // Clamped before the comparison, so asking for 600 when the size is already 512 causes no
    // rebuild. Size 0 is allowed and draws nothing.
    s = std::clamp(s, 0, 512);
    if (s == fontSize_) return;
    fontSize_ = s;
    SetVerticesDirty();
    SetLayoutDirty();
}

float Text::pixelsPerUnit() const {
    Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.0f;
}

TextGenerationSettings Text::GetGenerationSettings() const {
    TextGenerationSettings s;
    s.font = font();
    s.fontSize = fontSize_;
    s.fontStyle = fontStyle_;
    s.lineSpacing = lineSpacing_;
    s.richText = richText_;
    s.alignment = alignment_;
    s.horizontalOverflow = hwrap_;
    s.verticalOverflow = vwrap_;
    s.color = color_;
    s.pixelScale = pixelsPerUnit();
    return s;
}

Texture* Text::mainTexture() const {
    Font* f = font();
    if (f && f->atlas()) return f->atlas();
    return whiteTexture();
}

float Text::preferredWidth() const { return TextGenerator::PreferredWidth(text_, GetGenerationSettings()); }

// Wrapped height depends on the current rectangle's width, so that width has to be settled before
// this value is meaningful.
float Text::preferredHeight() const {
    return TextGenerator::PreferredHeight(text_, GetGenerationSettings(), GetPixelAdjustedRect().width);
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    Font* f = font();
    if (!f || fontSize_ <= 0) {
        // Resets the generator so that no lines or vertices of earlier text remain in it.
        generator_ = TextGenerator{};
        return;
    }
    f->AddUser(this);
    const TextGenerationSettings s = GetGenerationSettings();
    // A glyph that overflowed the atlas cleared it: lay out once more so every
    // glyph rectangle belongs to the fresh atlas.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The version is read before generating and compared afterwards; a difference means some
        // texture coordinates may refer to the earlier atlas contents. The loop stops after two
        // passes even if the atlas changes again.
        uint64_t v = f->atlasVersion();
        generator_.Populate(text_, s, GetPixelAdjustedRect());
        if (v == f->atlasVersion()) break;
        f->AddUser(this);
    }
    const auto& verts = generator_.vertices();
    for (size_t i = 0; i + 3 < verts.size(); i += 4) vh.AddUIVertexQuad(&verts[i]);
    // Remembers the unclamped canvas scale this mesh was built with, which LateUpdate compares
    // against.
    lastPixelScale_ = s.pixelScale;
    // The atlas is the texture the mesh samples.
    UpdateMaterial();
}

void Text::LateUpdate() {
    // The canvas scale decides the glyphs' pixel size: redraw them when it changed.
    if (pixelsPerUnit() != lastPixelScale_) SetVerticesDirty();
}

}  // namespace engine
