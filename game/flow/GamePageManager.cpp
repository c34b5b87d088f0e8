/*
 * Runs the life of a game page and offers it shared helpers. Awake registers the page and looks up
 * its scene objects, Start begins the preload, and its completion calls the derived page's Init,
 * removes the loading overlay and ends in OnLoadingRemoved. During play the page serves praise
 * voices, the finger tip and particles; SetLevelComplete records progress and leads back to the
 * map.
 */
#include "game/flow/GamePageManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "game/flow/BlockLayer.h"
#include "game/flow/Loading.h"
#include "game/gameview/BaseGameUIController.h"
#include "game/gameview/BaseGameViewController.h"
#include "game/services/AudioManager.h"
#include "game/services/UnlockManager.h"

namespace game {

using engine::GameObject;

namespace {
struct PageState {
    // A page that wakes later replaces the handle, and a Ref to a destroyed page reads as null, so
    // callers check it.
    engine::Ref<GamePageManager> instance;
};

engine::ParticleSystem* ParticlesOf(const std::string& nameOrPath) {
    GameObject* go = GameObject::Find(nameOrPath);
    return go ? go->GetComponent<engine::ParticleSystem>() : nullptr;
}
}  // namespace

GamePageManager* GamePageManager::gamePageInstance() { return engine::PerEngine<PageState>().instance.get(); }
void GamePageManager::gamePageInstance(GamePageManager* page) { engine::PerEngine<PageState>().instance = page; }

void GamePageManager::Awake() {
    gamePageInstance(this);
    // The lookups go by object name. A missing object or component leaves the reference null,
    // which its users here check before playing.
    levelfinishParticle = ParticlesOf("leveldone");
    quanpingParticle = ParticlesOf("tooldone_fullscreen");
    targerParticle = ParticlesOf("Particles/Tool_Targer");
    quanpingsmallParticle = ParticlesOf("Particles/Tool_Small");
    if (GameObject* v = GameObject::Find("GameView")) baseGameViewController = v->GetComponent<BaseGameViewController>();
    if (GameObject* c = GameObject::Find("Canvas")) baseGameUIController = c->GetComponent<BaseGameUIController>();
    currentLevelIndex = GetLevelIndex();
}

void GamePageManager::Start() { StartPreLoad(); }

void GamePageManager::PreLoadComplete() {
    BasePageManager::PreLoadComplete();
    // Set-up happens while the overlay still covers the scene; removing the overlay first would
    // show it half built.
    Init();
    RemoveLoading();
}

void GamePageManager::RemoveLoading() {
    Loading* overlay = Loading::current();
    // A scene entered without an overlay goes straight on to its start.
    if (!overlay) {
        OnLoadingRemoved();
        return;
    }
    // Subscribed before Remove, so the page start is not missed however soon the removal is
    // reported.
    overlay->OnRemoved.AddListener(this, &GamePageManager::OnOverlayRemoved);
    overlay->Remove();
}

void GamePageManager::OnOverlayRemoved(Loading*) { OnLoadingRemoved(); }

// ---- praise voices ----

engine::AudioSource* GamePageManager::SoundSource() {
    // The source is made on first use, apart from the scene's own audio objects, so StopSound
    // silences just these voices.
    if (!m_soundAudio) {
        auto* s = gameObject()->AddComponent<engine::AudioSource>();
        s->loop(false);
        s->playOnAwake = false;
        m_soundAudio = s;
    }
    return m_soundAudio.get();
}

void GamePageManager::DrawAndPlay() {
    const int n = static_cast<int>(sounds.size());
    if (n == 0) return;
    int index = 0;
    // With one clip there is nothing else to draw: it plays every time.
    if (n > 1) {
        // Draws again until the clip differs from the last one: with three clips and 1 played
        // last, the result is 0 or 2. The index starts at -1, so the first draw is free.
        do index = engine::Random::Range(0, n);
        while (index == m_soundIndex);
    }
    m_soundIndex = index;
    PlayAudio(sounds[size_t(index)], false);
}

void GamePageManager::PlayRandomSound() {
    // Speaks on every randCount-th call. Both counters start at 3, so the first call speaks and
    // sets the count to 0; the next two stay silent and the third speaks.
    if (++m_randCount < randCount) return;
    m_randCount = 0;
    DrawAndPlay();
}

void GamePageManager::PlayRandomSoundImmediately() {
    // Counts without resetting, so a forced voice brings the next regular one a call nearer.
    ++m_randCount;
    DrawAndPlay();
}

void GamePageManager::PlayAudio(const std::string& path, bool addRandomCount) {
    // Counted even when the clip cannot be loaded.
    if (addRandomCount) ++m_randCount;
    if (auto* clip = engine::Resources::Load<engine::AudioClip>(path)) SoundSource()->PlayOneShot(clip, 1.0f);
}

void GamePageManager::StopSound() {
    if (m_soundAudio) m_soundAudio->Stop();
}

// A full count makes the next PlayRandomSound speak at once.
void GamePageManager::ResetSoundRandCount() { m_randCount = randCount; }
void GamePageManager::SetSounds(std::vector<std::string> snd) { sounds = std::move(snd); }

// ---- finger tip ----

void GamePageManager::ShowFingerTip() {
    if (fingerTip) fingerTip->gameObject()->SetActive(true);
}

void GamePageManager::ShowFingerTip(engine::Vector3 worldPos) {
    if (!fingerTip) return;
    fingerTip->gameObject()->SetActive(true);
    fingerTip->position(worldPos);
}

void GamePageManager::HideFingerTip() {
    if (fingerTip) fingerTip->gameObject()->SetActive(false);
}

// ---- tool-done particles ----

void GamePageManager::PlayQuanpingsmallParticleAt(engine::Transform* t, bool newParticle) {
    if (t) PlayQuanpingsmallParticleAt(t->position(), newParticle);
}

void GamePageManager::PlayQuanpingsmallParticleAt(engine::Vector3 position, bool newParticle) {
    if (quanpingsmallParticle) {
        if (newParticle) {
            // A copy lets bursts overlap in several places; the shared system would be moved and
            // restarted. The copy is destroyed after one duration of the effect.
            GameObject* copy = engine::Instantiate(quanpingsmallParticle->gameObject());
            copy->transform()->position(position);
            auto* ps = copy->GetComponent<engine::ParticleSystem>();
            ps->Play();
            engine::Ref<GameObject> ref = copy;
            StartCoroutine(DelayCall(ps->main().duration, [ref] {
                if (ref) engine::Object::Destroy(ref.get());
            }));
        } else {
            quanpingsmallParticle->transform()->position(position);
            quanpingsmallParticle->Play();
        }
    }
    // Heard even when the scene has no particle system.
    AudioManager::Instance()->PlaySoundEffect("UI/shiny", 1, 0);
}

// ---- level completion ----

void GamePageManager::SetLevelComplete() { StartCoroutine(LevelComplete()); }

engine::Routine GamePageManager::LevelComplete() {
    UnlockManager* u = UnlockManager::instance();
    // Progress only grows: finishing level 2 with 2 unlocked stores 3, while replaying it with 5
    // unlocked changes nothing. The completion count is saved either way.
    if (u->GetUnlockRoleIndex() < currentLevelIndex + 1) {
        sharedData()["UnlockedMap"] = currentLevelIndex + 1;
        u->SetUnlockRoleIndex(currentLevelIndex + 1);
    }
    u->SaveLvCompleteCount();
    AudioManager::Instance()->PlaySoundEffect("UI/all_done", 1, 0);
    if (levelfinishParticle) levelfinishParticle->Play();
    // Blocks input for the two seconds of celebration. Remove takes the newest layer, so a layer
    // shown in between has to be gone by then.
    BlockLayer::Show("BlockLayer2");
    co_await engine::Seconds(2.0f);
    BlockLayer::Remove(0);
    Loading::Create("MapPage", 0.5f);
}

void GamePageManager::Describe(engine::TypeInfo<GamePageManager>& t) {
    t.Field("fingerTip", &GamePageManager::fingerTip).Field("sounds", &GamePageManager::sounds);
    t.Field("randCount", &GamePageManager::randCount);
}

REGISTER_COMPONENT(game::GamePageManager, game::BasePageManager);

}  // namespace game
