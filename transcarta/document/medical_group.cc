#include "transcarta/document/medical_group.h"

namespace document {

bool IsEpisodeKind(const std::string& kind) { return kind == "EPI" || kind == "PRO"; }

MedicalGroup CompositeMedicalGroup(const deconstruct::MedicalGroupHeader& mgh,
                                   const deconstruct::MedicalGroupLeaf& mgl) {
  MedicalGroup g;
  g.Anchor = mgh.Anchor;
  g.Date = mgh.Start;
  g.EndDate = mgh.End;
  g.Title = mgl.Title;
  if (mgl.Description != mgl.Title) g.Description = mgl.Description;
  g.ICPC = mgl.ICPC;
  // Whole strings, not literals, are assigned to Type: g++ 12 at -O3 warns
  // falsely (-Wrestrict) about assigning short literals here.
  if (mgh.Kind == "EPI") {
    g.Type = std::string("E");
    g.SortPriority = 50;
  } else if (mgh.Kind == "PRO") {
    g.Type = std::string("E+");
    g.SortPriority = 100;
  } else if (mgl.IndicatorKind == "MED" || mgl.IndicatorKind == "GRA" || mgl.IndicatorKind == "STA") {
    g.Type = std::string("A");
  } else {
    g.Type = mgh.HeaderType;
  }
  return g;
}

}  // namespace document
