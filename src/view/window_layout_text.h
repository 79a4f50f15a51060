#pragma once

// The window's rectangles as text, one "name<TAB>x y width height" line
// each, in window pixels: the window, the bars, the four toolbar zones, the
// view area and the pane of every view record that has one. The program
// writes it for the window checks, which click where things are instead of
// where they used to be. Pure.

#include <array>
#include <string>

#include "gfx/types.h"
#include "view/view_camera.h"
#include "view/window_layout.h"

// One line "name<TAB>x y width height\n" (numbers rounded to whole pixels).
std::string layoutRectLine(const std::string& name, gfx::Rect rect);

// The lines of a layout: "ventana", "barra de menús", "barra superior",
// "panel derecho", "línea de órdenes", "barra de estado", "zona 0" … "zona 3"
// (left, right, top, bottom), "área de vistas", "pestañas" (sheets only) and
// "vista 0" … "vista 5" for the records with a pane.
std::string windowLayoutText(const WindowLayout& layout, const std::array<View, kViewRecordCount>& views);
