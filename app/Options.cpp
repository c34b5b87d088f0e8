/*
 * Turns the command line into an Options record, reading the arguments once from left to right.
 * Each accepted value goes straight into the caller's record, so an absent flag keeps its default
 * and a repeated one takes the later value. The first bad argument ends the parse with false and a
 * message in error; fields set before it stay set, so the record is meant for use only after true.
 * Numbers pass through two helpers that accept the whole text or nothing.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace icepop {

namespace {

// A whole number in [lo, hi], all of `text` and nothing else.
template <class T>
bool ParseWhole(const std::string& text, T lo, T hi, T& out) {
    T v{};
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // from_chars skips no spaces and takes no plus sign, and for an unsigned T no minus sign
    // either. "12x" converts 12 but leaves p on the x, so it fails. On failure out keeps its old
    // value.
    if (ec != std::errc() || p != end || text.empty() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// A finite decimal number of seconds, at least 0, all of `text`.
bool ParseSeconds(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // strtod also reads "inf" and "nan", which isfinite turns away. The upper bound comes before
    // the cast because a double beyond float's range has no defined float value.
    if (end != text.c_str() + text.size() || !std::isfinite(v) || v < 0 ||
        v > std::numeric_limits<float>::max())
        return false;
    out = static_cast<float>(v);
    return true;
}

}  // namespace

const char* Usage() {
    return "usage: icepop [--headless] [--frames N | --seconds S] [--screenshot PATH] [--size WxH]\n"
           "              [--platform android|desktop] [--data-dir DIR] [--content DIR] [--seed N]\n";
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    // Steps i onto the value, so the loop's own ++i then moves past it to the next flag. The next
    // argument is taken as the value even if it begins with dashes.
    auto need = [&](int& i, const char* flag) -> const char* {
        if (i + 1 >= argc) {
            error = std::string("missing value after ") + flag;
            return nullptr;
        }
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* v = nullptr;
        // Only notes the request: parsing goes on, so a bad argument after --help still fails.
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--frames") {
            if (!(v = need(i, "--frames"))) return false;
            // The lower bound of 0 means -1, "until quit", comes only from the default.
            if (!ParseWhole<int>(v, 0, std::numeric_limits<int>::max(), o.frames)) {
                error = std::string("--frames takes a whole number of frames, not \"") + v + "\"";
                return false;
            }
        } else if (a == "--seconds") {
            if (!(v = need(i, "--seconds"))) return false;
            if (!ParseSeconds(v, o.seconds)) {
                error = std::string("--seconds takes a number of seconds (0 or more), not \"") + v + "\"";
                return false;
            }
        } else if (a == "--screenshot") {
            if (!(v = need(i, "--screenshot"))) return false;
            o.screenshot = v;
            std::filesystem::path folder = std::filesystem::path(o.screenshot).parent_path();
            std::error_code ec;
            if (o.screenshot.empty() || std::filesystem::is_directory(o.screenshot, ec)) {
                error = "--screenshot takes the path of a PNG file";
                return false;
            }
            // A bare file name has an empty parent path and means the current folder, so there is
            // nothing to check. With ec passed, is_directory reports false where it would
            // otherwise throw.
            if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
                error = "--screenshot: the folder " + folder.string() + " does not exist";
                return false;
            }
        } else if (a == "--size") {
            if (!(v = need(i, "--size"))) return false;
            std::string s = v;
            size_t x = s.find('x');
            int w = 0, h = 0;
            // "768x1136" splits at index 3 into "768" and "1136"; "768x" leaves an empty second
            // part, which ParseWhole refuses. Both halves land in locals first, so width and
            // height change together or not at all.
            if (x == std::string::npos || !ParseWhole<int>(s.substr(0, x), 1, 8192, w) ||
                !ParseWhole<int>(s.substr(x + 1), 1, 8192, h)) {
                error = "--size takes WxH, e.g. 768x1136 (each 1 to 8192)";
                return false;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--platform") {
            if (!(v = need(i, "--platform"))) return false;
            o.platform = v;
            if (o.platform != "android" && o.platform != "desktop") {
                error = "--platform takes android or desktop";
                return false;
            }
        } else if (a == "--data-dir") {
            if (!(v = need(i, "--data-dir"))) return false;
            o.dataDir = v;
        } else if (a == "--content") {
            if (!(v = need(i, "--content"))) return false;
            o.contentDir = v;
            std::error_code ec;
            // Only a folder given by this flag is checked; without the flag contentDir stays
            // empty.
            if (!std::filesystem::is_regular_file(std::filesystem::path(o.contentDir) / "project.json", ec)) {
                error = "--content: " + o.contentDir + " holds no project (no project.json)";
                return false;
            }
        } else if (a == "--seed") {
            if (!(v = need(i, "--seed"))) return false;
            if (!ParseWhole<unsigned>(v, 0, std::numeric_limits<unsigned>::max(), o.seed)) {
                error = std::string("--seed takes a whole number from 0 to 4294967295, not \"") + v + "\"";
                return false;
            }
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

}  // namespace icepop
