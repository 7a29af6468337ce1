/*
 * Looks up and fills the tag lists by linear search: reading never creates an entry, while IndexOf
 * and Add do.
 */
#include "parser/segment_group.h"

namespace parser {
namespace {

// Get returns a reference to this for an absent tag, so it has to outlive the call.
const std::vector<edi::Segment> kNoSegments;

}  // namespace

const SegmentGroup::Entry* SegmentGroup::Find(std::string_view tag) const {
  for (const Entry& e : entries_) {
    if (e.tag == tag) return &e;
  }
  return nullptr;
}

const std::vector<edi::Segment>& SegmentGroup::Get(std::string_view tag) const {
  const Entry* e = Find(tag);
  return e ? e->segments : kNoSegments;
}

std::size_t SegmentGroup::IndexOf(std::string_view tag) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].tag == tag) return i;
  }
  entries_.push_back(Entry{std::string(tag), {}});
  return entries_.size() - 1;
}

edi::Segment& SegmentGroup::Add(edi::Segment seg) {
  // Found before seg is moved, because its tag is read here.
  std::vector<edi::Segment>& list = List(seg.Tag());
  list.push_back(std::move(seg));
  return list.back();
}

}  // namespace parser
