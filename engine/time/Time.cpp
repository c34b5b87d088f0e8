/*
 * Gives game code access to the TimeState of the current engine. The engine is looked up at each
 * access, so results follow whichever one is current.
 */
#include "engine/time/Time.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
TimeState& T() {
    // Without an engine, reads and writes go to this one fallback, which keeps what is set on it.
    static TimeState none;
    Engine* e = Engine::Current();
    return e ? e->time() : none;
}
}  // namespace

float Time::deltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(T().inFixedStep ? T().fixedTime : T().time); }
double Time::timeAsDouble() { return T().time; }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtime); }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
void Time::fixedDeltaTime(float v) {
    // Zero and negative steps are ignored and the old step stays.
    if (v > 0) T().fixedDeltaTime = v;
}
float Time::fixedTime() { return static_cast<float>(T().fixedTime); }
int Time::frameCount() { return T().frameCount; }
float Time::timeScale() { return T().timeScale; }
// Negative scales become 0: time may stop but not run backwards.
void Time::timeScale(float v) { T().timeScale = v < 0 ? 0 : v; }
int Time::targetFrameRate() { return T().targetFrameRate; }
void Time::targetFrameRate(int fps) { T().targetFrameRate = fps; }

}  // namespace engine
