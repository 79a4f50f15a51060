#pragma once

// Raw deflate of large inputs on several threads. The input is cut into
// pieces that libdeflate compresses side by side; each piece but the last
// has its final-block flag cleared and is closed by an empty stored block
// (as zlib's sync flush does), so that the pieces joined make one valid
// stream. Every joined piece is inflated again and compared with its input
// before it is used: should anything not match, the caller gets "" and
// compresses the whole input on one thread instead.

#include <cstddef>
#include <string>

// Pieces are of this size; inputs up to twice it are not worth cutting.
inline constexpr size_t kDeflatePieceSize = size_t(2) << 20;

// Raw deflate of data compressed piece by piece on up to `threads` threads
// (0: as many as the machine has, at most 8), each piece by compressPiece
// (which returns "" on failure). Returns "" for inputs of at most twice
// kDeflatePieceSize, or when a piece fails or does not inflate back to its
// input.
std::string deflateRawPieces(const std::string& data, std::string (*compressPiece)(const char*, size_t),
                             unsigned threads = 0);

// Where the last block of a complete raw deflate stream starts and where its
// end-of-block code ends, in bits from the start of the stream (bit 0 is
// the lowest bit of byte 0). False for a damaged or cut stream, or one whose
// last block is not flagged final.
bool deflateLastBlock(const std::string& stream, size_t& headerBit, size_t& endBit);
