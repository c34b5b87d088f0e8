// Checked reads of JSON numbers, shared by every reader of authored and stored files.
// A JSON number can be anything a double holds (1e10, 1e308, and the parser turns
// 1e400 into infinity); converting such a value straight to an int or a float is
// undefined behaviour, so every reader goes through these.
#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace engine {

// Reads `j` into `out`. Returns false, leaving `out` as it was, when `j` is neither a
// number nor a bool. Returns true otherwise; when the value had to be adjusted to fit
// `out` (a number where a bool is wanted reads as non-zero; an integer target takes
// an out-of-range or non-finite value clamped, NaN as 0; a float target takes a
// value beyond its range clamped) `*note` says how, else it is left empty.
template <class T>
bool ReadNumber(const nlohmann::json& j, T& out, std::string* note = nullptr) {
    static_assert(std::is_arithmetic_v<T>);
    auto say = [&](const char* text) {
        if (note) *note = text;
    };
    if (note) note->clear();
    if (j.is_boolean()) {
        out = static_cast<T>(j.get<bool>() ? 1 : 0);
        return true;
    }
    if (!j.is_number()) return false;
    if constexpr (std::is_same_v<T, bool>) {
        out = j.get<double>() != 0.0;
        say("a number where true or false is expected; read as non-zero");
    } else if constexpr (std::is_integral_v<T>) {
        using L = std::numeric_limits<T>;
        if (j.is_number_unsigned()) {
            auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(L::max())) {
                out = L::max();
                say("number out of range; clamped");
            } else {
                out = static_cast<T>(u);
            }
        } else if (j.is_number_integer()) {
            auto i = j.get<std::int64_t>();
            if (i < static_cast<std::int64_t>(L::min()) ||
                (i > 0 && static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(L::max()))) {
                out = i < 0 ? L::min() : L::max();
                say("number out of range; clamped");
            } else {
                out = static_cast<T>(i);
            }
        } else {
            double d = j.get<double>();
            if (std::isnan(d)) {
                out = 0;
                say("not a finite number; read as 0");
            } else if (d <= static_cast<double>(L::min()) - 1.0 || d >= static_cast<double>(L::max()) + 1.0) {
                out = d < 0 ? L::min() : L::max();
                say("number out of range; clamped");
            } else {
                out = static_cast<T>(d);  // in range: truncates toward zero
            }
        }
    } else {
        double d = j.get<double>();
        using L = std::numeric_limits<T>;
        if (std::isnan(d)) {
            out = 0;
            say("not a finite number; read as 0");
        } else if (d > static_cast<double>(L::max()) || d < -static_cast<double>(L::max())) {
            out = d < 0 ? -L::max() : L::max();
            say("number out of range; clamped");
        } else {
            out = static_cast<T>(d);
        }
    }
    return true;
}

// The value of `j` as T, or `fallback` when it is not a number; adjustments are silent.
template <class T>
T NumberOr(const nlohmann::json& j, T fallback) {
    T v = fallback;
    return ReadNumber(j, v) ? v : fallback;
}

}  // namespace engine
