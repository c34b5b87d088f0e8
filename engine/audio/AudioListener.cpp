/*
 * Passes reads and writes of the master volume to AudioSystem, so the component itself holds no
 * state.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

float AudioListener::volume() { return AudioSystem::Get().listenerVolume(); }
void AudioListener::volume(float v) { AudioSystem::Get().listenerVolume(v); }

REGISTER_COMPONENT(AudioListener, Behaviour);

}  // namespace engine
