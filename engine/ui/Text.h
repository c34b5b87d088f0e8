// Text: a string laid out in its rect with a font: size, style, colour,
// alignment, line spacing, wrapping, and rich-text tags <b>, <i>,
// <color=#RRGGBB[AA]> (or a colour name), <size=N> (other tags of the
// rich-text rules, such as <material> and <quad>, are dropped from the
// output). Glyphs are drawn at the canvas's pixel scale, so text stays sharp
// on any screen.
//
// Scene fields: "text", "font" (asset; none = the default font), "fontSize"
// (14), "fontStyle" (Normal, Bold, Italic, BoldAndItalic), "lineSpacing" (1),
// "supportRichText" (true), "alignment" (UpperLeft ... LowerRight),
// "horizontalOverflow" (Wrap, Overflow), "verticalOverflow" (Truncate,
// Overflow), "color", "raycastTarget", "material".
#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings {
    Font* font = nullptr;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    bool richText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    Color color = Color::white();
    float pixelScale = 1.0f;  // screen pixels per canvas unit
};

// Lays text out in a rectangle: lines, widths and glyph quads (canvas units,
// in the rectangle's space).
class TextGenerator {
public:
    struct Line {
        int startChar = 0;      // index into the visible characters
        int charCount = 0;
        float width = 0;
        float height = 0;       // line height with spacing
        float top = 0;          // y of the line's top edge
    };
    // False when there is no font.
    bool Populate(const std::string& text, const TextGenerationSettings& s, Rect rect);
    const std::vector<UIVertex>& vertices() const { return verts_; }
    const std::vector<Line>& lines() const { return lines_; }
    int characterCount() const { return chars_; }
    // Width of the widest line with no wrapping; height of all lines wrapped at `width`.
    static float PreferredWidth(const std::string& text, const TextGenerationSettings& s);
    static float PreferredHeight(const std::string& text, const TextGenerationSettings& s, float width);

private:
    std::vector<UIVertex> verts_;
    std::vector<Line> lines_;
    int chars_ = 0;
};

class Text : public MaskableGraphic, public ILayoutElement {
public:
    const std::string& text() const { return text_; }
    void text(const std::string& t);
    // The font that draws (the default font when none is set).
    Font* font() const;
    void font(Font* f);
    int fontSize() const { return fontSize_; }
    void fontSize(int s);
    FontStyle fontStyle() const { return fontStyle_; }
    void fontStyle(FontStyle s);
    float lineSpacing() const { return lineSpacing_; }
    void lineSpacing(float s);
    bool supportRichText() const { return richText_; }
    void supportRichText(bool r);
    TextAnchor alignment() const { return alignment_; }
    void alignment(TextAnchor a);
    HorizontalWrapMode horizontalOverflow() const { return hwrap_; }
    void horizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return vwrap_; }
    void verticalOverflow(VerticalWrapMode m);

    // Screen pixels per canvas unit for this text's canvas.
    float pixelsPerUnit() const;
    TextGenerationSettings GetGenerationSettings() const;
    // The layout of the last rebuild.
    const TextGenerator& cachedTextGenerator() const { return generator_; }

    Texture* mainTexture() const override;
    float preferredWidth() const override;
    float preferredHeight() const override;

    static void Describe(TypeInfo<Text>& t);
    void LateUpdate() override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::string text_;
    Ref<Font> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    float lineSpacing_ = 1.0f;
    bool richText_ = true;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode hwrap_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode vwrap_ = VerticalWrapMode::Truncate;
    TextGenerator generator_;
    float lastPixelScale_ = 1.0f;
};

}  // namespace engine
