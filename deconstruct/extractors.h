// Party names, AGB codes and numbers (NAD, COM) and ICPC codes (CIN).
#pragma once

#include <string>
#include <string_view>

#include "deconstruct/segment_list.h"

namespace deconstruct {

// NAD element 4 as "component 1, component 2, component 0" joined by single
// spaces, with spaces trimmed from both ends only (an empty middle part
// leaves two spaces). Each part read with FieldValue.
std::string NADExtractName(SegmentList ss);

// The party's AGB code (2,0) when the code list (2,1) is exactly "AGB" and the
// code is not empty nor zeros only; the empty text otherwise.
std::string_view NADExtractAGB(SegmentList ss);

// The number (1,0) of the first COM whose kind (1,1) is "01", "TE" or "80",
// even when empty; the empty text when there is none.
std::string_view COMExtractTelephone(SegmentList ss);
// As COMExtractTelephone, kinds "03" and "FX".
std::string_view COMExtractFax(SegmentList ss);
// As COMExtractTelephone, kind "09".
std::string_view COMExtractMobile(SegmentList ss);

// The ICPC code (2,0) of the CIN segments, less a trailing ".00", when the
// code list (2,1) begins with "ICPC"; the empty text otherwise.
std::string CINICPCValue(SegmentList ss);

}  // namespace deconstruct
