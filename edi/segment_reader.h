// The segment reader: turns the bytes of one EDIFACT interchange into
// segments, one per call, honouring the service string advice (UNA) and the
// release character, and optionally converting Latin-1 to UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "edi/byte_source.h"
#include "edi/chunk_classifier.h"
#include "edi/segment.h"
#include "edi/segment_builder.h"
#include "edi/segment_pool.h"
#include "util/error.h"
#include "util/result.h"

namespace edi {

// Bytes taken from the byte source per refill.
inline constexpr std::size_t kReadBufferSize = 4096;
// Most bytes one value may hold as stored (after conversion).
inline constexpr std::size_t kValueBufferSize = 8192;

// One reader over one input; single-threaded; never rewinds. Movable, not
// copyable. The byte source must outlive the SegmentReader.
class SegmentReader {
 public:
  // Creates a reader over source. Looks at the first nine bytes: when they
  // begin with "UNA" they set the separators and are consumed; otherwise
  // nothing is consumed. When nine bytes cannot be had, the reader comes
  // with the input's error (util::ErrEOF for a short input); it is usable
  // either way and then gives that error.
  static util::Result<SegmentReader> Open(ByteSource& source);

  // A reader over source, which continues an interchange where a segment
  // begins: the separators and the conversion switch are like's, and the
  // bytes are taken as they come (no service string advice is looked for).
  static SegmentReader Continue(ByteSource& source, const SegmentReader& like);

  SegmentReader(SegmentReader&&) noexcept = default;
  SegmentReader& operator=(SegmentReader&&) noexcept = default;

  // The next segment: the look-ahead if one is held, otherwise a fresh read.
  // On failure an empty segment and the error: util::ErrEOF at the end of
  // input (also for an unterminated last segment, whose bytes are dropped),
  // or the byte source's failure. A value longer than kValueBufferSize stored
  // bytes raises util::UnexpectedFailure.
  util::Result<edi::Segment> NextSegment();

  // The next segment without consuming it; the pointer stays valid until the
  // next call on this SegmentReader. On failure nullptr and the error (as for
  // NextSegment); the look-ahead then stays empty.
  util::Result<const edi::Segment*> PeekSegment();

  // Switches the Latin-1 conversion (Latin-1 to UTF-8) for values stored
  // from now on. A segment already held in the look-ahead keeps the form it
  // was read in.
  void SetLatin1Conversion(bool on) {
    latin1_conversion_ = on;
    Classify();
  }

  // The service characters in force: from the service string advice, else
  // the defaults.
  char ComponentSeparator() const { return component_separator_; }       // between components (":")
  char DataElementSeparator() const { return data_element_separator_; }  // between data elements ("+")
  char ReleaseCharacter() const { return release_character_; }           // releases the next byte ("?")
  char SegmentTerminator() const { return segment_terminator_; }         // ends a segment ("'")
  bool Latin1Conversion() const { return latin1_conversion_; }

  // The byte source the reader takes its bytes from.
  ByteSource& source() const { return *source_; }

  // Where the segment read last began (after the line breaks ahead of it),
  // counted in bytes from the source's first byte.
  std::uint64_t LastSegmentStart() const { return last_start_; }
  // True when no byte taken from the source is left unread.
  bool BufferEmpty() const { return pos_ == end_; }

  // Raises the unexpected failure of a value longer than kValueBufferSize.
  [[noreturn]] static void ValueTooLong();

 private:
  explicit SegmentReader(ByteSource& source);

  // Reads one fresh segment, bypassing the look-ahead.
  util::Result<edi::Segment> ParseSegment();
  // The fast path of ParseSegment for a segment whose terminator is already
  // buffered: finds its separators, then writes it straight from the read
  // buffer into the segment's single block. False, with nothing consumed,
  // when the segment does not fit.
  bool ParseBuffered(edi::Segment* out);
  // ParseBuffered for a segment holding release characters or bytes to
  // convert: scans byte by byte, then stores each value.
  bool ParseBufferedScalar(edi::Segment* out);
  // Stores in[from, to) as one value at dst, applying the release character
  // and the conversion; returns the number of bytes stored.
  std::size_t StoreValue(char* dst, std::size_t from, std::size_t to);
  // Stores one data byte into the segment being built by ParseSegment.
  void StoreByte(unsigned char c);
  // Refills the read buffer, keeping the unread bytes; false (and err_ set)
  // when no byte could be added.
  bool Fill();
  // Ensures n bytes are buffered (n <= kReadBufferSize); false when the input
  // ends or fails sooner.
  bool Ensure(std::size_t n);
  // Recomputes class_ from the separators and the conversion switch.
  void Classify();
  // Puts a byte that is not data just past the buffered bytes, so that scans
  // for the next separator need not test for the end on every byte.
  void MarkEnd() { buf_[end_] = static_cast<unsigned char>(segment_terminator_); }
  // Forgets a partly read segment.
  void DropPartial() { partial_.Clear(); }

  char component_separator_ = ':';
  char data_element_separator_ = '+';
  char release_character_ = '?';
  char segment_terminator_ = '\'';
  bool latin1_conversion_ = false;
  edi::Segment peek_value_;

  ByteSource* source_;
  std::unique_ptr<unsigned char[]> buf_;  // kReadBufferSize bytes and the end mark, then padding for chunk reads
  std::size_t pos_ = 0;                   // next unread byte in buf_
  std::size_t end_ = 0;                   // end of buffered bytes
  std::uint64_t base_ = 0;                // source offset of buf_[0]
  std::uint64_t last_start_ = 0;          // source offset where the last segment began
  util::Error err_;                       // sticky failure of the byte source
  unsigned char class_[256];              // what each input byte means (data, a separator, release, data to convert)
  ChunkClassifier chunks_{':', '+', '\'', '?', false};  // the same, sixteen bytes at a time
  // The segment being read byte by byte, when it does not fit the buffer.
  SegmentBuilder partial_;
  // Blocks for the segments read from the buffer, taken back once dropped.
  SegmentPool pool_;
};

}  // namespace edi
