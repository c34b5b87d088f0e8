// icepop: the game's runner. A desktop window where a display exists, headless
// otherwise (or with --headless).
//
//   icepop [--headless] [--frames N | --seconds S] [--screenshot PATH] [--size WxH]
//          [--platform android|desktop] [--data-dir DIR] [--content DIR] [--seed N]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/io/Scene.h"

int main(int argc, char** argv) {
    icepop::Options opt;
    std::string error;
    if (!icepop::ParseOptions(argc, argv, opt, error)) {
        std::fprintf(stderr, "icepop: %s\n%s", error.c_str(), icepop::Usage());
        return 2;
    }
    if (opt.help) {
        std::printf("%s", icepop::Usage());
        return 0;
    }
    return icepop::Run(opt);
}
