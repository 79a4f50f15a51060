#pragma once

// The "Propiedades" section of the right panel: what the selection is, its
// layer, colour, line weight and line type, the per-kind parameters of one
// object (radii, sizes, angles, turns; a straight line's length) bound to
// named measures when typed as one, the rows that regenerate a whole array,
// the overall size, and a single object's length, volume and mesh check.
// The text and rule helpers are pure; every edit is one undo step on the
// active document. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/color.h"

struct Document;
struct Group;
struct Object;
struct MeshReport;
struct PanelFrame;

// --- texts -----------------------------------------------------------------
// A closed solid's volume in mm³: "1.5 dm³" from 1 000 000, "2.5 cm³" from
// 1 000, else "… mm³" (trailing zeros cut).
std::string volumeText(double cubicMillimetres);
// The "Tipo" value of the selected objects ("3 fendros", "Texto", "Sólido",
// "Línea · abierta", …); "" for none.
std::string selectionTypeText(const std::vector<const Object*>& objects);
// The name of a rectangular array of those counts: "Matriz 3×4" and, when
// the third is at least 2, "Matriz 3×4×2".
std::string rectangularArrayName(const std::array<int32_t, 3>& counts);
// Whether the mesh check is run for the object (at most 200 000 triangles).
bool meshCheckWanted(const Object& obj);
// The "Malla" row of a mesh check: the value "Correcta" when the report
// shows none of the defects the mesh check names (an empty mesh is not
// correct), else the check's own sentence (meshCheckText); the tooltip is
// that sentence, with "  (Medir → Comprobar malla los marca en las vistas)"
// after it when the mesh is not correct.
struct MeshCheckRow {
    bool correct = false;
    std::string value;
    std::string tooltip;
};
MeshCheckRow meshCheckRow(const MeshReport& report);

// --- rules of typed values -----------------------------------------------------
// One parameter row: label, field key, parameter index and rule.
enum class ParamRule { Positive, NotZero, ZeroAllowed, Angle, Turns };
struct ParamRow {
    const char* label;
    const char* key;
    int32_t index;
    ParamRule rule;
};
// The rows of a primitive type, in order (none for free curves, polylines
// and types outside 1 … 12).
std::vector<ParamRow> paramRowsFor(int32_t prim);
// The value a typed number becomes for the rule, false when it is refused
// (not finite; zero or negative where positive; zero where not zero). An
// angle is typed in degrees and gives radians within ±2π; turns take |v|.
bool ruleValue(ParamRule rule, double typed, double& value);
// Typed array counts: polar 2 … 720 (NaN 2), rectangular 1 … 200 (NaN 1),
// copies along a curve 1 … 4000 (NaN 1), each rounded to the nearest whole.
int32_t polarCountFromTyped(double v);
int32_t gridCountFromTyped(double v);
int32_t pathCountFromTyped(double v);

// --- edits (each one undo step) ---------------------------------------------------
void setSelectionLayer(int32_t layer);
void setSelectionColor(bool own, Color3 color);
void setSelectionStroke(double weight, int32_t lineType, bool setWeight, bool setType);
void setHatchOpacity(int32_t objectId, double value);
// Sets one parameter of the object through setObjectParam; while a number
// field commits the name of a measure the parameter is bound to it and the
// status says so ("Atado a «x»: …"); a plain number unbinds it. Refused
// values change nothing; values the object rejects say "Ese valor no vale
// para este parámetro." False when nothing changed.
bool setPrimitiveParam(int32_t objectId, int32_t index, double value, const std::string& boundText);
// Moves the end of a straight two-point line so that its length is the
// value (mm, above 0 and finite); false and nothing changed otherwise.
bool setLineLength(int32_t objectId, double millimetres);
// Saves the group, takes the undo snapshot, applies the edit and rebuilds
// the array; on failure the status shows the rebuild's message and the
// group is restored. A rectangular array is named after its counts.
bool editArray(int32_t groupId, const std::function<void(Group&)>& edit);

// The 24 palette colours as popup entries calling the callback.
struct MenuItem;
std::vector<MenuItem> paletteItems(const std::function<void(Color3)>& pick);

// Draws the section from y down; returns the y below it.
float drawPropertiesSection(const PanelFrame& f, float y);
