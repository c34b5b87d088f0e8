/*
 * Holds texture pixels in memory as packed 32-bit texels, for pictures that code edits and for
 * targets that are drawn into. Changes to the pixels take a fresh version number, and the opacity
 * scan and the smaller mip levels are cached against it, so they are rebuilt on the next request
 * after a change. Texture2D methods that read or edit texels first check that the texture is still
 * readable. A RenderTexture gets its store only when created, and the active one is the source for
 * ReadPixels.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/core/Debug.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderWorld.h"

namespace engine {

namespace {
int ClampSize(int v) { return std::clamp(v, 1, 8192); }

// RGB24 texels are stored with alpha 255, so code that looks only at the texels finds them opaque.
inline uint32_t Packed(Color c, TextureFormat f) {
    Color32 k(c);
    if (f == TextureFormat::RGB24) k.a = 255;
    return PackRGBA(k);
}
}  // namespace

// One counter serves all textures, so two of them do not share a number. Relaxed order is enough
// because only uniqueness matters, not the order of other memory writes.
uint64_t Texture::NewVersion() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void Texture::Allocate(int w, int h, uint32_t fill) {
    width_ = w;
    height_ = h;
    // The store is one row and one texel longer than the picture: from the last texel, an index
    // further by width + 1 is still inside it. Loops over the picture must therefore stop at
    // PixelCount(), not at the vector's size.
    pixels_.assign(PixelCount() + size_t(w) + 1, fill);
    version_ = NewVersion();
}

// Needs width_ and height_ set beforehand, and leaves the new version to the caller. Input that is
// too long is cut to the picture first, so the tail is zero; input that is too short is filled up
// with zero texels.
void Texture::TakePixels(std::vector<uint32_t>&& pixels) {
    const size_t need = PixelCount() + size_t(width_) + 1;
    pixels.resize(std::min(pixels.size(), PixelCount()));
    pixels.reserve(need);  // the exact size: growing by resize alone could double a loaded picture's store
    pixels.resize(need, 0u);
    pixels_ = std::move(pixels);
}

// Answers both questions in one pass and remembers them for the current version, so repeated calls
// cost one comparison.
void Texture::ScanPixels() const {
    if (opaqueVersion_ == version_) return;
    opaqueVersion_ = version_;
    const uint32_t* p = pixels_.data();
    const size_t n = pixels_.empty() ? 0 : PixelCount();
    uint32_t alphas = 0xFF000000u, differ = 0;
    for (size_t i = 0; i < n; ++i) {
        // A single alpha below 255 clears a bit of the running AND for good. Likewise one texel
        // unlike the first leaves a bit set in differ: 0xFF0000FF against 0xFF0000FE leaves 1.
        alphas &= p[i];
        differ |= p[i] ^ p[0];
    }
    opaque_ = n > 0 && alphas == 0xFF000000u;
    uniform_ = n > 0 && differ == 0;
}

bool Texture::IsOpaque() const {
    if (renderTarget_) return false;
    ScanPixels();
    return opaque_;
}

// The texel argument is written only when the answer is true; otherwise the caller's value stays
// as it was.
bool Texture::IsUniform(uint32_t& texel) const {
    if (renderTarget_) return false;
    ScanPixels();
    if (uniform_) texel = pixels_[0];
    return uniform_;
}

namespace {

// One level down: each texel the mean of the 2 x 2 it covers (the last row or
// column repeated where the level above is one texel across), colours
// weighted by alpha so that clear texels do not darken the edges.
void HalveInto(const uint32_t* src, int sw, int sh, uint32_t* dst, int w, int h) {
    for (int y = 0; y < h; ++y) {
        // For an odd size the last row is left out: 5 rows become 2, and y = 1 reads rows 2 and 3.
        // The clamp matters when sh is 1, where both indices become 0.
        const int y0 = std::min(2 * y, sh - 1), y1 = std::min(2 * y + 1, sh - 1);
        for (int x = 0; x < w; ++x) {
            const int x0 = std::min(2 * x, sw - 1), x1 = std::min(2 * x + 1, sw - 1);
            const uint32_t q[4] = {src[size_t(y0) * sw + x0], src[size_t(y0) * sw + x1], src[size_t(y1) * sw + x0],
                                   src[size_t(y1) * sw + x1]};
            uint32_t a = 0, c[3] = {0, 0, 0}, plain[3] = {0, 0, 0};
            for (uint32_t p : q) {
                const uint32_t pa = p >> 24;
                a += pa;
                for (int k = 0; k < 3; ++k) {
                    // The sum is at most 4 * 255 * 255 = 260100, well within 32 bits.
                    c[k] += ((p >> (8 * k)) & 255) * pa;
                    plain[k] += (p >> (8 * k)) & 255;
                }
            }
            uint32_t out = ((a + 2) / 4) << 24;
            // One opaque red texel among three clear black ones gives alpha (255 + 2) / 4 = 64 and
            // red (65025 + 127) / 255 = 255, so the red stays full. When all four are clear the
            // plain mean is used, which avoids dividing by zero.
            for (int k = 0; k < 3; ++k) out |= (a ? (c[k] + a / 2) / a : (plain[k] + 2) / 4) << (8 * k);
            dst[size_t(y) * w + x] = out;
        }
    }
}

}  // namespace

// Returns the level actually reached, which can be lower than asked: 8 x 2 goes to 4 x 1, 2 x 1
// and 1 x 1, so asking for 5 returns 3. The pixels still belong to the texture, and cached levels
// are dropped by the first request for a smaller level after a change.
int Texture::MipLevel(int level, const uint32_t*& pixels, int& w, int& h) const {
    pixels = data();
    w = width_;
    h = height_;
    if (level <= 0 || !pixels || renderTarget_) return 0;
    if (mipsVersion_ != version_) {
        mips_.clear();
        mipsVersion_ = version_;
    }
    int made = 0;
    for (; made < level; ++made) {
        if (w == 1 && h == 1) break;
        // Levels are built one from another and only as deep as requested; a later, deeper request
        // continues from those already cached.
        if (static_cast<int>(mips_.size()) == made) {
            Mip m;
            m.w = std::max(1, w / 2);
            m.h = std::max(1, h / 2);
            m.pixels.assign(size_t(m.w) * m.h + size_t(m.w) + 1, 0u);
            HalveInto(pixels, w, h, m.pixels.data(), m.w, m.h);
            mips_.push_back(std::move(m));
        }
        const Mip& m = mips_[size_t(made)];
        pixels = m.pixels.data();
        w = m.w;
        h = m.h;
    }
    return made;
}

// ---------------------------------------------------------------- Texture2D

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain) : format_(format) {
    (void)mipChain;
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        Debug::LogWarning("Texture2D: size " + std::to_string(width) + "x" + std::to_string(height) +
                          " is out of range; clamped to 1..8192");
    // A new RGB24 texture starts opaque black, other formats start with all bits zero.
    const uint32_t fill = format == TextureFormat::RGB24 ? 0xFF000000u : 0u;
    Allocate(ClampSize(width), ClampSize(height), fill);
}

bool Texture2D::CheckReadable(const char* what) const {
    if (readable_) return true;
    Debug::LogError(std::string("Texture2D.") + what + ": texture '" + name() + "' is not readable");
    return false;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (!CheckReadable("GetPixel")) return Color::clear();
    if (wrap_ == TextureWrapMode::Repeat) {
        // The remainder of a negative number is negative in C++, hence the added width: for width
        // 4, x = -1 gives -1, then 3.
        x = ((x % width_) + width_) % width_;
        y = ((y % height_) + height_) % height_;
    } else {
        x = std::clamp(x, 0, width_ - 1);
        y = std::clamp(y, 0, height_ - 1);
    }
    return UnpackRGBA(pixels_[size_t(y) * width_ + x]);
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (!CheckReadable("GetPixelBilinear")) return Color::clear();
    // Texel centres lie at half positions, so u = 0.5 on width 4 gives x = 1.5, an even blend of
    // texels 1 and 2. At u = 0, x is -0.5 and floor gives -1, where a cast would give 0 and a
    // negative weight.
    float x = u * width_ - 0.5f, y = v * height_ - 0.5f;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto at = [&](int xx, int yy) -> Color {
        if (wrap_ == TextureWrapMode::Repeat) {
            xx = ((xx % width_) + width_) % width_;
            yy = ((yy % height_) + height_) % height_;
        } else {
            xx = std::clamp(xx, 0, width_ - 1);
            yy = std::clamp(yy, 0, height_ - 1);
        }
        return UnpackRGBA(pixels_[size_t(yy) * width_ + xx]);
    };
    Color top = Color::LerpUnclamped(at(x0, y0), at(x0 + 1, y0), fx);
    Color bot = Color::LerpUnclamped(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx);
    return Color::LerpUnclamped(top, bot, fy);
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    if (!CheckReadable("GetPixels")) return out;
    out.reserve(PixelCount());
    for (size_t i = 0; i < PixelCount(); ++i) out.push_back(UnpackRGBA(pixels_[i]));
    return out;
}

std::vector<Color32> Texture2D::GetPixels32() const {
    std::vector<Color32> out;
    if (!CheckReadable("GetPixels32")) return out;
    out.reserve(PixelCount());
    for (size_t i = 0; i < PixelCount(); ++i) out.push_back(UnpackRGBA(pixels_[i]));
    return out;
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (!CheckReadable("SetPixel")) return;
    // Writes outside the picture are ignored and leave the version alone, so caches stay valid.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[size_t(y) * width_ + x] = Packed(c, format_);
    version_ = NewVersion();  // the renderer samples these very pixels
}

void Texture2D::SetPixels(const std::vector<Color>& colors) { SetPixels(0, 0, width_, height_, colors); }

void Texture2D::SetPixels(int x, int y, int bw, int bh, const std::vector<Color>& colors) {
    if (!CheckReadable("SetPixels")) return;
    // Negative sizes are ruled out first, because the conversion to size_t would turn them into
    // huge counts.
    if (bw < 0 || bh < 0 || colors.size() < size_t(bw) * bh) {
        Debug::LogError("Texture2D.SetPixels: the colour array is smaller than the block");
        return;
    }
    // The block may hang over the edges. Clipped texels still use up their colour: with x = -1 and
    // bw = 2, column 0 receives the second colour of the row.
    for (int j = 0; j < bh; ++j)
        for (int i = 0; i < bw; ++i)
            if (x + i >= 0 && y + j >= 0 && x + i < width_ && y + j < height_)
                pixels_[size_t(y + j) * width_ + x + i] = Packed(colors[size_t(j) * bw + i], format_);
    version_ = NewVersion();
}

void Texture2D::SetPixels32(const std::vector<Color32>& colors) {
    if (!CheckReadable("SetPixels32")) return;
    if (colors.size() < PixelCount()) {
        Debug::LogError("Texture2D.SetPixels32: the colour array is smaller than the texture");
        return;
    }
    for (size_t i = 0; i < PixelCount(); ++i) {
        Color32 k = colors[i];
        if (format_ == TextureFormat::RGB24) k.a = 255;
        pixels_[i] = PackRGBA(k);
    }
    version_ = NewVersion();
}

// The new version makes cached mip levels stale whatever updateMipmaps says. Once readability is
// given up, the checked methods refuse to work until LoadImage sets the flag again.
void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
    (void)updateMipmaps;
    version_ = NewVersion();
    if (makeNoLongerReadable) readable_ = false;
}

bool Texture2D::Reinitialize(int w, int h) {
    if (!CheckReadable("Reinitialize")) return false;
    Allocate(ClampSize(w), ClampSize(h), format_ == TextureFormat::RGB24 ? 0xFF000000u : 0u);
    return true;
}

// Copies from the active render texture, or from the framebuffer when none is active. Texels that
// fall outside the source or this texture are skipped, leaving the old ones in place.
void Texture2D::ReadPixels(Rect source, int destX, int destY, bool) {
    if (!CheckReadable("ReadPixels")) return;
    const uint32_t* src;
    int sw, sh;
    if (RenderTexture* rt = RenderTexture::active()) {
        rt->EnsureCreated();
        src = rt->data();
        sw = rt->width();
        sh = rt->height();
    } else {
        // The frame must be finished before the framebuffer pointer and its size are fetched.
        RenderSystem::EnsureFrameRendered();
        src = RenderSystem::framebuffer();
        sw = RenderSystem::framebufferWidth();
        sh = RenderSystem::framebufferHeight();
    }
    if (!src) return;
    // The origin is rounded down and the size truncated: x = -0.5 starts at column -1, which is
    // skipped, and a width of 2.9 copies 2 columns.
    const int sx0 = static_cast<int>(std::floor(source.x)), sy0 = static_cast<int>(std::floor(source.y));
    const int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
    if (w <= 0 || h <= 0) return;
    for (int j = 0; j < h; ++j) {
        int sy = sy0 + j, dy = destY + j;
        if (sy < 0 || sy >= sh || dy < 0 || dy >= height_) continue;
        for (int i = 0; i < w; ++i) {
            int sx = sx0 + i, dx = destX + i;
            if (sx < 0 || sx >= sw || dx < 0 || dx >= width_) continue;
            uint32_t p = src[size_t(sy) * sw + sx];
            if (format_ == TextureFormat::RGB24) p |= 0xFF000000u;
            pixels_[size_t(dy) * width_ + dx] = p;
        }
    }
    version_ = NewVersion();
}

// Has no readability check, since it replaces the whole picture and sets the flag anew. If
// decoding fails, the texture keeps its old size and pixels.
bool Texture2D::LoadImage(const std::string& bytes, bool markNonReadable) {
    DecodedImage img;
    std::string error;
    if (!DecodeImage(bytes, img, &error)) {
        Debug::LogError("Texture2D.LoadImage: " + error);
        return false;
    }
    width_ = img.width;
    height_ = img.height;
    // The size is assigned before this call because TakePixels computes the length of the store
    // from it.
    TakePixels(std::move(img.pixels));
    format_ = img.hasAlpha ? TextureFormat::RGBA32 : TextureFormat::RGB24;
    readable_ = !markNonReadable;
    version_ = NewVersion();
    return true;
}

std::string Texture2D::EncodeToPNG() const {
    if (!CheckReadable("EncodeToPNG")) return {};
    return EncodePNG(pixels_.data(), width_, height_, format_ != TextureFormat::RGB24);
}

std::string Texture2D::EncodeToJPG(int quality) const {
    if (!CheckReadable("EncodeToJPG")) return {};
    return EncodeJPEG(pixels_.data(), width_, height_, quality);
}

// ---------------------------------------------------------------- RenderTexture

namespace {
// Depths other than the four listed become 24, so 8 turns into 24 while 0 stays 0.
int DepthBits(int d) { return d == 0 || d == 16 || d == 24 || d == 32 ? d : 24; }
}  // namespace

// Records the size and settings only; Create allocates the texels.
RenderTexture::RenderTexture(int width, int height, int depth, TextureFormat format)
    : depth_(DepthBits(depth)), format_(format) {
    renderTarget_ = true;
    width_ = ClampSize(width);
    height_ = ClampSize(height);
    wrap_ = TextureWrapMode::Clamp;
}

RenderTexture::~RenderTexture() {
    // Clears the active reference if it points here, so the world does not go on naming a
    // destroyed target. Without a world there is nothing to clear.
    if (RenderWorld* w = RenderWorld::Find())
        if (w->active.get() == this) w->active.reset();
}

void RenderTexture::width(int w) {
    w = ClampSize(w);
    if (w == width_) return;
    width_ = w;
    // Resizing a created target discards its contents and fills it with zero; before creation only
    // the number changes.
    if (created_) Allocate(width_, height_, 0);
}

void RenderTexture::height(int h) {
    h = ClampSize(h);
    if (h == height_) return;
    height_ = h;
    if (created_) Allocate(width_, height_, 0);
}

bool RenderTexture::Create() {
    if (created_) return true;
    Allocate(width_, height_, 0);
    created_ = true;
    return true;
}

// The size is kept, so a later Create allocates the same dimensions, filled with zero.
void RenderTexture::Release() {
    pixels_.clear();
    pixels_.shrink_to_fit();
    created_ = false;
    version_ = NewVersion();
}

RenderTexture* RenderTexture::active() { return RenderWorld::Get().active.get(); }

void RenderTexture::active(RenderTexture* rt) {
    // Creates the store before the target becomes active, so drawing has texels to go to. Passing
    // null deactivates the current target.
    if (rt) rt->EnsureCreated();
    RenderWorld::Get().active = Ref<RenderTexture>(rt);
}

// Each call makes a new object rather than reusing one, and ReleaseTemporary destroys it.
RenderTexture* RenderTexture::GetTemporary(int width, int height, int depth) {
    auto* rt = new RenderTexture(width, height, depth);
    rt->Create();
    return rt;
}

void RenderTexture::ReleaseTemporary(RenderTexture* rt) {
    if (!rt) return;
    // Deactivated before destruction, so the active reference is dropped while the object still
    // exists.
    if (RenderTexture::active() == rt) RenderTexture::active(nullptr);
    Object::DestroyImmediate(rt);
}

}  // namespace engine
