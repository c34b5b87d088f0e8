// Font: a TrueType / OpenType face read by FreeType, and the atlas texture its
// glyphs are drawn into on first use (white, with the glyph's coverage as
// alpha). Bold and italic are made from the regular face. When the atlas is
// full it is cleared and every text that used it rebuilds itself.
//
// Loaded by resource path (".ttf", ".otf" under content/Resources). A path
// that names no font file gives the default font, with a warning. The default
// font is DejaVu Sans, shipped as content/Fonts/DejaVuSans.ttf (the system's
// copy under /usr/share/fonts/truetype/dejavu serves when that file is missing).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Graphic;
class Texture2D;

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

class Font : public Object {
public:
    struct Glyph {
        bool valid = false;
        int x = 0, y = 0, width = 0, height = 0;  // atlas pixels (bottom-up rows)
        int bearingX = 0, bearingY = 0;            // pixels from the pen to the bitmap's left / top
        float advance = 0;                         // pixels
    };

    Font();
    ~Font() override;

    // Null (with a log line) when the file is missing or no font.
    static Font* LoadFromFile(const std::string& path);
    static Font* LoadFromMemory(std::string bytes, const std::string& name);
    // The engine's default font (made once per engine; null only when no copy exists).
    static Font* GetDefault();

    bool HasCharacter(uint32_t codepoint) const;
    // The glyph at a pixel size and style, drawn into the atlas on first use.
    // A glyph that does not fit even an empty atlas comes back invalid.
    const Glyph& GetGlyph(uint32_t codepoint, int pixelSize, FontStyle style);
    // Line metrics at a pixel size, in pixels (descender is negative).
    float Ascender(int pixelSize);
    float Descender(int pixelSize);
    float LineHeight(int pixelSize);
    float Kerning(uint32_t left, uint32_t right, int pixelSize);

    Texture2D* atlas() const;
    // Changes whenever the atlas is cleared; glyph rectangles read before are stale.
    uint64_t atlasVersion() const { return atlasVersion_; }
    // A graphic whose mesh uses this atlas; it is marked dirty when the atlas is cleared.
    void AddUser(Graphic* g);

    void CollectDependencies(std::vector<ObjectId>& out) const override;

protected:
    void DestroyNow() override;

private:
    struct Impl;
    bool Open(std::string bytes);
    bool Place(int w, int h, int& x, int& y);
    void ClearAtlas();

    std::unique_ptr<Impl> impl_;
    uint64_t atlasVersion_ = 1;
};

}  // namespace engine
