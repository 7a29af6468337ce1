/*
 * Builds a chunk's masks byte by byte, leaving bytes that match several separators to Resolve.
 */
#include "edi/chunk_classifier.h"

namespace edi {

// Unsigned, so that separators from 128 up equal the unsigned input bytes.
ChunkClassifier::ChunkClassifier(char component_separator, char data_element_separator, char segment_terminator,
                                 char release_character, bool latin1_conversion)
    : bytes_{static_cast<unsigned char>(component_separator), static_cast<unsigned char>(data_element_separator),
             static_cast<unsigned char>(segment_terminator), static_cast<unsigned char>(release_character)},
      latin1_conversion_(latin1_conversion) {}

ChunkMasks ChunkClassifier::ClassifyPortable(const unsigned char* p) const {
  std::uint32_t raw[4] = {0, 0, 0, 0}, high = 0;
  for (std::size_t k = 0; k < kChunkBytes; ++k) {
    // raw follows the order of bytes_ and of Resolve's parameters; a component separator at byte 3
    // sets raw[0] to 8.
    for (int c = 0; c < 4; ++c) raw[c] |= static_cast<std::uint32_t>(p[k] == bytes_[c]) << k;
    if (latin1_conversion_) high |= static_cast<std::uint32_t>(p[k] >> 7) << k;
  }
  return Resolve(raw[0], raw[1], raw[2], raw[3], high);
}

}  // namespace edi
