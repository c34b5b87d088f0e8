// Armature files: bones, slots with display frames, and animations.
#include <cstddef>
#include <cstdint>

#include "engine/anim/ArmatureData.h"
#include "engine/core/Object.h"
#include "tests/fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngine();
    if (auto* a = engine::ArmatureData::FromJson(fuzz::Text(data, size), "fuzz")) engine::Object::DestroyImmediate(a);
    return 0;
}
