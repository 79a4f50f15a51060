#pragma once

// The first phase of reading a model OBJ file, or a plain OBJ file of
// another program: the text is read line by line into an ObjCollection that
// holds everything the file says, still in the file's own numbering (file
// layer indices, file group ids, 0-based global vertex numbers). Nothing here
// touches a document; obj_import.h turns the collection into one.
//
// The text is split into lines once. Vertex, face and polyline lines (nearly
// all of a large file) are parsed by several threads, each over its own
// stretch of whole lines; the lines that carry state (object and group
// names, the "#@" extensions, the up axis) are then applied in file order,
// so the result is exactly that of reading the lines one after another.
//
// Allocation follows the lines that are really there: a vertex costs 24
// bytes for at least 8 bytes of text (28 when the file gives colours), a
// triangle 12 bytes for at least 8, an index of a larger face or a polyline
// 4 bytes for at least 2 (and a record of 32 bytes per such line), and a seam
// list stops growing at kMaxObjSeamEdges per object.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/color.h"
#include "model/document.h"
#include "model/object.h"
#include "model/sheet_records.h"
#include "model/vecmath.h"

// Seam edges of one object beyond which further "#@costura" lines of it are
// ignored (tested before each line).
inline constexpr size_t kMaxObjSeamEdges = 200000;

// A face of more than three corners within CollectedObject::faceIndices.
struct ObjPolygon {
    size_t start = 0;
    size_t count = 0;
    bool operator==(const ObjPolygon&) const = default;
};

// Whether the objects a text of that many bytes makes (meshes, and
// polylines, each its own curve) may be built: what they cost in the
// document, reckoned at kObjMeshBytes a mesh and kObjCurveBytes a curve
// (their least: the record, its lists and the edge list of a mesh), stays
// within kObjObjectsAnyFile and kObjBytesPerTextByte times the text. A
// file of millions of tiny objects (an "o" line and one triangle in a
// dozen bytes) would otherwise take fifty times its size; real models hold
// far more text per object (the program writes over a hundred bytes for
// its smallest line, a wireframe's segment over twenty).
inline constexpr size_t kObjMeshBytes = 640;
inline constexpr size_t kObjCurveBytes = 336;
inline constexpr size_t kObjObjectsAnyFile = size_t(64) << 20;
inline constexpr size_t kObjBytesPerTextByte = 8;
inline constexpr bool objObjectsFit(size_t meshes, size_t curves, size_t textBytes) {
    const double cost = double(meshes) * kObjMeshBytes + double(curves) * kObjCurveBytes;
    return cost <= double(kObjObjectsAnyFile) + double(textBytes) * kObjBytesPerTextByte;
}

// One object as the file describes it.
struct CollectedObject {
    std::string objectName;  // from "o"; kept across objects
    std::string layerName;   // from "g"; kept across objects
    int32_t layerIndex = -1; // "capa="; −1: found by name
    int32_t groupId = 0;     // "grupo=", a file group id
    bool hasColor = false;   // "color="
    Color3 color;
    bool hidden = false;     // "oculto=1"
    bool isCopy = false;     // "copia=1"
    int32_t guideGroupId = 0;  // "guia="
    double lineWeight = -1;    // "grosor="
    int32_t lineType = -1;     // "trazo="
    int32_t kind = -1;         // "clase=": the object's kind; −1: none given (told by its name)
    int32_t fileId = 0;        // "id=": the object's id when it was written; 0 none
    // Primitive type, plane, parameters, control points, bulges, measure
    // bindings, link id and transform ("#@prim", "#@curv", "#@atado", "#@vinc"),
    // stored only for an object that has such a line: a file of many tiny
    // objects would otherwise hold a whole object record for each while it
    // is read.
    Boxed<Object> prim;
    // Faces: the indices of all of them one after another. Triangles take
    // three entries and no more: only the faces of more than three corners
    // are listed in polygons (where their indices start, and how many).
    std::vector<int32_t> faceIndices;
    std::vector<ObjPolygon> polygons;
    // Polylines: their indices one after another, and the end offset of each
    // into that list.
    std::vector<int32_t> lineIndices;
    std::vector<size_t> lineEnds;
    // Two points per seam edge ("#@costura").
    std::vector<Vec3> seamPoints;

    bool hasGeometry() const { return !faceIndices.empty() || !lineEnds.empty(); }
};

struct ObjCollection {
    bool upY = false;
    bool ownFile = false;      // a "#@fendro" line was read
    int32_t currentLayer = 0;  // "#@actual"
    double unit = 0;           // "#@unidad"; 0: not given
    double north = 90;         // "#@norte"
    std::string sheetsFile;    // "#@laminas"
    std::vector<Layer> layers;
    std::vector<NamedMeasure> measures;
    std::vector<Group> groups;  // id = the file id
    // Where the groups of a file id are, so that a line naming a group
    // ("#@matriz", "#@base") finds every group of that id without a pass
    // over all groups: the last group of each id, and for each indexed
    // group the one before it with its id (SIZE_MAX: none). Groups appended
    // to the list by other code are indexed when next looked up.
    std::unordered_map<int32_t, size_t> lastGroupOfId;
    std::vector<size_t> previousGroupOfId;
    std::vector<SavedView> views;
    std::vector<SheetImage> images;
    std::vector<Vec3> vertices;
    // One per vertex when any vertex has a colour (anyVertexColor), else
    // both empty.
    std::vector<Color3> vertexColors;
    std::vector<uint8_t> vertexHasColor;
    bool anyVertexColor = false;
    // The text's last line has no line feed and does not read whole (a
    // vertex or face cut short, or a line that goes on in one that is not
    // there): the file ends early.
    bool endsEarly = false;
    // The file ends after the vertices of its last object and before any of
    // its faces or lines (a file cut at a line's end): that object could not
    // be read. Its name ("" when it had none).
    bool lostLastObject = false;
    std::string lostObjectName;
    // Face and polyline lines left out: naming a vertex that does not exist
    // (0, or past the vertices read before the line), or with too few
    // readable vertex numbers (the cut last line aside).
    size_t droppedFaces = 0;
    // The text would make more objects than objObjectsFit allows: it was
    // not collected (no object, vertex or face is held).
    bool tooManyObjects = false;
    CollectedObject current;
    std::vector<CollectedObject> objects;
};

// Reads the whole text. Never fails: a line that cannot be read is skipped;
// a text that would make more objects than objObjectsFit allows is only
// marked tooManyObjects.
// A line ending in a backslash (not a comment) goes on in the next one: the
// two are read as one, the backslash standing for a blank.
// A UTF-8 byte-order mark at the start is passed over.
// threads: 0 picks a count from the hardware and the text's size; 1 reads on
// the calling thread only (the result is the same either way).
ObjCollection collectObjLines(std::string_view text, unsigned threads = 0);

// The lines of the text as collectObjLines splits it (its line feeds, and a
// last line without one): what a caller holds against a cap of items.
size_t objLineCount(std::string_view text);

// Ends the current object: moved to the objects when it has a face or a
// polyline, then its geometry and attributes are reset; the object and layer
// names stay.
void flushObject(ObjCollection& c);

// Applies one line that is not a vertex, face or polyline line (an "o", "g"
// or "#@" line; others are ignored). The line has no trailing blanks and
// starts at its key character. Exposed for the tests of single lines.
void applyObjStateLine(ObjCollection& c, std::string_view line);
