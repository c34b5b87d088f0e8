// Rectangle overlap with negative sizes normalised first, and random orderings
// of arrays and lists.
#pragma once

#include <chrono>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace game {

class MathUtil {
public:
    // Normalises both rectangles in place (FlipNegative), then tells whether they
    // overlap; rectangles that only touch do not.
    static bool Intersect(engine::Rect& a, engine::Rect& b);
    // Turns a negative width or height positive, keeping the rectangle's area.
    static void FlipNegative(engine::Rect& r);

    // A new array of the same elements in random order, from a fresh time-seeded generator.
    template <class T>
    static std::vector<T> RandomSort(const std::vector<T>& arr) {
        std::mt19937 gen(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::vector<bool> taken(arr.size(), false);
        std::vector<T> result;
        result.reserve(arr.size());
        std::uniform_int_distribution<size_t> pick(0, arr.empty() ? 0 : arr.size() - 1);
        while (result.size() < arr.size()) {
            size_t i = pick(gen);
            if (taken[i]) continue;
            taken[i] = true;
            result.push_back(arr[i]);
        }
        return result;
    }
};

class IListExtensions {
public:
    // Shuffles in place with the engine's generator (seeded runs repeat exactly).
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        const int count = static_cast<int>(list.size());
        for (int i = 0; i < count - 1; ++i) {
            int j = engine::Random::Range(i, count);
            using std::swap;
            swap(list[size_t(i)], list[size_t(j)]);
        }
    }
};

}  // namespace game
