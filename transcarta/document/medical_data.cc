// The fourth step of the assembly: episodes and indicators.
#include "transcarta/document/document.h"
#include "transcarta/document/sort.h"

namespace document {

util::Error Document::ParseMedicalData(structure::Walker& p) {
  for (;;) {
    // The head ends where its first entry begins.
    auto g = p.GrabSegmentGroup("S03", "S04");
    // No further head is the normal end of the loop; any other error leaves before the lists are
    // sorted.
    if (g.err == structure::ErrMissingSegmentGroup) break;
    if (g.err) return g.err;
    deconstruct::MedicalGroupHeader mgh = deconstruct::ParseMedicalGroupHeaderLeaf(g.group);
    if (auto err = parseCIMDGroup(p, mgh)) return err;
  }
  Sort(Episodes);
  Sort(Indicators);
  return {};
}

util::Error Document::parseCIMDGroup(structure::Walker& p, const deconstruct::MedicalGroupHeader& mgh) {
  // The head's kind picks the list once, for all entries under it.
  MedicalGroups& list = IsEpisodeKind(mgh.Kind) ? Episodes : Indicators;
  for (;;) {
    auto g = p.GrabSegmentGroup("S04", "");
    if (g.err == structure::ErrMissingSegmentGroup) return {};
    if (g.err) return g.err;
    MedicalGroup mg = CompositeMedicalGroup(mgh, deconstruct::ParseMedicalGroupLeaf(g.group));
    // Indicators are marked here as well, and entries under one head share its anchor and so one
    // key.
    EpisodeActive[mg.Anchor] = true;
    list.push_back(std::move(mg));
  }
}

}  // namespace document
