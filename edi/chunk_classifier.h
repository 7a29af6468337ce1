// Classifies input bytes sixteen at a time, so that the segment reader finds
// the separators of a segment without a branch per byte. On x86-64 (SSE2) a
// chunk is one load and a few vector compares; elsewhere a loop over the
// bytes gives the same masks.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace edi {

// Bytes classified per call.
inline constexpr std::size_t kChunkBytes = 16;

// One chunk's classes: bit k stands for byte k. A byte is in at most one of
// the four service characters' masks: the release character comes first,
// then the component separator, the data element separator and the segment
// terminator, the order in which the reader tests them. Whether a byte is released by the one before it is left to the
// caller. `high` holds the bytes from 128 up when the conversion is on (the
// bytes it may widen), and nothing when it is off.
struct ChunkMasks {
  std::uint32_t release_character = 0;
  std::uint32_t component_separator = 0;
  std::uint32_t data_element_separator = 0;
  std::uint32_t segment_terminator = 0;
  std::uint32_t high = 0;
  bool operator==(const ChunkMasks&) const = default;
};

// Classifies chunks for one set of separators and one conversion setting.
class ChunkClassifier {
 public:
  ChunkClassifier(char component_separator, char data_element_separator, char segment_terminator,
                  char release_character, bool latin1_conversion);

  // The classes of the kChunkBytes bytes at p, all of which must be readable.
  ChunkMasks Classify(const unsigned char* p) const {
#if defined(__SSE2__)
    // The broadcasts are hoisted out of the caller's loop once inlined.
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    auto mask = [&](unsigned char c) {
      return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_set1_epi8(static_cast<char>(c)))));
    };
    std::uint32_t high = latin1_conversion_ ? static_cast<std::uint32_t>(_mm_movemask_epi8(b)) : 0;
    return Resolve(mask(bytes_[0]), mask(bytes_[1]), mask(bytes_[2]), mask(bytes_[3]), high);
#else
    return ClassifyPortable(p);
#endif
  }

  // The same masks, one byte at a time: the fallback where no vector compare
  // is available, and the model the vector version is checked against.
  ChunkMasks ClassifyPortable(const unsigned char* p) const;

 private:
  // Applies the precedence to the raw matches of each byte.
  static ChunkMasks Resolve(std::uint32_t component, std::uint32_t element, std::uint32_t terminator,
                            std::uint32_t release, std::uint32_t high) {
    ChunkMasks m;
    m.release_character = release;
    m.component_separator = component & ~release;
    m.data_element_separator = element & ~(component | release);
    m.segment_terminator = terminator & ~(element | component | release);
    m.high = high;
    return m;
  }

  unsigned char bytes_[4];  // component separator, data element separator, segment terminator, release character
  bool latin1_conversion_;
};

}  // namespace edi
