#pragma once

// The one record type for everything a document holds: curves, surfaces and
// solids of the model, and the texts, dimensions, hatches, viewport windows,
// leaders and reference images of the sheets. A plain value: documents share
// objects as std::shared_ptr<const Object> and never change them in place;
// an edit copies the object, changes the copy and replaces it under its id.
//
// How it stays small (its byte budget is at the end of this file):
// - Data few objects use sits in Boxed values (a null pointer stands for the
//   default). What only annotations, sheet views, measures and meshes use
//   (annotation scale, dimension and hatch data, viewport records, bindings,
//   generated-view keys, text placement, annotation linework, a mesh's edge
//   lists) sits together in one of them, `extras` (ObjectExtras): read
//   through `extras->`, written through `extras.edit()`, freed by recompute()
//   when it holds only defaults.
// - A circle, arc, ellipse or bulge polyline keeps its numbers, not its
//   points: `points` (CurvePoints) makes them from the frame and numbers when
//   read. A pass over a whole document reads them with points.read(scratch),
//   which keeps nothing; such a curve stores no snap points either
//   (readSnapPoints makes them), and a text makes its outline the same way.
//   A copy stores the points; a move keeps them made on demand.
// - `name` (ObjectName) is one shared, counted copy of the text for every
//   object named alike, 8 bytes here; what the object is, is its `kind`.
// - `linkTransform` keeps only the offsets of a plain move and nothing for
//   the identity, and hands the matrix out by value: hold a copy to read it
//   more than once.
// - `frame` (ObjectFrame) keeps nothing for the world XY plane and only the
//   origin for a plane with the world's axes (most circles and arcs), and
//   hands the plane out by value the same way.

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/color.h"
#include "model/curve_points.h"
#include "model/link_transform.h"
#include "model/object_frame.h"
#include "model/object_kind.h"
#include "model/object_name.h"
#include "model/trimesh.h"
#include "model/vecmath.h"
#include "model/vp_data.h"

struct SpiralParams;
// The sorted edges of a mesh, kept for Object::recompute of meshes with the
// same triangles (object_recompute.cpp).
struct MeshEdgeRecords;

// A number unique to one stored version of an object. Every object made, and
// every copy of one, takes a fresh number from a process-wide counter, so an
// edited copy never shares its stamp with the record it replaces, and a record
// freed and a new one made at the same address still differ. Change
// signatures of the model (model_hash.h) mix it in as the object's identity.
struct ObjectStamp {
    uint64_t value;
    ObjectStamp();
    ObjectStamp(const ObjectStamp&);
    ObjectStamp& operator=(const ObjectStamp&);
};

// An extra snap point with its kind: 'c' centre, 'q' quadrant, 'e' end,
// 'm' midpoint.
struct SnapPoint {
    Vec3 pos{0, 0, 0};
    char kind = 'e';
};

// One object parameter (by index: 0 p0, 1 p1, 2 p2) bound to the expression
// text typed for it: a measure name or an expression over measures.
struct MeasureBinding {
    int32_t param = 0;
    std::string text;
};

// Primitive types (Object::prim).
enum PrimType : int32_t {
    PrimNone = 0,
    PrimCircle = 1,    // p0 radius; centre = frame origin
    PrimArc = 2,       // p0 radius, p1 start angle, p2 signed sweep (radians, from u towards v)
    PrimEllipse = 3,   // p0 semi-axis along u, p1 along v
    PrimFreeCurve = 4, // controlPoints the curve passes through, closed
    PrimBox = 5,       // controlPoints 0 and 1 opposite base corners, p0 height along the normal
    PrimSphere = 6,    // p0 radius
    PrimCylinder = 7,  // p0 radius, p1 signed height; base centre = frame origin
    PrimCone = 8,      // p0 base radius, p1 signed height
    PrimTorus = 9,     // p0 major radius, p1 tube radius
    PrimBulgePolyline = 10,  // controlPoints, bulges, closed
    PrimSpiral = 11,   // p0 start radius, p1 end radius, p2 signed turns
    PrimHelix = 12,    // p0 radius, p1 height, p2 signed turns
};

// A kind number read from a file (Object::lineType, prim, annot), kept in
// the 16 bits the record holds: a number out of that range comes out as the
// nearest end of it, still out of the valid range (and so refused as
// before), never wrapped onto a valid kind.
inline int16_t kindNumber(int64_t v) { return int16_t(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v); }

// Annotation kinds (Object::annot).
enum AnnotKind : int32_t {
    AnnotNone = 0,
    AnnotText = 1,
    AnnotDimension = 2,
    AnnotHatch = 3,
    AnnotViewport = 4,
    AnnotLeader = 5,
    AnnotImage = 6,
};

// A value held outside the object because few objects need it: a null
// pointer stands for the default value (an empty list, an identity matrix, a
// default viewport record), so the common object pays 8 bytes instead of the
// value's size. Copies are deep: an edited copy of an object never changes
// the record it came from. Reading goes through get(), *, -> or the
// read-only list calls; writing through edit() (which stores a value first),
// assignment or the few list calls that can only write. Assigning the
// default value frees the storage again.
template <class T>
class Boxed {
public:
    Boxed() = default;
    Boxed(const T& v) { *this = v; }
    Boxed(T&& v) { *this = std::move(v); }
    Boxed(const Boxed& o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
    Boxed(Boxed&&) noexcept = default;
    Boxed& operator=(const Boxed& o) {
        if (this != &o) p_ = o.p_ ? std::make_unique<T>(*o.p_) : nullptr;
        return *this;
    }
    Boxed& operator=(Boxed&&) noexcept = default;
    Boxed& operator=(const T& v) {
        if (isDefault(v))
            p_.reset();
        else if (p_)
            *p_ = v;
        else
            p_ = std::make_unique<T>(v);
        return *this;
    }
    Boxed& operator=(T&& v) {
        if (isDefault(v))
            p_.reset();
        else if (p_)
            *p_ = std::move(v);
        else
            p_ = std::make_unique<T>(std::move(v));
        return *this;
    }

    const T& get() const { return p_ ? *p_ : defaultValue(); }
    operator const T&() const { return get(); }
    const T& operator*() const { return get(); }
    const T* operator->() const { return &get(); }
    // The value to change in place, stored first when it was the default.
    T& edit() {
        if (!p_) p_ = std::make_unique<T>();
        return *p_;
    }
    // The stored value to change in place, or nullptr when the default is
    // held: a change made to every element of a list has nothing to do then,
    // and must not store an empty value.
    T* editIfStored() { return p_.get(); }
    // True when a value is stored (it may still equal the default after an
    // edit).
    bool stored() const { return p_ != nullptr; }
    void reset() { p_.reset(); }

    // Read-only list calls, and the list calls that only write.
    auto size() const requires requires(const T& t) { t.size(); } { return get().size(); }
    bool empty() const requires requires(const T& t) { t.empty(); } { return get().empty(); }
    auto begin() const requires requires(const T& t) { t.begin(); } { return get().begin(); }
    auto end() const requires requires(const T& t) { t.end(); } { return get().end(); }
    decltype(auto) operator[](size_t i) const requires requires(const T& t) { t[i]; } { return get()[i]; }
    decltype(auto) at(size_t i) const requires requires(const T& t) { t.at(i); } { return get().at(i); }
    auto data() const requires requires(const T& t) { t.data(); } { return get().data(); }
    decltype(auto) front() const requires requires(const T& t) { t.front(); } { return get().front(); }
    decltype(auto) back() const requires requires(const T& t) { t.back(); } { return get().back(); }
    template <class U>
    bool operator==(const U& other) const requires requires(const T& t) { t == other; } {
        return get() == other;
    }
    void clear() requires requires(T& t) { t.clear(); } { p_.reset(); }
    template <class U = T>
    void push_back(const typename U::value_type& v) {
        edit().push_back(v);
    }
    template <class U = T>
    void push_back(typename U::value_type&& v) {
        edit().push_back(std::move(v));
    }
    template <class... A>
    decltype(auto) emplace_back(A&&... a) requires requires(T& t) { t.emplace_back(std::forward<A>(a)...); } {
        return edit().emplace_back(std::forward<A>(a)...);
    }
    void resize(size_t n) requires requires(T& t) { t.resize(n); } {
        if (n == 0)
            p_.reset();
        else
            edit().resize(n);
    }
    void reserve(size_t n) requires requires(T& t) { t.reserve(n); } {
        if (n > 0) edit().reserve(n);
    }

private:
    static const T& defaultValue() {
        static const T value{};
        return value;
    }
    static bool isDefault(const T& v) {
        if constexpr (requires { v.empty(); })
            return v.empty();
        else if constexpr (std::is_same_v<T, Plane>)
            return v.origin == Vec3{0, 0, 0} && v.u == Vec3{1, 0, 0} && v.v == Vec3{0, 1, 0} &&
                   v.normal == Vec3{0, 0, 1};
        else if constexpr (std::is_same_v<T, TriMesh>)
            return v.vertices.empty() && v.triangles.empty() && v.seams.empty();
        else if constexpr (std::is_same_v<T, Mat4>)
            return v.m == Mat4{}.m;
        else if constexpr (requires { { v == v } -> std::convertible_to<bool>; })
            return v == T{};
        else
            return false;
    }
    std::unique_ptr<T> p_;
};

// The fields of an Object that only annotations, sheet views, measures and
// meshes use, kept apart so the common object (a line, a circle, a polyline)
// pays one pointer for all of them (Object::extras). Reading goes through
// extras-> (the defaults below when nothing is stored); writing through
// extras.edit(). An object whose extras hold only the defaults stores none
// once it is recomputed.
struct ObjectExtras {
    Boxed<std::string> dimText;  // user text of a dimension; "<>" stands for the measured value
    Boxed<std::vector<std::vector<Vec3>>> hatchLoops;
    Boxed<std::vector<int32_t>> dimAnchors;
    Boxed<std::vector<MeasureBinding>> bindings;
    Boxed<VpData> vp;  // viewport windows only
    // Model units per millimetre of paper of an annotation's sizes (texts,
    // arrows, hatch spacing); not above 0 counts as 1.
    double annotScale = 1.0;
    // A text's characters are drawn this many times their usual width
    // (DXF's width factor); negative for a text mirrored along its baseline,
    // which runs from its anchor against its angle's direction. Read it
    // through textWidthFactor (annotation.h), which stands in 1 for a value
    // out of range.
    double widthFactor = 1.0;
    uint64_t genKey = 0;
    int32_t decimals = -1;
    int32_t hatchPattern = 0;  // 0 solid, 1 lines +45°, 2 lines −45°, 3 both
    int32_t viewId = 0;  // generated sheet view that produced it
    char decimalSep = 0;  // only ',' changes anything
    bool isCopy = false;  // generated by an array group
    bool retouched = false;

    // --- derived, rebuilt by evaluation; never set by hand --------------------
    Boxed<std::vector<Vec3>> segments;  // annotation linework, consecutive pairs
    Vec3 textAnchor{0, 0, 0};
    double textAngle = 0;
    Boxed<std::vector<int32_t>> featureEdges;  // pairs of vertex indices

    // True when every field holds its default (what an object without
    // stored extras reads).
    bool empty() const {
        return !dimText.stored() && !hatchLoops.stored() && !dimAnchors.stored() && !bindings.stored() &&
               !vp.stored() && annotScale == 1.0 && widthFactor == 1.0 && genKey == 0 && decimals == -1 && hatchPattern == 0 &&
               viewId == 0 && decimalSep == 0 && !isCopy && !retouched && !segments.stored() &&
               textAnchor == Vec3{0, 0, 0} && textAngle == 0 && !featureEdges.stored();
    }
};

// The data of an Object (below); all of it is public through Object.
struct ObjectFields {
    // (Fields are ordered to leave no padding between them: the small ones of
    // each part close it. The data only some kinds use is held in Boxed
    // values, and the fields few objects use in extras.)
    // --- defining data -----------------------------------------------------
    int32_t id = 0;  // 0 until a document numbers it; never reused
    int32_t layer = 0;
    ObjectName name;  // one shared copy of each text
    CurvePoints points;  // circles, arcs and ellipses make theirs when read
    double lineWeight = -1.0;  // millimetres of paper; negative = by layer
    Boxed<TriMesh> mesh;
    Boxed<std::vector<SnapPoint>> snapPoints;  // derived by tessellation
    ObjectFrame frame;  // placement of a primitive or annotation; world XY by default
    Boxed<std::vector<Vec3>> controlPoints;
    Boxed<std::vector<double>> bulges;  // one per segment of a bulge polyline; may be shorter
    double p0 = 0, p1 = 0, p2 = 0;
    Boxed<std::string> text;     // text, leader text, dimension text shown (derived), image file reference
    double textHeight = 3.5;  // millimetres of paper
    // (The three kinds below are small numbers: 16 bits each keep the
    // record 8 bytes shorter, a size class less for every object.)
    int16_t lineType = -1;  // 0 continuous, 1 dashed, 2 dash-dot, 3 dotted; negative = by layer
    int16_t prim = PrimNone;
    int16_t annot = AnnotNone;
    bool isMesh = false;  // the geometry is `mesh`, not `points`
    bool hasColor = false;
    Color3 color;
    bool closed = false;
    bool hidden = false;
    bool solidClosed = false;  // derived, rebuilt by evaluation
    ObjectKind kind = ObjectKind::Other;  // what its maker made (object_kind.h); one byte of what was padding

    // --- bookkeeping -------------------------------------------------------
    int32_t linkId = 0;
    int32_t groupId = 0;
    LinkTransform linkTransform;  // identity unless stored; a move keeps its offsets alone
    // Annotation, sheet-view, measure and mesh-edge fields (see ObjectExtras).
    Boxed<ObjectExtras> extras;

    // --- derived, rebuilt by evaluation; never set by hand --------------------
    Box3 bounds;
    ObjectStamp stamp;  // fresh for every object and every copy
};

struct Object : ObjectFields {
    Object() = default;
    // A copy stores the points of a curve that made them on demand, and its
    // snap points with them.
    Object(const Object& o) : ObjectFields(o) { storeSnapPointsOf(o); }
    Object& operator=(const Object& o) {
        if (this != &o) {
            ObjectFields::operator=(o);
            storeSnapPointsOf(o);
        }
        return *this;
    }
    // A move keeps a curve's points made on demand (they follow from the
    // numbers moved with them).
    Object(Object&&) noexcept(std::is_nothrow_move_constructible_v<ObjectFields>) = default;
    Object& operator=(Object&&) noexcept(std::is_nothrow_move_assignable_v<ObjectFields>) = default;
    ~Object() = default;

    // The snap points: the stored ones, or for a circle, arc, ellipse or
    // bulge polyline that makes its points on demand (and so stores no snap
    // points), scratch filled with them (nothing kept). Passes over a whole document read them
    // this way.
    const std::vector<SnapPoint>& readSnapPoints(std::vector<SnapPoint>& scratch) const;
    // Where a text, dimension or leader places its text and at which angle
    // (radians). A text places it at its first control point, at angle p0;
    // the other kinds keep what their evaluation laid out in extras.
    Vec3 textAnchor() const;
    double textAngle() const;

    // --- evaluation (object_eval.h) -------------------------------------------
    // Turns a parametric primitive into points (curves) or a mesh (solids) and
    // rebuilds its snap points; whoever creates or changes a primitive calls
    // it. A type outside 1 to 12, a box with fewer than two control points and
    // a spiral with invalid numbers keep the object as it is.
    void tessellate();
    // Rebuilds the annotation geometry (annotations only), the bounds, the
    // feature edge list and the closed-solid flag; every object
    // that enters a document goes through it.
    void recompute() { recompute(nullptr, nullptr); }
    // The same, for a mesh that is one of a series with the same triangles
    // (a mesh whose vertices move: a preview made again and again): edge
    // records kept from one with these very triangles, seams and vertex
    // count (reuse) spare sorting its edges again, and are ignored
    // otherwise; where none served, keep (when given) receives the records
    // of this mesh, or null when it has none to give (a mesh shared among
    // threads, or with a triangle out of range).
    void recompute(const MeshEdgeRecords* reuse, std::shared_ptr<const MeshEdgeRecords>* keep);
    // Replaces out with the curve sampled so no chord strays more than
    // tolerance (an arc turns once at most; a free curve keeps to 4M points);
    // the object is not changed. False with out empty for non-curve objects,
    // a free curve of fewer than three control points or an invalid spiral.
    bool sampleCurve(double tolerance, std::vector<Vec3>& out) const;

    // --- spirals and helices (spiral.h) --------------------------------------
    // The four numbers of a spiral or helix. Other types: false, out untouched.
    // A spiral or helix: out filled; true when the numbers are valid.
    bool spiralParams(SpiralParams& out) const;
    // Rebuilds points, closed and snapPoints of a spiral or helix; anything
    // else, or invalid numbers, keeps the object as it is.
    void tessellateSpiral();
    // Angle (radians) of the frame's u axis from referenceAxis(normal).
    double startAngle() const;
    // Sets the frame axes for start angle a about the current normal, then
    // tessellateSpiral.
    void rotateFrame(double a);
    // rotateFrame for a finite angle; otherwise nothing.
    void setStartAngle(double a);
    // New normal (the unit axis) keeping the start angle; an axis not longer
    // than 1e-12 is ignored.
    void setAxis(Vec3 axis);

private:
    // After copying o: the snap points o makes on demand, stored.
    void storeSnapPointsOf(const Object& o);
};

// The record's byte budget: 232 bytes on a 64-bit build. A drawing read from
// a file is mostly records: each element of it is one record, held with its
// shared count in one heap block of 256 bytes (232 + 16 of count, rounded up
// by the allocator). A DXF of 100,000 mixed entities (16 MB of text) becomes
// a document of about 2.4 bytes per byte of file, 1.6 of them the records
// alone (dxf_reader_bench, BM_DxfMixed16MB: doc_x_file, d_records_x,
// object_bytes). One byte more pushes every object into the next size class
// of the heap, 16 bytes more each (1.6 MB for those 100,000 entities): a new
// field goes into the padding that is left (one byte, after kind), a Boxed
// value or ObjectExtras.
static_assert(sizeof(void*) != 8 || sizeof(Object) <= 232,
              "Object outgrew its 232-byte budget: see the comment above");

// The snap points of a circle, arc, ellipse or bulge polyline that makes its
// points on demand, from its frame and numbers: the centre and the quadrant
// points (of an arc, those on it but not at its ends); of a bulge polyline,
// those tessellateBulgePolyline names (bulge.h); empty for any other object.
std::vector<SnapPoint> conicSnapPoints(const Object& obj);

// View kinds of a viewport window: every kind but 8 (perspective) has a true scale.
bool isScaledViewKind(int32_t kind);
// Kinds 0 "Planta" and 9 "Planta (corte)".
bool isPlanViewKind(int32_t kind);
