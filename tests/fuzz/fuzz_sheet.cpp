// XML sprite sheets, cut out of a small picture.
#include <cstddef>
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/services/ResManager.h"
#include "tests/fuzz/FuzzEngine.h"

// Reads the input as a sprite sheet for a 64 by 64 picture and cuts a sprite for each of the first
// 64 frames, so a huge sheet stays quick. The sprites are destroyed before the texture they use.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngine();
    std::vector<game::SheetFrame> frames;
    if (!game::ReadSpriteSheet(fuzz::Text(data, size), 64, frames)) return 0;
    auto* tex = new engine::Texture2D(64, 64);
    for (size_t i = 0; i < frames.size() && i < 64; ++i) {
        auto* sp = engine::Sprite::Create(tex, frames[i].rect, {0.5f, 0.5f});
        if (sp) engine::Object::DestroyImmediate(sp);
    }
    engine::Object::DestroyImmediate(tex);
    return 0;
}
