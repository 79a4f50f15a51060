#include "app/project/project_archive_read.h"

#include <utility>
#include <vector>

#include "app/project/project_commands.h"
#include "app/project/project_commands_internal.h"
#include "files/codec/zip_archive.h"
#include "files/obj/obj_import.h"
#include "files/obj/obj_reader.h"
#include "model/document.h"

ProjectOpenOutcome readProjectArchive(const std::string& bytes, Document& model, Document& sheets,
                                      ProjectArchiveRead& read) {
    read = ProjectArchiveRead{};
    // Only the first model and the first sheets entry are inflated: the
    // descriptor and whatever else an archive holds are never read, and
    // must not cost their inflated size either.
    bool modelSeen = false, sheetsSeen = false;
    const auto wanted = [&](const std::string& name) {
        const bool model = !modelSeen && hasExtension(name, "obj");
        const bool sheets = !sheetsSeen && hasExtension(name, "svg");
        modelSeen = modelSeen || model;
        sheetsSeen = sheetsSeen || sheets;
        return model || sheets;
    };
    std::vector<ZipEntry> entries;
    if (ZipOutcome unzipped = readZip(bytes, entries, wanted); !unzipped.done())
        return {ProjectOpenStatus::Archive, {}, std::move(unzipped)};
    const ZipEntry* objEntry = nullptr;
    const ZipEntry* svgEntry = nullptr;
    for (const ZipEntry& e : entries) {
        if (!objEntry && hasExtension(e.name, "obj")) objEntry = &e;
        if (!svgEntry && hasExtension(e.name, "svg")) svgEntry = &e;
    }
    // Each entry may make only as many small items as what it takes packed
    // allows: a few kilobytes of repeated lines or markup would otherwise
    // take seconds and hundreds of megabytes to read.
    if (objEntry && objLineCount(objEntry->data) > zipEntryItemBudget(objEntry->packedSize))
        return {.status = ProjectOpenStatus::ArchiveItems, .file = objEntry->name};
    if (objEntry) {
        ObjReadOutcome outcome = importObj(objEntry->data, model, false);
        if (!outcome.done()) return {.status = ProjectOpenStatus::ArchiveModel, .obj = outcome.status};
        read.objNotes = std::move(outcome.notes);
        read.modelRead = true;
    }
    if (svgEntry) {
        // Opening with empty sheets would let the next save overwrite every
        // sheet of the archive: a damaged sheets entry refuses.
        const SvgReadOutcome outcome =
            project_detail::readSheetsSvg(svgEntry->data, sheets, zipEntryItemBudget(svgEntry->packedSize));
        if (outcome.status == SvgReadStatus::OverItemBudget)
            return {.status = ProjectOpenStatus::ArchiveItems, .file = svgEntry->name};
        if (!outcome.done())
            return {.status = ProjectOpenStatus::ArchiveSheets, .file = svgEntry->name, .svg = outcome.status};
        // A cut entry opens with what it holds; its reader's note says what
        // is missing, as for the same file outside an archive.
        read.sheetsNote = svgReadNote(outcome.notes);
        read.sheetsRead = true;
    }
    return {};
}
