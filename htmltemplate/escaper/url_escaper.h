// Escapers for URLs: the scheme filter, the normaliser (for URLs and their
// paths) and the escaper for query and fragment parts.
#pragma once

#include <string>
#include <string_view>

#include "htmltemplate/escaper/content.h"

namespace htmltemplate {

// True unless s starts with a scheme ("x:" before any '/') other than http,
// https or mailto (any letter case).
bool IsSafeURL(std::string_view s);

// A URL at the start of a URL attribute: trusted URLs as they are, others
// kept when IsSafeURL and replaced by "#ZgotmplZ" when not.
void FilterURL(std::string_view s, ContentType type, std::string* out);

// Percent-encodes the bytes of s that are not allowed in a URL (as %xx, in
// lower case), keeping reserved characters and valid %xx escapes.
void NormalizeURL(std::string_view s, ContentType type, std::string* out);

// Percent-encodes every byte of s but letters, digits and "-._~": for a
// query or fragment. Trusted URLs are only normalised.
void EscapeURL(std::string_view s, ContentType type, std::string* out);

// Appends s percent-encoded; with `norm`, reserved characters and valid
// escapes are kept. Returns false (appending s unchanged) when nothing
// needed encoding.
bool ProcessURL(std::string_view s, bool norm, std::string* out);

}  // namespace htmltemplate
