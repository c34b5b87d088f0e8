// Time as game code reads it: scaled and unscaled frame time, real time since
// start, frame count, time scale, fixed step and target frame rate.
#pragma once

namespace engine {

class Time {
public:
    // Scaled duration of the last frame; inside a fixed step, the fixed step.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static double timeAsDouble();
    static float realtimeSinceStartup();
    static float fixedDeltaTime();
    static void fixedDeltaTime(float v);
    static float fixedTime();
    static int frameCount();
    static float timeScale();
    static void timeScale(float v);
    static int targetFrameRate();
    static void targetFrameRate(int fps);
};

}  // namespace engine
