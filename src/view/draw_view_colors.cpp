/*
 * Copies the theme's colours into the record that view and sheet drawing pass around, renamed by
 * role (textDim becomes textSecondary). Nothing is kept between calls, so a changed theme shows at
 * the next one.
 */
#include "view/draw_view_colors.h"

#include "ui/theme.h"

ViewColors viewColors() {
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
    c.paperFrame = t.paperFrame;
    c.sheetGridMinor = t.paperGridMinor;
    c.sheetGridMajor = t.paperGridMajor;
    c.sheetPreview = t.paperPreview;
    c.sheetHighlight = t.paperHighlight;
    c.paperInk = t.paperInk;
    c.label3d = t.modelLabel;
    c.label3dSecondary = t.modelLabelDim;
    c.label3dMuted = t.modelLabelFaint;
    c.preview3d = t.modelPreview;
    c.axisX = t.axisX;
    c.axisY = t.axisY;
    c.axisZ = t.axisZ;
    // Lets templateFillColor replace near-white template fills with the paper's colour.
    c.paperIsDark = t.paperDark;
    return c;
}
