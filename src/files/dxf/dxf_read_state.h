#pragma once

// The state of one DXF reading (DR) and the converters that work on it. Only
// the reader's own files include this; the import command uses dxf_reader.h.
// Nothing here fails: a record that cannot be converted adds nothing, and the
// kinds that have no converter or break a cap are counted in unreadCounts,
// which reaches the user through the report's unread list.

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "files/dxf/dxf_common.h"
#include "files/dxf/dxf_reader.h"
#include "model/color.h"
#include "model/document.h"
#include "model/link_transform.h"
#include "model/trimesh.h"
#include "model/vecmath.h"

struct Object;
enum class LeaderArrow : std::int32_t;

struct DxfBlock {
    Vec3 base{0, 0, 0};
    std::vector<DxfEntity> entities;
};

struct DxfDimStyle {
    double textHeight = 2.5;
    double scale = 1;
    double lengthFactor = 1;
    std::string suffix;
    int32_t decimals = -1;
    int32_t angleDecimals = -2;
    int32_t decimalSeparator = 0;
    // DIMLDRBLK: the handle of the block record of the leaders' arrowhead
    // ("" for the closed filled one).
    std::string leaderHeadHandle;
};

struct DxfLayout {
    std::string name;
    std::string blockHandle;
    int32_t tabOrder = 0;
    bool limitsValid = false;
    Vec3 limitsMin{0, 0, 0};
    Vec3 limitsMax{0, 0, 0};
    double paperWidth = 0;
    double paperHeight = 0;
    double unitScale = 1;
    int32_t rotation = 0;
};

// What puts a face into one mesh with others: layer, own colour, component.
struct DxfFaceRun {
    int32_t layer = 0;
    bool own = false;
    Color3 colour{1, 2, 3};
    int32_t group = 0;
    bool operator==(const DxfFaceRun& o) const {
        return layer == o.layer && own == o.own && colour == o.colour && group == o.group;
    }
};

// The faces of one run, gathered for welding. Every corner is kept bit for
// bit as an index into the distinct corners; while no two distinct corners
// share a weld cell, a table from cell to corner finds repeated corners, and
// the weld at the end comes down to merging them (see flushFaces).
struct DxfFaceMesh {
    std::vector<Vec3> points;        // distinct corners in order of first use
    std::vector<int32_t> corners;    // every corner in file order: index into points
    std::vector<int32_t> triangles;  // three corners each (indices into corners)
    // Open addressing: (hash tag << 32) | (point index + 1), 0 when free.
    std::vector<uint64_t> slots;
    size_t used = 0;
    // The corners of the last face: most corners repeat one of them.
    int32_t lastCorners[4] = {-1, -1, -1, -1};
    // Two distinct corners share a weld cell, or a corner is not finite: the
    // table is dropped and the faces are welded the general way.
    bool crowded = false;
};

struct DxfFaceProps {
    int32_t layer = 0;
    Color3 color{1, 2, 3};  // (1, 2, 3): no own colour
};

// The unread kind under which the copies of reference arrays past their caps
// are counted.
inline constexpr const char* kDxfArrayCutKind =
    "INSERT (copias de matriz más allá del límite de 5000 copias o 500000 puntos)";
// The unread kinds that say a text was damaged or cut short.
inline constexpr const char* kDxfDamagedPairsKind = "(pares de código dañados, pasados por alto)";
inline constexpr const char* kDxfCutKind = "(archivo cortado a mitad de una entidad)";

// The unread kind under which the objects the repair after the reading
// removed are counted (what the reading's own check let through).
inline constexpr const char* kDxfRepairedAwayKind = "(elementos quitados al reparar: datos no válidos)";

// Block references nest this deep at most: the contents of a reference
// nested deeper are not read (the entity budget bounds the work of every
// level in any case). The reasons a reference or a dimension draws nothing
// of its block.
inline constexpr int kDxfMaxBlockDepth = 32;
inline constexpr const char* kDxfMissingBlockKind = "bloque sin definición";
inline constexpr const char* kDxfBlockCycleKind = "bloque que se contiene a sí mismo";
inline constexpr const char* kDxfBlockTooDeepKind = "bloque anidado a más de 32 niveles";
inline constexpr const char* kDxfDimensionWithoutBlockKind = "cota sin dibujo";

// The unread kind under which an exhausted budget is counted.
inline constexpr const char* kDxfBudgetKind = "(archivo demasiado grande: lo que pasa de 3 millones de entidades)";

struct DR {
    DR(Document& d, DxfImportReport& r) : doc(d), report(r) {}

    Document& doc;
    DxfImportReport& report;
    bool utf8Text = false;
    bool paperMode = false;
    double mmPerUnit = 1;
    std::map<std::string, DxfBlock, std::less<>> blocks;
    bool insertActive = false;
    Mat4 insertMatrix;
    // insertMatrix as the link transform of the objects of the copy being
    // read, when it turns or scales: one block that all of them share
    // (nothing stored for a plain move).
    LinkTransform insertLink;
    double textScale = 1;
    bool keepsPrimitives = true;
    std::string insertLayer;
    bool insertColourSet = false;
    Color3 insertColour{0, 0, 0};
    int32_t groupId = 0;
    std::string blockPath;
    // The blocks whose contents are being read, outermost first: a block met
    // again inside itself is a cycle, read once and reported, not unrolled.
    std::vector<const DxfBlock*> openBlocks;
    // True when the block is one of openBlocks.
    bool blockIsOpen(const DxfBlock* b) const {
        return std::find(openBlocks.begin(), openBlocks.end(), b) != openBlocks.end();
    }
    int32_t entityIndex = 0;
    std::map<std::string, int32_t> linkIds;
    std::map<std::string, int32_t, std::less<>> layerCache;
    std::map<std::string, Color3, std::less<>> layerColours;
    std::map<std::string, int32_t, std::less<>> unreadCounts;
    int64_t entityBudget = kDxfEntityBudget;
    int64_t nestedCopies = 0;  // copies of blocks made inside other blocks (kDxfMaxNestedCopies)
    int64_t objectBudget = kDxfMaxObjects;
    int64_t pointBudget = kDxfMaxPoints;
    int64_t facesAdded = 0;  // faces gathered so far (they become objects at the end)
    // Entities refused because a coordinate was not finite or not below
    // 1e12 in magnitude (each is counted under its kind as well).
    int64_t badCoordinates = 0;
    // What one copy of a block makes (objects, points), reckoned once.
    std::map<const DxfBlock*, std::pair<int64_t, int64_t>> blockCosts;
    std::map<std::string, DxfDimStyle, std::less<>> dimStyles;
    // The names of the block records (BLOCK_RECORD table) by handle: the
    // layouts' blocks and the arrowheads dimension styles name.
    std::map<std::string, std::string, std::less<>> blockRecordNames;
    DxfDimStyle headerDimStyle;
    std::string dimStyleName;
    std::map<std::string, DxfFaceMesh> faceMeshes;
    std::map<std::string, DxfFaceProps> faceProps;
    std::map<std::string, int32_t> faceGroups;
    DxfFaceMesh* lastFaceMesh = nullptr;  // the mesh of the last face's run
    DxfFaceRun lastFaceRun;
    // The texts leaders name: the LEADER records' 340 handles and the MTEXT
    // records by handle, gathered for every list before it is converted.
    // Only read on sheets; not gathered at all when leadersPossible is false
    // (the text holds no LEADER, or the target is the 3D model).
    bool leadersPossible = true;
    std::set<std::string, std::less<>> leaderTextHandles;
    std::map<std::string, const DxfEntity*, std::less<>> mtextByHandle;
    // The handles of the LEADER records read as leaders (on sheets): the
    // pieces of their heads our writer also drew as lines and fills are
    // then left out (the leader draws its head itself).
    std::set<std::string, std::less<>> leadersRead;

    // The document's layers by name and by DXF form of the name (the first
    // layer of each), so that finding a layer is no scan of every layer.
    std::map<std::string, int32_t, std::less<>> layerByName;
    std::map<std::string, int32_t, std::less<>> layerByDxfName;
    // Fills the two maps from the document's layers.
    void indexLayers();
    // The first layer with exactly this name, else the first whose DXF form
    // of the name equals it; -1 when none.
    int32_t findLayer(std::string_view name) const;
    // Appends the layer to the document and the maps; returns its index.
    int32_t appendLayer(const Layer& layer);

    // Adds a group the way Document::addGroup does, without its scan of
    // every group after the first: ids go on past the largest one issued.
    // Returns the id.
    int32_t addGroup(const std::string& name, bool isComponent);
    // The group with the id: the last one when it is that one, else found by
    // a scan; nullptr when none.
    Group* findGroup(int32_t id);
    // Removes the last group, just added for a reference that drew nothing.
    void dropLastGroup();
    int32_t largestGroupIdIssued = 0;  // 0 until the first addGroup

    bool onSheets() const { return doc.holdsSheets; }
    // The scale of the current sheet, 1 when it is not above 0.
    double sheetScale() const { return doc.page.scale > 0 && std::isfinite(doc.page.scale) ? doc.page.scale : 1; }
    // Adds n to the count of an unread kind.
    void unread(std::string_view kind, int32_t n = 1);
    // A point read from the file in millimetres, z 0 on sheets.
    Vec3 mm(Vec3 p) const {
        Vec3 q = p * mmPerUnit;
        if (onSheets()) q.z = 0;
        return q;
    }
    std::string text(std::string_view raw) const { return decodeDxfText(utf8Text, raw); }
};

// --- dispatch, block references, common properties (dxf_read_dispatch.cpp) ---
void readDxfEntity(DR& r, const std::vector<DxfEntity>& list, int depth);
int32_t entityLayer(DR& r, const DxfEntity& e);
// The entity's own colour (420 first, then 62; BYBLOCK takes the reference's
// colour); false when it has none.
bool entityColour(const DR& r, const DxfEntity& e, Color3& out);
void addEntityObject(DR& r, Object&& obj, const DxfEntity& e);
// Whether every point is finite and below 1e12 in magnitude; when not, the
// entity is counted as refused for its coordinates (under its kind, with
// " (coordenadas no válidas)") and false is returned.
bool dxfPointsHold(DR& r, std::span<const Vec3> points, const DxfEntity& e);
// The unread kind of an entity refused for its coordinates.
std::string badCoordinatesKind(std::string_view type);

// --- curves and surfaces (dxf_read_curves.cpp) -----------------------------
Vec3 ocsToWcs(const OcsAxes& axes, Vec3 p);
// Adds the points (repeated ones dropped) as a curve; false when fewer than
// two are left. The points are taken by value so a caller's temporary list
// becomes the object's own without a copy.
bool addDxfCurve(DR& r, std::vector<Vec3> pts, bool closed, const DxfEntity& e, const char* name);
void addDxfPolyline(DR& r, std::vector<Vec3> vertices, std::vector<double> bulges, bool closed, const OcsAxes& axes,
                    const DxfEntity& e);
void readCircleArc(DR& r, const DxfEntity& e, bool isArc);
void readEllipse(DR& r, const DxfEntity& e);
void readSpline(DR& r, const DxfEntity& e);
void readHelix(DR& r, const DxfEntity& e);
void readLwPolyline(DR& r, const DxfEntity& e);

// --- faces and spline sampling (dxf_read_faces.cpp) -------------------------
void readFace(DR& r, const DxfEntity& e);
void flushFaces(DR& r);
// Samples a SPLINE (or the spline part of a HELIX) into millimetres; false
// with points empty when it has fewer than two control points or more than
// the cap (counted then as unread). Fit points are filled in any case.
bool sampleSplineEntity(DR& r, const DxfEntity& e, std::vector<Vec3>& points, bool& closed, std::vector<Vec3>& fit);
// Samples a B-spline of the degree (1 … 25, and below the number of control
// points) at 12 segments a control point, at least 16, in the units given.
// Knots that do not number control points + degree + 1, that go back or
// that are not finite are made uniform and clamped; weights that do not number the control points are all 1. Empty
// for fewer than two control points.
std::vector<Vec3> sampleDxfSpline(int32_t degree, const std::vector<Vec3>& cps, std::vector<double> knots,
                                  std::vector<double> weights);

// --- texts, leaders, dimensions, hatches --------------------------------------
void readText(DR& r, const DxfEntity& e, bool isMText);
void readLeader(DR& r, const DxfEntity& e);
// The handle of the LEADER whose head the entity draws, by our own
// application's data on it (kDxfOwnApp, then a 1005 handle); "" when it
// carries none.
std::string_view dxfHeadPieceLeader(const DxfEntity& e);
bool readDimension(DR& r, const DxfEntity& e);
// Calls visit(variable, value) for each override of the entity's dimension
// style (the "DSTYLE" list of its extended data: a 1070 pair naming the
// variable's group code, then its value); visit returns whether it took the
// value pair, which is then not read as a variable.
void visitDimStyleOverrides(const DxfEntity& e, const std::function<bool(int32_t, const DxfPair&)>& visit);
// The arrowhead a LEADER is drawn with: none when its flag 71 is 0, else the
// arrow block of its DIMLDRBLK (its own override, then its dimension style's)
// by the standard block names (_OPEN, _DOT, _OBLIQUE, _NONE and their
// like); closed filled when it names none or one we do not draw.
LeaderArrow dxfLeaderHead(const DR& r, const DxfEntity& e);
void readHatch(DR& r, const DxfEntity& e);
