// PNG and JPEG pictures, through the decoder that picks one by the bytes.
#include <cstddef>
#include <cstdint>

#include "engine/render/ImageCodec.h"
#include "tests/fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::DecodedImage img;
    std::string error;
    (void)engine::DecodeImage(fuzz::Text(data, size), img, &error);
    return 0;
}
