#pragma once

// The line pieces of a sheet's exported DXF as ezdxf reads them, for window
// tests that check a drawing's lines by geometry.

#include <sstream>
#include <string>
#include <vector>

#include "../window_test_support.h"

// One straight piece of a LINE or LWPOLYLINE on the sheet's own layers, and
// the class of line its layer holds.
struct DxfPiece {
    double x0, y0, x1, y1;
    std::string kind;  // "visible", "oculta" or "seccion"
    bool hidden() const { return kind == "oculta"; }
};

// Every piece of the DXF at `dxf` on the "Capa_01" layers, closed polylines
// closed; empty when ezdxf cannot read it.
inline std::vector<DxfPiece> dxfPieces(const ScratchDir& dir, const std::string& dxf) {
    writeWhole(dir.file("pieces.py"), R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for layout in doc.layouts:
    for e in layout.query("LWPOLYLINE LINE"):
        if not e.dxf.layer.startswith("Capa_01"):
            continue
        kind = "oculta" if "ocultas" in e.dxf.layer else "seccion" if "seccion" in e.dxf.layer else "visible"
        if e.dxftype() == "LINE":
            p = [(e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y)]
        else:
            p = [(v[0], v[1]) for v in e.get_points()]
            if e.closed:
                p.append(p[0])
        for a, b in zip(p, p[1:]):
            print("%.6f %.6f %.6f %.6f %s" % (a[0], a[1], b[0], b[1], kind))
)");
    std::istringstream in(commandOutput("/usr/bin/python3 '" + dir.file("pieces.py") + "' '" + dxf + "' 2>&1"));
    std::vector<DxfPiece> out;
    DxfPiece p{};
    while (in >> p.x0 >> p.y0 >> p.x1 >> p.y1 >> p.kind) out.push_back(p);
    return out;
}
