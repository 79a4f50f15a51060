/*
 * Places the map's content on pages as a flat list of drawing primitives, working downwards with h
 * as the current height in millimetres. Sections are laid out row by row: the variant lines of a
 * row are broken first, its tallest cell sets the row's height, and only then is the row drawn, on
 * a new page if it does not fit. Footers come last because they need the page total. Without
 * paging the content stays on one page, and a closing 'H' primitive carries the resulting height.
 */
#include "help/tool_map_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kMargin = 14;        // side margin
constexpr double kColumnUnit = 56;    // narrowest column
constexpr double kBottomRoom = 23;    // kept free for the footer of a page
constexpr double kIconSide = 11;
constexpr double kTextIndent = 14;    // from the cell's left to its texts
constexpr double kAliasSize = 2.9;
constexpr double kVariantSize = 2.4;
constexpr double kVariantLineStep = 2.9;
constexpr int kMaxVariantLines = 3;
// Estimated character widths per unit of font size. The PDF writer right-aligns with the same two
// factors, so they must change together.
constexpr double kRegularWidth = 0.52;
constexpr double kBoldWidth = 0.56;
// More columns than any real paper holds; keeps a silly width from
// overflowing the column count.
constexpr double kMaxColumns = 1000;

MapPrim text(double x, double y, double size, bool bold, int role, std::string s) {
    MapPrim p;
    p.kind = 'T';
    p.x = x;
    p.y = y;
    p.size = size;
    p.bold = bold ? 1 : 0;
    p.role = role;
    p.text = std::move(s);
    return p;
}

MapPrim rule(double x, double y, double x2, double y2, int role) {
    MapPrim p;
    p.kind = 'R';
    p.x = x;
    p.y = y;
    p.x2 = x2;
    p.y2 = y2;
    p.role = role;
    return p;
}

// The name's font size: 3.4, less 0.1 at a time (ten times at most) while the
// bold name is wider than the room; a long name may still overflow.
double nameSize(const std::string& name, double room) {
    // A 24-character name in 40 mm of room is 45.7 mm wide at 3.4 and 40.3 at 3.0, so it ends at
    // 2.9. The smallest size is 2.4.
    const int chars = mapTextChars(name);
    int steps = 0;
    while (steps < 10 && chars * (3.4 - 0.1 * steps) * kBoldWidth > room) ++steps;
    return 3.4 - 0.1 * steps;
}

// Breaks the variants text at blanks into at most three lines. A character is estimated at 2.4 ×
// 0.52 = 1.248 mm, so 40 mm of room takes 32 of them. A single word wider than the room is not cut
// and gets a line of its own.
std::vector<std::string> variantLines(const ToolMapTool& tool, double room) {
    std::vector<std::string> lines;
    const std::string all = toolMapVariantsText(tool);
    const double charWidth = kVariantSize * kRegularWidth;
    bool more = false;
    std::string line;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find(' ', start);
        if (end == std::string::npos) end = all.size();
        const std::string word = all.substr(start, end - start);
        start = end + 1;
        if (word.empty()) continue;
        if (line.empty()) {
            line = word;
        } else if ((mapTextChars(line) + 1 + mapTextChars(word)) * charWidth <= room) {
            line += ' ' + word;
        } else {
            // Three lines are already stored and a fourth has just filled up, so reading on would
            // change nothing.
            if (lines.size() == size_t(kMaxVariantLines)) {
                more = true;
                break;
            }
            lines.push_back(line);
            line = word;
        }
    }
    // The line still being collected is stored if there is space for it; as a fourth line it just
    // sets the ellipsis.
    if (!more && !line.empty()) {
        if (lines.size() == size_t(kMaxVariantLines))
            more = true;
        else
            lines.push_back(line);
    }
    // more is set only when three lines are stored, so back() has a line to extend.
    if (more) lines.back() += " …";
    return lines;
}

// The line under the name: the aliases, then "3D" or "2D" for a tool of only
// one space.
std::string aliasLine(const ToolMapTool& tool) {
    const char* tag = tool.spaces == 1 ? "3D" : tool.spaces == 2 ? "2D" : "";
    // A tool for both spaces has an empty tag and shows its aliases alone; with neither aliases
    // nor tag the result is empty and the caller draws no line.
    if (!*tag) return tool.aliases;
    return tool.aliases.empty() ? std::string(tag) : tool.aliases + "  ·  " + tag;
}

}  // namespace

int mapTextChars(std::string_view s) {
    int n = 0;
    // Continuation bytes have the form 10xxxxxx and are not counted: "Línea" has 6 bytes and 5
    // characters.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

std::string formatMapNumber(double value) {
    if (!std::isfinite(value)) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", value);
    std::string s = buf;
    // 3.400 becomes "3.4" and 14.000 becomes "14"; a tiny negative such as -0.0001 prints as
    // "-0.000", is cut to "-0" and ends as "0".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

std::vector<MapPage> layoutToolMap(const ToolMap& map, const ToolMapStyle& style, double width, double height) {
    const bool paging = height > 0;
    const double bottom = height - kBottomRoom;
    const double fit = std::floor((width - 2 * kMargin) / kColumnUnit);
    // At least one column, so the division below and the step of the row loop are never by zero.
    // A3 gives (420 - 28) / 56 = 7 columns of 56 mm; A4 gives 4.8, so 4 columns of 67.25 mm.
    const int cols = fit >= kMaxColumns ? int(kMaxColumns) : fit >= 1 ? int(fit) : 1;
    const double colW = (width - 2 * kMargin) / cols;
    // The 14 mm text indent plus 2 mm of space before the next column.
    const double room = colW - 16;

    std::vector<MapPage> pages(1);
    pages[0].push_back(text(kMargin, 22, 9, true, 0, "Mapa de herramientas de Fendro"));
    std::string subtitle = "Fendro " + style.version;
    if (!style.date.empty()) subtitle += "  ·  " + style.date;
    subtitle += "  ·  " + std::to_string(map.count) +
                " herramientas  ·  los alias propios llevan *  ·  3D / 2D: solo en ese espacio";
    pages[0].push_back(text(kMargin, 28, 3.2, false, 2, subtitle));
    double h = 36;

    for (const ToolMapSection& section : map.sections) {
        double baseline = h + 5;
        // 27 mm covers the 10 mm of the section title and the shortest row, 13 + 3.5 mm, so a
        // title is not placed where no row could follow.
        if (paging && h + 27 > bottom) {
            pages.emplace_back();
            baseline = 19;
            h = 14;
        }
        pages.back().push_back(text(kMargin, baseline, 5.2, true, 1, section.title));
        pages.back().push_back(rule(kMargin, h + 7, width - kMargin, h + 7, 1));
        h += 10;
        for (size_t first = 0; first < section.tools.size(); first += size_t(cols)) {
            const size_t last = std::min(section.tools.size(), first + size_t(cols));
            // Broken once for the whole row, before the page check, because the row is not split
            // between pages; the drawing loop below uses the same lines.
            std::vector<std::vector<std::string>> lines;
            double tallest = 0;
            for (size_t t = first; t < last; ++t) {
                lines.push_back(variantLines(section.tools[t], room));
                // 8.2 is the alias baseline and 1 a little air below the last line. Up to one
                // variant line the minimum of 13 holds; two lines need 15 and three 17.9.
                tallest = std::max(tallest, std::max(13.0, double(lines.back().size()) * kVariantLineStep + 8.2 + 1));
            }
            const double advance = tallest + 3.5;
            if (paging && h + advance > bottom) {
                pages.emplace_back();
                pages.back().push_back(text(kMargin, 19, 4.2, true, 1, section.title + " (continuación)"));
                pages.back().push_back(rule(kMargin, 21, width - kMargin, 21, 1));
                // The same height at which rows start under a normal title on a fresh page (14 +
                // 10).
                h = 24;
            }
            for (size_t t = first; t < last; ++t) {
                const ToolMapTool& tool = section.tools[t];
                const double x = kMargin + double(t - first) * colW;
                MapPrim icon;
                icon.kind = 'I';
                icon.icon = tool.icon;
                icon.x = x;
                icon.y = h + 0.5;
                icon.size = kIconSide;
                pages.back().push_back(icon);
                pages.back().push_back(text(x + kTextIndent, h + 4.2, nameSize(tool.name, room), true, 0, tool.name));
                const std::string line = aliasLine(tool);
                if (!line.empty()) pages.back().push_back(text(x + kTextIndent, h + 8.2, kAliasSize, false, 1, line));
                const auto& own = lines[t - first];
                for (size_t k = 0; k < own.size(); ++k)
                    pages.back().push_back(
                        text(x + kTextIndent, h + 12 + double(k) * kVariantLineStep, kVariantSize, false, 2, own[k]));
            }
            h += advance;
        }
        h += 3;
    }

    // On a fixed page the footer hangs from the bottom edge; on the single sheet it follows the
    // content, its rule 1 mm below h.
    const double F = paging ? height : h + 9;
    const size_t n = pages.size();
    std::string footer = "Fendro " + style.version + " — Mapa de herramientas";
    if (!style.date.empty()) footer += " — " + style.date;
    // Done after the content, when the total for "página 1 de 3" is known.
    for (size_t i = 0; i < n; ++i) {
        pages[i].push_back(rule(kMargin, F - 8, width - kMargin, F - 8, 2));
        pages[i].push_back(text(kMargin, F - 3.5, 2.8, false, 2, footer));
        if (n > 1) {
            MapPrim number = text(width - kMargin, F - 3.5, 2.8, false, 2,
                                  "página " + std::to_string(i + 1) + " de " + std::to_string(n));
            number.alignRight = true;
            pages[i].push_back(number);
        }
    }
    // Page breaks happen only when paging, so the single sheet is pages[0].
    if (!paging) {
        MapPrim end;
        end.kind = 'H';
        end.y = F;
        pages[0].push_back(end);
    }
    return pages;
}
