// The engine's random generator (one per engine, seedable by the test harness).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Random {
public:
    // Whole numbers in [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Floats in [min, max], both ends included.
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // [0, 1]
    static Vector2 insideUnitCircle();
    static void InitState(uint32_t seed);
};

// 36 lower-case hexadecimal characters, 8-4-4-4-12.
std::string NewGuid();

}  // namespace engine
