/*
 * Sorts objects into categories and answers questions about a category from one constant table.
 * objectCategory works from the object's fields alone, and categoryBit turns its result into the
 * mask bit that the listing, filtering and deselecting functions test. Lookups by number check the
 * range first, so a value outside the table gets a fixed answer instead of a read past the array.
 * No category is stored, so a changed object is sorted anew on the next call.
 */
#include "model/categories.h"

#include <algorithm>
#include <unordered_set>

namespace {

struct CategoryInfo {
    const char* name;
    bool feminine;
    bool model;
    bool sheets;
};

// Indexed by ObjectCategory, so the rows must keep the order of the enum. A missing row would
// still compile and leave a null name at the end.
constexpr CategoryInfo kCategories[kCategoryCount] = {
    {"Líneas", true, true, true},
    {"Polilíneas", true, true, true},
    {"Curvas", true, true, true},
    {"Superficies", true, true, false},
    {"Extrusiones", true, true, false},
    {"Sólidos", false, true, false},
    {"Textos", false, false, true},
    {"Cotas", true, false, true},
    {"Sombreados", false, false, true},
    {"Ventanas de vista", true, false, true},
    {"Imágenes", true, true, true},
};

bool validCategory(int32_t c) { return c >= 0 && c < kCategoryCount; }

uint32_t categoryBit(const Object& obj) { return 1u << objectCategory(obj); }

}  // namespace

ObjectCategory objectCategory(const Object& obj) {
    // The annotation decides first: a text or hatch keeps its category whatever its mesh flag,
    // prim or points hold.
    switch (obj.annot) {
    case AnnotText: return CategoryTexts;
    case AnnotDimension: return CategoryDimensions;
    case AnnotHatch: return CategoryHatches;
    case AnnotViewport: return CategoryViewports;
    case AnnotImage: return CategoryImages;
    default: break;  // leaders and plain geometry are told apart by their shape
    }
    if (obj.isMesh) {
        // Extrusions are told from other solids by the kind their makers
        // give them, whatever they are named.
        if (obj.kind == ObjectKind::Extrusion) return CategoryExtrusions;
        return obj.solidClosed ? CategorySolids : CategorySurfaces;
    }
    switch (obj.prim) {
    case PrimCircle:
    case PrimArc:
    case PrimEllipse:
    case PrimFreeCurve:
    case PrimSpiral:
    case PrimHelix:
        return CategoryCurves;
    case PrimBulgePolyline:
        // Any bulge that is not exactly zero (a NaN included) makes an arc.
        for (double b : obj.bulges)
            if (!(b == 0.0)) return CategoryCurves;
        // Tested before the count, so two control points in a closed polyline do not pass for a
        // line.
        if (obj.closed) return CategoryPolylines;
        return obj.controlPoints.size() == 2 ? CategoryLines : CategoryPolylines;
    default:
        break;
    }
    if (obj.closed) return CategoryPolylines;
    // size() on a const list gives the count without making the points of a curve that works on
    // demand.
    return obj.points.size() == 2 ? CategoryLines : CategoryPolylines;
}

std::string categoryName(int32_t category) {
    return validCategory(category) ? kCategories[category].name : std::string();
}

bool isFeminineCategory(int32_t category) {
    // An unknown value counts as feminine, while the two menu tests below answer false for it.
    return !validCategory(category) || kCategories[category].feminine;
}

bool isModelCategory(int32_t category) {
    return validCategory(category) && kCategories[category].model;
}

bool isSheetCategory(int32_t category) {
    return validCategory(category) && kCategories[category].sheets;
}

std::array<int64_t, kCategoryCount> countByCategory(const Document& doc, bool onlyVisible) {
    std::array<int64_t, kCategoryCount> counts{};
    for (const auto& o : doc.objects) {
        if (onlyVisible && !doc.isVisible(*o)) continue;
        ++counts[static_cast<size_t>(objectCategory(*o))];
    }
    return counts;
}

std::vector<int32_t> idsByCategory(const Document& doc, uint32_t include, uint32_t exclude) {
    std::vector<int32_t> ids;
    for (const auto& o : doc.objects) {
        const uint32_t m = categoryBit(*o);
        // Exclude wins over include: include 7 with exclude 2 leaves categories 0 and 2.
        if ((include & m) && !(exclude & m) && doc.isEditable(*o)) ids.push_back(o->id);
    }
    return ids;
}

Document filterByCategory(const Document& doc, uint32_t hiddenMask) {
    Document copy = doc;
    if (hiddenMask == 0) return copy;
    auto& objs = copy.objects;
    objs.erase(std::remove_if(objs.begin(), objs.end(),
                              [&](const auto& o) { return (hiddenMask & categoryBit(*o)) != 0; }),
               objs.end());
    // The selection may still name objects just erased.
    copy.selection.clear();
    return copy;
}

int32_t Document::deselectCategories(uint32_t mask) {
    if ((mask & kAllCategoriesMask) == 0 || selection.empty()) return 0;
    std::unordered_set<int32_t> drop;
    for (const auto& o : objects)
        if (mask & categoryBit(*o)) drop.insert(o->id);
    // Selected ids without an object in the current list are not in drop, so they stay selected
    // and uncounted.
    const size_t before = selection.size();
    selection.erase(std::remove_if(selection.begin(), selection.end(),
                                   [&](int32_t id) { return drop.count(id) != 0; }),
                    selection.end());
    return static_cast<int32_t>(before - selection.size());
}
