#include "edi/segment_reader.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "util/unexpected.h"

namespace edi {
namespace {

// Byte classes; the release character takes precedence over the separators,
// which are tested in the order component, data element, segment. kConvert
// marks the data bytes that the Latin-1 conversion widens, when it is on.
enum : unsigned char {
  kData = 0,
  kComponentSeparator,
  kDataElementSeparator,
  kSegmentTerminator,
  kReleaseCharacter,
  kConvert
};

// The stored form of one data byte, written to out: the byte itself, or the
// UTF-8 form of the Latin-1 character when the Latin-1 conversion is on (two bytes, written
// here rather than by platform::AppendRune: this runs for every such byte
// of the input). Raises the
// failure, before anything is written, when a value holding vlen bytes has
// no room for it. Returns the number of bytes written.
inline std::size_t WriteStored(char* out, std::size_t vlen, unsigned char c, bool latin1_conversion) {
  if (c < 0x80 || !latin1_conversion) {
    if (vlen == kValueBufferSize) SegmentReader::ValueTooLong();
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (kValueBufferSize - vlen < 2) SegmentReader::ValueTooLong();
  out[0] = static_cast<char>(0xC0 | (c >> 6));
  out[1] = static_cast<char>(0x80 | (c & 0x3F));
  return 2;
}

// Copies n bytes as whole chunks of kChunkBytes: reads and writes up to
// kChunkBytes - 1 bytes past n. Short tables and values copy in one or two
// moves, with none of the set-up cost of a general copy.
inline void CopyChunks(void* dst, const void* src, std::size_t n) {
  char* d = static_cast<char*>(dst);
  const char* s = static_cast<const char*>(src);
  for (std::size_t i = 0; i < n; i += kChunkBytes) std::memcpy(d + i, s + i, kChunkBytes);
}

}  // namespace

SegmentReader::SegmentReader(ByteSource& source)
    // Zeroed: a chunk read near the end looks at bytes past the buffered ones.
    : source_(&source), buf_(new unsigned char[kReadBufferSize + kChunkBytes]()) {
  Classify();
}

void SegmentReader::Classify() {
  std::memset(class_, kData, 0x80);
  std::memset(class_ + 0x80, latin1_conversion_ ? kConvert : kData, 0x80);
  class_[static_cast<unsigned char>(segment_terminator_)] = kSegmentTerminator;
  class_[static_cast<unsigned char>(data_element_separator_)] = kDataElementSeparator;
  class_[static_cast<unsigned char>(component_separator_)] = kComponentSeparator;
  class_[static_cast<unsigned char>(release_character_)] = kReleaseCharacter;
  chunks_ = ChunkClassifier(component_separator_, data_element_separator_, segment_terminator_, release_character_,
                            latin1_conversion_);
  MarkEnd();  // the terminator's class may have changed
}

bool SegmentReader::Fill() {
  if (err_) return false;
  if (pos_ > 0) {  // keep unread bytes at the front
    std::memmove(buf_.get(), buf_.get() + pos_, end_ - pos_);
    base_ += pos_;
    end_ -= pos_;
    pos_ = 0;
    MarkEnd();
  }
  if (end_ == kReadBufferSize) return true;
  auto [n, err] = source_->Read(reinterpret_cast<char*>(buf_.get()) + end_, kReadBufferSize - end_);
  if (n == 0) {
    err_ = err ? err : util::ErrEOF;  // a source that gives nothing has ended
    return false;
  }
  end_ += n;
  MarkEnd();
  return true;
}

bool SegmentReader::Ensure(std::size_t n) {
  while (end_ - pos_ < n) {
    if (!Fill()) return false;
  }
  return true;
}

void SegmentReader::ValueTooLong() {
  util::ThrowUnexpected("EDIFACT value longer than " + std::to_string(kValueBufferSize) + " bytes");
}

std::size_t SegmentReader::StoreValue(char* dst, std::size_t from, std::size_t to) {
  const unsigned char* in = buf_.get();
  std::size_t vlen = 0;
  for (std::size_t i = from; i < to; ++i) {
    // Plain data up to the next release character or byte to convert, in one piece.
    std::size_t run = i;
    while (run < to && class_[in[run]] == kData) ++run;
    if (run != i) {
      if (run - i > kValueBufferSize - vlen) ValueTooLong();
      std::memcpy(dst + vlen, in + i, run - i);
      vlen += run - i;
      i = run;
      if (i == to) break;
    }
    unsigned char c = in[i];
    if (class_[c] == kReleaseCharacter) c = in[++i];  // the released byte is data
    vlen += WriteStored(dst + vlen, vlen, c, latin1_conversion_);
  }
  return vlen;
}

void SegmentReader::StoreByte(unsigned char c) {
  char stored[2];
  std::size_t n = WriteStored(stored, partial_.ValueSize(), c, latin1_conversion_);
  partial_.Append(std::string_view(stored, n));
}

bool SegmentReader::ParseBuffered(edi::Segment* out) {
  // Finds the separators a chunk at a time and builds the segment's tables
  // from the chunk masks: each value's start as an offset in the stored
  // bytes (its separator's offset plus one), and each element's first value.
  // Release characters are noted and left out when the bytes are copied. A
  // segment with a byte to convert goes to the byte-wise path; one with more
  // separators or release characters than the tables hold falls back.
  constexpr std::size_t kMaxSeps = 256;
  constexpr std::size_t kMaxReleases = 64;
  // Room for a chunk's entries past the limits, and for CopyChunks to read
  // past the last entry.
  constexpr std::size_t kTableSize = kMaxSeps + kChunkBytes + 1 + kChunkBytes / sizeof(std::uint32_t);
  std::uint32_t offsets[kTableSize];
  std::uint32_t firsts[kTableSize];
  std::uint32_t releases[kMaxReleases + kChunkBytes];  // where each release character stands
  offsets[0] = 0;
  firsts[0] = 0;
  std::size_t nsep = 0, nelem = 0, nrel = 0;
  const unsigned char* in = buf_.get() + pos_;
  const std::size_t avail = end_ - pos_;
  std::uint32_t carry = 0;  // bit 0: the chunk's first byte is released
  std::size_t len = 0;
  for (std::size_t at = 0;; at += kChunkBytes) {
    if (at >= avail) return false;
    ChunkMasks m = chunks_.Classify(in + at);
    // Bytes past the buffered ones are not input.
    std::uint32_t valid = avail - at >= kChunkBytes ? (1u << kChunkBytes) - 1 : (1u << (avail - at)) - 1;
    std::uint32_t rel = m.release_character & valid & ~carry;
    std::uint32_t freed = carry;  // released bytes, which are data
    if (rel != 0) [[unlikely]] {
      // Each release character releases the next byte, even another one.
      std::uint32_t pending = rel;
      rel = 0;
      while (pending != 0) {
        std::uint32_t bit = pending & -pending;
        rel |= bit;
        freed |= bit << 1;
        pending &= ~(bit | bit << 1);
      }
    }
    carry = freed >> kChunkBytes;
    std::uint32_t plain = ~(freed | rel);
    std::uint32_t ends = m.segment_terminator & valid & plain;
    // The chunk's bytes up to and including the first terminator.
    std::uint32_t upto = ends ? ends ^ (ends - 1) : valid;
    if (m.high & upto) return ParseBufferedScalar(out);
    std::uint32_t seps = (m.component_separator | m.data_element_separator | ends) & upto & plain;
    std::uint32_t closing = m.data_element_separator | ends;
    rel &= upto;
    // No branch on the kind of separator: the entry after the last element
    // is rewritten until an element closes.
    if (rel == 0) [[likely]] {
      std::uint32_t base = static_cast<std::uint32_t>(at + 1 - nrel);
      while (seps != 0) {
        unsigned k = static_cast<unsigned>(std::countr_zero(seps));
        offsets[++nsep] = base + k;
        firsts[nelem + 1] = static_cast<std::uint32_t>(nsep);
        nelem += (closing >> k) & 1u;
        seps &= seps - 1;
      }
    } else {
      // Separators and release characters in order: a value's stored start
      // moves back by the release characters ahead of it.
      std::uint32_t closes = closing & seps;
      for (std::uint32_t events = seps | rel; events != 0; events &= events - 1) {
        unsigned k = static_cast<unsigned>(std::countr_zero(events));
        if ((rel >> k) & 1u) {
          releases[nrel++] = static_cast<std::uint32_t>(at + k);
        } else {
          offsets[++nsep] = static_cast<std::uint32_t>(at + k + 1 - nrel);
          if ((closes >> k) & 1u) firsts[++nelem] = static_cast<std::uint32_t>(nsep);
        }
      }
    }
    if (nsep > kMaxSeps || nrel > kMaxReleases) return false;
    if (ends != 0) {
      len = at + static_cast<std::size_t>(std::countr_zero(ends)) + 1;
      break;
    }
  }
  // Each value is stored followed by one byte, so the segment is its input
  // bytes as they stand, release characters left out, with the separators in
  // those places. A value here is shorter than the read buffer, so within
  // the limit.
  static_assert(kReadBufferSize <= kValueBufferSize);
  // Copied in whole chunks, in block order, each piece's overrun landing
  // where the next piece goes and the last one's in the block's slack.
  edi::Segment::Tables t;
  edi::Segment seg = pool_.Allocate(nelem, nsep, len - nrel + kChunkBytes, &t);
  CopyChunks(t.firsts, firsts, (nelem + 1) * sizeof(std::uint32_t));
  CopyChunks(t.offsets, offsets, (nsep + 1) * sizeof(std::uint32_t));
  if (nrel == 0) [[likely]] {
    CopyChunks(t.bytes, in, len);
  } else {
    char* dst = t.bytes;
    std::size_t from = 0;
    for (std::size_t r = 0; r < nrel; ++r) {
      CopyChunks(dst, in + from, releases[r] - from);
      dst += releases[r] - from;
      from = releases[r] + 1;
    }
    CopyChunks(dst, in + from, len - from);
  }
  *out = std::move(seg);
  pos_ += len;
  return true;
}

bool SegmentReader::ParseBufferedScalar(edi::Segment* out) {
  // The segment's tables as they would be stored when it needs neither
  // release nor conversion, built while scanning: each value's start as an
  // offset from pos_ (its separator's offset plus one), and each element's
  // first value. A segment with more separators falls back.
  constexpr std::size_t kMaxSeps = 256;
  std::uint32_t offsets[kMaxSeps + 1];
  std::uint32_t firsts[kMaxSeps + 1];
  offsets[0] = 0;
  firsts[0] = 0;
  std::size_t nsep = 0, nelem = 0;
  const unsigned char* in = buf_.get();
  bool released = false, convert = false;
  std::size_t i = pos_;
  for (;;) {
    while (class_[in[i]] == kData) ++i;  // stops at the end mark at the latest
    if (i == end_) return false;
    unsigned char cls = class_[in[i]];
    if (cls == kConvert) {
      convert = true;
      ++i;
      continue;
    }
    if (cls == kReleaseCharacter) {
      if (end_ - i < 2) return false;
      released = true;
      if (latin1_conversion_ && in[i + 1] >= 0x80) convert = true;
      i += 2;
      continue;
    }
    if (nsep == kMaxSeps) return false;
    ++i;
    offsets[++nsep] = static_cast<std::uint32_t>(i - pos_);
    if (cls != kComponentSeparator) {
      firsts[++nelem] = static_cast<std::uint32_t>(nsep);
      if (cls == kSegmentTerminator) break;
    }
  }
  // Each value is stored followed by one byte, so a segment without release
  // characters or bytes to convert is its input bytes as they stand, with
  // the separators in those places.
  std::size_t len = i - pos_;
  std::size_t room = len;
  if (convert) {
    for (std::size_t k = pos_; k != i; ++k) room += in[k] >> 7;
  }
  edi::Segment::Tables t;
  edi::Segment seg = pool_.Allocate(nelem, nsep, room, &t);
  std::memcpy(t.firsts, firsts, (nelem + 1) * sizeof(std::uint32_t));
  if (!released && !convert) {
    // A value here is shorter than the read buffer, so within the limit.
    static_assert(kReadBufferSize <= kValueBufferSize);
    std::memcpy(t.offsets, offsets, (nsep + 1) * sizeof(std::uint32_t));
    std::memcpy(t.bytes, in + pos_, len);
  } else {
    std::size_t put = 0;
    t.offsets[0] = 0;
    for (std::size_t s = 0; s < nsep; ++s) {
      std::size_t start = pos_ + offsets[s], stop = pos_ + offsets[s + 1] - 1;
      put += StoreValue(t.bytes + put, start, stop);
      t.bytes[put++] = static_cast<char>(in[stop]);
      t.offsets[s + 1] = static_cast<std::uint32_t>(put);
    }
  }
  *out = std::move(seg);
  pos_ = i;
  return true;
}

util::Result<edi::Segment> SegmentReader::ParseSegment() {
  // Line breaks are skipped only ahead of a segment.
  for (;;) {
    if (pos_ == end_ && !Fill()) return {edi::Segment(), err_};
    unsigned char c = buf_[pos_];
    if (c != '\r' && c != '\n') break;
    ++pos_;
  }
  last_start_ = base_ + pos_;
  {
    edi::Segment seg;
    if (ParseBuffered(&seg)) return {std::move(seg), util::Error()};
  }
  unsigned char* const in = buf_.get();
  for (;;) {
    if (pos_ == end_ && !Fill()) {
      DropPartial();
      return {edi::Segment(), err_};
    }
    // A run of plain data bytes straight from the read buffer.
    std::size_t q = pos_;
    while (class_[in[q]] == kData) ++q;  // stops at the end mark at the latest
    if (q != pos_) {
      // Data bytes are stored as they are: those to convert have a class of
      // their own.
      if (q - pos_ > kValueBufferSize - partial_.ValueSize()) ValueTooLong();
      partial_.Append(std::string_view(reinterpret_cast<const char*>(in) + pos_, q - pos_));
      pos_ = q;
      if (q == end_) continue;
    }
    unsigned char c = in[pos_++];
    switch (class_[c]) {
      case kConvert:
        StoreByte(c);
        break;
      case kReleaseCharacter:
        if (pos_ == end_ && !Fill()) {
          DropPartial();
          return {edi::Segment(), err_};
        }
        StoreByte(in[pos_++]);
        break;
      case kComponentSeparator:
        partial_.EndComponent();
        break;
      case kDataElementSeparator:
        partial_.EndElement();
        break;
      default:  // kSegmentTerminator
        return {partial_.Finish(), util::Error()};
    }
  }
}

util::Result<edi::Segment> SegmentReader::NextSegment() {
  if (!peek_value_.empty()) {
    edi::Segment seg = std::move(peek_value_);  // leaves the look-ahead empty
    return {std::move(seg), util::Error()};
  }
  return ParseSegment();
}

util::Result<const edi::Segment*> SegmentReader::PeekSegment() {
  if (peek_value_.empty()) {
    auto [seg, err] = ParseSegment();
    if (err) return {nullptr, err};
    peek_value_ = std::move(seg);
  }
  return {&peek_value_, util::Error()};
}

util::Result<SegmentReader> SegmentReader::Open(ByteSource& source) {
  SegmentReader p(source);
  if (!p.Ensure(9)) {
    util::Error err = p.err_;
    return {std::move(p), err};
  }
  const unsigned char* b = p.buf_.get() + p.pos_;
  if (b[0] == 'U' && b[1] == 'N' && b[2] == 'A') {
    p.component_separator_ = static_cast<char>(b[3]);
    p.data_element_separator_ = static_cast<char>(b[4]);
    // b[5], the decimal mark, is not used: values are kept as text.
    p.release_character_ = static_cast<char>(b[6]);
    p.segment_terminator_ = static_cast<char>(b[8]);
    p.pos_ += 9;
    p.Classify();
  }
  return {std::move(p), util::Error()};
}

SegmentReader SegmentReader::Continue(ByteSource& source, const SegmentReader& like) {
  SegmentReader p(source);
  p.component_separator_ = like.component_separator_;
  p.data_element_separator_ = like.data_element_separator_;
  p.release_character_ = like.release_character_;
  p.segment_terminator_ = like.segment_terminator_;
  p.latin1_conversion_ = like.latin1_conversion_;
  p.Classify();
  return p;
}

}  // namespace edi
