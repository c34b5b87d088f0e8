/*
 * Covers the game with an overlay cloned from a template, runs a callback when a timed coroutine
 * started on that overlay ends, and then takes an overlay down. Awake puts the new component on a
 * per-engine stack as part of its creation, so ShowAdsBlock never touches the stack itself, and
 * Remove later pops from it.
 */
#include "game/bridge/AdsLoadingLayer.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Reflection.h"
#include "engine/io/Resources.h"

namespace game {

namespace {
struct OverlayState {
    std::vector<engine::Ref<AdsLoadingLayer>> blocks;
};

const char* TemplateOf(AdsLoadingStudio sto) {
    return sto == AdsLoadingStudio::Tallowick ? "AdsLoadingTW" : "AdsLoading";
}
}  // namespace

std::vector<engine::Ref<AdsLoadingLayer>>& AdsLoadingLayer::blocks() {
    return engine::PerEngine<OverlayState>().blocks;
}

void AdsLoadingLayer::Awake() {
    blocks().push_back(this);
    engine::DontDestroyOnLoad(gameObject());
}

void AdsLoadingLayer::ShowAdsBlock(std::function<void()> call, float dt, AdsLoadingStudio sto) {
    const char* name = TemplateOf(sto);
    AdsLoadingLayer* layer = nullptr;
    if (auto* tmpl = engine::Resources::Load<engine::GameObject>(name)) {
        engine::GameObject* go = engine::Instantiate(tmpl);
        layer = go->GetComponent<AdsLoadingLayer>();
        if (!layer) {
            engine::Debug::LogError(std::string("AdsLoadingLayer: the template \"") + name +
                                    "\" has no AdsLoadingLayer at its root");
            layer = go->AddComponent<AdsLoadingLayer>();
        }
    } else {
        // Without its picture the overlay still keeps the timing, so the advert
        // call is neither lost nor made early.
        engine::Debug::LogError(std::string("AdsLoadingLayer: missing template \"") + name + "\"");
        layer = engine::GameObject::Create(name)->AddComponent<AdsLoadingLayer>();
    }
    layer->studio = sto;
    // The wrapper makes the advert call first and schedules the removal afterwards, so the overlay
    // still covers the game while the advert opens. An empty call still leads to the removal.
    layer->StartCoroutine(DelayCallBack(dt, [call = std::move(call)] {
        if (call) call();
        Remove(2.5f);
    }));
}

void AdsLoadingLayer::Remove(float delay) {
    auto& b = blocks();
    if (b.empty()) return;
    // The entry leaves the stack before its delayed destruction, so a second Remove during the
    // delay takes the next overlay and not this one again. An entry whose Ref no longer resolves
    // is popped without a Destroy.
    engine::Ref<AdsLoadingLayer> top = b.back();
    b.pop_back();
    if (top) engine::Object::Destroy(top->gameObject(), delay > 0 ? delay : 0.0f);
}

engine::Routine AdsLoadingLayer::DelayCallBack(float dt, std::function<void()> call) {
    co_await engine::Seconds(dt);
    if (call) call();
}

void AdsLoadingLayer::Describe(engine::TypeInfo<AdsLoadingLayer>& t) { t.Field("studio", &AdsLoadingLayer::studio); }

REGISTER_COMPONENT(game::AdsLoadingLayer, Behaviour);

}  // namespace game
