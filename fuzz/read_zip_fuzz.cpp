// The project archive reader on hostile bytes: a clear refusal or entries
// that our writer turns into an archive that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/codec/zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string archive(reinterpret_cast<const char*>(data), size);
    std::vector<ZipEntry> entries;
    std::string msg;
    if (!readZip(archive, entries, msg)) {
        if (msg.empty()) std::abort();
        return 0;
    }
    std::vector<ZipEntry> again;
    std::string msg2;
    if (!readZip(writeZip(entries), again, msg2) || again.size() != entries.size()) std::abort();
    for (size_t i = 0; i < entries.size(); ++i)
        if (again[i].name != entries[i].name || again[i].data != entries[i].data) std::abort();
    return 0;
}
