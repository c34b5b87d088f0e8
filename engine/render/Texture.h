// Textures: pictures the renderer samples. Texture2D holds readable RGBA8 pixels
// (RGB24 keeps alpha at 255); RenderTexture is a texture the renderer draws into.
// Pixel rows are stored bottom-up: GetPixel(x, 0) is the bottom row and texture
// coordinate v = 0 is the bottom edge, as screen coordinates are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

enum class TextureFormat { RGBA32 = 4, RGB24 = 3, ARGB32 = 5, Alpha8 = 1 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };

// Packs a colour as the renderer stores it: bytes R, G, B, A in memory order.
inline uint32_t PackRGBA(Color32 c) {
    return uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16) | (uint32_t(c.a) << 24);
}
inline Color32 UnpackRGBA(uint32_t p) {
    return Color32(uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24));
}

class Texture : public Object {
public:
    Texture() { isAsset = true; }
    int width() const { return width_; }
    int height() const { return height_; }
    Vector2 texelSize() const { return {width_ ? 1.0f / width_ : 0.0f, height_ ? 1.0f / height_ : 0.0f}; }
    TextureWrapMode wrapMode() const { return wrap_; }
    void wrapMode(TextureWrapMode w) { wrap_ = w; }
    FilterMode filterMode() const { return filter_; }
    void filterMode(FilterMode f) { filter_ = f; }
    int anisoLevel = 1;

    // The pixels the renderer samples and draws into (bottom-up rows, width*height).
    uint32_t* data() { return pixels_.empty() ? nullptr : pixels_.data(); }
    const uint32_t* data() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    // Moves on at every content change (drawing, SetPixels, Apply, loads): caches
    // compare it. Values are unique across textures, so a texture in the place of
    // another never shows the same version.
    uint64_t contentVersion() const { return version_; }
    void MarkChanged() { version_ = NewVersion(); }
    // Whether every pixel has alpha 255 (found once per content version; render
    // textures change with every frame drawn into them, so they never say so).
    bool IsOpaque() const;
    // Whether every pixel is the same, and which (found with IsOpaque; never
    // for render textures): any sample of such a picture is that pixel.
    bool IsUniform(uint32_t& texel) const;
    // Whether the pixel store runs on for a row and a texel past the last row,
    // so that a bilinear sampler may read the neighbour it weights by zero at
    // the clamped edges (textures keep that spare memory, zeroed or filled).
    bool HasSpareRow() const { return pixels_.size() >= PixelCount() + size_t(width_) + 1; }
    // Level `level` of the picture's mipmap chain, for drawing it shrunk: level
    // 0 is the picture, each further level halves both sides (to one texel at
    // least) and each of its texels is the mean of the 2 x 2 it covers, colours
    // weighted by alpha. The levels are made on first use for a content version,
    // kept with the texture, and have the spare row. Render targets have only
    // level 0. Returns the level given, which may be lower than asked.
    int MipLevel(int level, const uint32_t*& pixels, int& w, int& h) const;

protected:
    void Allocate(int w, int h, uint32_t fill);
    size_t PixelCount() const { return size_t(width_) * height_; }
    // Takes `pixels` (width_ x height_ of them) as the store, with the spare row.
    void TakePixels(std::vector<uint32_t>&& pixels);
    int width_ = 0, height_ = 0;
    TextureWrapMode wrap_ = TextureWrapMode::Repeat;
    FilterMode filter_ = FilterMode::Bilinear;
    std::vector<uint32_t> pixels_;
    static uint64_t NewVersion();
    uint64_t version_ = NewVersion();
    bool renderTarget_ = false;
    mutable uint64_t opaqueVersion_ = 0;
    mutable bool opaque_ = false;
    mutable bool uniform_ = false;
    void ScanPixels() const;
    struct Mip {
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
    };
    mutable std::vector<Mip> mips_;  // levels 1, 2, ...
    mutable uint64_t mipsVersion_ = 0;
};

class Texture2D : public Texture {
public:
    // A blank texture; new textures start transparent black. Sizes are clamped to 1..8192.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);
    Texture2D() : Texture2D(2, 2) {}

    TextureFormat format() const { return format_; }
    bool isReadable() const { return readable_; }
    int mipmapCount() const { return 1; }

    // Reading and writing pixels needs the readable copy (see Apply); without it
    // the calls log an error and return a neutral value.
    Color GetPixel(int x, int y) const;
    Color GetPixelBilinear(float u, float v) const;
    std::vector<Color> GetPixels() const;
    std::vector<Color32> GetPixels32() const;
    void SetPixel(int x, int y, Color c);
    void SetPixels(const std::vector<Color>& colors);
    void SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors);
    void SetPixels32(const std::vector<Color32>& colors);
    // Makes pixel changes visible to the renderer; with makeNoLongerReadable the
    // readable copy is dropped (drawing still works, reading no longer does).
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    // Resizes to w x h (contents become transparent); false when not readable.
    bool Reinitialize(int w, int h);
    bool Resize(int w, int h) { return Reinitialize(w, h); }
    // Compression may do nothing: the renderer samples RGBA8 only.
    void Compress(bool highQuality) { (void)highQuality; }

    // Copies a rectangle of the active render target (the screen framebuffer when
    // none is active) to (destX, destY). Rectangle and destination are in pixels
    // from the bottom left; the parts outside either picture are skipped.
    void ReadPixels(Rect source, int destX, int destY, bool recalculateMipMaps = true);

    // Decodes PNG or JPEG bytes into this texture (resizing it); false (texture
    // unchanged) when the bytes are not a picture.
    bool LoadImage(const std::string& bytes, bool markNonReadable = false);
    std::string EncodeToPNG() const;
    std::string EncodeToJPG(int quality = 75) const;

private:
    bool CheckReadable(const char* what) const;
    TextureFormat format_ = TextureFormat::RGBA32;
    bool readable_ = true;
};

class RenderTexture : public Texture {
public:
    // depth: bits of depth buffer (0, 16, 24, 32; other values, such as -3, are
    // taken as 24). The renderer sorts instead of testing depth, so it only
    // matters to callers. Resizing a created texture clears it to transparent.
    RenderTexture(int width, int height, int depth = 0, TextureFormat format = TextureFormat::ARGB32);
    ~RenderTexture() override;

    void width(int w);   // resizing clears the contents to transparent
    void height(int h);
    using Texture::height;
    using Texture::width;
    int depth() const { return depth_; }
    void depth(int d) { depth_ = d == 0 || d == 16 || d == 24 || d == 32 ? d : 24; }
    TextureFormat format() const { return format_; }

    bool Create();
    bool IsCreated() const { return created_; }
    // Frees the pixels; the texture is created again on next use.
    void Release();
    // Makes sure the pixels exist (drawing calls this).
    void EnsureCreated() { if (!created_) Create(); }

    // The target of immediate drawing and of ReadPixels; null means the screen.
    static RenderTexture* active();
    static void active(RenderTexture* rt);
    static RenderTexture* GetTemporary(int width, int height, int depth = 0);
    static void ReleaseTemporary(RenderTexture* rt);

private:
    int depth_ = 0;
    TextureFormat format_ = TextureFormat::ARGB32;
    bool created_ = false;
};

}  // namespace engine
