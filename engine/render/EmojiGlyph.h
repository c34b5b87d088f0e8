// Colour emoji for placeholder pictures, drawn from the system's Noto Color Emoji
// font (Debian's fonts-noto-color-emoji) through FreeType's colour glyphs.
#pragma once

#include <string>

namespace engine {

class Texture2D;

// Draws `emoji` (UTF-8: one code point, optionally with a variation selector; of a
// longer joined sequence the first picture) over the texture's pixels, scaled to
// fit the box (x, y from the bottom-left, w x h pixels) keeping its aspect, centred.
// False when no emoji font is found (logged once) or the font has no such picture.
bool DrawEmoji(Texture2D* tex, const std::string& emoji, int x, int y, int w, int h);

// The font file emoji are read from: empty searches the system's font folder (the
// default); any other path is used as it stands (a missing file: no emoji font).
void SetEmojiFontPath(const std::string& path);
// The path SetEmojiFontPath last set (empty: the system's font); pictures drawn
// under different settings differ.
std::string EmojiFontSetting();

}  // namespace engine
