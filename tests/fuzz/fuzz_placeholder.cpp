// Placeholder pictures: size, colours, shape and label, drawn.
#include <cstddef>
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/render/Placeholder.h"
#include "engine/render/Texture.h"
#include "tests/fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngine();
    engine::Json j = engine::Json::parse(fuzz::Text(data, size), nullptr, false);
    if (j.is_discarded()) return 0;
    engine::PictureInfo info = engine::ReadPictureInfo(j, "fuzz");
    // Large pictures are legal but slow to draw: the reading is what is under test there.
    if (static_cast<long>(info.width) * info.height > 256 * 256) return 0;
    if (engine::Texture2D* t = engine::DrawPlaceholder(info, "fuzz")) engine::Object::DestroyImmediate(t);
    return 0;
}
