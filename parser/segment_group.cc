#include "parser/segment_group.h"

namespace parser {
namespace {

const std::vector<edi::Segment> kNoSegments;

}  // namespace

const std::vector<edi::Segment>& SegmentGroup::Get(std::string_view tag) const {
  auto it = map_.find(tag);
  return it == map_.end() ? kNoSegments : it->second;
}

std::vector<edi::Segment>& SegmentGroup::List(std::string_view tag) {
  auto it = map_.find(tag);
  if (it == map_.end()) it = map_.emplace(std::string(tag), std::vector<edi::Segment>()).first;
  return it->second;
}

edi::Segment& SegmentGroup::Add(edi::Segment seg) {
  std::vector<edi::Segment>& list = List(seg.Tag());
  list.push_back(std::move(seg));
  return list.back();
}

}  // namespace parser
