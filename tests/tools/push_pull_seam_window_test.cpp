#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "files/obj/obj_import.h"
#include "model/document.h"
#include "project_save_support.h"
#include "saved_sheets_support.h"

// A box drawn in the running program under Xvfb ("CA": 0,0,0, the corner
// 100,50 and the height 30), its end face (x = 100, seen by the right view)
// pulled 20 mm longer with "P", and its three views put on the sheet with
// hidden lines dashed. The saved model holds an ordinary box (8 corners, 12
// triangles, 12 edges as the program sees them), and the sheet exported to
// DXF R2000 holds no hidden line: every edge hidden in a view lies under a
// visible one, and no line is left across a face where the end stood.

namespace {

// The saved model's objects read back by the program's own reader.
Document readModel(const std::string& text) {
    Document model;
    readObj(text, model, false);
    return model;
}

TEST(PushPullSeamWindow, AnEndFacePulledLongerLeavesAnOrdinaryBoxWithoutHiddenLines) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), answer = dir.file("respuesta.txt");
    writeWhole(answer, dir.file("proyecto.obj") + "\n");
    AnsweredProgram program;
    ProgramLayout& layout = program.layout;
    ASSERT_TRUE(program.start(dir, answer, "vista 2"));

    // The box, typed with the pointer on the plan.
    ASSERT_NO_FATAL_FAILURE(typeBoxFromTheOrigin(dir, layout, log, "100,50", "30"));

    // Its three views on the sheet, hidden lines dashed.
    ASSERT_NO_FATAL_FAILURE(placeTheThreeViewsDashed(dir, layout, log));

    // In 3D, zoomed to the box, the right view shows its end face in the
    // middle: "P", a click there, 20. Back on the sheet, F5.
    ASSERT_NO_FATAL_FAILURE(pushFaceInViewAndUpdate(dir, layout, log, "vista 2", "20"));

    // The saved model: one box 120 long, 8 corners, 12 triangles, 12 edges.
    std::string text;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, text)) << readWhole(log);
    const Document model = readModel(text);
    ASSERT_EQ(model.objects.size(), 1u) << text;
    const Object& box = *model.objects[0];
    EXPECT_NEAR(box.bounds.max.x - box.bounds.min.x, 120, 1e-9) << text;
    EXPECT_EQ(box.mesh->vertices.size(), 8u) << text;
    EXPECT_EQ(box.mesh->triangles.size(), 36u) << text;
    EXPECT_EQ(box.extras->featureEdges->size(), 24u) << text;
    // The three windows draw hidden lines (the 20th number of a window's
    // record in the sheets file).
    const std::string sheets = savedProjectSheets(dir);
    int dashedWindows = 0;
    for (size_t at = sheets.find("data-ventana=\""); at != std::string::npos;
         at = sheets.find("data-ventana=\"", at + 1)) {
        std::istringstream numbers(sheets.substr(at + 14, sheets.find('"', at + 14) - at - 14));
        std::vector<double> n;
        for (double v; numbers >> v;) n.push_back(v);
        dashedWindows += n.size() > 19 && n[19] == 1;
    }
    EXPECT_EQ(dashedWindows, 3) << sheets;

    // "Archivo → Exportar DXF de la lámina…", R2000, "Exportar".
    const std::string dxf = dir.file("vistas.dxf");
    writeWhole(answer, dxf + "\n");
    ASSERT_NO_FATAL_FAILURE(exportTheSheetAsR2000Dxf(dir, layout, log, "vistas.dxf"));

    // ezdxf reads the lines of the views by layer: none on a layer of
    // hidden lines; on the model's layer the outlines of the three views,
    // each one closed polyline of four corners: 120 × 30 (elevation),
    // 120 × 50 (plan), 50 × 30 (profile) at the views' scale, no line
    // across them.
    writeWhole(dir.file("lines.py"), R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
hidden, outlines = 0, []
for layout in doc.layouts:
    for e in layout.query("LWPOLYLINE LINE"):
        layer = e.dxf.layer
        if "ocultas" in layer:
            hidden += 1
        elif layer.startswith("Capa"):
            if e.dxftype() == "LINE":
                outlines.append("line")
                continue
            p = [v[:2] for v in e.get_points()]
            xs, ys = [v[0] for v in p], [v[1] for v in p]
            outlines.append("%d%s %g" % (len(p), "c" if e.closed else "o", round((max(xs) - min(xs)) / (max(ys) - min(ys)), 6)))
print("hidden %d" % hidden)
print("outlines " + ", ".join(sorted(outlines)))
)");
    const std::string read = commandOutput("/usr/bin/python3 '" + dir.file("lines.py") + "' '" + dxf + "' 2>&1");
    EXPECT_NE(read.find("hidden 0\n"), std::string::npos) << read;
    EXPECT_NE(read.find("outlines 4c 1.66667, 4c 2.4, 4c 4\n"), std::string::npos) << read;
    program.close();
}

}  // namespace
