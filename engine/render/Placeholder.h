// Placeholder pictures: a NAME.pic.json beside (or instead of) a real picture.
//
//   {"size": [256, 128], "color": "#FF8800", "shape": "roundrect", "label": "Fridge",
//    "labelColor": "#000000", "background": [0, 0, 0, 0], "border": 4, "borderColor": "#00000080",
//    "pivot": [0.5, 0.5], "pixelsPerUnit": 100, "filter": "bilinear", "wrap": "clamp",
//    "sprites": [{"name": "door", "rect": [0, 0, 128, 128], "pivot": [0.5, 0]}]}
//
// "emoji" is the picture drawn in the shape: one emoji as UTF-8 (a single code
// point, optionally with the variation selector U+FE0F; of a joined sequence the
// first picture), e.g. {"emoji": "🐄"} for a cow, drawn in colour from the
// system's Noto Color Emoji font, scaled to fit inside the border and the shape,
// keeping its aspect, centred. With a "label" too, the emoji takes the upper part
// and the label is written beneath it: a short lower-case word, only where the
// picture alone does not say enough. Where the font is missing (logged once),
// the label alone is drawn, centred as on a picture without an emoji.
// A label's colour defaults to black or white, whichever contrasts more with the
// fill (WCAG relative luminance).
//
// Shapes: "rect" (default), "roundrect", "circle", "ellipse", "triangle", "diamond",
// "star", "none". Colours: "#RRGGBB[AA]", [r, g, b, a] in 0..1, or {"r": ..}.
// "width"/"height" may stand for "size". When a PNG or JPEG of the same name
// exists, its pixels win; the sprite layout (pivot, pixels per unit, sprites) of
// the .pic.json still applies.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

class Texture2D;

struct SpriteSheetEntry {
    std::string name;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
};

struct PictureInfo {
    int width = 64, height = 64;
    Color color{1, 1, 1, 1};
    Color background{0, 0, 0, 0};
    Color labelColor{0, 0, 0, 1};
    bool labelColorSet = false;
    Color borderColor{0, 0, 0, 0.5f};
    int border = 0;
    // A rim of `outline` pixels around everything drawn (an emoji on no shape), so
    // that the picture reads on any colour behind it; 0: none.
    int outline = 0;
    Color outlineColor{0, 0, 0, 1};
    std::string shape = "rect";
    std::string label;
    std::string emoji;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    bool point = false;
    bool repeat = false;
    std::vector<SpriteSheetEntry> sprites;
};

// Reads the description; problems are logged under `label` and defaults kept.
PictureInfo ReadPictureInfo(const Json& j, const std::string& label);
// Draws the picture into a new texture.
Texture2D* DrawPlaceholder(const PictureInfo& info, const std::string& name);
// How a drawn placeholder's label came out, for content checks.
struct PlaceholderLabel {
    std::string text;
    Color textColor{0, 0, 0, 1};
    Color behind{0, 0, 0, 0};  // the fill the label lies on (alpha 0: whatever the scene shows)
    int pixelSize = 0;         // the text's size in the picture's pixels
    bool whole = true;         // drawn whole, inside its box, at a size a child can read
};
// The label of a picture DrawPlaceholder drew, while its pixels are as drawn;
// nothing for other textures and for placeholders without a label.
std::optional<PlaceholderLabel> FindPlaceholderLabel(const Texture2D* tex);
// The contrast ratio of two colours by their relative luminance (WCAG): 1..21.
float ContrastRatio(Color a, Color b);
// The colour a picture's label is drawn in.
Color PlaceholderLabelColour(const PictureInfo& p);
// Draws text with the built-in 5 x 7 pixel font, `scale` pixels per font pixel;
// (x, y) is the bottom-left corner of the first glyph. Picture labels are drawn
// with DejaVu Sans, anti-aliased, and with this font only when no copy is found.
void DrawLabel(Texture2D* tex, const std::string& text, int x, int y, int scale, Color color);

}  // namespace engine
