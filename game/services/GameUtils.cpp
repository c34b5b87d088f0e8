/*
 * Implements the delayed callback and the two separator cuts, which search from opposite ends of
 * the string.
 */
#include "game/services/GameUtils.h"

namespace game::GameUtils {

engine::Routine Util::DelayCall(float dt, std::function<void()> callBack) {
    co_await engine::Seconds(dt);
    if (callBack) callBack();
}

std::string StringExtensions::FormerPart(const std::string& str, const std::string& separator, bool includeSeparator) {
    if (separator.empty() || str.empty()) return "";
    size_t at = str.find(separator);
    // Position 0 is refused because nothing stands before it: "_a_b" cut at "_" gives "".
    if (at == std::string::npos || at == 0) return "";
    return str.substr(0, at) + (includeSeparator ? separator : "");
}

std::string StringExtensions::LatterPart(const std::string& str, const std::string& separator, bool includeSeparator) {
    if (separator.empty() || str.empty()) return "";
    // Only the last separator counts, so "_a_b" gives "b", or "_b" with the separator included.
    size_t at = str.rfind(separator);
    if (at == std::string::npos || at == 0) return "";
    return str.substr(includeSeparator ? at : at + separator.size());
}

std::string StringExtensions::FirstCharToUpper(const std::string& input) {
    if (input.empty()) return input;
    std::string out = input;
    if (out[0] >= 'a' && out[0] <= 'z') out[0] = char(out[0] - 'a' + 'A');
    return out;
}

}  // namespace game::GameUtils
