/*
 * Builds a chunk's masks byte by byte, then leaves overlaps between separators to Resolve, the
 * step the vector path shares.
 */
#include "edi/chunk_classifier.h"

namespace edi {

ChunkClassifier::ChunkClassifier(char value, char element, char end, char release, bool encode)
    : bytes_{static_cast<unsigned char>(value), static_cast<unsigned char>(element), static_cast<unsigned char>(end),
             static_cast<unsigned char>(release)},
      encode_(encode) {}

ChunkMasks ChunkClassifier::ClassifyPortable(const unsigned char* p) const {
  std::uint32_t raw[4] = {0, 0, 0, 0}, high = 0;
  for (std::size_t k = 0; k < kChunkBytes; ++k) {
    for (int c = 0; c < 4; ++c) raw[c] |= static_cast<std::uint32_t>(p[k] == bytes_[c]) << k;
    // The shift leaves 1 for bytes from 128 up: 0xE9 >> 7 is 1, 0x7F >> 7 is 0.
    if (encode_) high |= static_cast<std::uint32_t>(p[k] >> 7) << k;
  }
  return Resolve(raw[0], raw[1], raw[2], raw[3], high);
}

}  // namespace edi
