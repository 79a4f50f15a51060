#include "model/groups.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "model/id_gaps.h"

void Document::putInSlot(size_t index, Object obj) {
    const bool bounded = idBoundCurrent();
    objects[index] = std::make_shared<const Object>(std::move(obj));
    if (bounded) keepIdBound(0);
}

namespace {

constexpr int32_t kMaxId = std::numeric_limits<int32_t>::max();

// The counter normally points past every group id; after a damaged file it
// may not, and a repeated id would merge two groups.
int32_t freshGroupId(const std::vector<Group>& groups, int32_t next) {
    int32_t id = std::max(next, 1);
    int32_t highest = 0;
    for (const Group& g : groups) highest = std::max(highest, g.id);
    if (id > highest) return id;
    if (highest < kMaxId) return highest + 1;
    std::vector<int32_t> used;
    for (const Group& g : groups) used.push_back(g.id);
    std::sort(used.begin(), used.end());
    id = 1;
    for (int32_t u : used) {
        if (u == id) ++id;
        else if (u > id) break;
    }
    return id;
}

// Every link id in use on any sheet (the stored sheets included), sorted and
// without repeats.
std::vector<int32_t> linkIdsInUse(const Document& doc) {
    std::vector<int32_t> used;
    auto scan = [&](const std::vector<std::shared_ptr<const Object>>& list) {
        for (const auto& o : list)
            if (o && o->linkId > 0) used.push_back(o->linkId);
    };
    scan(doc.objects);
    for (const Page& p : doc.pages) scan(p.objects);
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    return used;
}

// A new link family id, recorded in used. The counter normally points past
// every family; after a damaged file or once it has run out it may not, and
// a repeated id would tie the new piece to the copies of another. 0 only when
// every id is taken.
int32_t takeLinkId(Document& doc, std::vector<int32_t>& used) {
    int64_t c = firstFreeId(used, std::max(doc.nextLinkId, 1));
    if (c > kMaxId) c = firstFreeId(used, 1);
    if (c > kMaxId) return 0;
    const auto id = static_cast<int32_t>(c);
    used.insert(std::lower_bound(used.begin(), used.end(), id), id);
    if (id >= doc.nextLinkId) doc.nextLinkId = id < kMaxId ? id + 1 : kMaxId;
    return id;
}

}  // namespace

int32_t Document::addGroup(const std::string& name, bool isComponent) {
    Group g;
    g.id = freshGroupId(groups, nextGroupId);
    if (g.id >= nextGroupId) nextGroupId = g.id < kMaxId ? g.id + 1 : kMaxId;
    g.name = name;
    g.isComponent = isComponent;
    groups.push_back(std::move(g));
    return groups.back().id;
}

// Ids start at 1; objects outside every group carry 0, which must never
// find a damaged record that has it.
Group* Document::findGroup(int32_t id) {
    if (id <= 0) return nullptr;
    for (Group& g : groups)
        if (g.id == id) return &g;
    return nullptr;
}

const Group* Document::findGroup(int32_t id) const {
    if (id <= 0) return nullptr;
    for (const Group& g : groups)
        if (g.id == id) return &g;
    return nullptr;
}

// Both setters copy the object and keep everything else of it (derived data
// included): neither flag changes the geometry.
void Document::setObjectGroup(int32_t objectId, int32_t groupId) {
    const int32_t i = indexOf(objectId);
    if (i < 0) return;
    Object copy = *objects[static_cast<size_t>(i)];
    copy.groupId = groupId;
    putInSlot(static_cast<size_t>(i), std::move(copy));
}

void Document::setObjectHidden(int32_t objectId, bool hidden) {
    const int32_t i = indexOf(objectId);
    if (i < 0) return;
    Object copy = *objects[static_cast<size_t>(i)];
    copy.hidden = hidden;
    putInSlot(static_cast<size_t>(i), std::move(copy));
}

int32_t makeGroup(Document& doc, const std::vector<int32_t>& ids, const std::string& name, bool isComponent) {
    bool any = false;
    for (int32_t id : ids) any = any || doc.indexOf(id) >= 0;
    if (!any) return 0;
    const int32_t groupId = doc.addGroup(name, isComponent);
    std::vector<int32_t> usedLinks;
    if (isComponent) usedLinks = linkIdsInUse(doc);
    for (int32_t id : ids) {
        const int32_t i = doc.indexOf(id);
        if (i < 0) continue;
        const Object& stored = *doc.objects[static_cast<size_t>(i)];
        if (isComponent && stored.linkId == 0) {
            Object linked = stored;
            linked.linkId = takeLinkId(doc, usedLinks);
            linked.linkTransform = Mat4{};
            if (linked.linkId != 0) doc.replace(id, std::move(linked));
        }
        doc.setObjectGroup(id, groupId);
    }
    return groupId;
}
