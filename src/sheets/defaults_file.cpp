/*
 * Keeps one record of default settings in memory and converts it to and from a small text of
 * "key=value" lines. Reading goes from defaultsPath through a size check to parseDefaultsText,
 * which hands each line to applyLine; saving writes the whole of defaultsText in one go. Both work
 * on the record that defaults() returns, so a key understood by applyLine has to be written by
 * defaultsText too, or its value is lost at the next save.
 */
#include "sheets/defaults_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "platform/user_dirs.h"
#include "sheets/viewport_scales.h"
#include "sheets/viewport_titles.h"

namespace {

std::string& pathOverride() {
    static std::string path;
    return path;
}

// The leading number of a value when it is finite.
bool finiteNumber(std::string_view value, double& out) {
    double v = 0;
    size_t used = 0;
    if (!leadingNumber(value, v, used) || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// The leading integer of a value (digits after an optional sign); 0 when
// there is none, clamped to the int range.
long long leadingInteger(std::string_view value) {
    // from_chars accepts a minus sign but no plus, so a plus is stepped over first.
    size_t skip = !value.empty() && value[0] == '+' ? 1 : 0;
    long long v = 0;
    auto [end, ec] = std::from_chars(value.data() + skip, value.data() + value.size(), v);
    // A number too long for long long becomes -1 or 3, which is enough for applyLine: it maps them
    // to the lowest and the highest choice of either integer key.
    if (ec == std::errc::result_out_of_range) return value.size() > skip && value[skip] == '-' ? -1 : 3;
    if (ec != std::errc() || end == value.data() + skip) return 0;
    return v;
}

void readScales(std::string_view value, std::vector<double>& scales) {
    // The line replaces the list rather than adding to it, so an empty "escalas=" leaves no
    // scales.
    scales.clear();
    size_t i = 0;
    while (i < value.size() && scales.size() < kMaxCustomScales) {
        double v = 0;
        size_t used = 0;
        if (!leadingNumber(value.substr(i), v, used)) {
            // A character that starts no number is skipped alone, so stray text between numbers
            // does not end the list.
            ++i;
            continue;
        }
        i += used;
        // Only scales a user could have typed: finite and within the range
        // parseScaleText accepts, so every own scale can be drawn.
        if (v > kMinWindowScale && v < kMaxWindowScale) scales.push_back(v);
    }
}

void applyLine(std::string_view key, std::string_view value, Defaults& d) {
    double number = 0;
    if (key == "escalas") {
        readScales(value, d.customScales);
    } else if (key == "escala_grafica") {
        const long long v = leadingInteger(value);
        // 2 and above give style 2; 0, negative and unreadable values give 0.
        d.scaleBarStyle = v == 1 ? 1 : v >= 2 ? 2 : 0;
    } else if (key == "titulo") {
        // Only the exact text "0" switches a label off; an empty value switches it on.
        d.showTitle = value != "0";
    } else if (key == "escala") {
        d.showScale = value != "0";
    } else if (key == "norte") {
        d.showNorth = value != "0";
    } else if (key == "grosor_capa") {
        if (finiteNumber(value, number))
            d.layerWeight = std::clamp(number, kMinDefaultLayerWeight, kMaxDefaultLayerWeight);
    } else if (key == "trazo_capa") {
        // Clamped before the narrowing, so a large value cannot wrap into the range: 7 gives 3 and
        // -2 gives 0.
        d.layerLineType = static_cast<int32_t>(std::clamp(leadingInteger(value), 0LL, 3LL));
    } else if (key == "texto") {
        if (finiteNumber(value, number))
            d.textHeight = std::clamp(number, kMinDefaultTextHeight, kMaxDefaultTextHeight);
    } else if (key == "guardar") {
        d.saveSingleFile = value == "fendro" ? 1 : 0;
    }
}

// printf's "%.*g" without the locale.
std::string generalNumber(double v, int precision) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, precision);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace

Defaults& defaults() {
    static Defaults d;
    return d;
}

void parseDefaultsText(std::string_view text, Defaults& d) {
    size_t start = 0;
    // With "<=" a text ending in a line feed yields one last empty line, which does nothing; start
    // then passes the size and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // A carriage return left on "guardar=fendro" would make the comparison fail and select the
        // folder.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t'))
            line.remove_suffix(1);
        const size_t eq = line.find('=');
        if (eq != std::string_view::npos) applyLine(line.substr(0, eq), line.substr(eq + 1), d);
        start = end + 1;
    }
}

std::string defaultsText(const Defaults& d) {
    // This heading must hold no "=", or the parser would take it for a setting.
    std::string out = "# Fendro — predeterminados (menú Predeterminados)\n";
    out += "escalas=";
    for (size_t i = 0; i < d.customScales.size(); ++i) {
        if (i) out += ' ';
        // Twelve digits keep a scale of 1/30 as 0.0333333333333; six would bring it back as
        // 0.0333333.
        out += generalNumber(d.customScales[i], 12);
    }
    out += "\nescala_grafica=" + std::to_string(d.scaleBarStyle);
    out += std::string("\ntitulo=") + (d.showTitle ? "1" : "0");
    out += std::string("\nescala=") + (d.showScale ? "1" : "0");
    out += std::string("\nnorte=") + (d.showNorth ? "1" : "0");
    out += "\ngrosor_capa=" + generalNumber(d.layerWeight, 6);
    out += "\ntrazo_capa=" + std::to_string(d.layerLineType);
    out += "\ntexto=" + generalNumber(d.textHeight, 6);
    out += std::string("\nguardar=") + (d.saveSingleFile == 1 ? "fendro" : "carpeta") + "\n";
    return out;
}

std::string defaultsPath() {
    // Tested first because userFileDir may create the user's folder, which an override must not
    // cause.
    if (!pathOverride().empty()) return pathOverride();
    const std::string dir = userFileDir(UserFileKind::Settings);
    return dir.empty() ? std::string() : dir + "predeterminados.cfg";
}

void setDefaultsPath(const std::string& path) { pathOverride() = path; }

bool readDefaults() {
    const std::string path = defaultsPath();
    if (path.empty()) return false;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // Checked before reading, so an oversized file is not loaded; the check on the text below
    // covers a file that grew in between.
    if (ec || size > kMaxDefaultsFileBytes) return false;
    std::string text;
    if (!readFileText(path, text) || text.size() > kMaxDefaultsFileBytes) return false;
    // Parsed straight into the live record: keys the file lacks keep their present values.
    parseDefaultsText(text, defaults());
    return true;
}

bool saveDefaults() {
    const std::string path = defaultsPath();
    return !path.empty() && writeFileAtomic(path, defaultsText(defaults()));
}
