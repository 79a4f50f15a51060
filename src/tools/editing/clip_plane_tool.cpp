/*
 * Builds a clip plane from a line and a click on one side of it. The state moves from 0 to 2 as
 * onPoint accepts the start, the end and the side, and a refused end leaves it at 1 for another
 * try. cutNormal serves twice: to test the end before it is accepted and to give the final normal.
 * The plane itself is kept outside the tool, so it outlives it.
 */
#include "tools/editing/clip_plane_tool.h"

#include <string>
#include <vector>

#include "view/scene_frame.h"
#include "workspace/shell_services.h"
#include "workspace/tool_preview.h"

namespace {

class ClipTool : public Tool {
public:
    PickMode pickMode() override { return PickMode::Points; }
    std::string prompt() override {
        switch (state) {
        case 0: return "Inicio de la l\u00ednea de corte";
        case 1: return "Final de la l\u00ednea de corte";
        default: return "Haz clic en el lado que quieres seguir viendo";
        }
    }
    bool basePoint(Vec3& out) override {
        if (state != 1) return false;
        out = lineStart;
        return true;
    }
    void options(std::vector<ToolOpt>& out) override {
        if (!clipPlaneOn()) return;
        out.push_back({"Quitar plano de corte", [this] {
                           clearClipPlane();
                           setStatus("Plano de corte quitado.");
                           finished = true;
                       }});
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        if (state == 0) {
            lineStart = point;
            // Fixed with the first click: the cut stays perpendicular to this plane even if later
            // clicks come with another.
            planeNormal = vecNormalize(plane.normal);
            state = 1;
            return;
        }
        if (state == 1) {
            if (vecLength(point - lineStart) < 1e-9) return;
            if (vecLength(cutNormal(point)) == 0) {
                setStatus("La l\u00ednea de corte no puede ir a lo largo de la normal del plano de trabajo: "
                          "da otro final.");
                return;
            }
            lineEnd = point;
            state = 2;
            return;
        }
        const Vec3 c = cutNormal(lineEnd);
        // The sign of the dot product tells the side, and the normal is turned towards the click.
        // A line along X with plane normal Z gives c = (0,1,0); a click at y = −5 from the line
        // flips it to (0,−1,0). A click exactly on the plane keeps c.
        const Vec3 normal = vecDot(point - lineStart, c) >= 0 ? c : c * -1.0;
        setClipPlane(lineStart, normal);
        setStatus("Plano de corte activo. Se quita con la misma herramienta o en el men\u00fa Ver.");
        finished = true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (state == 1) pushPreviewObject(out, {lineStart, cursor}, PreviewLine::Open);
        if (state == 2) pushPreviewObject(out, {lineStart, lineEnd}, PreviewLine::Open);
    }

private:
    // The unit normal of the plane through the line from lineStart to end
    // perpendicular to the work plane; zero when the line has no direction
    // across the work plane's normal.
    Vec3 cutNormal(Vec3 end) const {
        // Both factors are unit vectors, so the length of c is the sine of the angle between them,
        // whatever the length of the line.
        const Vec3 c = vecCross(planeNormal, vecNormalize(end - lineStart));
        return vecLength(c) < 1e-9 ? Vec3{0, 0, 0} : vecNormalize(c);
    }

    int state = 0;  // 0 the start, 1 the end, 2 the side
    Vec3 lineStart{0, 0, 0}, lineEnd{0, 0, 0};
    Vec3 planeNormal{0, 0, 1};
};

}  // namespace

std::unique_ptr<Tool> newClipPlaneTool() { return std::make_unique<ClipTool>(); }
