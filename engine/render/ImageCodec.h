// PNG (libpng) and JPEG (libjpeg-turbo) coding of RGBA8 pictures. Pixels are
// bytes R, G, B, A with rows bottom-up, as textures keep them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct DecodedImage {
    int width = 0, height = 0;
    bool hasAlpha = true;
    std::vector<uint32_t> pixels;  // bottom-up rows
};

// PNG or JPEG, told apart by their first bytes; false (with `error` set) otherwise,
// and for pictures larger than 8192 x 8192 (the largest texture).
bool DecodeImage(const std::string& bytes, DecodedImage& out, std::string* error = nullptr);
bool DecodePNG(const std::string& bytes, DecodedImage& out, std::string* error = nullptr);
bool DecodeJPEG(const std::string& bytes, DecodedImage& out, std::string* error = nullptr);
// Empty on failure.
std::string EncodePNG(const uint32_t* pixels, int width, int height, bool withAlpha = true);
// Quality 1..100 (clamped); alpha is dropped.
std::string EncodeJPEG(const uint32_t* pixels, int width, int height, int quality);

}  // namespace engine
