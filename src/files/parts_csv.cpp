/*
 * Builds the parts list as one string, in two stages: the visible members of each known group are
 * folded into one box per group id, then group rows and rows of ungrouped objects are appended.
 * writeObjectListCsv passes the document on, without its images if it has some, to listOf. Each
 * row goes through appendCsvRow, which escapes texts with csvField and prints sizes with
 * appendSize. Extents stay in model units until that last division, so the unit name in the header
 * and the divisor have to be chosen together.
 */
#include "files/parts_csv.h"

#include <charconv>
#include <cmath>
#include <unordered_map>

#include "model/document.h"
#include "model/images.h"

namespace {

// The largest finite double has 309 digits before the point, so with sign, point and two decimals
// it fits in 400 bytes. to_chars ignores the locale, so the separator to replace is a point:
// extent 1234.5 with divisor 10 gives "123,45".
void appendSize(std::string& out, double extent, double divisor) {
    double v = extent / divisor;
    if (!std::isfinite(v)) v = 0;
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    for (char* p = buf; p < res.ptr; ++p) out += *p == '.' ? ',' : *p;
}

double extentOf(double lo, double hi) {
    double e = hi - lo;
    return std::isfinite(e) ? e : 0;
}

// The view points into the document's own layer name, so it must not outlive doc. An index outside
// the layer list gives an empty name.
std::string_view layerName(const Document& doc, int32_t layer) {
    if (layer < 0 || static_cast<size_t>(layer) >= doc.layers.size()) return {};
    return doc.layers[static_cast<size_t>(layer)].name;
}

const char* typeOf(const Object& o) {
    switch (o.annot) {
        case AnnotText: return "Texto";
        case AnnotDimension: return "Cota";
        case AnnotHatch: return "Sombreado";
        case AnnotViewport: return "Ventana";
        case AnnotLeader: return "Directriz";
        default: break;
    }
    if (o.isMesh) return o.solidClosed ? "Sólido" : "Superficie";
    return o.closed ? "Curva cerrada" : "Curva";
}

// An empty box bounds nothing, so its corners must not stretch the result.
void growBox(Box3& box, const Box3& other) {
    if (boxIsEmpty(other)) return;
    expandBox(box, other.min);
    expandBox(box, other.max);
}

std::string listOf(const Document& doc) {
    std::string unit = "mm";
    double divisor = 1;
    // Zero, negative and non-finite units keep millimetres. Other values become "u": with a unit
    // of 25.4, an extent of 254 prints as 10,00.
    if (doc.unit == 10) {
        unit = "cm";
        divisor = 10;
    } else if (doc.unit == 1000) {
        unit = "m";
        divisor = 1000;
    } else if (std::isfinite(doc.unit) && doc.unit > 0 && doc.unit != 1) {
        unit = "u";
        divisor = doc.unit;
    }

    std::string out = "\xEF\xBB\xBF";
    out += "Nombre;Capa;Tipo;Grupo;Ancho X (" + unit + ");Alto Z (" + unit + ");Profundidad Y (" + unit + ")\r\n";

    // Members of every group gathered in one pass over the objects.
    struct Members {
        Box3 box;
        int count = 0;
        int32_t layer = 0;
        bool mixed = false;
    };
    std::unordered_map<int32_t, Members> members;
    // emplace ignores an id it already holds, so groups sharing an id share one entry.
    for (const Group& g : doc.groups) members.emplace(g.id, Members{});
    for (const auto& ptr : doc.objects) {
        if (!ptr || ptr->groupId == 0 || ptr->hidden) continue;
        auto it = members.find(ptr->groupId);
        if (it == members.end()) continue;
        Members& m = it->second;
        // Comparing with the previous member is enough, because the flag stays set: layers 2, 2, 5
        // turn it on at the third. The count test keeps the initial layer 0 from being taken for a
        // member's.
        if (m.count > 0 && ptr->layer != m.layer) m.mixed = true;
        m.layer = ptr->layer;
        growBox(m.box, ptr->bounds);
        ++m.count;
    }
    for (const Group& g : doc.groups) {
        Members& m = members[g.id];
        // Also passes over groups whose members are all hidden.
        if (m.count == 0) continue;
        std::string type = std::string(g.isComponent ? "Componente (" : "Grupo (") + std::to_string(m.count) + ")";
        appendCsvRow(out, g.name, m.mixed ? std::string_view("(varias)") : layerName(doc, m.layer), type, g.name,
                     m.box, divisor);
        m.count = 0;  // a repeated group id gets one row
    }

    for (const auto& ptr : doc.objects) {
        if (!ptr || ptr->groupId != 0 || ptr->hidden) continue;
        const Object& o = *ptr;
        const char* type = typeOf(o);
        appendCsvRow(out, o.name.empty() ? std::string_view(type) : std::string_view(o.name), layerName(doc, o.layer),
                     type, {}, o.bounds, divisor);
    }
    return out;
}

}  // namespace

std::string csvField(std::string_view text) {
    std::string cut(text);
    // The cut comes before the apostrophe and the quotes, so the finished field can be longer than
    // the limit.
    truncateUtf8(cut, 1000);
    if (cut.empty()) return cut;
    // A spreadsheet would run these as formulas (a tab or CR in front does
    // not stop some of them): the apostrophe keeps them text.
    const char first = cut.front();
    // The apostrophe goes inside the quotes: =A;"B" becomes "'=A;""B""".
    std::string field = (first == '+' || first == '-' || first == '=' || first == '@' || first == '\t' || first == '\r')
                            ? "'" + cut
                            : cut;
    bool quote = cut.find_first_of(";\"\r\n") != std::string::npos || cut.front() == ' ' || cut.back() == ' ';
    if (!quote) return field;
    std::string q = "\"";
    for (char c : field) {
        if (c == '"') q += '"';
        q += c;
    }
    q += '"';
    return q;
}

void appendCsvRow(std::string& out, std::string_view name, std::string_view layer, std::string_view type,
                  std::string_view group, const Box3& box, double divisor) {
    double x = 0, y = 0, z = 0;
    if (!boxIsEmpty(box)) {
        x = extentOf(box.min.x, box.max.x);
        y = extentOf(box.min.y, box.max.y);
        z = extentOf(box.min.z, box.max.z);
    }
    out += csvField(name);
    out += ';';
    out += csvField(layer);
    out += ';';
    out += csvField(type);
    out += ';';
    out += csvField(group);
    out += ';';
    appendSize(out, x, divisor);
    out += ';';
    // Z goes before Y to match the header's order of width, height and depth.
    appendSize(out, z, divisor);
    out += ';';
    appendSize(out, y, divisor);
    out += "\r\n";
}

std::string writeObjectListCsv(const Document& doc) {
    // The temporary document lives until listOf returns, and the returned string holds its own
    // text.
    if (hasImages(doc)) return listOf(withoutImages(doc));
    return listOf(doc);
}
