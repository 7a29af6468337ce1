// The character set of an interchange, chosen from its UNB segment.
#pragma once

#include <string>

#include "edi/segment.h"

namespace deconstruct {

// The character-set names the program hands on.
inline constexpr const char* kEncodingASCII = "ASCII";
inline constexpr const char* kEncodingLatin1 = "ISO-8859-1";
inline constexpr const char* kEncodingUTF8 = "UTF-8";

// The character-set name for the syntax identifier of unb (element 1, value
// 0), compared exactly: UNOA and UNOB give "ASCII", UNOC "ISO-8859-1", UNOY
// "UTF-8"; anything else, missing or empty, gives "ISO-8859-1".
std::string UNBGuessEncoding(const edi::Segment& unb);

}  // namespace deconstruct
