// AudioMixer: sums the playing voices into interleaved stereo float frames at
// the device rate. The main thread talks to it only through a lock-free
// single-producer / single-consumer command queue, and learns through a second
// queue which voices the mixer has let go of (so that sample data is freed on
// the main thread, never on the audio thread).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// Fixed-capacity ring shared by exactly one producer thread and one consumer thread.
template <class T, size_t N>
class SpscQueue {
    static_assert((N & (N - 1)) == 0, "capacity must be a power of two");

public:
    bool Push(const T& v) {
        const size_t t = tail_.load(std::memory_order_relaxed);
        if (t - head_.load(std::memory_order_acquire) == N) return false;
        buf_[t & (N - 1)] = v;
        tail_.store(t + 1, std::memory_order_release);
        return true;
    }
    bool Pop(T& v) {
        const size_t h = head_.load(std::memory_order_relaxed);
        if (h == tail_.load(std::memory_order_acquire)) return false;
        v = buf_[h & (N - 1)];
        head_.store(h + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<T, N> buf_{};
    alignas(64) std::atomic<size_t> head_{0};
    alignas(64) std::atomic<size_t> tail_{0};
};

struct MixCommand {
    enum class Kind : uint8_t { Start, Stop, Pause, Resume, Volume, Seek, Loop, StopAll };
    Kind kind = Kind::Stop;
    bool loop = false;
    uint32_t voice = 0;
    const ClipPcm* pcm = nullptr;  // Start: kept alive by the sender until the voice is released
    double seconds = 0;            // Start / Seek: position in the clip
    float volume = 1;              // Start / Volume
};

class AudioMixer {
public:
    static constexpr int kMaxVoices = 256;
    static constexpr int kChannels = 2;

    explicit AudioMixer(int deviceRate = 48000);

    // ---- main thread ----
    // False when the queue is full (the caller keeps the command and retries).
    bool Post(const MixCommand& c) { return commands_.Push(c); }
    // Voices the mixer no longer reads (ended, stopped or refused).
    void CollectReleased(std::vector<uint32_t>& out);
    void listenerVolume(float v) { listener_.store(v, std::memory_order_relaxed); }
    float listenerVolume() const { return listener_.load(std::memory_order_relaxed); }
    int deviceRate() const { return rate_; }

    // ---- audio thread (or a test, or an offline capture) ----
    // Fills `frames` stereo frames: the sum of every playing voice times its
    // volume, times the listener volume, clamped to -1..1.
    void Render(float* out, int frames);
    int voiceCount() const { return count_; }

private:
    struct Voice {
        uint32_t id = 0;
        const ClipPcm* pcm = nullptr;
        double pos = 0;   // in clip frames
        double step = 1;  // clip frames per device frame
        float volume = 1;
        bool loop = false;
        bool paused = false;
    };
    void Apply(const MixCommand& c);
    Voice* Find(uint32_t id);
    void Release(int index);
    // Adds the voice into `out`; false when a non-looping voice has ended.
    static bool MixVoice(Voice& v, float* out, int frames);

    int rate_;
    SpscQueue<MixCommand, 1024> commands_;
    SpscQueue<uint32_t, 4096> released_;
    std::atomic<float> listener_{1.0f};
    std::array<Voice, kMaxVoices> voices_{};
    int count_ = 0;
};

}  // namespace engine
