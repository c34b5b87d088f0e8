/*
 * Converts between PNG or JPEG bytes and 32-bit pixels whose rows run from the bottom up, while
 * the codecs work top-down. Decoders read the header, check the size, decode into a temporary
 * buffer and flip it into the result, which is written only on success. Encoders go the other way,
 * by a negative stride for PNG and a flipped copy for JPEG, and return an empty string on failure.
 * DecodeImage chooses the decoder from the leading bytes.
 */
#include "engine/render/ImageCodec.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// With h = 3, source row 0 lands in row 2. Bytes are copied unchanged, so each uint32_t holds R,
// G, B, A in memory order.
void FlipRowsInto(const uint8_t* topDown, int w, int h, std::vector<uint32_t>& out) {
    out.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data() + size_t(h - 1 - y) * w, topDown + size_t(y) * w * 4, size_t(w) * 4);
}

void SetError(std::string* e, const std::string& text) {
    if (e) *e = text;
}

}  // namespace

bool DecodePNG(const std::string& bytes, DecodedImage& out, std::string* error) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
        SetError(error, std::string("not a PNG: ") + img.message);
        return false;
    }
    // Checked before the buffer is sized from these numbers; the limit keeps it to 8192 x 8192 x 4
    // bytes, 256 MiB. The read is abandoned here, so png_image_free must release libpng's state.
    if (img.width == 0 || img.height == 0 || img.width > 8192 || img.height > 8192) {
        png_image_free(&img);
        SetError(error, "PNG size out of range");
        return false;
    }
    // Taken before format is overwritten with the requested RGBA, after which the file's own alpha
    // flag is lost.
    const bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> buf(PNG_IMAGE_SIZE(img));
    // A stride of 0 means tightly packed top-down rows, which FlipRowsInto relies on.
    if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) {
        SetError(error, std::string("broken PNG: ") + img.message);
        png_image_free(&img);
        return false;
    }
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.hasAlpha = alpha;
    FlipRowsInto(buf.data(), out.width, out.height, out.pixels);
    return true;
}

bool DecodeJPEG(const std::string& bytes, DecodedImage& out, std::string* error) {
    tjhandle h = tjInitDecompress();
    if (!h) {
        SetError(error, "JPEG decoder unavailable");
        return false;
    }
    int w = 0, hh = 0, sub = 0, cs = 0;
    auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
    if (tjDecompressHeader3(h, src, static_cast<unsigned long>(bytes.size()), &w, &hh, &sub, &cs) != 0 || w <= 0 ||
        hh <= 0 || w > 8192 || hh > 8192) {
        SetError(error, std::string("not a JPEG: ") + tjGetErrorStr2(h));
        tjDestroy(h);
        return false;
    }
    std::vector<uint8_t> buf(size_t(w) * hh * 4);
    if (tjDecompress2(h, src, static_cast<unsigned long>(bytes.size()), buf.data(), w, 0, hh, TJPF_RGBA,
                      TJFLAG_ACCURATEDCT) != 0) {
        // The handle is needed for the error text, so it is destroyed afterwards.
        SetError(error, std::string("broken JPEG: ") + tjGetErrorStr2(h));
        tjDestroy(h);
        return false;
    }
    tjDestroy(h);
    out.width = w;
    out.height = hh;
    // JPEG carries no alpha channel; TJPF_RGBA fills the fourth byte with 255.
    out.hasAlpha = false;
    FlipRowsInto(buf.data(), w, hh, out.pixels);
    return true;
}

bool DecodeImage(const std::string& bytes, DecodedImage& out, std::string* error) {
    static const unsigned char pngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), pngSig, 8) == 0) return DecodePNG(bytes, out, error);
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF)
        return DecodeJPEG(bytes, out, error);
    SetError(error, "neither PNG nor JPEG");
    return false;
}

std::string EncodePNG(const uint32_t* pixels, int width, int height, bool withAlpha) {
    if (!pixels || width <= 0 || height <= 0) return {};
    // libpng's simplified writer takes rows top-down; a negative stride reads ours bottom-up.
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(width);
    img.height = static_cast<png_uint_32>(height);
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    std::memcpy(rgba.data(), pixels, rgba.size());
    const void* buffer = rgba.data();
    std::vector<uint8_t> rgb;
    // At width 100 the stride is -400 bytes. The buffer pointer still names the lowest address;
    // libpng itself starts from the last row.
    png_int_32 stride = -static_cast<png_int_32>(width * 4);
    if (!withAlpha) {
        img.format = PNG_FORMAT_RGB;
        rgb.resize(size_t(width) * height * 3);
        for (size_t i = 0, n = size_t(width) * height; i < n; ++i) {
            rgb[i * 3] = rgba[i * 4];
            rgb[i * 3 + 1] = rgba[i * 4 + 1];
            rgb[i * 3 + 2] = rgba[i * 4 + 2];
        }
        buffer = rgb.data();
        stride = -static_cast<png_int_32>(width * 3);
    }
    png_alloc_size_t size = 0;
    // The first call, given no memory, only measures; the second writes into a string of that
    // size.
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, buffer, stride, nullptr)) return {};
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, buffer, stride, nullptr)) return {};
    out.resize(size);
    return out;
}

std::string EncodeJPEG(const uint32_t* pixels, int width, int height, int quality) {
    if (!pixels || width <= 0 || height <= 0) return {};
    quality = std::clamp(quality, 1, 100);
    tjhandle h = tjInitCompress();
    if (!h) return {};
    // TurboJPEG gets a flipped copy, so its first row is the last one of pixels.
    std::vector<uint8_t> topDown(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        std::memcpy(topDown.data() + size_t(y) * width * 4, pixels + size_t(height - 1 - y) * width, size_t(width) * 4);
    // Left null so that TurboJPEG allocates the output, which then has to be released with tjFree.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // High qualities keep full colour resolution: captures with sharp colour edges
    // (UI, outlines) would otherwise bleed.
    const int sampling = quality >= 90 ? TJSAMP_444 : TJSAMP_420;
    int rc = tjCompress2(h, topDown.data(), width, 0, height, TJPF_RGBA, &jpeg, &size, sampling, quality,
                         TJFLAG_ACCURATEDCT);
    std::string out;
    if (rc == 0 && jpeg) out.assign(reinterpret_cast<char*>(jpeg), size);
    if (jpeg) tjFree(jpeg);
    tjDestroy(h);
    return out;
}

}  // namespace engine
