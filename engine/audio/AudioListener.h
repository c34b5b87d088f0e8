// AudioListener: the ear of the scene (a component cameras carry) and the
// global master volume of every sound, 0..1.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

class AudioListener : public Behaviour {
public:
    static float volume();
    static void volume(float v);  // clamped to 0..1

    static void Describe(TypeInfo<AudioListener>&) {}
};

}  // namespace engine
