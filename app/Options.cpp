#include "app/Options.h"

#include <cstdlib>
#include <cstring>

namespace icepop {

const char* Usage() {
    return "usage: icepop [--headless] [--frames N | --seconds S] [--screenshot PATH] [--size WxH]\n"
           "              [--platform android|desktop] [--data-dir DIR] [--content DIR] [--seed N]\n";
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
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
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--frames") {
            if (!(v = need(i, "--frames"))) return false;
            o.frames = std::atoi(v);
            if (o.frames < 0) { error = "--frames takes a whole number"; return false; }
        } else if (a == "--seconds") {
            if (!(v = need(i, "--seconds"))) return false;
            o.seconds = static_cast<float>(std::atof(v));
            if (o.seconds < 0) { error = "--seconds takes a positive number"; return false; }
        } else if (a == "--screenshot") {
            if (!(v = need(i, "--screenshot"))) return false;
            o.screenshot = v;
        } else if (a == "--size") {
            if (!(v = need(i, "--size"))) return false;
            int w = 0, h = 0;
            if (std::sscanf(v, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0 || w > 8192 || h > 8192) {
                error = "--size takes WxH, e.g. 768x1136";
                return false;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--platform") {
            if (!(v = need(i, "--platform"))) return false;
            o.platform = v;
            if (o.platform != "android" && o.platform != "desktop" && o.platform != "ios") {
                error = "--platform takes android, ios or desktop";
                return false;
            }
        } else if (a == "--data-dir") {
            if (!(v = need(i, "--data-dir"))) return false;
            o.dataDir = v;
        } else if (a == "--content") {
            if (!(v = need(i, "--content"))) return false;
            o.contentDir = v;
        } else if (a == "--seed") {
            if (!(v = need(i, "--seed"))) return false;
            o.seed = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

}  // namespace icepop
