#include "edi/parser.h"

#include <cstdint>
#include <cstring>
#include <iterator>

#include "util/unexpected.h"

namespace edi {
namespace {

// Byte classes; the release character takes precedence over the separators,
// which are tested in the order value, element, segment.
enum : unsigned char { kData = 0, kValueSep, kElementSep, kSegmentEnd, kRelease };

// Scratch lists that grew past this many entries are given back after use, so
// that one huge segment does not pin its memory for the rest of the input.
constexpr std::size_t kScratchKeep = 1024;

// Appends one data byte to the value buffer vb holding vlen bytes, as the
// UTF-8 form of the Latin-1 character when encode is set.
inline void StoreByte(char* vb, std::size_t& vlen, unsigned char c, bool encode) {
  if (c < 0x80 || !encode) {
    if (vlen == kValueBufferSize) Parser::ValueTooLong();
    vb[vlen++] = static_cast<char>(c);
  } else {
    if (kValueBufferSize - vlen < 2) Parser::ValueTooLong();
    vb[vlen++] = static_cast<char>(0xC0 | (c >> 6));
    vb[vlen++] = static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

Parser::Parser(ByteSource& source)
    : source_(&source),
      buf_(new unsigned char[kReadBufferSize]),
      value_buf_(new char[kValueBufferSize]) {
  classify();
}

void Parser::classify() {
  std::memset(class_, kData, sizeof class_);
  class_[static_cast<unsigned char>(segment_)] = kSegmentEnd;
  class_[static_cast<unsigned char>(component_)] = kElementSep;
  class_[static_cast<unsigned char>(value_)] = kValueSep;
  class_[static_cast<unsigned char>(escape_)] = kRelease;
}

bool Parser::fill() {
  if (err_) return false;
  if (pos_ > 0) {  // keep unread bytes at the front
    std::memmove(buf_.get(), buf_.get() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  if (end_ == kReadBufferSize) return true;
  auto [n, err] = source_->Read(reinterpret_cast<char*>(buf_.get()) + end_, kReadBufferSize - end_);
  if (n == 0) {
    err_ = err ? err : util::ErrEOF;  // a source that gives nothing has ended
    return false;
  }
  end_ += n;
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

void Parser::endElement() {
  seg_.emplace_back(std::make_move_iterator(elem_.begin()), std::make_move_iterator(elem_.end()));
  elem_.clear();
}

void Parser::dropPartial() {
  elem_.clear();
  seg_.clear();
}

std::string Parser::storeValue(std::size_t from, std::size_t to) {
  const unsigned char* in = buf_.get();
  char* vb = value_buf_.get();
  std::size_t vlen = 0;
  for (std::size_t i = from; i < to; ++i) {
    unsigned char c = in[i];
    if (class_[c] == kRelease) c = in[++i];  // the released byte is data
    StoreByte(vb, vlen, c, encode_);
  }
  return std::string(vb, vlen);
}

bool Parser::parseBuffered(edi::Segment* out) {
  // Separators of the segment, as offsets from pos_ (the buffer is smaller
  // than 64 KiB) with their classes; a segment with more falls back.
  constexpr std::size_t kMaxSeps = 256;
  static_assert(kReadBufferSize <= 0xFFFF);
  std::uint16_t at[kMaxSeps];
  unsigned char kind[kMaxSeps];
  std::size_t nsep = 0, nelem = 0;
  const unsigned char* in = buf_.get();
  unsigned char high = 0;  // OR of all data bytes: is there one to convert?
  bool released = false;
  std::size_t i = pos_;
  for (;;) {
    while (i != end_ && class_[in[i]] == kData) high |= in[i++];
    if (i == end_) return false;
    unsigned char cls = class_[in[i]];
    if (cls == kRelease) {
      if (end_ - i < 2) return false;
      released = true;
      high |= in[i + 1];
      i += 2;
      continue;
    }
    if (nsep == kMaxSeps) return false;
    at[nsep] = static_cast<std::uint16_t>(i - pos_);
    kind[nsep++] = cls;
    ++i;
    if (cls != kValueSep) ++nelem;
    if (cls == kSegmentEnd) break;
  }
  bool plain = !released && (!encode_ || high < 0x80);
  out->elements.resize(nelem);
  std::size_t start = pos_, s = 0;
  for (edi::Component& c : out->elements) {
    std::size_t e = s;
    while (kind[e] == kValueSep) ++e;
    c.reserve(e - s + 1);
    for (; s <= e; ++s) {
      std::size_t stop = pos_ + at[s];
      if (plain) {
        if (stop - start > kValueBufferSize) ValueTooLong();
        c.emplace_back(reinterpret_cast<const char*>(in) + start, stop - start);
      } else {
        c.push_back(storeValue(start, stop));
      }
      start = stop + 1;
    }
  }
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
  char* const vb = value_buf_.get();
  std::size_t vlen = 0;
  auto store = [&](unsigned char c) { StoreByte(vb, vlen, c, encode_); };
  for (;;) {
    if (pos_ == end_ && !fill()) {
      dropPartial();
      return {edi::Segment(), err_};
    }
    // The fast path: a run of data bytes straight from the read buffer.
    std::size_t q = pos_;
    while (q != end_ && class_[in[q]] == kData) ++q;
    if (q != pos_) {
      if (!encode_) {
        if (q - pos_ > kValueBufferSize - vlen) ValueTooLong();
        std::memcpy(vb + vlen, in + pos_, q - pos_);
        vlen += q - pos_;
      } else {
        for (std::size_t i = pos_; i != q; ++i) store(in[i]);
      }
      pos_ = q;
      if (q == end_) continue;
    }
    unsigned char c = in[pos_++];
    switch (class_[c]) {
      case kRelease:
        if (pos_ == end_ && !fill()) {
          dropPartial();
          return {edi::Segment(), err_};
        }
        store(in[pos_++]);
        break;
      case kValueSep:
        elem_.emplace_back(vb, vlen);
        vlen = 0;
        break;
      case kElementSep:
        elem_.emplace_back(vb, vlen);
        vlen = 0;
        endElement();
        break;
      default: {  // kSegmentEnd
        elem_.emplace_back(vb, vlen);
        endElement();
        edi::Segment seg;
        seg.elements.assign(std::make_move_iterator(seg_.begin()), std::make_move_iterator(seg_.end()));
        seg_.clear();
        if (seg_.capacity() > kScratchKeep) seg_.shrink_to_fit();
        if (elem_.capacity() > kScratchKeep) elem_.shrink_to_fit();
        return {std::move(seg), util::Error()};
      }
    }
  }
}

std::pair<edi::Segment, util::Error> Parser::NextSegment() {
  if (!peek_value_.empty()) {
    edi::Segment seg = std::move(peek_value_);
    peek_value_.elements.clear();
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
