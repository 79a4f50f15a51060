// The text of a DXF reading, whole or piece by piece (see dxf_read_chunks.h).

#include "files/dxf/dxf_read_chunks.h"

#include <algorithm>
#include <cstring>

DxfTextChunks::DxfTextChunks(std::FILE* file, size_t chunkBytes)
    : file_(file), chunkBytes_(std::max<size_t>(chunkBytes, 64)), fileEnded_(false) {
    if (std::fseek(file_, 0, SEEK_END) == 0) {
        long size = std::ftell(file_);
        if (size > 0) fileBytesLeft_ = uint64_t(size);
    }
    if (std::fseek(file_, 0, SEEK_SET) != 0) {
        failed_ = true;
        fileEnded_ = true;
    }
    // Piece 0 is the empty start; the first read makes piece 1.
    pinned_.push_back(false);
    owned_.emplace_back();
    twoLinesAhead();
    startsBinary_ = isBinaryDxf(cur_);
}

void DxfTextChunks::twoLinesAhead() {
    bool madeOne = false;  // a piece was made by this call
    // Once the file is read to its end (a text in memory always is), what
    // is left is all there is.
    while (!fileEnded_) {
        if (pos_ < cur_.size()) {
            const char* p = static_cast<const char*>(std::memchr(cur_.data() + pos_, '\n', cur_.size() - pos_));
            if (p) {
                const size_t at = size_t(p - cur_.data()) + 1;
                if (at < cur_.size() && std::memchr(cur_.data() + at, '\n', cur_.size() - at)) return;
            }
        }
        // The unread end (under two lines) starts the next piece, with as
        // many bytes of the file after it as a piece takes (more for a line
        // longer than that, so a long line is read in a few passes).
        const std::string_view left = cur_.substr(std::min(pos_, cur_.size()));
        const size_t want = std::max(chunkBytes_, left.size());
        std::unique_ptr<char[]> piece(new char[left.size() + want]);
        if (!left.empty()) std::memcpy(piece.get(), left.data(), left.size());
        const size_t got = std::fread(piece.get() + left.size(), 1, want, file_);
        if (got < want) {
            fileEnded_ = true;
            if (std::ferror(file_)) failed_ = true;
        }
        fileBytesLeft_ -= std::min<uint64_t>(fileBytesLeft_, got);
        if (madeOne) {
            // The piece this call made before holds nothing read from it:
            // the new one takes its place.
            owned_.back() = std::move(piece);
        } else {
            owned_.push_back(std::move(piece));
            pinned_.push_back(false);
        }
        madeOne = true;
        cur_ = std::string_view(owned_.back().get(), left.size() + got);
        pos_ = 0;
    }
}

std::string_view DxfTextChunks::takeLine() {
    const size_t end = cur_.find('\n', pos_);
    const size_t stop = end == std::string_view::npos ? cur_.size() : end;
    std::string_view line = cur_.substr(pos_, stop - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos_ = end == std::string_view::npos ? cur_.size() : end + 1;
    return line;
}

bool DxfTextChunks::next(DxfPair& pair) {
    for (;;) {
        twoLinesAhead();
        if (bad_ || failed_ || pos_ >= cur_.size()) return false;
        const bool first = atStart_;
        atStart_ = false;
        std::string_view codeLine = takeLine();
        // A UTF-8 byte-order mark in front of the first code (some programs
        // write one) is no part of it.
        if (first && codeLine.starts_with("\xEF\xBB\xBF")) codeLine.remove_prefix(3);
        // A code line without a value line after it is dropped.
        if (pos_ >= cur_.size()) {
            cut_ = true;
            return false;
        }
        if (parseDxfCodeLine(codeLine, pair.code)) break;
        if (first) {
            bad_ = true;
            return false;
        }
        // A damaged code line: its value line goes with it, and the pairs
        // after it are read as they stand.
        takeLine();
        ++damaged_;
    }
    std::string_view value = takeLine();
    if (pair.code != 1 && pair.code != 3) {
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    }
    pair.setValue(value);
    return true;
}

void DxfTextChunks::release(size_t before) {
    before = std::min(before, pinned_.size() - 1);  // never the current piece
    for (; released_ < before; ++released_)
        if (!pinned_[released_] && released_ < owned_.size()) owned_[released_].reset();
}

size_t DxfTextChunks::lineFeedsLeft() const {
    const std::string_view rest = cur_.substr(std::min(pos_, cur_.size()));
    size_t n = size_t(std::count(rest.begin(), rest.end(), '\n'));
    // The rest of the file, reckoned at the density of the piece's rest.
    if (fileBytesLeft_ > 0 && !rest.empty())
        n += size_t(double(fileBytesLeft_) * double(n + 1) / double(rest.size()));
    return n;
}
