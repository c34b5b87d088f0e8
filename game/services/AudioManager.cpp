/*
 * Plays sounds through audio sources attached to one object that outlives scene changes. A short
 * effect gets its own child object, which StartEffect schedules for destruction when the clip has
 * run out. Longer music is tracked in m_musicAudio under a generated handle and, when started by
 * path, also in m_musicPathAudio; both entries point at the same source, so a stop has to clear
 * both. FixedUpdate sweeps out tracks that have ended. The background track is separate: it plays
 * on m_musicAS, which Awake sets up, and requests for it do nothing until then.
 */
#include "game/services/AudioManager.h"

#include "game/services/Singleton.h"
#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"

namespace game {

using engine::GameObject;
using engine::Ref;

namespace {

template <class Table>
auto FindKey(Table& t, const std::string& key) {
    return std::find_if(t.begin(), t.end(), [&](auto& e) { return e.first == key; });
}
template <class Table>
auto FindSource(Table& t, const engine::AudioSource* s) {
    // Compares raw pointers, so a null `s` would match the first entry whose source is gone;
    // callers pass a live source.
    return std::find_if(t.begin(), t.end(), [&](auto& e) { return e.second.get() == s; });
}
}  // namespace

AudioManager* AudioManager::Instance() {
    return SingletonInstance<AudioManager>();
}

float AudioManager::volume() { return engine::AudioListener::volume(); }
void AudioManager::volume(float v) { engine::AudioListener::volume(v); }

// A source already on the object is used with its own settings; just a newly added one is set to
// loop and not to start by itself.
void AudioManager::Awake() {
    if (!ClaimSingleton(this, "[AudioManager]", false)) return;
    m_musicAS = GetComponent<Source>();
    if (!m_musicAS) {
        Source* src = gameObject()->AddComponent<Source>();
        src->loop(true);
        src->playOnAwake = false;
        m_musicAS = src;
    }
    engine::DontDestroyOnLoad(gameObject());
}

GameObject* AudioManager::MakeChild(const std::string& name) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(transform(), true);
    // New sounds start at the main camera's position; without a camera the object stays where it
    // was created.
    if (auto* cam = engine::Camera::main()) go->transform()->position(cam->transform()->position());
    return go;
}

AudioManager::Source* AudioManager::PlaySoundEffect(const std::string& resourcePath, float volume, float delay) {
    if (AudioManager::volume() < 0.01f) return nullptr;
    Clip* clip = engine::Resources::Load<Clip>(resourcePath);
    if (!clip) {
        engine::Debug::LogWarning("Sound not found: " + resourcePath);
        return nullptr;
    }
    // StartEffect names the child object after the clip, and StopSoundEffect searches by that
    // name, so the path has to be set here first.
    clip->name(resourcePath);
    return PlaySoundEffect(clip, volume, delay);
}

AudioManager::Source* AudioManager::StartEffect(Clip* clip, float volume, float delay) {
    GameObject* go = MakeChild(clip->name());
    Source* src = go->AddComponent<Source>();
    src->playOnAwake = false;
    src->loop(false);
    src->volume(volume);
    src->clip(clip);
    if (delay > 0) {
        src->PlayDelayed(delay);
        // The child must last through the wait as well as the clip: a 2 s clip delayed by 0.3 s is
        // destroyed after 2.3 s. A returned source is therefore valid just for that long.
        Object::Destroy(go, clip->length() + delay);
    } else {
        src->Play();
        Object::Destroy(go, clip->length());
    }
    return src;
}

AudioManager::Source* AudioManager::PlaySoundEffect(Clip* clip, float volume, float delay) {
    if (!clip || AudioManager::volume() < 0.01f) return nullptr;
    return StartEffect(clip, volume, delay);
}

float AudioManager::PlaySoundEffectWithCallBack(const std::string& resourcePath, float volume, float delay,
                                                std::function<void()> callBack) {
    return PlaySoundEffectWithCallBack(engine::Resources::Load<Clip>(resourcePath), volume, delay, std::move(callBack));
}

// The callback is taken by value so that the coroutine owns it while it waits.
engine::Routine AudioManager::CallBackAfter(float seconds, std::function<void()> callBack) {
    co_await engine::Seconds(seconds);
    if (callBack) callBack();
}

float AudioManager::PlaySoundEffectWithCallBack(Clip* clip, float volume, float delay, std::function<void()> callBack) {
    // A missing clip gives 0 and the callback is not run; AudioHelper handles that case before
    // calling.
    if (!clip) return 0.0f;
    // No listener-volume test: the callback must come even when the game is muted.
    StartEffect(clip, volume, delay);
    float length = clip->length();
    // The timer runs on this component, not on the effect's child, so StopSoundEffect does not
    // cancel it. After a skip it still fires, and AudioHelper ignores it because the serial is no
    // longer pending.
    StartCoroutine(CallBackAfter(delay > 0 ? delay + length : length, std::move(callBack)));
    return length + delay;
}

void AudioManager::StopSoundEffect(const std::string& resourcePath) {
    for (Source* s : GetComponentsInChildren<Source>(false)) {
        // Passes over the background source on the manager's own object and anything that loops.
        // The name test below accepts a partial match, and the first hit ends the search, so one
        // call stops one effect.
        if (s->gameObject() == gameObject() || s->loop()) continue;
        if (s->gameObject()->name().find(resourcePath) == std::string::npos) continue;
        Object::Destroy(s->gameObject());
        return;
    }
}

void AudioManager::RandomPlaySoundEffect(const std::string& resourcePath, float p, float delay) {
    float f = engine::Random::Range(0, 100) / 100.0f;
    // The comparison is strict: with p = 0.25 a draw of 24 plays and a draw of 25 does not.
    if (p > f) PlaySoundEffect(resourcePath, 1.0f, delay);
}

std::string AudioManager::PlayMusic(Clip* clip, float volume, bool isLoop, bool dontDestroy) {
    if (!clip) return "";
    std::string handle = engine::NewGuid();
    GameObject* go = GameObject::Create("Music_" + handle);
    if (dontDestroy) engine::DontDestroyOnLoad(go);
    go->transform()->SetParent(transform(), true);
    if (auto* cam = engine::Camera::main()) go->transform()->position(cam->transform()->position());
    Source* src = go->AddComponent<Source>();
    src->playOnAwake = false;
    src->loop(isLoop);
    src->volume(volume);
    src->clip(clip);
    src->Play();
    m_musicAudio.emplace_back(handle, src);
    return handle;
}

std::string AudioManager::PlayMusic(const std::string& resourcePath, float volume, bool isLoop, bool dontDestroy) {
    auto it = FindKey(m_musicPathAudio, resourcePath);
    // A path whose source still exists keeps its source and handle. `isLoop` is applied just when
    // it has to be restarted, and `volume` and `dontDestroy` are not used.
    if (it != m_musicPathAudio.end() && it->second) {
        Source* src = it->second.get();
        if (!src->isPlaying()) {
            src->loop(isLoop);
            src->Stop();
            src->Play();
        }
        auto h = FindSource(m_musicAudio, src);
        return h == m_musicAudio.end() ? "" : h->first;
    }
    Clip* clip = engine::Resources::Load<Clip>(resourcePath);
    if (!clip) return "";
    std::string handle = PlayMusic(clip, volume, isLoop, dontDestroy);
    Source* src = GetMusicByGUID(handle);
    // An entry left with a dead source is refilled instead of adding a second one, so a path has
    // at most one entry.
    it = FindKey(m_musicPathAudio, resourcePath);
    if (it != m_musicPathAudio.end())
        it->second = src;
    else
        m_musicPathAudio.emplace_back(resourcePath, src);
    return handle;
}

// Stops the long sound of `entry` in `table` and forgets it in both tables.
void AudioManager::StopEntry(Table& table, Table::iterator entry, Table& other) {
    // With the source gone there is nothing to match in the other table, so just this entry is
    // dropped.
    if (Source* src = entry->second.get()) {
        src->Stop();
        auto o = FindSource(other, src);
        if (o != other.end()) other.erase(o);
        Object::Destroy(src->gameObject());
    }
    table.erase(entry);
}

void AudioManager::StopMusicByGUID(const std::string& guid) {
    auto it = FindKey(m_musicAudio, guid);
    if (it != m_musicAudio.end()) StopEntry(m_musicAudio, it, m_musicPathAudio);
}

void AudioManager::StopMusicByPath(const std::string& path) {
    auto it = FindKey(m_musicPathAudio, path);
    if (it != m_musicPathAudio.end()) StopEntry(m_musicPathAudio, it, m_musicAudio);
}

AudioManager::Source* AudioManager::GetMusicByGUID(const std::string& guid) const {
    auto it = std::find_if(m_musicAudio.begin(), m_musicAudio.end(), [&](auto& e) { return e.first == guid; });
    return it == m_musicAudio.end() ? nullptr : it->second.get();
}

AudioManager::Source* AudioManager::GetMusicByPath(const std::string& path) const {
    auto it = std::find_if(m_musicPathAudio.begin(), m_musicPathAudio.end(), [&](auto& e) { return e.first == path; });
    return it == m_musicPathAudio.end() ? nullptr : it->second.get();
}

void AudioManager::FixedUpdate() {
    if (m_musicAudio.empty()) return;
    // Handles are gathered first because StopMusicByGUID erases from m_musicAudio, which would
    // invalidate the loop's iterators.
    m_removeGuids.clear();
    for (auto& [handle, src] : m_musicAudio)
        if (!src || (!src->loop() && !src->isPlaying())) m_removeGuids.push_back(handle);
    for (const std::string& h : m_removeGuids) StopMusicByGUID(h);
}

void AudioManager::PlayBgMusic(const std::string& resourcePath, bool isContinue) {
    if (Clip* clip = engine::Resources::Load<Clip>(resourcePath)) PlayBgMusic(clip, isContinue);
}

void AudioManager::PlayBgMusic(Clip* clip, bool isContinue) {
    if (!m_musicAS || !clip) return;
    // With `isContinue`, a request for the clip already playing leaves it running; otherwise it is
    // stopped and started again.
    if (isContinue && m_musicAS->clip().get() == clip && m_musicAS->isPlaying()) return;
    m_musicAS->clip(clip);
    m_musicAS->Stop();
    m_musicAS->Play();
}

void AudioManager::StopBgMusic() {
    if (m_musicAS) m_musicAS->Stop();
}

float AudioManager::bgMusicVolume() const { return m_musicAS ? m_musicAS->volume() : 0.0f; }
void AudioManager::bgMusicVolume(float v) {
    if (m_musicAS) m_musicAS->volume(v);
}

void AudioManager::StopAll(bool stopBgMusic) {
    for (auto& [handle, src] : m_musicAudio)
        if (src) {
            src->Stop();
            Object::Destroy(src->gameObject());
        }
    m_musicAudio.clear();
    m_musicPathAudio.clear();
    // This also removes the effects, which are in neither table. The search includes the manager's
    // own transform, hence the test that spares it. Callback timers already started are not
    // cancelled.
    for (engine::Transform* t : GetComponentsInChildren<engine::Transform>(true))
        if (t->gameObject() != gameObject()) Object::Destroy(t->gameObject());
    if (stopBgMusic) StopBgMusic();
}

// Reaches effects and music on direct children; the background source sits on the manager itself
// and plays on.
void AudioManager::Pause() {
    for (int i = 0; i < transform()->childCount(); ++i)
        if (auto* s = transform()->GetChild(i)->GetComponent<Source>()) s->Pause();
}

void AudioManager::Resume() {
    for (int i = 0; i < transform()->childCount(); ++i)
        if (auto* s = transform()->GetChild(i)->GetComponent<Source>()) s->Play();
}

void AudioManager::Describe(engine::TypeInfo<AudioManager>& t) {
    t.Message("Pause", &AudioManager::Pause).Message("Resume", &AudioManager::Resume);
}

REGISTER_COMPONENT(game::AudioManager, Behaviour);

}  // namespace game
