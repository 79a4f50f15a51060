#include "view/draw_view_colors.h"

#include "ui/theme.h"

ViewColors viewColors() {
    // TODO(connect: theme roles): the sheet surround, paper frame, sheet grid,
    // sheet preview and highlight, 3D label colours and the paper-is-dark
    // flag become roles of the theme itself; until then they are derived
    // here from its palette.
    const Theme& t = theme();
    ViewColors c;
    c.panel = t.panel;
    c.text = t.text;
    c.textSecondary = t.textDim;
    c.textMuted = t.textFaint;
    c.hover = t.hover;
    c.accent = t.accent;
    c.accentSoft = t.accentTint;
    c.white = t.white;
    c.background3d = t.modelBackground;
    c.sheetSurround = t.desk;
    c.paper = t.paper;
    c.paperFrame = mixColor(t.paper, t.paperInk, 0.45f);
    c.sheetGridMinor = mixColor(t.paper, t.paperInk, 0.06f);
    c.sheetGridMajor = mixColor(t.paper, t.paperInk, 0.14f);
    c.sheetPreview = t.paperAccent;
    c.sheetHighlight = t.paperAccent;
    c.paperInk = t.paperInk;
    c.label3d = t.modelInk;
    c.label3dSecondary = mixColor(t.modelInk, t.modelBackground, 0.3f);
    c.label3dMuted = mixColor(t.modelInk, t.modelBackground, 0.55f);
    c.preview3d = t.modelAccent;
    c.axisX = t.axisX;
    c.axisY = t.axisY;
    c.axisZ = t.axisZ;
    c.paperIsDark = isDarkColor(Color3{t.paper.r, t.paper.g, t.paper.b});
    return c;
}
