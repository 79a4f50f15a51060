/*
 * Builds the OBJ text of a document by appending to one string that writeObj passes from section
 * to section. Document-wide lines come first: header, layers, groups, views and, unless the text
 * is Y-up, images. One block per remaining object follows: names, the "#@obj" attributes, the
 * parametric lines, then vertices and faces or a polyline. The blocks share a running vertex
 * number, since OBJ counts vertices through the whole file, so a block must advance it by exactly
 * the vertices it wrote. The options decide which lines and objects are left out.
 */
#include "files/obj/obj_writer.h"

#include <cmath>
#include <cstdio>

#include "files/obj/obj_format.h"
#include "model/document.h"
#include "model/images.h"

namespace {

// Channels go from 0..255 to fractions: 128 becomes 0.502, and 0.502 times 255 rounds back to 128.
// Neighbouring channel values lie about 0.0039 apart, so three decimals keep them distinct.
void appendColorFraction(std::string& out, Color3 c) {
    out += ' ';
    appendObjFixed(out, c.r / 255.0, 3);
    out += ' ';
    appendObjFixed(out, c.g / 255.0, 3);
    out += ' ';
    appendObjFixed(out, c.b / 255.0, 3);
}

// The blank goes before the number, so a caller writes its keyword or previous field without a
// trailing one.
void appendNum(std::string& out, double v) {
    out += ' ';
    appendObjNumber(out, v);
}

void appendVec(std::string& out, Vec3 v) {
    appendNum(out, v.x);
    appendNum(out, v.y);
    appendNum(out, v.z);
}

// printf "%g" without the locale's decimal mark.
void appendShort(std::string& out, double v) {
    char buf[64];
    // Six significant digits: 0.123456789 comes out as 0.123457. snprintf follows the C locale,
    // which may put a comma where OBJ needs a point, hence the pass below.
    std::snprintf(buf, sizeof buf, "%g", v);
    for (char* p = buf; *p; ++p)
        if (*p == ',') *p = '.';
    out += buf;
}

// The format must hold exactly one conversion for a double, and its result must fit 63 characters,
// or snprintf cuts it. The caller picks the digits, for values where the six of appendShort are
// too few.
void appendExact(std::string& out, double v, const char* format) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    for (char* p = buf; *p; ++p)
        if (*p == ',') *p = '.';
    out += buf;
}

// Tests the selection as well as the layer. Only the plain form looks at the layer: an object
// whose index is out of range is then left out, as is one on a construction layer. Otherwise such
// an object passes, and writeObject has to cope with the missing layer.
bool onWritableLayer(const Document& doc, const Object& obj, const ObjWriteOptions& opt) {
    if (opt.selectionOnly && !doc.isSelected(obj.id)) return false;
    if (opt.plain) {
        if (obj.layer < 0 || static_cast<size_t>(obj.layer) >= doc.layers.size()) return false;
        if (doc.layers[static_cast<size_t>(obj.layer)].construction) return false;
    }
    return true;
}

void writeHeader(std::string& out, const Document& doc, const ObjWriteOptions& opt) {
    // The comment names the version of the program that wrote the file.
    out += "# Fendro " FENDRO_VERSION " - modelo 3D\n# Unidades: mm\n#@fendro 1\n";
    out += opt.yUp ? "#@arriba Y\n" : "#@arriba Z\n";
    for (const Layer& l : doc.layers) {
        out += "#@capa ";
        appendObjQuoted(out, l.name);
        // The casts give the braced list a single element type. The fields have no keys, so their
        // order is part of the format.
        for (int v : {int(l.color.r), int(l.color.g), int(l.color.b), int(l.visible), int(l.locked),
                      int(l.construction)}) {
            out += ' ';
            appendObjInt(out, v);
        }
        out += ' ';
        appendShort(out, l.lineWeight);
        out += ' ';
        appendObjInt(out, l.lineType);
        // Opacity is an optional last field: a layer line without it stands for 100.
        if (l.opacity != 100) {
            out += ' ';
            appendObjInt(out, l.opacity);
        }
        out += '\n';
    }
    out += "#@actual ";
    appendObjInt(out, doc.currentLayer);
    out += '\n';
    // Written as a negated equality; a NaN unit also gets its line.
    if (!(doc.unit == 1.0)) {
        out += "#@unidad ";
        appendShort(out, doc.unit);
        out += '\n';
    }
    // 90 is also the value ObjCollection starts with, so leaving the line out loses nothing. A NaN
    // fails the comparison, hence the separate test.
    if (std::fabs(doc.north - 90.0) > 1e-9 || std::isnan(doc.north)) {
        out += "#@norte ";
        appendExact(out, doc.north, "%.10g");
        out += '\n';
    }
    if (!opt.plain) {
        if (!doc.companionFile.empty()) {
            out += "#@laminas ";
            appendObjQuoted(out, doc.companionFile);
            out += '\n';
        }
        for (const NamedMeasure& m : doc.measures) {
            out += "#@medida ";
            appendObjQuoted(out, m.name);
            out += ' ';
            appendExact(out, m.value, "%.12g");
            out += '\n';
        }
    }
}

void writeGroups(std::string& out, const Document& doc) {
    // A group's own line comes before its array and base point lines, because those refer to it by
    // id and the reader looks up groups it has already met.
    for (const Group& g : doc.groups) {
        out += "#@grupo ";
        appendObjInt(out, g.id);
        out += g.isComponent ? " 1 " : " 0 ";
        appendObjQuoted(out, g.name);
        out += '\n';
        if (g.isArray) {
            // Kind 0 has its own line form with counts, spacing and axes; positive kinds share
            // "#@matriz2", which carries the kind and the same fields whichever of them apply.
            if (g.rule->arrayKind == 0) {
                out += "#@matriz ";
                appendObjInt(out, g.id);
                for (int32_t c : g.rule->counts) {
                    out += ' ';
                    appendObjInt(out, c);
                }
                for (double s : g.rule->spacing) appendNum(out, s);
                for (const Vec3& a : g.rule->axes) appendVec(out, a);
            } else if (g.rule->arrayKind > 0) {
                out += "#@matriz2 ";
                appendObjInt(out, g.id);
                out += ' ';
                appendObjInt(out, g.rule->arrayKind);
                appendVec(out, g.rule->centre);
                appendVec(out, g.rule->axis);
                appendNum(out, g.rule->polarCount);
                appendNum(out, g.rule->totalAngle);
                appendNum(out, g.rule->rise);
                appendNum(out, g.rule->pathMode);
                appendNum(out, g.rule->pathCount);
                appendNum(out, g.rule->pathSpacing);
                appendNum(out, g.rule->tangent ? 1 : 0);
                appendNum(out, g.rule->toEnd ? 1 : 0);
            }
            // A negative kind wrote no line above, so ending one here would leave a blank line.
            if (g.rule->arrayKind >= 0) out += '\n';
        }
        if (g.hasBasePoint) {
            out += "#@base ";
            appendObjInt(out, g.id);
            appendVec(out, g.basePoint);
            out += '\n';
        }
    }
}

void writeViews(std::string& out, const Document& doc) {
    // A saved view is its camera: the target point, then yaw, pitch and
    // distance in the place of the second point.
    for (const SavedView& v : doc.savedViews) {
        out += "#@vista";
        for (double d : {v.target.x, v.target.y, v.target.z, v.yaw, v.pitch, v.distance}) {
            out += ' ';
            appendObjFixed(out, d, 6);
        }
        out += ' ';
        appendObjQuoted(out, v.name);
        out += '\n';
    }
}

void writeImages(std::string& out, const Document& doc, const ObjWriteOptions& opt) {
    for (const auto& p : doc.objects) {
        const Object& o = *p;
        // An image needs exactly four control points; with any other number it is passed over
        // here, and writeObj does not write it as a polyline either.
        if (o.annot != AnnotImage || o.controlPoints.size() != 4) continue;
        if (!onWritableLayer(doc, o, opt)) continue;
        const ImageFrame f = imageFrame(o);
        out += "#@imagen ";
        appendObjQuoted(out, *o.text);
        appendVec(out, f.origin);
        appendVec(out, f.u);
        appendVec(out, f.v);
        appendNum(out, f.width);
        appendNum(out, f.height);
        appendNum(out, imageOpacity(o));
        // An image has no "#@obj" line, so its layer index travels as the last number.
        appendNum(out, o.layer);
        out += '\n';
    }
}

// The file id of the first array along a curve whose guide is the object.
int32_t guideGroupOf(const Document& doc, int32_t objectId) {
    // Walks all groups for each object written, so the cost grows with objects times groups. When
    // several arrays share a guide, the first in the list wins; 0 means none, and the caller then
    // omits the key.
    for (const Group& g : doc.groups)
        if (g.isArray && g.rule->arrayKind == 2 && g.rule->guideId == objectId) return g.id;
    return 0;
}

// Must run after the object's "#@obj" line and before the next object's block: these lines carry
// no object id and belong to the object being read.
void writeParametric(std::string& out, const Object& o) {
    if (o.prim != PrimNone) {
        out += "#@prim ";
        appendObjInt(out, o.prim);
        appendVec(out, o.frame->origin);
        appendVec(out, o.frame->u);
        appendVec(out, o.frame->v);
        appendNum(out, o.p0);
        appendNum(out, o.p1);
        appendNum(out, o.p2);
        for (const Vec3& c : o.controlPoints) appendVec(out, c);
        out += '\n';
        if (o.prim == PrimBulgePolyline) {
            out += "#@curv";
            for (double b : o.bulges) {
                out += ' ';
                appendExact(out, b, "%.12g");
            }
            out += '\n';
        }
    }
    for (const MeasureBinding& b : o.extras->bindings) {
        out += "#@atado ";
        appendObjInt(out, b.param);
        out += ' ';
        out += objLineText(b.text);
        out += '\n';
    }
    if (o.linkId != 0) {
        out += "#@vinc ";
        appendObjInt(out, o.linkId);
        for (int i = 0; i < 12; ++i) appendNum(out, o.linkTransform[i]);
        out += '\n';
    }
    if (o.isMesh && !o.mesh->seams.empty()) {
        const auto nv = static_cast<int64_t>(o.mesh->vertices.size());
        size_t written = 0;
        // Seams are pairs of vertex indices but are written as pairs of points. The s + 1 test
        // passes over an unpaired last index, and a pair naming a vertex that does not exist is
        // skipped.
        for (size_t s = 0; s + 1 < o.mesh->seams.size(); s += 2) {
            const int32_t a = o.mesh->seams[s], b = o.mesh->seams[s + 1];
            if (a < 0 || b < 0 || a >= nv || b >= nv) continue;
            // Starts a new line every 20 written edges, closing the previous one first: 45 edges
            // give lines of 20, 20 and 5. Counting written edges rather than s keeps skipped pairs
            // from shortening a line.
            if (written % 20 == 0) out += written == 0 ? "#@costura" : "\n#@costura";
            appendVec(out, o.mesh->vertices[static_cast<size_t>(a)]);
            appendVec(out, o.mesh->vertices[static_cast<size_t>(b)]);
            ++written;
        }
        out += '\n';
    }
}

// On entry base is the 1-based file number of this object's first vertex; on return it is that of
// the next object's.
void writeObject(std::string& out, const Document& doc, const Object& o, const ObjWriteOptions& opt, int64_t& base) {
    // A circle's points are made for the writing only; the object does not
    // keep them.
    std::vector<Vec3> made;
    // pts may refer to made, so made has to live until the last use of pts.
    const std::vector<Vec3>& pts = o.isMesh ? o.mesh->vertices : o.points.read(made);
    // Null for an index outside the list: the "g" line then gets an empty name, while "capa="
    // still carries the index as it stands.
    const Layer* layer =
        o.layer >= 0 && static_cast<size_t>(o.layer) < doc.layers.size() ? &doc.layers[size_t(o.layer)] : nullptr;
    const std::string name = objSafeName(o.name);
    out += "o ";
    out += name;
    out += "\ng ";
    out += objSafeName(layer ? std::string_view(layer->name) : std::string_view());
    out += "\n#@obj capa=";
    appendObjInt(out, o.layer);
    if (o.groupId != 0) {
        out += " grupo=";
        appendObjInt(out, o.groupId);
    }
    if (o.hidden) out += " oculto=1";
    if (o.extras->isCopy) out += " copia=1";
    if (int32_t guide = guideGroupOf(doc, o.id); guide != 0) {
        out += " guia=";
        appendObjInt(out, guide);
    }
    if (o.hasColor) {
        out += " color=";
        appendObjInt(out, o.color.r);
        out += ',';
        appendObjInt(out, o.color.g);
        out += ',';
        appendObjInt(out, o.color.b);
    }
    if (o.lineWeight >= 0) {
        out += " grosor=";
        appendShort(out, o.lineWeight);
    }
    if (o.lineType >= 0) {
        out += " trazo=";
        appendObjInt(out, o.lineType);
    }
    // The kind is written only when the name read back would not tell it
    // (a renamed object, or one named by another kind's noun), so a file
    // keeps the shape it had before kinds were stored.
    if (o.kind != kindOfSavedName(name)) {
        out += " clase=";
        appendObjInt(out, static_cast<int32_t>(o.kind));
    }
    if (o.id > 0) {
        out += " id=";
        appendObjInt(out, o.id);
    }
    out += '\n';
    // The parametric lines hold coordinates in the document's own axes, which would not match the
    // turned vertices of a Y-up file.
    if (!opt.yUp) writeParametric(out, o);

    // All vertices of an object share its colour, so the end of the line is formatted once.
    std::string suffix;
    appendColorFraction(suffix, doc.colorOf(o));
    suffix += '\n';
    for (const Vec3& p : pts) {
        out += 'v';
        // A quarter turn about X: (1, 2, 3) is written as 1 3 -2. Being a rotation and not a
        // mirroring, it keeps the winding of the triangles, so the indices need no reordering.
        if (opt.yUp) {
            appendNum(out, p.x);
            appendNum(out, p.z);
            appendNum(out, -p.y);
        } else {
            appendVec(out, p);
        }
        out += suffix;
    }
    if (o.isMesh) {
        // Rounds down to whole triangles: 10 indices give 9, so t + 2 stays inside the list.
        const size_t n = o.mesh->triangles.size() / 3 * 3;
        for (size_t t = 0; t < n; t += 3) {
            out += 'f';
            for (size_t k = 0; k < 3; ++k) {
                out += ' ';
                // Mesh indices count from 0 within the object; with base 5, the triangle 0 1 2
                // becomes "f 5 6 7".
                appendObjInt(out, base + o.mesh->triangles[t + k]);
            }
            out += '\n';
        }
    } else {
        out += 'l';
        for (size_t i = 0; i < pts.size(); ++i) {
            out += ' ';
            appendObjInt(out, base + static_cast<int64_t>(i));
        }
        // A closed polyline names its first vertex again instead of repeating the point: four
        // points with base 5 give "l 5 6 7 8 5".
        if (o.closed) {
            out += ' ';
            appendObjInt(out, base);
        }
        out += '\n';
    }
    base += static_cast<int64_t>(pts.size());
}

}  // namespace

std::string writeObj(const Document& doc, const ObjWriteOptions& options) {
    std::string out;
    out.reserve(65536);
    writeHeader(out, doc, options);
    writeGroups(out, doc);
    writeViews(out, doc);
    if (!options.yUp) writeImages(out, doc, options);
    // OBJ numbers vertices from 1.
    int64_t base = 1;
    for (const auto& p : doc.objects) {
        const Object& o = *p;
        // Images have been written as "#@imagen" lines or, in a Y-up file, are left out
        // altogether.
        if (o.annot == AnnotImage) continue;
        if (!onWritableLayer(doc, o, options)) continue;
        // An object without vertices gets no block at all; the reader would drop one without faces
        // or lines anyway.
        if (o.isMesh ? o.mesh->vertices.empty() : o.points.empty()) continue;
        writeObject(out, doc, o, options, base);
    }
    return out;
}
