#include "sheets/page_duplicate.h"

#include <map>
#include <memory>
#include <vector>

#include "model/document.h"
#include "model/object_copy.h"

namespace {

int32_t mapped(const std::map<int32_t, int32_t>& map, int32_t id) {
    auto it = map.find(id);
    return it == map.end() ? 0 : it->second;
}

// The copy's group for a group of the source, made the first time it is met.
int32_t copiedGroup(Document& doc, std::map<int32_t, int32_t>& groups, int32_t sourceId) {
    auto it = groups.find(sourceId);
    if (it != groups.end()) return it->second;
    const Group* source = doc.findGroup(sourceId);
    // Copied before addGroup: the list may grow and move.
    const Group kept = source ? *source : [] {
        Group g;
        g.name = "Grupo";
        return g;
    }();
    int32_t id = doc.addGroup(kept.name, kept.isComponent);
    if (Group* made = doc.findGroup(id); made && kept.hasBasePoint) {
        made->hasBasePoint = true;
        made->basePoint = kept.basePoint;
    }
    groups[sourceId] = id;
    return id;
}

}  // namespace

std::string duplicateCurrentPage(Document& doc) {
    const int32_t count = doc.pages.empty() ? 1 : int32_t(doc.pages.size());
    if (doc.activePage < 0 || doc.activePage >= count) return "";

    // The source as it is: its data, definitions and (shared) objects.
    const PageInfo info = doc.page;
    const std::vector<ViewDef> defs = doc.viewDefs;
    const std::vector<SheetImage> images = doc.sheetImages;
    const std::vector<std::shared_ptr<const Object>> objects = doc.objects;
    const std::string name = doc.pageName(doc.activePage) + " (copia)";

    const int32_t before = doc.activePage;
    if (doc.addPage(name) == before) return "";
    doc.page = info;
    doc.page.name = name;
    doc.sheetImages = images;

    std::map<int32_t, int32_t> views, windows, groups;
    for (const ViewDef& def : defs) {
        ViewDef copy = def;
        copy.id = doc.nextViewId++;
        views[def.id] = copy.id;
        doc.viewDefs.push_back(std::move(copy));
    }

    auto copyOf = [&](const Object& source) {
        Object o = source;
        o.id = 0;
        if (o.extras->viewId != 0) o.extras.edit().viewId = mapped(views, o.extras->viewId);
        if (std::vector<int32_t>* anchors = o.extras.stored() ? o.extras.edit().dimAnchors.editIfStored() : nullptr) {
            for (size_t i = 0; i + 2 < anchors->size(); i += 3) {
                int32_t& ref = (*anchors)[i];
                if (ref > 0)
                    ref = mapped(views, ref);
                else if (ref < 0)
                    ref = -mapped(windows, -ref);
            }
        }
        if (o.groupId != 0) o.groupId = copiedGroup(doc, groups, o.groupId);
        return o;
    };

    // Generated lines keep their keys and retouched marks as they were.
    doc.regenerating = true;
    // Windows first, so that the copies of dimensions anchored through
    // them know their new ids.
    std::map<int32_t, int32_t> copies;
    for (const auto& source : objects)
        if (source && source->annot == AnnotViewport) {
            std::shared_ptr<const Object> added = doc.add(copyOf(*source));
            windows[source->id] = added->id;
            copies[source->id] = added->id;
        }
    for (const auto& source : objects)
        if (source && source->annot != AnnotViewport) copies[source->id] = doc.add(copyOf(*source))->id;
    // A copied section names the copies of its key plan's pieces.
    relinkCopiedWindows(doc, copies);
    doc.regenerating = false;
    doc.renumberPages();
    return name;
}
