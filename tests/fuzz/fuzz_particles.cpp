// Particle templates: every module and value they can set.
#include <cstddef>
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/particles/ParticleTemplate.h"
#include "tests/fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngine();
    if (auto* t = engine::ParticleTemplate::FromJson(fuzz::Text(data, size), "fuzz"))
        engine::Object::DestroyImmediate(t);
    return 0;
}
