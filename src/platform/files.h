#pragma once

// File-system services for the whole program. Paths are UTF-8 byte strings
// and folders are joined with "/". Nothing here shows or logs a message: each
// call reports failure through its result and the caller words it. A path
// holding a NUL byte names no file: every call here fails on it.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Opens a stream by UTF-8 path with an fopen mode ("rb", "wb", "ab"); the
// descriptor is not inherited by programs we start. Returns nullptr on failure.
FILE* openFileUtf8(const std::string& path, const char* mode);

// The folder of the running program with a trailing "/", or "" when it cannot
// be found.
std::string programDir();

// True when the path names an existing file or folder (symbolic links are
// followed).
bool fileExists(const std::string& path);

// Creates the last folder of the path. True when it was created or already
// exists as a folder; false when a parent is missing or anything else fails.
bool makeDir(const std::string& path);

// Removes a file; the outcome is not reported.
void deleteFile(const std::string& path);

// Reads a whole regular file into `out`. Returns false when the file cannot
// be opened, is not a regular file (a folder, FIFO, socket or device), or a
// read fails part-way; `out` is then left exactly as it was, so a
// half-read file can never pass for a whole one.
bool readFileText(const std::string& path, std::string& out);

// A regular file opened for reading in parts, by several threads at once if
// need be (each read names its offset). It opens as readFileText does: only
// a regular file, without blocking on a FIFO.
class FileParts {
public:
    // ok() is false when the file cannot be opened or is not a regular file.
    explicit FileParts(const std::string& path);
    ~FileParts();
    FileParts(const FileParts&) = delete;
    FileParts& operator=(const FileParts&) = delete;

    bool ok() const { return fd_ >= 0; }
    // The size the file had when it was opened.
    uint64_t size() const { return size_; }
    // Reads exactly count bytes at offset into `into`; false when a read
    // fails or the file ends first (it shrank).
    bool read(uint64_t offset, void* into, size_t count) const;

private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

// Replaces the file at `path` by `data` atomically: the bytes go to the twin
// path + ".guardando~" (never through a symbolic or hard link), are flushed to
// disk, renamed over the target, and the folder is flushed. Returns true when
// the target now holds exactly these bytes, durably.
// - A target the user may not write (a read-only file) is refused, not
//   replaced. The new file keeps the old one's rights and, where we may set
//   it, its owner.
// - On a failure before the rename the twin is removed and the target keeps
//   its old content; the target is never written in place.
// - False after the rename means the folder could not be flushed: the new
//   content is in place but may not survive a power cut, so the caller should
//   treat the save as failed.
// - Saves of one file by several processes take turns on a lock of the twin
//   (waiting up to 20 s); a twin left behind by a crash is replaced.
bool writeFileAtomic(const std::string& path, const std::string& data);

// The suffix of the temporary twin used by writeFileAtomic.
inline constexpr const char* kSaveTwinSuffix = ".guardando~";

// Names (without folder) of the regular files whose names end with "." + ext
// (ASCII case ignored), in the order the system lists them. `folder` is used
// as a name prefix: pass it with its trailing "/" to list that folder; without
// it, the files of the parent folder whose names begin with its last part are
// listed. An unreadable folder gives an empty list.
std::vector<std::string> listFiles(const std::string& folder, const std::string& ext);

// The name after the last folder separator: "/", or "\" as paths written on
// Windows (references in project files) separate folders. The whole path
// when it has neither; "" for a path ending with a separator.
// "a/b.c" → "b.c", "C:\obras\casa.fendro" → "casa.fendro", "a/b/" → "".
std::string baseName(const std::string& path);
// baseName up to, not including, its last dot. A dot that starts the name
// begins no extension: a hidden file's name stays whole (".oculto" →
// ".oculto"), as does a name without a dot; "casa.tar.gz" → "casa.tar",
// "a/b." → "b". Dots in folder names do not count.
std::string fileStem(const std::string& path);

// The program's arguments as UTF-8 strings, the program path first; empty when
// they cannot be read.
std::vector<std::string> commandLineArgs();

// Test seams: the calls writeFileAtomic uses to put the twin in place
// (rename(2) by default) and to flush the twin and the folder (fsync(2)).
// Tests point them at failing functions to check the clean-up.
extern int (*fileRenameForTests)(const char* from, const char* to);
extern int (*fileSyncForTests)(int fd);
