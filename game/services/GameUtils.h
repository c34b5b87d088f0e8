// Small shared helpers: a delayed call as a timed routine, and string cuts at a
// separator.
#pragma once

#include <functional>
#include <string>

#include "engine/time/Routine.h"

namespace game::GameUtils {

class Util {
public:
    // Waits `dt` seconds of game time, then calls `callBack` if it is set.
    static engine::Routine DelayCall(float dt, std::function<void()> callBack);
};

class StringExtensions {
public:
    // The part before the first `separator` (plus the separator when asked); ""
    // when either is empty or the separator is absent or stands first.
    static std::string FormerPart(const std::string& str, const std::string& separator, bool includeSeparator);
    // The part after the last `separator` (preceded by it when asked); "" on the same terms.
    static std::string LatterPart(const std::string& str, const std::string& separator, bool includeSeparator);
    // The first character in upper case (letters of the basic Latin alphabet).
    static std::string FirstCharToUpper(const std::string& input);
};

}  // namespace game::GameUtils
