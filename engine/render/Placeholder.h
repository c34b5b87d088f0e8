// Placeholder pictures: a NAME.pic.json beside (or instead of) a real picture.
//
//   {"size": [256, 128], "color": "#FF8800", "shape": "roundrect", "label": "Fridge",
//    "labelColor": "#000000", "background": [0, 0, 0, 0], "border": 4, "borderColor": "#00000080",
//    "pivot": [0.5, 0.5], "pixelsPerUnit": 100, "filter": "bilinear", "wrap": "clamp",
//    "sprites": [{"name": "door", "rect": [0, 0, 128, 128], "pivot": [0.5, 0]}]}
//
// Shapes: "rect" (default), "roundrect", "circle", "ellipse", "triangle", "diamond",
// "star", "none". Colours: "#RRGGBB[AA]", [r, g, b, a] in 0..1, or {"r": ..}.
// "width"/"height" may stand for "size". When a PNG or JPEG of the same name
// exists, its pixels win; the sprite layout (pivot, pixels per unit, sprites) of
// the .pic.json still applies.
#pragma once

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
    std::string shape = "rect";
    std::string label;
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
// Draws text with the built-in 5 x 7 pixel font, `scale` pixels per font pixel;
// (x, y) is the bottom-left corner of the first glyph. Picture labels are drawn
// with DejaVu Sans, anti-aliased, and with this font only when no copy is found.
void DrawLabel(Texture2D* tex, const std::string& text, int x, int y, int scale, Color color);

}  // namespace engine
