#pragma once

// The sheet section of the right panel (sheets space only): the current
// sheet's title, name, paper format and orientation, scale, text height,
// template and title-block fields. Every edit changes the current sheet of
// the active document as one undo step, except the text height, which takes
// none. The texts and item lists are plain functions. Main thread only.

#include <functional>
#include <string>
#include <vector>

struct Document;
struct MenuItem;
struct PanelFrame;

// "Lámina" for a document of at most one sheet, else "Lámina 2 de 3".
std::string sheetSectionTitle(const Document& doc);
// The name of the first ISO format (A4 … A0) whose sides are both within
// 0.5 mm of the paper's, either way round; else "300 × 200".
std::string paperFormatText(double width, double height);
// The five formats "A4   210 × 297 mm" … "A0   841 × 1189 mm", the shown
// one ticked; each sets the paper in the sheet's orientation.
std::vector<MenuItem> paperFormatMenu(bool landscape, const std::string& shown);
// "Horizontal" and "Vertical", the current one ticked.
std::vector<MenuItem> orientationMenu(bool landscape, double shortSide, double longSide);
// The nine scales 5:1 … 1:100, the current one ticked (within 1e-9).
std::vector<MenuItem> sheetScaleMenu();
// The six text heights 1.8 … 10 mm, the current one ticked.
std::vector<MenuItem> sheetTextHeightMenu();
// Sets the current sheet's paper (pushUndo) and fits the views; sizes not
// above 0, not finite or above 100 000 mm change nothing. False then.
bool setPaperSize(double width, double height);
// Sets the sheet's own name when it differs (one undo step).
void setSheetName(const std::string& text);
// Sets the sheet's text height (no undo step); not above 0: nothing.
void setSheetTextHeight(double millimetres);
// Sets a title-block field when its value differs (one undo step).
void setSheetFieldValue(const std::string& key, const std::string& value);

// Draws the section from y down (ending with its separator); returns the y
// below it.
float drawSheetSection(const PanelFrame& f, float y);
