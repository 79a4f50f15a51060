#pragma once

// The document of one space: the 3D model, or the sheets (paper space). It
// owns its layers, groups, measures, saved views and sheet data by value and
// its objects through shared pointers to constant objects, in drawing order,
// so copying a document (undo snapshots, exporters) copies the lists but
// shares every object. Objects are never changed in place: an edit copies
// the object and hands the copy to replace() under the same id.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/color.h"
#include "model/object_list_memo.h"
#include "model/object.h"
#include "model/sheet_records.h"
#include "model/trimesh.h"
#include "model/vecmath.h"

struct Layer {
    std::string name = "Capa 01";
    Color3 color{34, 34, 34};
    bool visible = true;
    bool locked = false;      // objects on it cannot be picked or edited
    double lineWeight = 0.25; // millimetres of paper
    int32_t lineType = 0;     // 0 continuous, 1 dashed, 2 dash-dot, 3 dotted
    bool construction = false;  // drawn lighter, never printed or exported
    int32_t opacity = 100;    // of its surfaces and solids, percent
};

// A group, a component (copies linked piece by piece) or an array (source
// pieces repeated by a rule; the generated copies are members marked isCopy).
// An object names its group by Object::groupId.
// The rule of an array group: what most groups (plain groups, components)
// never use, kept in a value box by Group.
struct ArrayRule {
    // Rectangular array: items along each axis (the item at 0, 0, 0 is the
    // source itself), the step along each axis, and the axes.
    std::array<int32_t, 3> counts{1, 1, 1};
    std::array<double, 3> spacing{0, 0, 0};
    std::array<Vec3, 3> axes{Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};
    int32_t arrayKind = 0;  // 0 rectangular, 1 polar, 2 along a guide curve
    // Polar array.
    Vec3 centre{0, 0, 0};
    Vec3 axis{0, 0, 1};
    int32_t polarCount = 6;   // items, the sources included
    double totalAngle = 360;  // degrees
    double rise = 0;          // shift along the axis per item
    // Array along a guide curve.
    int32_t guideId = 0;
    int32_t pathMode = 0;  // 0 by number of items, otherwise by spacing
    int32_t pathCount = 5;
    double pathSpacing = 50;
    bool tangent = false;  // copies turn with the curve
    bool toEnd = false;    // spacing measured from the end of an open curve

    bool operator==(const ArrayRule&) const = default;
};

struct Group {
    // (The flags sit beside the id, where the name's alignment leaves room.)
    int32_t id = 0;
    bool isComponent = false;
    bool isArray = false;
    bool hasBasePoint = false;  // basePoint below was given
    std::string name;
    Boxed<ArrayRule> rule;  // the defaults unless the group is or was an array
    // Insertion point of the group or component.
    Vec3 basePoint{0, 0, 0};
};

// A named length that object parameters can be bound to.
struct NamedMeasure {
    std::string name;
    double value = 0;  // millimetres
};

// A named 3D view: the camera target, yaw, pitch and distance it had.
struct SavedView {
    std::string name;
    Vec3 target{0, 0, 0};
    double yaw = -0.9;
    double pitch = 0.5;
    double distance = 900;
};

struct Document {
    bool holdsSheets = false;
    std::vector<Group> groups;
    int32_t nextGroupId = 1;
    std::vector<SavedView> savedViews;
    std::vector<ViewDef> viewDefs;  // generated views of the current sheet
    int32_t nextViewId = 1;
    double unit = 1.0;  // millimetres per work unit
    PageInfo page;      // the current sheet
    std::vector<SheetImage> sheetImages;  // image placements of the current sheet
    int32_t nextLinkId = 1;
    std::vector<Layer> layers{Layer{}};  // never empty
    int32_t currentLayer = 0;
    // The objects of the current sheet (or of the model) in drawing order:
    // later ones are drawn over earlier ones.
    std::vector<std::shared_ptr<const Object>> objects;
    std::vector<int32_t> selection;  // ids
    int32_t nextObjectId = 1;
    std::vector<NamedMeasure> measures;
    double north = 90.0;  // degrees
    // The sheets file that goes with the model, or the model file that goes
    // with the sheets.
    std::string companionFile;
    // The sheets when there are several (the entry of the current one is a
    // placeholder); empty while there is a single sheet.
    std::vector<Page> pages;
    int32_t activePage = 0;
    // Set by the view update while it rebuilds the generated views: its own
    // edits then do not count as the user's.
    bool regenerating = false;

    // --- object list ---------------------------------------------------------
    // Stores the object on top of the drawing order and returns it. An object
    // without an id (0), or whose id is negative or already taken (a damaged
    // file), gets the next free one from nextObjectId; a layer index outside
    // the list becomes currentLayer (layer 0 when currentLayer is outside it
    // too); derived data is recomputed. An object of
    // a generated view added outside regeneration is marked retouched.
    std::shared_ptr<const Object> add(Object obj);
    // Puts obj in the place of the object with that id (same drawing
    // position), keeping its group when obj has none, its hidden and array
    // copy flags, its view and generation key, and recomputing derived data.
    // An edited generated piece is marked retouched outside regeneration. An
    // id that no object has changes nothing.
    void replace(int32_t id, Object obj);
    // Removes the object with that id; a deleted generated piece is recorded
    // in its view definition so that regeneration leaves it out. The id also
    // leaves the selection, whether or not an object had it.
    void erase(int32_t id);
    // Empty pointer / -1 when no object has the id.
    std::shared_ptr<const Object> find(int32_t id) const;
    int32_t indexOf(int32_t id) const;
    bool isSelected(int32_t id) const;

    // --- draw order ----------------------------------------------------------
    // Moves the selected objects to the end (toFront, drawn on top) or the
    // start of the drawing order, keeping the order within both parts. The
    // number of selected objects when anything moved, else 0.
    int32_t reorderSelection(bool toFront);

    // --- effective attributes ------------------------------------------------
    // Own values when set, else the layer's, else the first layer's defaults
    // (a layer index outside the list).
    Color3 colorOf(const Object& obj) const;
    double weightOf(const Object& obj) const;
    int32_t lineTypeOf(const Object& obj) const;
    // Not hidden, on an existing visible layer; editable: also not locked;
    // printable: also not a construction layer.
    bool isVisible(const Object& obj) const;
    bool isEditable(const Object& obj) const;
    bool isPrintable(const Object& obj) const;
    // Box of the visible objects (only the selected ones when asked) that
    // have a box; the empty box when there is none.
    Box3 bounds(bool onlySelected) const;

    // --- groups (groups.h) ---------------------------------------------------
    // Appends a group with the record's defaults, the given name and
    // component flag, and an id from nextGroupId; returns that id. Callers
    // making an array set its fields through findGroup.
    int32_t addGroup(const std::string& name, bool isComponent);
    // The group with that id, or null (always for ids below 1: 0 means no
    // group).
    Group* findGroup(int32_t id);
    const Group* findGroup(int32_t id) const;
    // The only ways to change an object's group (0: none) and hidden flag:
    // the object is copied with the new value into the same place, nothing
    // else of it changes. An id that no object has changes nothing.
    void setObjectGroup(int32_t objectId, int32_t groupId);
    void setObjectHidden(int32_t objectId, bool hidden);

    // --- categories (categories.h) -------------------------------------------
    // Removes from the selection every entry (duplicates included) naming an
    // object of the current list whose category bit is in mask; returns how
    // many entries went.
    int32_t deselectCategories(uint32_t mask);

    // --- sheets --------------------------------------------------------------
    // The sheet's own name, or "Lámina " and its number when it has none (also
    // for an index outside the list).
    std::string pageName(int32_t index) const;
    // Numbers the sheets 1, 2, … in list order and sets every sheet's count.
    void renumberPages();
    // (sheet_ops.h) Makes sheet index current: the current sheet's data goes
    // to its entry of pages, the new one's comes into the document, the
    // selection is cleared. Nothing happens without pages, for an index out
    // of range or already current, or when activePage itself is out of range.
    void setActivePage(int32_t index);
    // Inserts a sheet after the current one, with its paper, scale, text
    // height, template and fields but "TITULO" and "LAMINA", makes it current
    // and returns its index (the current index, unchanged, when activePage is
    // out of range).
    int32_t addPage(const std::string& name);
    // Removes a sheet, first leaving it for its neighbour when it is current;
    // the only sheet and indices out of range are kept, and nothing changes
    // while activePage itself is out of range.
    void erasePage(int32_t index);
    // Moves a sheet to position to (counted after its removal); the current
    // sheet stays current. Invalid or equal indices change nothing.
    void movePage(int32_t from, int32_t to);
    // Objects of all sheets (the current entry of pages is not counted).
    uint64_t totalObjectCount() const;

    // --- reference images (images.h) ----------------------------------------
    // Image objects of the current object list.
    int32_t imageCount() const;
    // Calls check with the file reference of every image object of every
    // sheet; returns how many calls returned false. (The project loader
    // counts the pictures it cannot show with imageFileUsable.)
    int32_t visitImages(const std::function<bool(const std::string&)>& check) const;
    // Turns the stored image placements of every sheet into image objects
    // with fresh ids (taken above every id in use) and empties the placement
    // lists. Placements without a positive size, or whose image object
    // isUsableImageObject (images.h) refuses, are dropped; a layer index
    // outside the list becomes 0.
    void convertSheetImages();

    // --- repair after reading (sanitize.h) -----------------------------------
    // Brings every number, list and index read from a file back into the
    // ranges the rest of the program relies on, removes objects whose
    // coordinates cannot be trusted or that lack the data their kind needs,
    // empties a companion file reference that is not a plain file name, and
    // raises the id counters above every id in use. Returns the number
    // of repairs; never fails.
    int32_t sanitize();

    // --- signature (signature.h) ---------------------------------------------
    // Sum of the ids and weighted bounds of the visible objects of the current
    // list, plus the number of objects: a cheap fingerprint of the model.
    double modelSignature() const;

    // What modelChangeHash (model_hash.h) last found of the object list;
    // never copied with the document.
    ObjectListMemo objectListMemo;

private:
    // An upper bound of the object ids, so that checking a new id is not a
    // scan of every object (readers add tens of thousands in a row). It
    // belongs to the object list it was taken from: when the list's storage,
    // length or last element changed behind the document's back (a sheet
    // swapped in, a reader filling the list), it is taken again. Code that
    // edits the list directly keeps the ids of the objects it replaces, as
    // replace() does.
    struct IdBound {
        const void* data = nullptr;
        size_t size = 0;
        const Object* back = nullptr;
        int32_t max = 0;
    };
    IdBound idBound_;

    const Layer* layerOf(const Object& obj) const;
    // Stores obj in objects[index], whose id it keeps, as is.
    void putInSlot(size_t index, Object obj);
    bool idBoundCurrent() const;
    int32_t maxObjectId();
    void keepIdBound(int32_t id);
    bool idTaken(int32_t id);
    int32_t takeFreshObjectId();
};

// A curve object with those points on the layer, not yet added to any
// document (workspace/shell_services.h puts it on the active document's
// current layer).
Object newCurveObject(std::vector<Vec3> points, bool closed, std::string name, int32_t layer);
// A mesh object (vertices, triangles and seams of mesh) on the layer, not
// yet added to any document.
Object newMeshObject(const TriMesh& mesh, std::string name, int32_t layer);
// The same, of that kind and named by its noun (object_kind.h).
Object newCurveObject(std::vector<Vec3> points, bool closed, ObjectKind kind, int32_t layer);
Object newMeshObject(const TriMesh& mesh, ObjectKind kind, int32_t layer);
