// Command line of the runner, and the run itself.
#pragma once

#include <string>

namespace icepop {

struct Options {
    bool help = false;
    bool headless = false;
    int frames = -1;         // stop after this many frames (-1: until quit)
    float seconds = -1;      // stop after this much game time
    std::string screenshot;  // PNG of the last frame
    int width = 768, height = 1136;
    std::string platform = "android";
    std::string dataDir;
    std::string contentDir;
    unsigned seed = 0;
};

bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* Usage();
// Loads build scene 0 and runs the loop; prints "scene: NAME" last.
int Run(const Options& opt);

}  // namespace icepop
