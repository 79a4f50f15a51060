#pragma once

// The text a DXF reading walks, pair by pair: a text in memory, or a file
// read piece by piece so that the whole text is never held at once. Only
// the reader's own files include this.
//
// Pairs are views into the piece they were read from (a pair never spans
// two pieces: the unread end of a piece, up to two lines, is carried into
// the next one). A piece stays alive while the walk may still read a view
// into it: the walk pins the pieces of whatever it keeps until the end of
// the reading (tables, blocks, header variables, records kept for later)
// and releases the pieces behind the record it is reading, which frees
// those not pinned. A text in memory is one piece that is never freed.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "files/dxf/dxf_reader.h"

// A code line: blanks and tabs, an optional sign, at most nine digits,
// blanks and tabs; false for anything else.
bool parseDxfCodeLine(std::string_view line, int32_t& code);

class DxfTextChunks {
public:
    // The whole text (the caller keeps it alive for the whole reading).
    explicit DxfTextChunks(std::string_view text) : cur_(text) {
        pinned_.push_back(true);
        startsBinary_ = isBinaryDxf(text);
    }
    // The open file, read from its start in pieces of chunkBytes (at least
    // 64). The caller keeps the file open while this lives.
    DxfTextChunks(std::FILE* file, size_t chunkBytes);
    DxfTextChunks(const DxfTextChunks&) = delete;
    DxfTextChunks& operator=(const DxfTextChunks&) = delete;

    // The next pair: the code as read and the value line (blanks trimmed
    // except for codes 1 and 3). False at the end (a code line without a
    // value line is dropped, and cut() tells), when the first line is no
    // whole number (bad(): the text is binary or not DXF at all), or when
    // the file could not be read (failed()). A later code line that is no
    // whole number is passed over with its value line and counted in
    // damaged(). A UTF-8 byte-order mark in front of the first code line is
    // passed over.
    bool next(DxfPair& pair);
    bool bad() const { return bad_; }
    bool cut() const { return cut_; }
    bool failed() const { return failed_; }
    int64_t damaged() const { return damaged_; }
    // Whether the text starts with the sentinel of binary DXF.
    bool startsBinary() const { return startsBinary_; }

    // The piece the last pair was read from.
    size_t chunk() const { return pinned_.size() - 1; }
    // The pieces from `from` to the current one stay until the reading ends.
    void pin(size_t from) {
        for (size_t i = from; i < pinned_.size(); ++i) pinned_[i] = true;
    }
    // Nothing reads views into the pieces before `before` any more, but
    // for those pinned: the others are freed.
    void release(size_t before);

    // The line feeds left to read: counted in the piece, and reckoned from
    // the bytes of the file not read yet.
    size_t lineFeedsLeft() const;

private:
    // Reads further pieces until the unread part of the current one holds
    // two whole lines or the file has ended (then what is left is the last
    // line or two, perhaps unfinished).
    void twoLinesAhead();
    // One line from the current place (see takeLine in dxf_read_pairs.cpp).
    std::string_view takeLine();

    std::string_view cur_;  // the current piece
    size_t pos_ = 0;        // read up to here in it
    std::FILE* file_ = nullptr;
    size_t chunkBytes_ = 0;
    bool fileEnded_ = true;
    uint64_t fileBytesLeft_ = 0;  // bytes of the file not read yet (reckoned from its size)
    std::vector<std::unique_ptr<char[]>> owned_;  // the pieces read from the file; null once freed
    std::vector<bool> pinned_;                    // one per piece
    size_t released_ = 0;                         // pieces before this were released
    bool atStart_ = true;
    bool bad_ = false;
    bool cut_ = false;
    bool failed_ = false;
    bool startsBinary_ = false;
    int64_t damaged_ = 0;
};
