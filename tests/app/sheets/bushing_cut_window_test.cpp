#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "../window_test_support.h"
#include "dxf_pieces_support.h"
#include "../../tools/project_save_support.h"
#include "../../tools/saved_sheets_support.h"

// A flanged bushing drawn as a drafter does, in the running program under
// Xvfb: a flange Ø60 × 10 ("CIL" 0,0, 30, 10) and a hub Ø36 × 30 on it
// ("CIL" 0,0,10, 18, 30) united, bored Ø20 through and drilled with four
// Ø6 holes on a 48 circle ("TAL" from the plan), the hub's top outer edge
// chamfered 2 ("ACH"). Its three views with hidden lines dashed, then
// "Archivo → Corte…" along y = 0 from x = −40 to 40, looking towards −y, on
// the sheet at 1:1. The exported R2000 DXF, read by ezdxf, holds the cut as
// drawn by hand: four hatched regions (the flange's rim beyond each side
// hole, the hub's walls with the flange under them), their outlines on the
// section layer, and no visible line drawn over a section outline (the
// flange's top edge beside the side holes lies on it); the PDF and the SVG
// of the sheet hold its title.

namespace {

// The length two pieces share when they lie on one line (within 0.005 mm).
double sharedLength(const DxfPiece& a, const DxfPiece& b) {
    const double dx = a.x1 - a.x0, dy = a.y1 - a.y0, len = std::hypot(dx, dy);
    if (len < 1e-9) return 0;
    auto off = [&](double x, double y) { return std::fabs((x - a.x0) * dy - (y - a.y0) * dx) / len; };
    if (off(b.x0, b.y0) > 0.005 || off(b.x1, b.y1) > 0.005) return 0;
    auto along = [&](double x, double y) { return ((x - a.x0) * dx + (y - a.y0) * dy) / len; };
    const double lo = std::max(0.0, std::min(along(b.x0, b.y0), along(b.x1, b.y1)));
    const double hi = std::min(len, std::max(along(b.x0, b.y0), along(b.x1, b.y1)));
    return std::max(0.0, hi - lo);
}

class BushingCutWindow : public AnsweredProgramTest {};

TEST_F(BushingCutWindow, TheCutsOutlineIsDrawnOnceAndHatchedAsByHand) {
    ASSERT_TRUE(program.start(dir, answer, "vista 0")) << readWhole(log);
    const WindowRect plan = layout.rect("vista 0");
    run("mousemove " + std::to_string(plan.screenX(40)) + " " + std::to_string(plan.screenY(40)));
    pause(300);

    // The flange and the hub, united.
    ASSERT_NO_FATAL_FAILURE(typeCylinder(dir, layout, log, "0,0", "30", "10", "1"));
    pause(300);
    ASSERT_NO_FATAL_FAILURE(typeCylinder(dir, layout, log, "0,0,10", "18", "30", "2"));
    pause(300);
    run("key ctrl+a");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("selecci\u00f3n") == "2"; }));
    ASSERT_TRUE(startTool(log, "UNI", "Uni\u00f3n")) << readWhole(log);
    for (int attempt = 0; attempt < 3 && !waitForText(log, "Uni\u00f3n booleana realizada.", 5); ++attempt)
        run("key Return");
    ASSERT_TRUE(waitForText(log, "Uni\u00f3n booleana realizada.", 30)) << readWhole(log);
    run("key Escape");
    run("key Escape");

    // The bore and the four holes, through, from the plan.
    int drilled = 0;
    for (const auto& [centre, diameter] : std::vector<std::pair<std::string, std::string>>{
             {"0,0", "20"}, {"24,0", "6"}, {"0,24", "6"}, {"-24,0", "6"}, {"0,-24", "6"}}) {
        ASSERT_TRUE(startTool(log, "TAL", "Taladro")) << readWhole(log);
        typeLine(centre);
        pause(800);
        typeLine(diameter);
        pause(800);
        run("key Return");
        ++drilled;
        auto count = [&]() {
            const std::string text = readWhole(log);
            int n = 0;
            for (size_t at = text.find("pasante."); at != std::string::npos; at = text.find("pasante.", at + 1)) ++n;
            return n;
        };
        for (int wait = 0; wait < 300 && count() < drilled; ++wait) pause(100);
        ASSERT_EQ(count(), drilled) << readWhole(log);
        run("key Escape");
        pause(300);
    }

    // The hub's top outer edge (z = 40, |x| up to 18 in the front view)
    // chamfered 2, clicked at x = −15 after "Zoom extensión".
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Ver", "Zoom extensi\u00f3n"));
    pause(1000);
    const FittedView front = fittedView(layout.rect("vista 1"), -30, 30, 0, 40);
    ASSERT_TRUE(startTool(log, "ACH", "Achaflanar aristas")) << readWhole(log);
    pause(500);
    ASSERT_TRUE(click(front.x(-15), front.y(40)));
    pause(1000);
    typeLine("2");
    ASSERT_TRUE(waitForText(log, "Chafl\u00e1n de 2 mm en 1 arista.", 60)) << readWhole(log);
    run("key Escape");

    ASSERT_NO_FATAL_FAILURE(placeTheThreeViewsDashed(dir, layout, log));

    // The cut: its line typed from the plan, the side looked at below it.
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Archivo", "Corte\u2026"));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("espacio") == "modelo"; }));
    const WindowRect planAgain = layout.rect("vista 0");
    run("mousemove " + std::to_string(planAgain.screenX(40)) + " " + std::to_string(planAgain.screenY(40)));
    pause(500);
    for (const char* point : {"-40,0", "40,0", "0,-10"}) {
        typeLine(point);
        pause(500);
    }
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("di\u00e1logo") == "Corte"; }))
        << readWhole(log);
    for (const char* option : {"di\u00e1logo opci\u00f3n L\u00edneas ocultas: A trazos", "di\u00e1logo opci\u00f3n Escala: 1:1",
                               "di\u00e1logo opci\u00f3n Destino: Ventana en la l\u00e1mina"}) {
        const WindowRect r = layout.rect(option);
        ASSERT_FALSE(r.empty()) << option;
        ASSERT_TRUE(click(r.centreX(), r.centreY()));
        pause(300);
    }
    const WindowRect accept = layout.rect("di\u00e1logo bot\u00f3n Aceptar");
    ASSERT_TRUE(clickUntilText(accept.centreX(), accept.centreY(), log, "Corte A-A' a 1:1")) << readWhole(log);

    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model)) << readWhole(log);
    const std::vector<std::vector<double>> frames = windowFrames(savedProjectSheets(dir));
    ASSERT_EQ(frames.size(), 5u);  // the three views, the cut and its key plan
    const std::vector<double>& cut = frames[3];
    ASSERT_NEAR(cut[2] - cut[0], 60 + 12, 1e-6);
    ASSERT_NEAR(cut[3] - cut[1], 40 + 12, 1e-6);

    const std::string dxf = dir.file("corte.dxf");
    writeWhole(answer, dxf + "\n");
    ASSERT_NO_FATAL_FAILURE(exportTheSheetAsR2000Dxf(dir, layout, log, "corte.dxf"));
    std::vector<DxfPiece> inCut;
    for (const DxfPiece& p : dxfPieces(dir, dxf))
        if (std::min(p.x0, p.x1) >= cut[0] && std::max(p.x0, p.x1) <= cut[2] && std::min(p.y0, p.y1) >= cut[1] &&
            std::max(p.y0, p.y1) <= cut[3])
            inCut.push_back(p);
    // The outline of the cut faces by hand: on each side the rim beyond the
    // side hole (x = 27 … 30, z = 0 … 10: 2 · (3 + 10) mm around) and the
    // wall (x = 10 … 21 under z = 10, 10 … 18 above, up to z = 40 with the
    // 2 mm chamfer at its outer top corner: 11 + 40 + 6 + √8 + 28 + 3 + 10
    // mm around).
    double sectionLength = 0;
    for (const DxfPiece& p : inCut)
        if (p.kind == "seccion") sectionLength += std::hypot(p.x1 - p.x0, p.y1 - p.y0);
    EXPECT_NEAR(sectionLength, 2 * 26 + 2 * (11 + 40 + 6 + std::sqrt(8.0) + 28 + 3 + 10), 0.05);
    // No visible stretch is drawn again over the outline.
    for (const DxfPiece& v : inCut) {
        if (v.kind != "visible") continue;
        for (const DxfPiece& s : inCut)
            if (s.kind == "seccion")
                EXPECT_LT(sharedLength(s, v), 0.01) << "visible " << v.x0 << "," << v.y0 << " " << v.x1 << "," << v.y1
                                                    << " over the outline " << s.x0 << "," << s.y0 << " " << s.x1
                                                    << "," << s.y1;
    }
    // The hatch: one ANSI31 of four loops in the cut window.
    const std::string hatch = commandOutput(
        "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
        "[print(h.dxf.pattern_name, len(h.paths)) for l in d.layouts for h in l.query('HATCH') "
        "if 'seccion' in h.dxf.layer]\" '" + dxf + "' 2>&1");
    EXPECT_EQ(hatch, "ANSI31 4\n");

    // The PDF and the SVG of the sheet name the cut.
    const std::string pdf = dir.file("lamina.pdf");
    writeWhole(answer, pdf + "\n");
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Archivo", "Exportar PDF de las l\u00e1minas\u2026"));
    ASSERT_TRUE(waitForText(log, "lamina.pdf.", 30)) << readWhole(log);
    EXPECT_NE(commandOutput("pdftotext '" + pdf + "' - 2>&1").find("Corte A-A'"), std::string::npos);
    const std::string svg = dir.file("lamina.svg");
    writeWhole(answer, svg + "\n");
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Archivo", "Exportar SVG de las l\u00e1minas\u2026"));
    ASSERT_TRUE(waitForText(log, "Láminas exportadas a SVG: lamina.svg", 30)) << readWhole(log);
    EXPECT_EQ(commandOutput("xmllint --noout '" + svg + "' 2>&1; echo $?"), "0\n");
    EXPECT_NE(readWhole(svg).find("Corte A-A'"), std::string::npos);
    program.close();
}

}  // namespace
