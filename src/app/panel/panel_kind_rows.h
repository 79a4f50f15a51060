#pragma once

// The rows of the right panel's "Propiedades" that belong to one kind of
// object: the coil rows of spirals and helices (direction, start angle,
// axis) and the rows of texts, dimensions and leaders (the leader's text
// and arrow, the text height, the dimension's own text). Each edit is one
// undo step on the active document; a value that is refused changes
// nothing. The edits and item lists are plain functions. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/annotation.h"

struct MenuItem;
struct Object;
struct PanelFrame;
struct Vec3;

// --- coils ------------------------------------------------------------------------
// Applies the edit to a copy of a spiral or helix, rebuilds its points and
// keeps it when its numbers stay valid (one undo step); otherwise the
// status says "Ese valor no vale para esta curva." and nothing changes.
// False when nothing changed (also for other objects).
bool editCoil(int32_t objectId, const std::function<void(Object&)>& edit);
// "Antihorario" and "Horario", the current one ticked; each makes the turns
// positive or negative.
std::vector<MenuItem> directionMenu(int32_t objectId, bool clockwise);
// "X", "Y", "Z", ticked when equal to the shown label; each turns the axis.
std::vector<MenuItem> axisMenu(int32_t objectId, const std::string& shown);
// The "Eje" value of a helix of that normal: "Z", "X" or "Y" within 1e-9
// of the axis (in that order), else "Otro".
std::string helixAxisLabel(Vec3 normal);
// A typed start angle in degrees reduced to the remainder of d / 360 (the
// sign of d kept): 370 gives 10, −370 gives −10.
double reducedStartAngle(double degrees);

// --- texts, dimensions and leaders -----------------------------------------------------
// The "Flecha" row shows the name of the head the leader is drawn with
// (leaderArrowName of leaderArrow), so a stored number that names no head
// reads "Cerrada"; its menu holds the five heads "Cerrada" … "Punto", the
// current one ticked.
std::vector<MenuItem> arrowMenu(int32_t objectId, LeaderArrow current);
// Sets the head when it differs from the one drawn (one undo step).
void setArrowStyle(int32_t objectId, LeaderArrow head);
// Sets the text height (mm of paper) when above 0.1 and finite; false and
// nothing changed otherwise.
bool setTextHeight(int32_t objectId, double height);
// The leader's typed text: every " / " becomes a line break, then at most
// 10 lines of 200 characters ("El texto de una directriz admite 10 líneas
// de 200 caracteres: se ha recortado." when cut). One undo step when it
// differs from the stored text.
void setLeaderText(int32_t objectId, const std::string& typed);
// The leader's text as the field shows it: line breaks as " / ".
std::string leaderFieldText(const std::string& text);
// The dimension's own text, cut to 256 bytes at a character boundary; one
// undo step when it differs.
void setDimensionText(int32_t objectId, const std::string& typed);

// Draws the coil rows after "Vueltas" (spirals and helices) and the rows of
// an annotation; both advance y and draw nothing for other objects.
void drawCoilRows(const PanelFrame& f, float& y, const Object& obj);
void drawAnnotationRows(const PanelFrame& f, float& y, const Object& obj);
