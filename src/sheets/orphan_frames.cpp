#include "sheets/orphan_frames.h"

#include <algorithm>
#include <set>

#include "model/document.h"

namespace {

constexpr std::string_view kPrefix = "Marco de detalle \u00AB";
constexpr std::string_view kClose = "\u00BB";

// Calls visit for every object of the current sheet, then of every other
// sheet in list order (the current sheet's entry in the list is a
// placeholder and is skipped).
template <class Visit>
void forEachSheetObject(const Document& doc, Visit visit) {
    for (const auto& obj : doc.objects)
        if (obj) visit(*obj);
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        if (static_cast<int32_t>(i) == doc.activePage) continue;
        for (const auto& obj : doc.pages[i].objects)
            if (obj) visit(*obj);
    }
}

}  // namespace

std::vector<std::string> orphanDetailFrames(const Document& sheets) {
    std::set<std::string> windows;
    std::set<int32_t> usedGroups;
    forEachSheetObject(sheets, [&](const Object& obj) {
        if (obj.annot == AnnotViewport) windows.insert(obj.extras->vp->name);
        if (obj.groupId != 0) usedGroups.insert(obj.groupId);
    });
    std::vector<std::string> orphans;
    for (const Group& group : sheets.groups) {
        const std::string& name = group.name;
        if (name.compare(0, kPrefix.size(), kPrefix) != 0) continue;
        if (!usedGroups.count(group.id)) continue;
        const size_t close = name.find(kClose, kPrefix.size());
        if (close == std::string::npos) continue;
        std::string window = name.substr(kPrefix.size(), close - kPrefix.size());
        if (windows.count(window)) continue;
        if (std::find(orphans.begin(), orphans.end(), window) == orphans.end()) orphans.push_back(std::move(window));
    }
    return orphans;
}
