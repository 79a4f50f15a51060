#pragma once

// Raw deflate of large inputs on several threads. The input is cut into
// pieces that libdeflate compresses side by side; each piece but the last
// has its final-block flag cleared and is closed by an empty stored block
// (as zlib's sync flush does), so that the pieces joined make one valid
// stream. Every joined piece is inflated again and compared with its input
// before it is used: should anything not match, the caller gets "" and
// compresses the whole input on one thread instead.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/object_recompute_work.h"

// Pieces are of this size; inputs up to twice it are not worth cutting.
inline constexpr size_t kDeflatePieceSize = size_t(2) << 20;

// Compresses the size bytes at data as one complete raw deflate stream into
// the room bytes at out; returns the bytes written, 0 on failure (also when
// the stream does not fit).
using DeflatePiece = size_t (*)(const char* data, size_t size, char* out, size_t room);

// The room deflateRawPieces gives a piece of size bytes: more than any
// deflate stream of it takes (stored blocks cost 5 bytes every 64 KiB).
inline constexpr size_t deflatePieceRoom(size_t size) { return size + size / 64 + 1024; }

// Appends to out the raw deflate of data, compressed piece by piece on up to
// `threads` threads (0: as many as the machine has, at most 8), each piece
// by compressPiece straight into a room of one buffer for all the pieces,
// so that no piece needs memory of its own. False, with out as it was, for
// inputs of at most twice kDeflatePieceSize, or when a piece fails or does
// not inflate back to its input.
bool deflateRawPieces(const std::string& data, DeflatePiece compressPiece, std::string& out, unsigned threads = 0);

// The raw deflate streams of several inputs, made by deflateRawAll: each
// input's stream is the parts it lists, joined in order.
class DeflatedInputs {
public:
    // Whether input i has its stream (false when a piece of it failed, or
    // did not inflate back to its input).
    bool ok(size_t i) const { return i < parts_.size() && !parts_[i].empty(); }
    // The bytes of input i's stream; 0 when it has none.
    size_t size(size_t i) const;
    // Appends input i's stream to out (nothing when it has none).
    void appendTo(size_t i, std::string& out) const;
    // Leaves input i without a stream.
    void drop(size_t i) {
        if (i < parts_.size()) parts_[i].clear();
    }

private:
    friend DeflatedInputs deflateRawAll(const std::vector<std::string_view>&, DeflatePiece, unsigned,
                                        const std::function<void()>&);
    AlignedScratch<char> rooms_;
    std::vector<std::vector<std::string_view>> parts_;
};

// The raw deflate of every input, all at once on up to `threads` threads
// (0: as many as the machine has, at most 8): an input of more than twice
// kDeflatePieceSize is cut into pieces joined as deflateRawPieces does (each
// checked by inflating it back), a smaller one is one piece compressed
// whole, and the pieces of all inputs are shared among the threads, the
// largest first. The result holds the streams alone: the inputs may go
// once it is made. An input whose stream could not be made is not ok() in
// the result; the caller compresses it on its own. meanwhile, when given, is
// work of the caller's that the calling thread does first, while the other
// threads take pieces; it is done also when there is nothing to compress.
DeflatedInputs deflateRawAll(const std::vector<std::string_view>& inputs, DeflatePiece compressPiece,
                             unsigned threads = 0, const std::function<void()>& meanwhile = {});

// Where the last block of a complete raw deflate stream starts and where its
// end-of-block code ends, in bits from the start of the stream (bit 0 is
// the lowest bit of byte 0). False for a damaged or cut stream, or one whose
// last block is not flagged final.
bool deflateLastBlock(std::string_view stream, size_t& headerBit, size_t& endBit);
