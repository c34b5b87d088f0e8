// A full-screen overlay that covers the game for a fixed time before an
// interstitial advert opens, makes the advert call at the end of that time and
// goes away 2.5 s later. Live overlays form a stack, newest last; each survives
// scene loads.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"
#include "game/bridge/BridgeTypes.h"

namespace game {

class AdsLoadingLayer : public engine::Behaviour {
public:
    // The live overlays, newest last.
    static std::vector<engine::Ref<AdsLoadingLayer>>& blocks();

    // Puts up an overlay from the template of `sto` ("AdsLoading" or
    // "AdsLoadingTW") and runs `call` after `dt` seconds of game time, followed
    // by Remove(2.5).
    static void ShowAdsBlock(std::function<void()> call, float dt, AdsLoadingStudio sto);
    // Pops the newest overlay and destroys it, after `delay` seconds when above 0.
    static void Remove(float delay);
    static engine::Routine DelayCallBack(float dt, std::function<void()> call);

    AdsLoadingStudio studio = AdsLoadingStudio::Default;

    void Awake() override;
    static void Describe(engine::TypeInfo<AdsLoadingLayer>& t);
};

}  // namespace game
