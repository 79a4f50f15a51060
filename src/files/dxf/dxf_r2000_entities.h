#pragma once

// The entities of a DXF R2000 (AC1015) file: every object the R2000 writer
// exports becomes one or more entities through writeDxfEntities2000, and the
// fixed parts of the sheets (template, frames) go through the single-entity
// writers. Entities are written into the text of the context's DxfOut, owned
// by the block record whose handle the context holds; each one takes its
// handle from the same counter, in writing order. Nothing here fails: what
// cannot be written (too few points, an empty text) writes nothing.

#include <string>
#include <vector>

#include "files/dxf/dxf_common.h"

struct Document;
struct Object;

// A block of the lines and text of one dimension (its DIMENSION entity
// refers to it by name), or of one arrowhead that leaders name.
struct DxfDimBlock {
    std::string record;  // handle of its block record
    std::string begin;   // handle of its BLOCK
    std::string end;     // handle of its ENDBLK
    std::string name;    // "*D" + n, n counting from 1 over the whole file; an arrowhead's "_OPEN" and the like
    std::string text;    // its entities
};

// The dimension styles and blocks collected over a whole file.
struct DxfDimCollector {
    std::vector<DxfDimension> styles;
    std::vector<DxfDimBlock> blocks;
    // The arrowhead blocks of the leaders drawn with a head other than the
    // closed filled one (the default) or none, each written once: a LEADER
    // names its block in the DIMLDRBLK override of its dimension style.
    std::vector<DxfDimBlock> arrows;
};

struct EntityContext {
    DxfOut& out;
    std::string owner;  // handle of the block record of the space being written
    bool paper = false;  // paper space: entities carry 67 1
    // Present only while a sheet is written: dimensions then become
    // DIMENSION entities with blocks; elsewhere they are lines and a text.
    DxfDimCollector* dims = nullptr;
};

// 0 type, 5 a new handle, 330 owner, 100 "AcDbEntity", 67 1 in paper space,
// 8 layer, 6 the line type name for 0–3, 62 the colour unless 0 (by layer),
// 370 the line weight unless negative. Returns the handle.
std::string writeEntityHead(EntityContext& ctx, const char* type, const std::string& layer, int colour, int lineweight,
                            int lineType);

void writeLine2000(EntityContext& ctx, const std::string& layer, Vec3 a, Vec3 b, int colour, int lineweight,
                   int lineType);
// A SOLID with the corners p1, p2, p3, p4 in order around it.
void writeSolid2000(EntityContext& ctx, const std::string& layer, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, int colour);
// A TEXT; widthFactor is written as group 41 (its magnitude), with 71 = 2
// (backwards) when it is negative.
void writeText2000(EntityContext& ctx, const std::string& layer, std::string_view text, Vec3 at, double height,
                   double rotationDegrees, int colour, double widthFactor = 1);
// A LINE for two points without a bulge, else an LWPOLYLINE at the z of the
// first point; bulges may be shorter than the points (missing: straight).
void writeLwPolyline2000(EntityContext& ctx, const std::string& layer, const std::vector<Vec3>& pts, bool closed,
                         const std::vector<double>& bulges, int colour, int lineweight, int lineType);
// An LWPOLYLINE when every point lies at the first one's height, else a
// POLYLINE with its VERTEX entities and SEQEND.
void write3dPolyline2000(EntityContext& ctx, const std::string& layer, const std::vector<Vec3>& pts, bool closed,
                         int colour, int lineweight, int lineType);
// A cubic SPLINE through the control points of consecutive Bézier pieces
// (3m + 1 points); planar (with its normal) when the normal is longer than 0.5.
void writeSpline2000(EntityContext& ctx, const std::string& layer, const std::vector<Vec3>& pts, Vec3 normal,
                     int colour, int lineweight, int lineType);
// A HATCH of the loops: pattern 0 solid, 1 and 2 lines at 45° and 135°
// ("ANSI31"), 3 crossed ("ANSI37"), the spacing in millimetres of paper.
void writeDxfHatch2000(EntityContext& ctx, const std::string& layer, const std::vector<std::vector<Vec3>>& loops,
                       int pattern, double spacing, int colour);

// The entities of one object on the DXF layer named, its points placed by
// placement. doc gives the effective colour of solid fills.
void writeDxfEntities2000(EntityContext& ctx, const Document& doc, const Object& obj, const std::string& layer,
                          const Placement& placement);
