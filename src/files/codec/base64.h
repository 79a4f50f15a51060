#pragma once

// Base64 text for the images that sheet templates carry inside their SVG
// files (data: references). Encoding follows RFC 4648 with "=" fill and no
// line breaks; decoding is forgiving and reads both the standard and the
// URL-safe alphabet. Pure functions; bytes are held in std::string.

#include <string>

// The base64 text of the bytes: four characters per three bytes, "=" fill,
// no line breaks. Empty for empty input. Never fails.
std::string base64Encode(const std::string& bytes);

// The bytes of a base64 text. "+" and "-" both count 62, "/" and "_" both
// 63; every other character that is not a base64 letter or digit ("=",
// blanks, line breaks, anything) is skipped. Left-over bits that do not
// make a whole byte are dropped. Never fails: damaged text gives damaged
// bytes, which the image checks then refuse.
std::string base64Decode(const std::string& text);
