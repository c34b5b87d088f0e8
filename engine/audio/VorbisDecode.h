// Internal: whole-stream Ogg Vorbis decoding to interleaved 16-bit samples.
#pragma once

#include <cstdint>
#include <vector>

namespace engine::detail {

// False when the bytes are not a decodable Ogg Vorbis stream.
bool DecodeVorbisMemory(const unsigned char* data, int size, int& channels, int& rate,
                        std::vector<int16_t>& out);

}  // namespace engine::detail
