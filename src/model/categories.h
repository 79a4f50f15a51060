#pragma once

// The eleven categories that the object list, the show/hide/select menus and
// the messages about hidden categories sort objects into. A set of
// categories is a mask: category c is bit c (1 << c); bits above 10 are
// ignored.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/object.h"

// 0 "Líneas", 1 "Polilíneas", 2 "Curvas", 3 "Superficies", 4 "Extrusiones",
// 5 "Sólidos", 6 "Textos", 7 "Cotas", 8 "Sombreados", 9 "Ventanas de vista",
// 10 "Imágenes".
using ObjectCategory = int32_t;

enum : ObjectCategory {
    CategoryLines = 0,
    CategoryPolylines = 1,
    CategoryCurves = 2,
    CategorySurfaces = 3,
    CategoryExtrusions = 4,
    CategorySolids = 5,
    CategoryTexts = 6,
    CategoryDimensions = 7,
    CategoryHatches = 8,
    CategoryViewports = 9,
    CategoryImages = 10,
};

constexpr int32_t kCategoryCount = 11;
constexpr uint32_t kAllCategoriesMask = (1u << kCategoryCount) - 1;

// The category of an object, always 0 to 10. Reads only fields of the object
// (it runs for every object in every frame).
ObjectCategory objectCategory(const Object& obj);

// The display name; empty for a value outside 0 to 10.
std::string categoryName(int32_t category);
// Whether adjectives agree in the feminine: false only for "Sólidos",
// "Textos" and "Sombreados".
bool isFeminineCategory(int32_t category);
// Whether the category is offered in the model space's (0 to 5 and 10) or
// the sheets' (0 to 2 and 6 to 10) menus and lists; false for other values.
bool isModelCategory(int32_t category);
bool isSheetCategory(int32_t category);

// Objects of the current list per category; with onlyVisible only those
// that Document::isVisible accepts.
std::array<int64_t, kCategoryCount> countByCategory(const Document& doc, bool onlyVisible);

// Ids, in drawing order, of the editable objects of the current list whose
// category is in include and not in exclude.
std::vector<int32_t> idsByCategory(const Document& doc, uint32_t include, uint32_t exclude);

// A copy of the document without the objects of the hidden categories (other
// sheets untouched). A zero mask returns a plain copy; any other mask also
// clears the copy's selection, whether or not anything was removed.
Document filterByCategory(const Document& doc, uint32_t hiddenMask);
