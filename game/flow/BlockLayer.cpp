/*
 * Keeps a stack of input blockers, one stack per engine. Show only instantiates a template; the
 * new layer puts itself on the stack in Awake, and Remove takes it off from the end.
 */
#include "game/flow/BlockLayer.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Reflection.h"
#include "engine/io/Resources.h"

namespace game {

namespace {
struct BlockState {
    std::vector<engine::Ref<BlockLayer>> blocks;
};
}  // namespace

std::vector<engine::Ref<BlockLayer>>& BlockLayer::blocks() { return engine::PerEngine<BlockState>().blocks; }

void BlockLayer::Show(const std::string& name) {
    auto* tmpl = engine::Resources::Load<engine::GameObject>(name);
    if (!tmpl) {
        engine::Debug::LogError("BlockLayer: missing template \"" + name + "\"");
        return;
    }
    engine::Instantiate(tmpl);
}

void BlockLayer::Awake() { blocks().push_back(this); }

void BlockLayer::Remove(float delay) {
    auto& b = blocks();
    // Layers that went with an earlier scene have nothing left to unblock: drop them.
    while (!b.empty() && !b.back()) b.pop_back();
    if (b.empty()) return;
    BlockLayer* top = b.back().get();
    // Off the stack at once, even when the object lives on for the delay: a second Remove in that
    // time takes the next layer.
    b.pop_back();
    engine::Object::Destroy(top->gameObject(), delay > 0 ? delay : 0.0f);
}

REGISTER_COMPONENT(game::BlockLayer, Behaviour);

}  // namespace game
