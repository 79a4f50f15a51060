/*
 * Builds a grid of ordinary objects from one click and one typed text. The click fixes the corner
 * and switches the tool from picking points to reading text. The text is then cut into trimmed
 * cells, the columns are sized from the longest cells, and frame, lines and texts are added to the
 * document under one group. The header switch lives outside the class and is read only while the
 * lines are drawn, so it can be changed until the text is accepted.
 */
#include "tools/utilities/table_tool.h"

#include <algorithm>

#include "model/document.h"
#include "model/images.h"
#include "model/number_format.h"
#include "tools/common/sheet_text.h"
#include "tools/common/tool_options.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// What a table reads of the typed text: later rows and cells are dropped
// without a message, and a cell keeps at most 200 bytes.
constexpr std::size_t kMaxRows = 100, kMaxCells = 20, kMaxCellBytes = 200;

// Whether the line under the first row is drawn heavier; shared by every
// table of the run.
bool tableHeader = true;
constexpr double kHeaderWeight = 0.5;  // paper millimetres

// The cell with its blanks (spaces only) removed at both ends, cut at a
// character boundary.
std::string cleanCell(std::string_view cell) {
    const std::size_t first = cell.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = cell.find_last_not_of(' ');
    // Trimming comes before the byte limit, so leading blanks don't use up any of the 200 bytes.
    // Blanks inside the cell stay: "  a b " becomes "a b".
    std::string out(cell.substr(first, last - first + 1));
    truncateUtf8(out, kMaxCellBytes);
    return out;
}

// Rows may differ in length, and empty cells keep their place: "a;;c" gives three cells with the
// middle one empty, and "a;" gives two.
std::vector<std::vector<std::string>> readCells(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : splitLines(text)) {
        if (rows.size() == kMaxRows) break;
        std::vector<std::string>& row = rows.emplace_back();
        std::size_t start = 0;
        while (row.size() < kMaxCells) {
            const std::size_t end = line.find(';', start);
            // After a trailing ";" start equals the line's length, which substr accepts; the
            // result is an empty view and so an empty cell.
            row.push_back(cleanCell(std::string_view(line).substr(start, end == std::string::npos ? end : end - start)));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    return rows;
}

class TableTool : public Tool {
public:
    PickMode pickMode() override { return textPhase_ ? PickMode::TypedInput : PickMode::Points; }

    std::string prompt() override {
        return textPhase_ ? "Escribe la tabla: columnas separadas por «;», filas con Mayús+Intro  ·  Intro para crear"
                          : "Esquina superior izquierda de la tabla";
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (textPhase_) return;
        // The height of the click is dropped, so the whole table lies at z = 0.
        corner_ = {point.x, point.y, 0};
        textPhase_ = true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        out.markers.push_back(textPhase_ ? corner_ : cursor);
    }

    void options(std::vector<ToolOpt>& out) override {
        addToolOpt(out, switchLabel("Cabecera", tableHeader), [] { tableHeader = !tableHeader; });
    }

    bool wantsRawText() override { return textPhase_; }

    void onText(const std::string& text) override {
        if (!textPhase_) return;
        const std::vector<std::vector<std::string>> rows = readCells(text);
        // Only a single empty cell counts as an empty table: ";" gives two cells and draws their
        // frame. The tool stays open after the message, so the text can be typed again.
        if (rows.size() == 1 && rows[0].size() == 1 && rows[0][0].empty()) {
            setStatus("La tabla está vacía.");
            return;
        }
        build(rows);
        finished = true;
    }

private:
    void build(const std::vector<std::vector<std::string>>& rows) {
        Document& doc = activeDocument();
        const double h = doc.page.textHeight;
        // h is the text height on paper and goes to the text objects; w is the same height in
        // model units, and the whole layout is measured in it.
        const double w = h * paperToModelFactor();
        const double pad = 0.8 * w, rowHeight = 2 * w;
        const std::size_t R = rows.size();
        std::size_t K = 0;
        for (const auto& row : rows) K = std::max(K, row.size());
        // Each column is as wide as its longest text, counted in characters.
        std::vector<double> widths(K, 2 * pad + w);
        // With w = 10 a column starts at 26 wide; a cell of 10 characters needs 55 + 16 = 71 and
        // widens it.
        for (const auto& row : rows)
            for (std::size_t j = 0; j < row.size(); ++j)
                widths[j] = std::max(widths[j], utf8Length(row[j]) * 0.55 * w + 2 * pad);
        // One entry more than there are columns: lefts[K] is the right edge of the table.
        std::vector<double> lefts(K + 1, corner_.x);
        for (std::size_t j = 0; j < K; ++j) lefts[j + 1] = lefts[j] + widths[j];
        const double x = corner_.x, y = corner_.y, z = corner_.z;
        const double right = lefts[K], bottom = y - double(R) * rowHeight;

        // Comes before addGroup, so that undoing removes the group together with its objects.
        pushUndo();
        const std::int32_t group = doc.addGroup("Tabla", false);
        auto add = [&](Object o) {
            o.groupId = group;
            doc.add(std::move(o));
        };
        add(newCurveObject({{x, y, z}, {right, y, z}, {right, bottom, z}, {x, bottom, z}}, true, "Tabla",
                           activeDocument().currentLayer));
        // Starts at 1 because the frame already draws the top and bottom edges. A table of one row
        // therefore has no header line, whatever the switch says.
        for (std::size_t i = 1; i < R; ++i) {
            const double yi = y - double(i) * rowHeight;
            Object line = newCurveObject({{x, yi, z}, {right, yi, z}}, false, "Tabla", activeDocument().currentLayer);
            if (i == 1 && tableHeader) line.lineWeight = kHeaderWeight;
            add(std::move(line));
        }
        for (std::size_t j = 1; j < K; ++j)
            add(newCurveObject({{lefts[j], y, z}, {lefts[j], bottom, z}}, false, "Tabla", activeDocument().currentLayer));
        for (std::size_t i = 0; i < R; ++i)
            for (std::size_t j = 0; j < rows[i].size(); ++j) {
                if (rows[i][j].empty()) continue;
                // Rows run downwards from the corner. The text point sits w / 2 above the row's
                // lower line: with w = 10 and y = 0, the first row spans 0 to -20 and its text is
                // placed at -15.
                const Vec3 at{lefts[j] + pad, y - double(i + 1) * rowHeight + (rowHeight - w) / 2, z};
                add(makeTextObject(at, rows[i][j], h));
            }
        setStatus("Tabla de " + std::to_string(R) + " \u00D7 " + std::to_string(K) +
                  " (grupo de líneas y textos; no se edita como tabla).");
    }

    bool textPhase_ = false;
    Vec3 corner_{0, 0, 0};
};

}  // namespace

std::unique_ptr<Tool> newTableTool() { return std::make_unique<TableTool>(); }
