#pragma once

// The popup menus that change how the program looks: the theme, the
// highlight colour, the backgrounds of the 3D space and of the sheets, and
// the UI font, with the commands behind their items. Every change takes
// effect at once and is saved in the preferences file. Main thread only.

#include <string>
#include <vector>

#include "app/dialogs/popup_menu.h"
#include "model/color.h"

// Opens the theme popup below the "Ver" title: "Claro", "Oscuro",
// "Cianotipo (azul y blanco)", "Cianotipo monocromo".
void themeMenu();
// Theme 0 light, 1 dark, 2 cyanotype, 3 monochrome cyanotype; rebuilds the
// colours and saves; nothing for another number.
void setTheme(int themeNumber);

// "Naranja original", then the 24 palette colours as swatches.
std::vector<MenuItem> accentMenu();
void resetAccentColor();
void setAccentFromPalette(Color3 c);

// The background menu of the 3D space (true) or of the sheets (false).
std::vector<MenuItem> backgroundMenu(bool is3d);
// "Fondo del espacio 3D" or "Fondo de las láminas".
std::string backgroundTitle(bool is3d);
// Back to the theme's background (3D) or white paper (sheets):
// "<title>: el predeterminado."
void useDefaultBackground(bool is3d);
// A preset of the menu: "<title>: <name>." (the sheets add that only the
// screen changes).
void setBackgroundPreset(bool is3d, Color3 c, const std::string& name);
// Both backgrounds back to the defaults: "Fondos predeterminados: el del 3D
// sigue al tema y las láminas, en papel blanco."
void resetBackgrounds();
// Reads a typed colour: "R,G,B" with blanks, ";" or commas between the
// numbers (each 0 to 255), or "#rrggbb". False for anything else.
bool parseBackgroundColor(const std::string& text, Color3& out);
// Applies a typed colour ("<title>: R,G,B."); a colour that cannot be read
// changes nothing and says "Color no válido: escríbelo como R,G,B de 0 a
// 255 (p. ej. 40,44,52) o en hexadecimal (#282c34).". Returns whether it
// was applied.
bool commitBackgroundColor(bool is3d, const std::string& text);
// Asks for a background colour on the command line.
void askBackgroundColor(bool is3d);

// "Inter (incluida)", the current font file when it is another, and
// "Elegir un archivo de fuente…".
std::vector<MenuItem> fontMenu();
// Asks the frame loop to load that font at the start of the next frame.
void requestFont(const std::string& name, const std::string& path, const std::string& boldPath);
// The open dialog for a font file; a chosen file becomes the font request.
void chooseFontFile();
