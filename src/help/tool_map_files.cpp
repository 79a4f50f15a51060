/*
 * Supplies what both export routes need around the PDF and SVG writers: a filled style, the date
 * text, the icon source and the file names. writeToolMapFiles then runs the writers on one map and
 * one style and counts the files that succeed.
 */
#include "help/tool_map_files.h"

#include "platform/files.h"
#include "ui/icon_painter.h"
#include "ui/theme.h"

namespace {

Color3 rgb(gfx::Color c) { return {c.r, c.g, c.b}; }

}  // namespace

ToolMapStyle lightMapStyle(const std::string& version, const std::string& date) {
    ToolMapStyle s;
    s.paper = {255, 255, 255};
    s.text = {30, 32, 38};
    s.accent = {32, 96, 168};
    s.muted = {110, 114, 122};
    s.paintPaper = false;
    s.version = version;
    s.date = date;
    return s;
}

ToolMapStyle themeMapStyle(const Theme& theme, bool lightTheme, const std::string& version, const std::string& date) {
    ToolMapStyle s;
    s.paper = rgb(theme.panel);
    s.text = rgb(theme.text);
    s.accent = rgb(theme.accent);
    s.muted = rgb(theme.textDim);
    // A dark theme needs its background painted, or its light text would land on white paper.
    s.paintPaper = !lightTheme;
    s.version = version;
    s.date = date;
    return s;
}

std::string mapDateText(const std::tm& t) {
    static const char* const kMonths[] = {"ene", "feb", "mar", "abr", "may", "jun",
                                          "jul", "ago", "sep", "oct", "nov", "dic"};
    // The month check protects the index into kMonths. tm_year counts from 1900, so 125 prints
    // 2025 and the accepted years are 0 to 9999.
    if (t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_mday > 31 || t.tm_year < -1900 ||
        t.tm_year > 9999 - 1900)
        return {};
    return std::to_string(t.tm_mday) + " " + kMonths[t.tm_mon] + " " + std::to_string(t.tm_year + 1900);
}

std::string mapDateText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Either failure gives an empty text, which the layout leaves out of the subtitle and footer.
    if (now == std::time_t(-1) || !localtime_r(&now, &local)) return {};
    return mapDateText(local);
}

IconProvider programIconProvider() {
    return [](int icon, std::vector<mapa::IconPrim>& out) { return iconPrimitives(icon, out); };
}

std::string toolMapFileBase(const std::string& folder, const std::string& version) {
    std::string base = folder;
    // An empty folder gets no "/", which would otherwise point at the root directory. "out" gives
    // "out/mapa-de-herramientas-" plus the version.
    if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
    return base + "mapa-de-herramientas-" + version;
}

int writeToolMapFiles(const ToolMap& map, const IconProvider& icons, const ToolMapStyle& style,
                      const std::string& base) {
    // A successful write adds 1 and a failed one 0, so the sum is the number of files written.
    int written = 0;
    written += writeFileAtomic(base + "-A3.pdf", toolMapPdf(map, icons, style, kMapA3Width, kMapA3Height));
    written += writeFileAtomic(base + "-A4.pdf", toolMapPdf(map, icons, style, kMapA4Width, kMapA4Height));
    written += writeFileAtomic(base + ".svg", toolMapSvg(map, icons, style, kMapA3Width, 0));
    return written;
}
