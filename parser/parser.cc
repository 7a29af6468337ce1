#include "parser/parser.h"

#include <utility>

namespace parser {

Parser NewParser(edi::Parser& edi, const Segment& root) {
  Parser p(edi, root);
  // A failed first read is not reported: the first request then finds no
  // current segment.
  auto [seg, err] = edi.NextSegment();
  if (!err) p.CurVal = std::move(seg);
  return p;
}

GrabResult Parser::GrabSegmentGroup(std::string_view s, std::string_view stop) {
  GrabResult out;
  if (!CurVal || CurVal->Tag() != s) {
    out.err = ErrMissingSegmentGroup;
    return out;
  }
  auto [group, err] = Cur->FindForward(s);
  if (err) {
    out.err = err;
    return out;
  }
  // Where each collected segment went: its tag's entry and its index there.
  // The lists may still grow, so addresses are taken once collection ends.
  std::vector<std::pair<std::size_t, std::size_t>> places;
  const Segment* node = group;
  const Segment* last = group;
  for (;;) {
    std::size_t entry = out.group.IndexOf(CurVal->Tag());
    std::vector<edi::Segment>& list = out.group.ListAt(entry);
    list.push_back(std::move(*CurVal));
    places.emplace_back(entry, list.size() - 1);
    out.segs.push_back(EdiSeg{nullptr, node});
    last = node;

    auto [next, rerr] = Edi->NextSegment();
    if (rerr == util::ErrEOF) {
      CurVal.reset();
      // Nothing mandatory may lie between the last segment and the end.
      auto [n, e] = last->FindForward("");
      if (e && e != ErrNotFound) {
        out.err = e;
        return out;
      }
      break;
    }
    if (rerr) {
      CurVal.reset();
      out.err = rerr;
      return out;
    }
    CurVal = std::move(next);
    if (CurVal->Tag() == stop) break;
    auto [found, ferr] = last->FindLimit(group, nullptr, CurVal->Tag(), stop);
    if (ferr == ErrGroupEnds) break;
    if (ferr) {
      out.err = ferr;
      return out;
    }
    node = found;
  }
  Cur = last;
  for (std::size_t i = 0; i < places.size(); ++i) out.segs[i].Edi = &out.group.ListAt(places[i].first)[places[i].second];
  return out;
}

}  // namespace parser
