#include "edi/parser.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "util/unexpected.h"

namespace edi {
namespace {

// Byte classes; the release character takes precedence over the separators,
// which are tested in the order value, element, segment. kConvert marks the
// data bytes that the conversion to UTF-8 widens, when it is on.
enum : unsigned char { kData = 0, kValueSep, kElementSep, kSegmentEnd, kRelease, kConvert };

// The stored form of one data byte, written to out: the byte itself, or the
// UTF-8 form of the Latin-1 character when encode is set. Raises the
// failure, before anything is written, when a value holding vlen bytes has
// no room for it. Returns the number of bytes written.
inline std::size_t StoreByte(char* out, std::size_t vlen, unsigned char c, bool encode) {
  if (c < 0x80 || !encode) {
    if (vlen == kValueBufferSize) Parser::ValueTooLong();
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (kValueBufferSize - vlen < 2) Parser::ValueTooLong();
  out[0] = static_cast<char>(0xC0 | (c >> 6));
  out[1] = static_cast<char>(0x80 | (c & 0x3F));
  return 2;
}

}  // namespace

Parser::Parser(ByteSource& source)
    : source_(&source), buf_(new unsigned char[kReadBufferSize + 1]) {
  classify();
}

void Parser::classify() {
  std::memset(class_, kData, 0x80);
  std::memset(class_ + 0x80, encode_ ? kConvert : kData, 0x80);
  class_[static_cast<unsigned char>(segment_)] = kSegmentEnd;
  class_[static_cast<unsigned char>(component_)] = kElementSep;
  class_[static_cast<unsigned char>(value_)] = kValueSep;
  class_[static_cast<unsigned char>(escape_)] = kRelease;
  markEnd();  // the terminator's class may have changed
}

bool Parser::fill() {
  if (err_) return false;
  if (pos_ > 0) {  // keep unread bytes at the front
    std::memmove(buf_.get(), buf_.get() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
    markEnd();
  }
  if (end_ == kReadBufferSize) return true;
  auto [n, err] = source_->Read(reinterpret_cast<char*>(buf_.get()) + end_, kReadBufferSize - end_);
  if (n == 0) {
    err_ = err ? err : util::ErrEOF;  // a source that gives nothing has ended
    return false;
  }
  end_ += n;
  markEnd();
  return true;
}

bool Parser::ensure(std::size_t n) {
  while (end_ - pos_ < n) {
    if (!fill()) return false;
  }
  return true;
}

void Parser::ValueTooLong() {
  util::Fail("EDIFACT value longer than " + std::to_string(kValueBufferSize) + " bytes");
}

std::size_t Parser::storeValue(char* dst, std::size_t from, std::size_t to) {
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
    if (class_[c] == kRelease) c = in[++i];  // the released byte is data
    vlen += StoreByte(dst + vlen, vlen, c, encode_);
  }
  return vlen;
}

void Parser::storeByte(unsigned char c) {
  char stored[2];
  std::size_t n = StoreByte(stored, partial_.ValueSize(), c, encode_);
  partial_.Append(std::string_view(stored, n));
}

bool Parser::parseBuffered(edi::Segment* out) {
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
    if (cls == kRelease) {
      if (end_ - i < 2) return false;
      released = true;
      if (encode_ && in[i + 1] >= 0x80) convert = true;
      i += 2;
      continue;
    }
    if (nsep == kMaxSeps) return false;
    ++i;
    offsets[++nsep] = static_cast<std::uint32_t>(i - pos_);
    if (cls != kValueSep) {
      firsts[++nelem] = static_cast<std::uint32_t>(nsep);
      if (cls == kSegmentEnd) break;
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
  edi::Segment seg = edi::Segment::Allocate(nelem, nsep, room, &t);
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
      put += storeValue(t.bytes + put, start, stop);
      t.bytes[put++] = static_cast<char>(in[stop]);
      t.offsets[s + 1] = static_cast<std::uint32_t>(put);
    }
  }
  *out = std::move(seg);
  pos_ = i;
  return true;
}

std::pair<edi::Segment, util::Error> Parser::parseSegment() {
  // Line breaks are skipped only ahead of a segment.
  for (;;) {
    if (pos_ == end_ && !fill()) return {edi::Segment(), err_};
    unsigned char c = buf_[pos_];
    if (c != '\r' && c != '\n') break;
    ++pos_;
  }
  {
    edi::Segment seg;
    if (parseBuffered(&seg)) return {std::move(seg), util::Error()};
  }
  unsigned char* const in = buf_.get();
  for (;;) {
    if (pos_ == end_ && !fill()) {
      dropPartial();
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
        storeByte(c);
        break;
      case kRelease:
        if (pos_ == end_ && !fill()) {
          dropPartial();
          return {edi::Segment(), err_};
        }
        storeByte(in[pos_++]);
        break;
      case kValueSep:
        partial_.EndValue();
        break;
      case kElementSep:
        partial_.EndElement();
        break;
      default:  // kSegmentEnd
        return {partial_.Finish(), util::Error()};
    }
  }
}

std::pair<edi::Segment, util::Error> Parser::NextSegment() {
  if (!peek_value_.empty()) {
    edi::Segment seg = std::move(peek_value_);  // leaves the look-ahead empty
    return {std::move(seg), util::Error()};
  }
  return parseSegment();
}

std::pair<const edi::Segment*, util::Error> Parser::PeekSegment() {
  if (peek_value_.empty()) {
    auto [seg, err] = parseSegment();
    if (err) return {nullptr, err};
    peek_value_ = std::move(seg);
  }
  return {&peek_value_, util::Error()};
}

std::pair<Parser, util::Error> NewParser(ByteSource& source) {
  Parser p(source);
  if (!p.ensure(9)) {
    util::Error err = p.err_;
    return {std::move(p), err};
  }
  const unsigned char* b = p.buf_.get() + p.pos_;
  if (b[0] == 'U' && b[1] == 'N' && b[2] == 'A') {
    p.value_ = static_cast<char>(b[3]);
    p.component_ = static_cast<char>(b[4]);
    p.decimal_ = static_cast<char>(b[5]);
    p.escape_ = static_cast<char>(b[6]);
    p.segment_ = static_cast<char>(b[8]);
    p.pos_ += 9;
    p.classify();
  }
  return {std::move(p), util::Error()};
}

}  // namespace edi
