// Scene and template files: every object, component and reference they can name.
#include <cstddef>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/io/SceneFile.h"
#include "tests/fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngine();
    engine::Json j = engine::Json::parse(fuzz::Text(data, size), nullptr, false);
    if (j.is_discarded()) return 0;
    engine::SceneFileReport report;
    // Built as templates (outside every scene), then freed.
    for (engine::GameObject* g : engine::BuildObjects(j, nullptr, nullptr, "fuzz", &report))
        engine::Object::DestroyImmediate(g);
    return 0;
}
