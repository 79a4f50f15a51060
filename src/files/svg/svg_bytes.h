#pragma once

// The bytes of an SVG file as the XML reader takes them: a gzip-compressed
// file (".svgz") is inflated, and text in UTF-16 (with a byte-order mark, or
// without one when it starts with "<" as a 16-bit character) is turned into
// UTF-8. Anything else passes as it is.

#include <cstddef>
#include <string>

#include "files/svg/svg_read_status.h"

// True when the bytes need decodeSvgBytes (gzip or UTF-16); plain text,
// UTF-8 with or without its mark included, does not.
bool svgBytesNeedDecoding(const std::string& bytes);

// What a compressed file may expand to: kSvgzMaxExpansion times its own
// size (drawings compress some 3 to 20 times), never less than
// kSvgzMinExpandedBytes, never more than kSvgMaxBytes.
inline constexpr size_t kSvgzMaxExpansion = 100;
inline constexpr size_t kSvgzMinExpandedBytes = size_t(1) << 20;

// The text of the file in `text`. BadSvgz for a compressed file that is
// damaged or cut; TooLarge for one that expands past its cap (above), and
// for UTF-16 text that would pass kSvgMaxBytes. Broken UTF-16 (a lone
// surrogate, an odd last byte) gives "?" in its place.
SvgReadStatus decodeSvgBytes(const std::string& bytes, std::string& text);
