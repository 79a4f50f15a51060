/*
 * Leads from a paper format to the template editor through a chain of callbacks: the dialog's
 * answer goes to the name prompt, directly or by way of a size prompt, and the name prompt ends in
 * startNewTemplate(). Width and height travel inside the callbacks; only the last two dialog
 * choices are kept between runs of the chain. Typed input that fails a check ends the chain with a
 * status message.
 */
#include "app/sheets/new_template_dialog.h"

#include <charconv>
#include <cmath>

#include "app/sheets/template_editor.h"
#include "sheets/paper_format.h"
#include "app/sheets/sheet_templates.h"
#include "workspace/shell_services.h"
#include "workspace/tool.h"

namespace {

// Index of the last entry in the format row. Smaller indexes go to paperFormatSize() unchanged, so
// the order of the row has to match the one that function expects.
constexpr int kCustomFormat = 5;
constexpr double kMinSide = 20, kMaxSide = 5000;

void askName(double width, double height) {
    askText("Nueva plantilla", "Nombre de la plantilla y pulsa Intro",
            [width, height](const std::string& name) { startNewTemplate(width, height, name); });
}

// One number as the C library's "%lf" reads it in the "C" locale, whatever
// the process locale: blanks skipped, an optional sign, decimal or
// exponent notation, "inf" and "nan". False when none starts at pos.
bool scanNumber(const std::string& s, size_t& pos, double& out) {
    while (pos < s.size() && (s[pos] == ' ' || (s[pos] >= '\t' && s[pos] <= '\r'))) ++pos;
    size_t start = pos;
    // from_chars accepts no leading plus, so one is skipped by hand, but not in front of another
    // sign: "+-5" stays refused instead of being read as -5.
    if (start < s.size() && s[start] == '+' && start + 1 < s.size() && s[start + 1] != '-' && s[start + 1] != '+')
        ++start;
    const char* first = s.data() + start;
    const char* last = s.data() + s.size();
    const auto [end, ec] = std::from_chars(first, last, out, std::chars_format::general);
    // A number too large or too small for a double still counts as read, but from_chars then
    // leaves out unchanged. The caller's starting value decides what happens:
    // readCustomTemplateSize() starts at 0, so "1e999 x 350" fails the range check.
    if (ec != std::errc() && ec != std::errc::result_out_of_range) return false;
    if (end == first) return false;
    pos = size_t(end - s.data());
    return true;
}

// Written as two conditions that must hold, so that NaN, which fails every comparison, is refused;
// infinity exceeds kMaxSide.
bool sideOk(double v) { return v >= kMinSide && v <= kMaxSide; }

}  // namespace

int& lastTemplateFormatChoice() {
    static int choice = 1;
    return choice;
}

int& lastTemplateOrientationChoice() {
    static int choice = 0;
    return choice;
}

void newTemplateDialog() {
    std::vector<Modal::Row> rows;
    rows.push_back({"Formato", {"A4", "A3", "A2", "A1", "A0", "Otro (ancho \u00d7 alto)\u2026"}, lastTemplateFormatChoice()});
    rows.push_back({"Posici\u00f3n", {"Horizontal", "Vertical"}, lastTemplateOrientationChoice()});
    openModal("Nueva plantilla",
              "Formato del papel. La plantilla se dibuja en una l\u00e1mina en blanco (mm de papel) y se guarda en la "
              "carpeta \u00abplantillas\u00bb.",
              {"Cancelar", "Siguiente"}, onNewTemplateAnswer, rows);
}

void onNewTemplateAnswer(int button, const std::vector<Modal::Row>& rows) {
    if (button != 1 || rows.size() < 2) return;
    const int format = rows[0].selected, orientation = rows[1].selected;
    if (format < 0 || format > kCustomFormat || orientation < 0 || orientation > 1) return;
    // Stored before the size and name are asked, so the choice is remembered even when the later
    // prompts are abandoned.
    lastTemplateFormatChoice() = format;
    lastTemplateOrientationChoice() = orientation;
    if (format == kCustomFormat) {
        askText("Formato propio", "Ancho \u00d7 alto del papel en mm (p. ej. 500 x 350) y pulsa Intro",
                [](const std::string& text) { readCustomTemplateSize(text); });
        return;
    }
    double shortSide = 0, longSide = 0;
    paperFormatSize(format, shortSide, longSide);
    // Orientation 0 is horizontal, so the longer side is passed as the width.
    if (orientation == 0)
        askName(longSide, shortSide);
    else
        askName(shortSide, longSide);
}

bool readCustomTemplateSize(const std::string& text) {
    std::string s = text;
    for (char& c : s)
        if (c == '*' || c == ',' || c == ';' || c == 'x' || c == 'X') c = ' ';
    // With the separators blanked, "500x350" has become "500 350" and two scans in a row read 500
    // and 350. The comma is a separator, not a decimal sign: "29,7" gives 29 and 7, and the 7 is
    // refused as too small.
    size_t pos = 0;
    double w = 0, h = 0;
    if (!scanNumber(s, pos, w) || !scanNumber(s, pos, h) || !sideOk(w) || !sideOk(h)) {
        setStatus("Escribe el ancho y el alto en mm, p. ej. 500 x 350.");
        return false;
    }
    askName(w, h);
    return true;
}

bool startNewTemplate(double width, double height, const std::string& name) {
    // Compares with the list as last loaded; the folder is not read again here.
    for (const TemplateEntry& e : templateList()) {
        if (e.tpl->name == name) {
            setStatus("Ya hay una plantilla \u00ab" + name +
                      "\u00bb: ed\u00edtala desde Predeterminados \u2192 Editar plantilla.");
            return false;
        }
    }
    SheetTemplate tpl;
    tpl.name = name;
    tpl.width = width;
    tpl.height = height;
    editTemplate(tpl, "");
    return true;
}
