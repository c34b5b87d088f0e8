// What the engine's modules record for tests: sounds started, host calls and
// advert calls. Modules append; the harness reads.
#pragma once

#include <string>
#include <vector>

namespace engine::testing {

struct SoundRecord {
    std::string name;   // the clip's name (its resource path when loaded by path)
    float volume = 1;
    float time = 0;     // unscaled time at which it was started
    float delay = 0;
};

struct CallRecord {
    std::string target;              // class or network
    std::string method;
    std::vector<std::string> args;
    std::string result;
    float time = 0;
};

struct Records {
    std::vector<SoundRecord> sounds;
    std::vector<CallRecord> hostCalls;
    std::vector<CallRecord> advertCalls;
    static Records& Get();  // the current engine's records
};

}  // namespace engine::testing
