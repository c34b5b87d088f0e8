/*
 * Draws numbers from the current engine's generator, or from a fixed-seed fallback when there is
 * none. The draws share one sequence, so after InitState the order of calls decides the results.
 * NewGuid seeds its own generator and leaves that sequence alone.
 */
#include "engine/core/Random.h"

#include <random>

#include "engine/core/Engine.h"

namespace engine {

namespace {
std::mt19937& Gen() {
    static std::mt19937 fallback(12345);
    Engine* e = Engine::Current();
    return e ? e->rng() : fallback;
}
}  // namespace

int Random::Range(int a, int b) {
    // An empty range uses up no draw.
    if (b <= a) return a;
    // For Range(3, 7) a draw of 10 gives 3 + 10 % 4 = 5.
    return a + static_cast<int>(Gen()() % static_cast<uint32_t>(b - a));
}

float Random::Range(float a, float b) {
    if (b < a) std::swap(a, b);
    return a + (b - a) * value();
}

float Random::value() {
    // 24 random bits over 2^24 - 1, so that both ends can occur.
    return static_cast<float>(Gen()() >> 8) / 16777215.0f;
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        // Points in the square's corners are redrawn, so the number of draws varies.
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

void Random::InitState(uint32_t seed) { Gen().seed(seed); }

std::string NewGuid() {
    static const char* hex = "0123456789abcdef";
    std::random_device rd;
    std::mt19937_64 g((uint64_t(rd()) << 32) ^ rd());
    std::string s;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) s += '-';
        int v = static_cast<int>(g() & 15);
        if (i == 12) v = 4;                    // version 4
        if (i == 16) v = 8 | (v & 3);          // variant
        s += hex[v];
    }
    return s;
}

}  // namespace engine
