#pragma once

// The five ISO paper formats that sheets use (A4 … A0), and the recognition
// of a paper size as one of them, in either orientation. Pure functions.

#include <string>

// Number of formats: indices 0 "A4", 1 "A3", 2 "A2", 3 "A1", 4 "A0".
inline constexpr int kPaperFormatCount = 5;

// The name of format 0…4; the empty text for any other index.
std::string paperFormatName(int index);

// The portrait size (width < height) of format 0…4 in millimetres; any other
// index gives A4's 210 × 297.
void paperFormatSize(int index, double& width, double& height);

// The first format whose short and long sides both differ from the given
// size's by less than 0.5 mm, whatever the orientation of the size; -1 when
// none does (a NaN size matches nothing).
int findPaperFormat(double width, double height);
