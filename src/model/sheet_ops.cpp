#include "model/sheet_ops.h"

#include <algorithm>
#include <utility>

namespace {

bool validIndex(const Document& doc, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < doc.pages.size();
}

}  // namespace

void Document::setActivePage(int32_t index) {
    if (pages.empty() || !validIndex(*this, index) || index == activePage) return;
    // A damaged list whose current entry is missing has nowhere to keep the
    // current sheet: switching would lose it.
    if (!validIndex(*this, activePage)) return;

    Page& stored = pages[static_cast<size_t>(activePage)];
    stored.info = std::move(page);
    std::swap(objects, stored.objects);
    std::swap(viewDefs, stored.viewDefs);
    std::swap(sheetImages, stored.images);

    Page& next = pages[static_cast<size_t>(index)];
    page = std::move(next.info);
    // What the document holds now is the placeholder's stale content.
    objects.clear();
    viewDefs.clear();
    sheetImages.clear();
    std::swap(objects, next.objects);
    std::swap(viewDefs, next.viewDefs);
    std::swap(sheetImages, next.images);
    next.info = PageInfo{};
    // The sheet's list may have been edited while it was stored (readers and
    // the duplicate-sheet command fill pages directly), so the bound of the
    // ids in use is taken again rather than trusted.
    idBound_ = IdBound{};

    activePage = index;
    selection.clear();
    renumberPages();
}

int32_t Document::addPage(const std::string& name) {
    if (pages.empty()) {
        activePage = 0;
        pages.emplace_back();  // the placeholder of the current sheet
    }
    if (!validIndex(*this, activePage)) return activePage;

    Page added;
    PageInfo& info = added.info;
    info.paperWidth = page.paperWidth;
    info.paperHeight = page.paperHeight;
    info.scale = page.scale;
    info.textHeight = page.textHeight;
    info.sheetTemplate = page.sheetTemplate;
    // The title and the sheet number belong to each sheet; the project's
    // fields carry over.
    for (const auto& field : page.fields)
        if (field.first != "TITULO" && field.first != "LAMINA") info.fields.push_back(field);
    info.name = name;
    info.number = 1;
    info.count = 1;

    const int32_t index = activePage + 1;
    pages.insert(pages.begin() + index, std::move(added));
    setActivePage(index);
    return activePage;
}

void Document::erasePage(int32_t index) {
    if (pages.size() < 2 || !validIndex(*this, index)) return;
    // Without a valid current entry no entry is known to be the placeholder:
    // each may hold a real sheet, and emptying the list would drop one.
    if (!validIndex(*this, activePage)) return;
    if (index == activePage) {
        setActivePage(index == 0 ? 1 : index - 1);
        if (activePage == index) return;  // could not leave it: keep it
    }
    pages.erase(pages.begin() + index);
    if (index < activePage) --activePage;
    if (pages.size() == 1) {
        // The last entry is the placeholder; its sheet is in the document.
        pages.clear();
        activePage = 0;
    }
    renumberPages();
}

void Document::movePage(int32_t from, int32_t to) {
    if (pages.size() < 2 || !validIndex(*this, from) || !validIndex(*this, to) || from == to) return;
    Page moved = std::move(pages[static_cast<size_t>(from)]);
    pages.erase(pages.begin() + from);
    pages.insert(pages.begin() + to, std::move(moved));
    const int32_t c = activePage;
    if (from == c)
        activePage = to;
    else if (from < c && to >= c)
        activePage = c - 1;
    else if (from > c && to <= c)
        activePage = c + 1;
    renumberPages();
}

uint64_t Document::totalObjectCount() const {
    uint64_t n = objects.size();
    for (size_t i = 0; i < pages.size(); ++i)
        if (static_cast<int64_t>(i) != activePage) n += pages[i].objects.size();
    return n;
}

Document documentWithPage(const Document& source, int32_t index) {
    Document copy = source;
    copy.setActivePage(index);
    copy.renumberPages();
    return copy;
}
