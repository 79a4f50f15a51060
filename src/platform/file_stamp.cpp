/*
 * One stat call, which follows symbolic links, fills the stamp from the target file.
 */
#include "platform/file_stamp.h"

#include <sys/stat.h>

bool fileStamp(const std::string& path, FileStamp& stamp) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    stamp.size = std::uint64_t(st.st_size);
    // 2 s and 5 ns become 2000000005.
    stamp.modifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.device = std::uint64_t(st.st_dev);
    stamp.inode = std::uint64_t(st.st_ino);
    return true;
}
