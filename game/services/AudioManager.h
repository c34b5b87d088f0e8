// The game's one persistent sound service: one-shot effects (each on a child
// object of its own), long sounds held by a handle and findable by path, one
// background-music channel, the listener volume, and pause / resume of
// everything but the music (the advert layer sends "Pause" and "Resume").
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/time/Routine.h"

namespace game {

class AudioManager : public engine::Behaviour {
public:
    using Source = engine::AudioSource;
    using Clip = engine::AudioClip;

    static AudioManager* Instance();

    static float volume();
    static void volume(float v);

    Source* PlaySoundEffect(const std::string& resourcePath, float volume = 1.0f, float delay = 0.0f);
    Source* PlaySoundEffect(Clip* clip, float volume = 1.0f, float delay = 0.0f);
    float PlaySoundEffectWithCallBack(const std::string& resourcePath, float volume, float delay,
                                      std::function<void()> callBack);
    float PlaySoundEffectWithCallBack(Clip* clip, float volume, float delay, std::function<void()> callBack);
    void StopSoundEffect(const std::string& resourcePath);
    void RandomPlaySoundEffect(const std::string& resourcePath, float p = 1.0f, float delay = 0.0f);

    // Long sounds: the handle, or "" for none.
    std::string PlayMusic(const std::string& resourcePath, float volume = 1.0f, bool isLoop = true,
                          bool dontDestroy = false);
    std::string PlayMusic(Clip* clip, float volume = 1.0f, bool isLoop = true, bool dontDestroy = false);
    void StopMusicByGUID(const std::string& guid);
    void StopMusicByPath(const std::string& path);
    Source* GetMusicByGUID(const std::string& guid) const;
    Source* GetMusicByPath(const std::string& path) const;

    void PlayBgMusic(const std::string& resourcePath, bool isContinue = true);
    void PlayBgMusic(Clip* clip, bool isContinue = true);
    void StopBgMusic();
    float bgMusicVolume() const;
    void bgMusicVolume(float v);

    void StopAll(bool stopBgMusic = false);
    void Pause();
    void Resume();

    void Awake() override;
    void FixedUpdate() override;

    static void Describe(engine::TypeInfo<AudioManager>& t);

    // Tables in insertion order, as the sweep and the "first entry" rules need.
    using Table = std::vector<std::pair<std::string, engine::Ref<Source>>>;
    const Table& musicAudio() const { return m_musicAudio; }
    const Table& musicPathAudio() const { return m_musicPathAudio; }
    Source* musicSource() const { return m_musicAS.get(); }

private:
    engine::GameObject* MakeChild(const std::string& name);
    Source* StartEffect(Clip* clip, float volume, float delay);
    static void StopEntry(Table& table, Table::iterator entry, Table& other);
    static engine::Routine CallBackAfter(float seconds, std::function<void()> callBack);

    engine::Ref<Source> m_musicAS;
    Table m_musicAudio;
    Table m_musicPathAudio;
    std::vector<std::string> m_removeGuids;
};

}  // namespace game
