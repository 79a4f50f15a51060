// Title-block fields and the expansion of template placeholders.
#include "sheets/sheet_fields.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "model/number_format.h"
#include "sheets/paper_format.h"

const std::vector<std::pair<std::string, std::string>>& sheetFieldTable() {
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"TITULO", "Título"}, {"PROYECTO", "Proyecto"}, {"AUTOR", "Autor"},
        {"CENTRO", "Centro"}, {"LAMINA", "Lámina"},     {"FECHA", "Fecha"},
    };
    return table;
}

// A missing key and a key with an empty value both return empty, so expandSheetFields falls back
// to the generated value in either case.
std::string sheetFieldValue(const SheetFields& fields, const std::string& key) {
    for (const auto& [k, v] : fields)
        if (k == key) return v;
    return {};
}

void setSheetField(SheetFields& fields, const std::string& key, const std::string& value) {
    for (auto& [k, v] : fields)
        if (k == key) {
            v = value;
            return;
        }
    fields.emplace_back(key, value);
}

std::string todayText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // If the time cannot be converted the result is empty, and a FECHA placeholder then expands to
    // nothing.
    if (!localtime_r(&now, &local)) return {};
    char buf[32];
    // tm_mon counts from 0 and tm_year from 1900, hence the additions.
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    return buf;
}

namespace {

// The stored text of the window scales comes first; the page's own scale is used only without one.
// A factor of 2 reads as 2:1 and 0.02 as 1:50; zero, negative or non-finite factors count as 1.
std::string scaleText(const PageInfo& page) {
    if (!page.scaleText.empty()) return page.scaleText;
    double f = page.scale;
    if (!(f > 0) || !std::isfinite(f)) f = 1;
    if (f >= 1) return formatNumber(f, 2) + ":1";
    return "1:" + formatNumber(1 / f, 2);
}

std::string formatText(const PageInfo& page) {
    int index = findPaperFormat(page.paperWidth, page.paperHeight);
    if (index >= 0) return paperFormatName(index);
    return formatNumber(page.paperWidth, 2) + " \u00d7 " + formatNumber(page.paperHeight, 2);
}

std::string generatedValue(const PageInfo& page, const std::string& key) {
    if (key == "ESCALA") return scaleText(page);
    // Sheet 2 of 5 reads "2/5"; a lone sheet reads "1".
    if (key == "LAMINA")
        return page.count < 2 ? std::string("1") : std::to_string(page.number) + "/" + std::to_string(page.count);
    if (key == "FORMATO") return formatText(page);
    if (key == "ARCHIVO") return page.fileName;
    if (key == "FECHA") return todayText();
    return {};
}

}  // namespace

// Makes a single pass from left to right. Inserted values are not scanned again, so braces inside
// a field's value come out as they are.
std::string expandSheetFields(const PageInfo& page, const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '{') {
            out += text[i++];
            continue;
        }
        size_t close = text.find('}', i);
        // The limit leaves at most 22 bytes for the key. When it fails only the brace is copied,
        // so a later placeholder in the same text is still found.
        if (close == std::string::npos || close - i >= 24) {
            out += text[i++];
            continue;
        }
        std::string key = text.substr(i + 1, close - i - 1);
        std::string value = sheetFieldValue(page.fields, key);
        out += value.empty() ? generatedValue(page, key) : value;
        i = close + 1;
    }
    return out;
}

// The ranges are plain ASCII and do not depend on the locale: "PLANO_2" passes, while lowercase
// letters, spaces and accented letters fail.
bool isSheetFieldKey(const std::string& key) {
    if (key.empty()) return false;
    for (char c : key)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}
