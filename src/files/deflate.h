#pragma once

// The checksum and the compression under the project archive: CRC-32 (as in
// ZIP, PNG and zlib), raw deflate streams (RFC 1951, without zlib's header and
// trailer) and their inflation with a hard limit on the output.

#include <cstddef>
#include <cstdint>
#include <string>

// CRC-32/ISO-HDLC of the bytes; 0 for an empty string. `crc32Update` carries
// a running value (start with 0) across pieces.
uint32_t crc32(const std::string& data);
uint32_t crc32Update(uint32_t crc, const void* data, size_t size);

// Raw deflate of the bytes. Returns "" when compression fails (out of memory,
// input over 512 MiB); callers then store the data as it is.
std::string deflateRaw(const std::string& data);

// Inflates a raw deflate stream into `out`. The limit is `maximum`, or the
// smaller of `expectedSize` and `maximum` when an expected size (not 0) is
// given. The output grows as data is produced and never beyond the limit, so
// a stream that claims or yields more costs no more than the limit.
// Returns true when `out` holds the whole inflated data within the limit.
// Returns false with `out` empty for a corrupt stream, one that inflates past
// the limit, or a lack of memory; an input of 2 GiB or more is refused with
// `out` left as it was.
bool inflateRaw(const std::string& data, std::string& out, size_t expectedSize, size_t maximum);
