#include "deconstruct/unb_encoding.h"

namespace deconstruct {

std::string UNBGuessEncoding(const edi::Segment& unb) {
  std::string_view syntax = unb.Value(1, 0);
  if (syntax == "UNOA" || syntax == "UNOB") return kEncodingASCII;
  if (syntax == "UNOY") return kEncodingUTF8;
  // UNOC and every identifier the program does not know.
  return kEncodingLatin1;
}

}  // namespace deconstruct
