// Binary and text STL into one welded triangle mesh.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "files/stl/stl_io.h"
#include "files/stl/stl_weld.h"
#include "platform/files.h"

namespace {

bool saneCoord(double c) { return std::isfinite(c) && std::fabs(c) < 1e12; }
bool saneVertex(const Vec3& p) { return saneCoord(p.x) && saneCoord(p.y) && saneCoord(p.z); }

uint32_t readU32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool isBinary(std::string_view bytes, uint64_t& n) {
    if (bytes.size() < 84) return false;
    n = readU32(reinterpret_cast<const unsigned char*>(bytes.data()) + 80);
    return uint64_t(84) + uint64_t(50) * n == static_cast<uint64_t>(bytes.size());
}

// A byte that a text file never holds: the zero and the control characters
// other than the blanks (tab, line feed, vertical tab, form feed, carriage
// return). Every binary record ends in two attribute bytes, almost always
// zero.
bool holdsBinaryByte(std::string_view bytes) {
    for (unsigned char b : bytes)
        if (b < 0x20 && !(b >= 0x09 && b <= 0x0D)) return true;
    return false;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// One number as a whole word: an optional sign, then what std::from_chars
// reads in general form; false when the word is anything else.
bool parseNumber(std::string_view word, double& out) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty()) return false;
    auto res = std::from_chars(word.data(), word.data() + word.size(), out, std::chars_format::general);
    return res.ec == std::errc() && res.ptr == word.data() + word.size();
}

// What the text reading noticed.
struct TextFacts {
    size_t droppedFacets = 0;  // facets left out for a broken count of vertices
    bool cutOff = false;       // the text ends without "endsolid"
};

void readTextCorners(std::string_view text, std::vector<Vec3>& corners, TextFacts& facts) {
    size_t zero = text.find('\0');
    if (zero != std::string_view::npos) text = text.substr(0, zero);
    size_t pos = 0;
    auto nextWord = [&](size_t& at) -> std::string_view {
        while (at < text.size() && isBlank(text[at])) ++at;
        size_t start = at;
        while (at < text.size() && !isBlank(text[at])) ++at;
        return text.substr(start, at - start);
    };
    // Vertices since the last facet boundary; a facet that does not close
    // on a whole number of triangles is dropped, so one broken facet never
    // shifts the triangles after it.
    size_t groupStart = 0;
    bool spoiled = false;  // the group holds a vertex with a broken number
    auto closeGroup = [&] {
        const size_t n = corners.size() - groupStart;
        if (n % 3 != 0) corners.resize(groupStart);
        // A broken count drops the facet here; a vertex with a broken number
        // spoils its triangle, which the weld drops.
        if (n % 3 != 0 || spoiled) ++facts.droppedFacets;
        groupStart = corners.size();
        spoiled = false;
    };
    // A solid's text ends with "endsolid"; vertices after the last one (or
    // with none at all) mean the text was cut.
    bool ended = false, solid = false;
    const double nan = std::nan("");
    for (;;) {
        std::string_view w = nextWord(pos);
        if (w.empty()) break;
        if (w == "solid") solid = true;
        if (w == "endsolid") {
            closeGroup();
            ended = true;
            continue;
        }
        if (w == "facet" || w == "endfacet" || w == "outer" || w == "endloop") {
            closeGroup();
            continue;
        }
        if (w != "vertex") continue;
        double c[3];
        int got = 0;
        size_t look = pos;
        while (got < 3) {
            size_t after = look;
            std::string_view num = nextWord(after);
            if (!parseNumber(num, c[got])) break;
            look = after;
            ++got;
        }
        if (got == 0) {
            // The word alone (a name such as "solid vertex") is not a vertex
            // line; a broken number right behind it ("0,5") is.
            size_t after = look;
            std::string_view num = nextWord(after);
            const bool numberLike = !num.empty() && (std::isdigit(static_cast<unsigned char>(num[0])) ||
                                                     num[0] == '+' || num[0] == '-' || num[0] == '.');
            if (!numberLike) continue;
        }
        pos = look;
        ended = false;
        spoiled = spoiled || got != 3;
        // A vertex line with a missing number keeps its place but spoils its triangle.
        corners.push_back(got == 3 ? Vec3{c[0], c[1], c[2]} : Vec3{nan, nan, nan});
    }
    // Text without facet words is a plain run of vertices: whole triples count.
    if ((corners.size() - groupStart) % 3 != 0 || spoiled) ++facts.droppedFacets;
    corners.resize(groupStart + (corners.size() - groupStart) / 3 * 3);
    facts.cutOff = solid && !ended;
}

}  // namespace

void dropInvalidTriangles(TriMesh& mesh) {
    const size_t nv = mesh.vertices.size();
    size_t out = 0;
    const size_t nt = mesh.triangles.size() / 3 * 3;
    for (size_t t = 0; t < nt; t += 3) {
        bool ok = true;
        for (size_t k = 0; k < 3 && ok; ++k) {
            int32_t i = mesh.triangles[t + k];
            ok = i >= 0 && static_cast<size_t>(i) < nv && saneVertex(mesh.vertices[static_cast<size_t>(i)]);
        }
        if (!ok) continue;
        for (size_t k = 0; k < 3; ++k) mesh.triangles[out + k] = mesh.triangles[t + k];
        out += 3;
    }
    mesh.triangles.resize(out);
}

bool readStl(std::string_view bytes, TriMesh& mesh, StlReadNotes* notes, unsigned threads) {
    mesh.vertices.clear();
    mesh.triangles.clear();
    mesh.seams.clear();
    if (notes) *notes = StlReadNotes{};
    const auto* records = reinterpret_cast<const unsigned char*>(bytes.data()) + 84;
    try {
        uint64_t n = 0;
        if (isBinary(bytes, n)) {
            // n is backed by the bytes themselves: the size rule held.
            if (n > kStlMaxRecords) return false;
            weldStlRecords(records, static_cast<size_t>(n), mesh, threads);
            return !mesh.triangles.empty();
        }
        std::vector<Vec3> corners;
        TextFacts facts;
        readTextCorners(bytes, corners, facts);
        if (!corners.empty()) {
            weldStlCorners(corners, mesh);
            if (!mesh.triangles.empty()) {
                if (notes) {
                    notes->textCutOff = facts.cutOff;
                    notes->droppedFacets = facts.droppedFacets;
                }
                return true;
            }
        }
        // Not text: a binary file whose count disagrees with its size.
        if (bytes.size() < 84 + 50 || !holdsBinaryByte(bytes)) return false;
        const uint64_t whole = (bytes.size() - 84) / 50;
        if (whole > kStlMaxRecords) return false;
        weldStlRecords(records, static_cast<size_t>(whole), mesh, threads);
        if (notes) {
            notes->countMismatch = true;
            notes->countField = readU32(reinterpret_cast<const unsigned char*>(bytes.data()) + 80);
            notes->recordsRead = whole;
        }
        return !mesh.triangles.empty();
    } catch (const std::bad_alloc&) {
        mesh.vertices.clear();
        mesh.triangles.clear();
        return false;
    }
}

bool readStlFile(const std::string& path, TriMesh& mesh, StlReadNotes* notes, unsigned threads,
                 StlBesideCheck* beside) {
    if (beside) beside->ran = false;
    mesh.vertices.clear();
    mesh.triangles.clear();
    mesh.seams.clear();
    if (notes) *notes = StlReadNotes{};
    {
        const FileParts file(path);
        if (!file.ok() || file.size() > kStlMaxFileBytes) return false;
        unsigned char head[84];
        const uint64_t size = file.size();
        if (size >= 84 + 50 && file.read(0, head, 84)) {
            const uint64_t n = readU32(head + 80);
            if (uint64_t(84) + uint64_t(50) * n == size && n <= kStlMaxRecords) {
                try {
                    const StlRecordFill fill = [&](size_t first, size_t count, unsigned char* into) {
                        return file.read(84 + 50 * uint64_t(first), into, 50 * count);
                    };
                    if (weldStlRecordsFilled(static_cast<size_t>(n), fill, mesh, threads, beside) &&
                        !mesh.triangles.empty())
                        return true;
                } catch (const std::bad_alloc&) {
                }
                if (beside) beside->ran = false;
                mesh.vertices.clear();
                mesh.triangles.clear();
                return false;
            }
        }
    }
    // Text, or binary whose count does not agree with its size: read whole.
    std::string bytes;
    if (!readFileText(path, bytes)) return false;
    return readStl(bytes, mesh, notes, threads);
}

std::string stlReadNote(const StlReadNotes& notes) {
    std::string text;
    if (notes.textCutOff) text += " El archivo STL está cortado (no termina en «endsolid»): falta lo que seguía.";
    if (notes.droppedFacets == 1) text += " Se ha dejado fuera 1 cara incompleta.";
    else if (notes.droppedFacets > 1)
        text += " Se han dejado fuera " + std::to_string(notes.droppedFacets) + " caras incompletas.";
    if (!notes.countMismatch) return text;
    const std::string read = notes.recordsRead == 1 ? "se ha leído el triángulo completo que contiene."
                                                     : "se han leído los " + std::to_string(notes.recordsRead) +
                                                           " triángulos completos que contiene.";
    return text + " El número de triángulos de la cabecera (" + std::to_string(notes.countField) +
           ") no coincide con el tamaño del archivo: " + read;
}
