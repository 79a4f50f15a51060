#pragma once

// The section and cut tool: the user draws the line of a vertical or
// horizontal cutting plane (in a plan view for vertical cuts, in an
// elevation for horizontal ones) and, for a cut, clicks the side towards
// which the view looks. The tool then ends and hands the line, the work
// plane's normal and the side to the section export, which asks where the
// result goes. Nothing in the document changes and no undo step is taken.
// The tool is not in the tool registry: the menus and the top bar make it.

#include <functional>
#include <memory>

#include "model/vecmath.h"
#include "workspace/tool.h"

// The section export the tool ends in: line start, line end, the normal of
// the work plane the line was drawn on, and the viewing side (0 for a
// section, +1 or −1 for a cut). The shell connects it; while it is empty the
// tool ends with the status line "La exportación de secciones no está
// disponible." instead.
using SectionExport = std::function<void(const Vec3& start, const Vec3& end, const Vec3& normal, int side)>;
SectionExport& sectionExportHook();

// A new section tool ("Sección", cut false) or cut tool ("Corte", cut true).
// Never null.
std::unique_ptr<Tool> newSectionTool(bool cut);

// The viewing side of a cut: +1 when the point lies on the side of
// normal × (end − start) (or on the line), −1 otherwise; +1 for a line of
// no length or one along the normal.
int sectionSide(const Vec3& start, const Vec3& end, const Vec3& normal, const Vec3& point);
