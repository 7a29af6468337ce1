#include "structure/walker.h"

#include <utility>

#include "structure/same_tag.h"

namespace structure {

Walker NewWalker(edi::SegmentReader& edi, const Node& root) {
  Walker p(edi, root);
  // A failed first read is not reported: the first request then finds no
  // current segment.
  auto [seg, err] = edi.NextSegment();
  if (!err) p.CurVal = std::move(seg);
  return p;
}

GrabResult Walker::GrabSegmentGroup(std::string_view s, std::string_view stop) {
  GrabResult out;
  if (!CurVal || !SameTag(CurVal->Tag(), s)) {
    out.err = ErrMissingSegmentGroup;
    return out;
  }
  auto [group, err] = placements_.FindForward(Cur, s);
  if (err) {
    out.err = err;
    return out;
  }
  const Node* node = group;
  const Node* last = group;
  // The segments go to the collector; the group is laid out once, on every
  // way out, so that what was collected before a failure is kept too.
  auto finish = [&]() -> GrabResult& {
    out.group = collector_.Finish(&placed_);
    out.segs.resize(placed_.size());
    for (std::size_t i = 0; i < placed_.size(); ++i) out.segs[i] = EdiSeg{placed_[i], nodes_[i]};
    nodes_.clear();
    return out;
  };
  collector_.Clear();
  nodes_.clear();
  for (;;) {
    collector_.Collect(std::move(*CurVal));
    nodes_.push_back(node);
    last = node;

    auto [next, rerr] = Edi->NextSegment();
    if (rerr == util::ErrEOF) {
      CurVal.reset();
      // Nothing mandatory may lie between the last segment and the end.
      auto [n, e] = placements_.FindForward(last, "");
      if (e && e != ErrNotFound) {
        out.err = e;
        return std::move(finish());
      }
      break;
    }
    if (rerr) {
      CurVal.reset();
      out.err = rerr;
      return std::move(finish());
    }
    CurVal = std::move(next);
    if (SameTag(CurVal->Tag(), stop)) break;
    auto [found, ferr] = placements_.FindLimit(last, group, CurVal->Tag(), stop);
    if (ferr == ErrGroupEnds) break;
    if (ferr) {
      out.err = ferr;
      return std::move(finish());
    }
    node = found;
  }
  Cur = last;
  return std::move(finish());
}

}  // namespace structure
