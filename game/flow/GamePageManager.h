// The page manager of a scene: preload, music, the page's own set-up, removal
// of the loading overlay and the page start; the current page's handle, praise
// voices, the finger tip, the shared tool-done particles and level completion.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/particles/ParticleSystem.h"
#include "game/flow/BasePageManager.h"

namespace game {

class BaseGameViewController;
class BaseGameUIController;
class Loading;

class GamePageManager : public BasePageManager {
public:
    static GamePageManager* gamePageInstance();
    static void gamePageInstance(GamePageManager* page);

    engine::Ref<engine::ParticleSystem> levelfinishParticle;
    engine::Ref<engine::ParticleSystem> targerParticle;
    engine::Ref<engine::ParticleSystem> quanpingParticle;
    engine::Ref<engine::ParticleSystem> quanpingsmallParticle;
    engine::Ref<engine::Transform> fingerTip;
    engine::Ref<BaseGameViewController> baseGameViewController;
    engine::Ref<BaseGameUIController> baseGameUIController;
    int currentLevelIndex = -1;

    engine::Ref<engine::AudioSource> m_soundAudio;
    std::vector<std::string> sounds{"Vo/makeanother", "Vo/surprise", "Vo/itisamazing"};
    int m_soundIndex = -1;
    int randCount = 3;
    int m_randCount = 3;

    virtual void SetLevelComplete();

    void PlayRandomSound();
    void PlayRandomSoundImmediately();
    void PlayAudio(const std::string& path, bool addRandomCount);
    void StopSound();
    void ResetSoundRandCount();
    void SetSounds(std::vector<std::string> snd);

    void ShowFingerTip();
    void ShowFingerTip(engine::Vector3 worldPos);
    void HideFingerTip();

    void PlayQuanpingsmallParticleAt(engine::Transform* t, bool newParticle);
    void PlayQuanpingsmallParticleAt(engine::Vector3 position, bool newParticle);

    // Creation: becomes the current page and finds its particles and controllers.
    void Awake() override;
    // First frame: the preload.
    void Start() override;
    static void Describe(engine::TypeInfo<GamePageManager>& t);

protected:
    void PreLoadComplete() override;
    void displayPreLoadTextures() override { BasePageManager::displayPreLoadTextures(); }
    virtual void Init() = 0;
    virtual void OnLoadingRemoved() {}
    virtual int GetLevelIndex() { return -1; }
    void RemoveLoading();

private:
    engine::AudioSource* SoundSource();
    void DrawAndPlay();
    void OnOverlayRemoved(Loading* overlay);
    engine::Routine LevelComplete();
};

}  // namespace game
