/*
 * Turns one OverlayFrame snapshot into coloured and textured quads in screen pixels, with y
 * growing upwards. SubmitOverlay works from back to front (banner or advert, dialog, toasts), and
 * Painter numbers the quads as it goes, so the order of the calls is the stacking order. Text is
 * reduced to the font's characters, shortened to fit and drawn into a small white texture that the
 * quad scales and colours. These textures sit in a per-engine cache, trimmed before the first quad
 * because draw items hold plain pointers to them.
 */
#include "engine/platform/OverlayDraw.h"

#include <algorithm>
#include <map>

#include "engine/core/PerEngine.h"
#include "engine/platform/PlatformOverlay.h"
#include "engine/render/Placeholder.h"
#include "engine/render/Renderable.h"
#include "engine/render/Texture.h"

namespace engine::platform {

namespace {

// Above every canvas and sprite layer.
constexpr int kOverlayLayer = 1 << 24;
constexpr size_t kMaxCachedLabels = 64;

// The label textures drawn recently, by text.
struct OverlayLabels {
    // Keyed by the text after shortening. Size and colour are left out of the key because the quad
    // supplies both, so one texture serves the same words at any scale.
    std::map<std::string, Ref<Texture2D>> cache;
    // Called before the overlay adds its items, never during: submitted items
    // may point at these textures until the frame is drawn.
    void Trim() {
        // At the limit the whole cache goes, not just the oldest labels; those still on screen are
        // built again by Get in the same submit.
        if (cache.size() < kMaxCachedLabels) return;
        for (auto& [k, r] : cache)
            if (Texture2D* t = r.get()) Object::DestroyImmediate(t);
        cache.clear();
    }
    Texture2D* Get(const std::string& text) {
        if (auto it = cache.find(text); it != cache.end())
            if (Texture2D* t = it->second.get()) return t;
        // A glyph takes 5 pixels plus a 1-pixel gap, and the last gap is dropped: "OK" is 2 * 6 -
        // 1 = 11 wide. Empty text would give -1, hence the floor of 1.
        int w = std::max(1, static_cast<int>(text.size()) * 6 - 1);
        auto* t = new Texture2D(w, 7);
        t->name("overlay label");
        t->dontUnload = true;
        t->filterMode(FilterMode::Point);
        t->wrapMode(TextureWrapMode::Clamp);
        DrawLabel(t, text, 0, 0, 1, Color::white());
        t->Apply();
        cache[text] = Ref<Texture2D>(t);
        return t;
    }
};

// One character per code point: the font has ASCII only, so every other
// character becomes one (boxed) unknown glyph.
std::string FontText(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // In UTF-8 a character outside ASCII has one lead byte (0xC0 and up) and continuation
        // bytes (0x80 to 0xBF), which are dropped here, so a two-byte letter yields one glyph.
        // Control characters, line breaks among them, turn into spaces.
        if (c < 0x80) out += c < 0x20 ? ' ' : static_cast<char>(c);
        else if (c >= 0xC0) out += '\x7f';
    }
    return out;
}

// Lines of at most `maxChars`, broken at spaces where possible.
std::vector<std::string> Wrap(const std::string& text, size_t maxChars) {
    std::vector<std::string> lines;
    // A limit of 0 would cut nothing off, and the loop would not end.
    maxChars = std::max<size_t>(1, maxChars);
    std::string rest = text;
    while (rest.size() > maxChars) {
        // The search includes index maxChars itself, so with a limit of 5 "hello world" splits
        // into "hello" and "world", and the space between them is dropped.
        size_t cut = rest.rfind(' ', maxChars);
        if (cut == std::string::npos || cut == 0) cut = maxChars;
        lines.push_back(rest.substr(0, cut));
        rest = rest.substr(cut);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    }
    lines.push_back(rest);
    return lines;
}

struct Painter {
    DrawList& out;
    int order = 0;

    void Box(Rect r, Color c, Texture* tex = nullptr) {
        DrawItem item;
        item.texture = tex;
        item.sortingLayer = kOverlayLayer;
        item.sortingOrder = order++;
        DrawVertex* v = out.AddQuad(item);
        const Vector3 p[4] = {{r.x, r.y, 0}, {r.xMax(), r.y, 0}, {r.xMax(), r.yMax(), 0}, {r.x, r.yMax(), 0}};
        const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            v[i].position = p[i];
            v[i].uv = uv[i];
            v[i].color = Color32(c);
        }
    }

    // Text centred on (cx, cy), `scale` screen pixels per font pixel, drawn smaller
    // where it would be wider than maxWidth, and cut only where even the smallest is.
    void Text(const std::string& text, float cx, float cy, int scale, Color c, float maxWidth) {
        std::string s = FontText(text);
        while (scale > 1 && s.size() * 6.0f * scale > maxWidth) --scale;
        // With maxWidth 60 at scale 1, ten characters fit, so a longer text keeps seven and gains
        // three dots. When three or fewer fit, it is cut without dots.
        size_t fit = static_cast<size_t>(std::max(1.0f, maxWidth / (6.0f * scale)));
        if (s.size() > fit) s = s.substr(0, fit > 3 ? fit - 3 : fit) + (fit > 3 ? "..." : "");
        if (s.empty()) return;
        Texture2D* t = PerEngine<OverlayLabels>().Get(s);
        float w = static_cast<float>(t->width() * scale), h = static_cast<float>(t->height() * scale);
        Box(Rect(std::floor(cx - w * 0.5f), std::floor(cy - h * 0.5f), w, h), c, t);
    }
};

}  // namespace

void SubmitOverlay(const OverlayFrame& f, const CameraView& screen, DrawList& out) {
    const int W = screen.pixelWidth, H = screen.pixelHeight;
    if (W <= 0 || H <= 0) return;
    PerEngine<OverlayLabels>().Trim();
    Painter p{out};
    // Whole steps keep the font pixels even: 1080 x 1920 gives 1080 / 240 = 4, and a shorter side
    // below 480 gives 1.
    const int scale = std::max(1, std::min(W, H) / 240);

    if (f.banner && !f.fullScreen) {
        Rect b = PlatformOverlay::BannerRect(W, H);
        p.Box(b, Color(0.12f, 0.14f, 0.2f, 0.95f));
        p.Box(Rect(b.x, b.yMax() - 2, b.width, 2), Color(1.0f, 0.8f, 0.2f, 1));
        p.Text(f.bannerLabel.empty() ? "Advert" : f.bannerLabel, b.center().x, b.center().y, scale, Color::white(),
               b.width - 8);
    }

    if (f.fullScreen) {
        p.Box(Rect(0, 0, float(W), float(H)), Color(0.1f, 0.1f, 0.13f, 1));
        p.Box(Rect(W * 0.1f, H * 0.35f, W * 0.8f, H * 0.3f), Color(0.2f, 0.45f, 0.85f, 1));
        p.Text("ADVERT", W * 0.5f, H * 0.55f, scale * 3, Color::white(), W * 0.78f);
        p.Text(f.fullScreenLabel, W * 0.5f, H * 0.45f, scale * 2, Color::white(), W * 0.78f);
        Rect c = PlatformOverlay::CloseButtonRect(W, H);
        p.Box(c, Color(0.9f, 0.9f, 0.9f, 1));
        p.Text("X", c.center().x, c.center().y, std::max(1, static_cast<int>(c.height / 10)), Color(0.1f, 0.1f, 0.1f, 1),
               c.width);
    }

    if (f.hasDialog) {
        p.Box(Rect(0, 0, float(W), float(H)), Color(0, 0, 0, 0.5f));
        Rect d = PlatformOverlay::DialogRect(W, H);
        p.Box(d, Color(0.97f, 0.97f, 0.97f, 1));
        size_t perLine = static_cast<size_t>((d.width - 16) / (6.0f * scale));
        std::vector<std::string> lines = Wrap(FontText(f.dialog), perLine);
        if (lines.size() > 4) lines.resize(4);
        float lineH = 10.0f * scale;
        float top = d.yMax() - 12.0f - lineH * 0.5f;
        for (size_t i = 0; i < lines.size(); ++i)
            p.Text(lines[i], d.center().x, top - i * lineH, scale, Color(0.1f, 0.1f, 0.1f, 1), d.width - 16);
        p.Text("OK", d.center().x, d.y + 8.0f * scale, scale * 2, Color(0.1f, 0.35f, 0.8f, 1), d.width);
    }

    // Toasts stack upwards from just above the banner.
    float y = PlatformOverlay::BannerRect(W, H).yMax() + 16.0f;
    for (const std::string& t : f.toasts) {
        std::string s = FontText(t);
        // Five characters at scale 4 take 5 * 6 * 4 + 24 = 144 pixels. Where the box is held to
        // 90% of the screen, Text shrinks or cuts the words. Empty text is sized as one character.
        float w = std::min(W * 0.9f, (std::max<size_t>(s.size(), 1) * 6.0f) * scale + 24.0f);
        float h = 7.0f * scale + 16.0f;
        p.Box(Rect((W - w) * 0.5f, y, w, h), Color(0.15f, 0.15f, 0.15f, 0.85f));
        p.Text(t, W * 0.5f, y + h * 0.5f, scale, Color::white(), w - 16);
        y += h + 8.0f;
    }
}

}  // namespace engine::platform
