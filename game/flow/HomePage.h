// The home page's page manager, the first page after the launch. Once the
// loading overlay has gone it plays its intro (skeletons, particles and a chain
// of sounds), then shows the corner buttons and a pulsing Play button. Play
// leads to the map; the corner buttons open the rate-us popup, the privacy page
// and a reset question; the back key asks whether to quit. It also makes the
// tool manager's food box, once per run.
#pragma once

#include <string>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Math.h"
#include "engine/particles/ParticleSystem.h"
#include "game/bridge/BridgeTypes.h"
#include "game/flow/GamePageManager.h"

namespace engine {
class RawImage;
class RectTransform;
}  // namespace engine

namespace game {

class HomePageManager : public GamePageManager {
public:
    static inline const char* kResetQuestion = "Reset all progress?";
    static inline const char* kQuitQuestion = "Are you sure you want to quit this game?";
    // The cross-promotion advert shown on the way to the map.
    static constexpr int kCrossPromotionAd = AdTypeCrosspromoAds;

    engine::Ref<engine::RawImage> btnPlay;
    engine::Ref<engine::RawImage> btnPrivacy, btnRateUs, btnMore;
    engine::Ref<engine::RawImage> btnReset;
    // The privacy page's address (a scene setting).
    std::string androidPrivacyUrl;
    engine::Ref<engine::SkeletonComponent> mainAnimation;
    engine::Ref<engine::SkeletonComponent> logo;
    engine::Ref<engine::SkeletonComponent> star;
    engine::Ref<engine::ParticleSystem> lizi1, lizi2, lizi6, lizi7;
    engine::Ref<engine::GameObject> foodboxperfab;

    void OnClickPlay();
    void OnClickReset();
    void OnClickRateus();
    void OnClickPrivacy();
    void SetAnchorPosOffset(engine::RectTransform* rt, engine::Vector2 offset);
    void displayTextures() {}

    void Awake() override;
    void Update() override;
    static void Describe(engine::TypeInfo<HomePageManager>& t);

protected:
    void Init() override;
    void PreLoadComplete() override { GamePageManager::PreLoadComplete(); }
    void OnLoadingRemoved() override;

private:
    engine::Routine Intro();
    void OnStartPageDone();
    void OnPlayGrown();
};

}  // namespace game
