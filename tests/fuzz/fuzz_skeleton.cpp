// Skeleton files: bones, slots, skins and animations.
#include <cstddef>
#include <cstdint>

#include "engine/anim/SkeletonData.h"
#include "engine/core/Object.h"
#include "tests/fuzz/FuzzEngine.h"

// Builds skeleton data from the raw bytes and destroys whatever object comes back, so repeated
// runs don't pile them up.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngine();
    if (auto* s = engine::SkeletonData::FromJson(fuzz::Text(data, size), "fuzz")) engine::Object::DestroyImmediate(s);
    return 0;
}
