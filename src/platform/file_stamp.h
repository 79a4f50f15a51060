#pragma once

// A cheap fingerprint of a file on disk (its size, modification time and
// identity), so that readers of many files can skip the ones that did not
// change since they last read them.

#include <cstdint>
#include <string>

struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::uint64_t device = 0, inode = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of a regular file; false (stamp untouched) when the path names
// no regular file or it cannot be examined.
bool fileStamp(const std::string& path, FileStamp& stamp);
