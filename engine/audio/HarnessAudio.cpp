// The audio members of the test harness: placeholder clips at resource paths and
// the question whether a sound was started.
#include <cctype>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/testing/Harness.h"

namespace engine::testing {

namespace {
bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}
}  // namespace

void Harness::AddClip(const std::string& path, float seconds) { AudioClip::RegisterPlaceholder(path, seconds); }

// A record matches by its whole name (a resource path or a clip name), without
// regard to case; a bare name without a folder also matches a record's last part.
bool Harness::Heard(const std::string& name) const {
    const bool bare = name.find('/') == std::string::npos;
    for (const SoundRecord& r : Records::Get().sounds) {
        if (SameText(r.name, name)) return true;
        if (bare) {
            size_t slash = r.name.find_last_of('/');
            if (slash != std::string::npos && SameText(r.name.substr(slash + 1), name)) return true;
        }
    }
    return false;
}

}  // namespace engine::testing
