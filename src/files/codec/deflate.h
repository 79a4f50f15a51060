#pragma once

// The checksum and the compression under the project archive and the PDF
// writer, through libdeflate: CRC-32 (as in ZIP, PNG and zlib), raw deflate
// streams (RFC 1951, without zlib's header and trailer), zlib streams
// (RFC 1950, for PDF's FlateDecode) and the inflation of raw streams with a
// hard limit on the output.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/codec/deflate_parallel.h"

// CRC-32/ISO-HDLC of the bytes; 0 for an empty string. `crc32Update` carries
// a running value (start with 0) across pieces.
uint32_t crc32(const std::string& data);
uint32_t crc32Update(uint32_t crc, const void* data, size_t size);

// Raw deflate of the bytes. Returns "" when compression fails (out of memory,
// input over 512 MiB); callers then store the data as it is. An empty input
// gives a short valid stream.
std::string deflateRaw(const std::string& data);

// The same stream appended to out (large inputs go straight into out's
// buffer, without a copy of their own). False, with out as it was, on the
// failures where deflateRaw returns "".
bool deflateRawAppend(const std::string& data, std::string& out);

// The raw deflate streams of several inputs, made at once on the machine's
// threads (deflateRawAll, meanwhile as there): each the same bytes
// deflateRaw gives for it. An input over 512 MiB, or whose stream could not
// be made, is not ok() in the result.
DeflatedInputs deflateRawMany(const std::vector<std::string_view>& inputs, const std::function<void()>& meanwhile = {});

// The same data wrapped as a zlib stream (2-byte header, Adler-32 trailer), as
// PDF's FlateDecode filter expects. Returns "" on the same failures.
std::string deflateZlib(const std::string& data);

// Inflates a raw deflate stream into `out`. The limit is `maximum`, or the
// smaller of `expectedSize` and `maximum` when an expected size (not 0) is
// given. Memory follows what the stream really yields (no buffer is ever
// larger than twice that, nor than the limit), so a stream that claims or
// yields more costs no more than the limit.
// Returns true when `out` holds the whole inflated data within the limit.
// Returns false with `out` empty for a corrupt or cut stream, one that
// inflates past the limit, or a lack of memory; an input of 2 GiB or more is
// refused with `out` left as it was.
bool inflateRaw(const std::string& data, std::string& out, size_t expectedSize, size_t maximum);
// The same for `size` bytes at `data`, so that an entry is read in place.
bool inflateRaw(const char* data, size_t size, std::string& out, size_t expectedSize, size_t maximum);

// Inflates a gzip file (RFC 1952: header, raw deflate stream, CRC-32 and size
// trailer, both checked; one member) into `out` within `maximum`, memory
// following what the stream really yields as for inflateRaw. False with
// `out` empty for a damaged or cut file, one that inflates past the limit
// (*pastLimit, when given, is then set), or a lack of memory.
bool inflateGzip(const std::string& data, std::string& out, size_t maximum, bool* pastLimit = nullptr);
