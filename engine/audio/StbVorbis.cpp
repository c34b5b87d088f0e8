// The Ogg Vorbis decoder (stb_vorbis, a single-file library): its implementation
// is compiled here and nowhere else.
#include <cstdlib>
#include <cstring>

#include "engine/audio/VorbisDecode.h"

// Both switches must stand before stb_vorbis.h is included, since the header tests them as it is
// compiled.
#define STB_VORBIS_NO_STDIO 1
#define STB_VORBIS_NO_PUSHDATA_API 1
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_vorbis.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine::detail {

bool DecodeVorbisMemory(const unsigned char* data, int size, int& channels, int& rate,
                        std::vector<int16_t>& out) {
    // Starts as null so that the failure path can free it whether or not the decoder allocated a
    // buffer.
    short* pcm = nullptr;
    int frames = stb_vorbis_decode_memory(data, size, &channels, &rate, &pcm);
    if (frames < 0 || !pcm || channels <= 0) {
        std::free(pcm);
        return false;
    }
    // The count is per channel: 1000 stereo frames give 2000 interleaved values. Widening both
    // factors first keeps the product from overflowing int. The buffer belongs to the caller, so
    // it is copied and then freed.
    out.assign(pcm, pcm + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    std::free(pcm);
    return true;
}

}  // namespace engine::detail
