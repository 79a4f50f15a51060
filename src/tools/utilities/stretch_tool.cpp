/*
 * Shifts what lies inside a screen window by a displacement, going through state_ 0 for the
 * window, 1 for the base point and 2 for the destination. The window comes from two clicks or from
 * a drag; both end in setWindow(), which builds the inside_ test and the list candidates_. The
 * preview and stretchBy() pass those same candidates, test and crossing flag to stretchObject(),
 * the first for ghosts and the second to replace the objects. Only stretchBy() changes the
 * document, and it ends the tool.
 */
#include "tools/utilities/stretch_tool.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "geom/stretch.h"
#include "model/document.h"
#include "model/sampling.h"
#include "tools/common/pointer_view.h"
#include "view/view_camera.h"
#include "view/visibility.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

// Meshes above this many vertices are left out of the live preview.
constexpr size_t kPreviewMeshVertices = 60000;

// "1 fendro" / "2 fendros": a count with the singular or plural form.
std::string counted(int n, const char* one, const char* many) { return std::to_string(n) + (n == 1 ? one : many); }

class StretchTool : public Tool {
public:
    PickMode pickMode() override { return PickMode::Points; }

    std::string prompt() override {
        if (state_ == 1) return "Punto base del desplazamiento";
        if (state_ == 2) return "Punto de destino  ·  o escribe una distancia";
        if (firstTaken_)
            return "Esquina opuesta de la ventana (de derecha a izquierda: cruzada; al revés: solo fendros enteros)";
        return "Arrastra una ventana cruzada de derecha a izquierda sobre lo que quieres estirar (o dos clics)  ·  "
               "Intro cancela";
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (state_ == 0) {
            // The window is measured from pointer positions on the screen. The point in space of
            // the first corner is kept only to draw the outline.
            const gfx::Vec2 at = pointerPosition();
            if (!firstTaken_) {
                firstScreen_ = at;
                firstPoint_ = point;
                firstTaken_ = true;
                return;
            }
            // Sorts the corners, as the second may lie on any side of the first. Corners (300,200)
            // and (100,50) give x 100, y 50, width 200 and height 150.
            const gfx::Rect r{std::min(firstScreen_.x, at.x), std::min(firstScreen_.y, at.y),
                              std::fabs(at.x - firstScreen_.x), std::fabs(at.y - firstScreen_.y)};
            // The first corner is kept after this refusal, so the next click is tried as the
            // opposite corner again.
            if (r.width < 2 || r.height < 2) {
                setStatus("La ventana es demasiado pequeña.");
                return;
            }
            const View* v = pointerView();
            if (!v) return;
            // Going from right to left means a crossing window: with the corners above, 300 > 100
            // is true.
            setWindow(*v, r, firstScreen_.x > at.x);
        } else if (state_ == 1) {
            base_ = point;
            state_ = 2;
        } else {
            stretchBy(point - base_);
        }
    }

    void onEnter() override {
        // Enter leaves the tool only while the window is being chosen; in the later states it does
        // nothing.
        if (state_ == 0) finished = true;
    }

    bool basePoint(Vec3& out) override {
        if (state_ != 2) return false;
        out = base_;
        return true;
    }

    bool wantsBoxDrag() override { return state_ == 0; }

    // A drag brings its own view, rectangle and direction, so it skips the two-click path and goes
    // straight to setWindow().
    void onBox(const View& view, const gfx::Rect& box, bool crossing, int mode) override {
        (void)mode;
        if (state_ == 0) setWindow(view, box, crossing);
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        if (state_ == 0 && firstTaken_) {
            pushPreviewObject(out, rectangleCorners(plane, firstPoint_, cursor), PreviewLine::Closed);
            return;
        }
        if (state_ != 2) return;
        pushPreviewObject(out, {base_, cursor}, PreviewLine::Open);
        const Vec3 d = cursor - base_;
        if (vecLength(d) < 1e-12) return;
        for (const std::shared_ptr<const Object>& c : candidates_) {
            // A mesh left out here only lacks its ghost; stretchBy() has no such limit and still
            // stretches it.
            if (c->isMesh && c->mesh->vertices.size() > kPreviewMeshVertices) continue;
            Object moved;
            const StretchResult r = stretchObject(*c, inside_, d, crossing_, moved, false);
            // As stretchBy() counts them, 1 is an object moved whole and 2 one that is stretched.
            // The others have no new shape to show.
            if (r.status != 1 && r.status != 2) continue;
            moved.recompute();
            out.ghostObjects.push_back(std::move(moved));
        }
    }

private:
    void setWindow(const View& view, const gfx::Rect& r, bool crossing) {
        // The view and rectangle are captured by value, because the function outlives this call
        // and must go on testing the window as it was drawn, even if the view moves before the
        // destination is given. A point that does not project onto the screen counts as outside;
        // the edges of the window count as inside.
        inside_ = [view, r](Vec3 p) {
            gfx::Vec2 s;
            return worldToScreen(view, p, s) && s.x >= r.x && s.x <= r.x + r.width && s.y >= r.y &&
                   s.y <= r.y + r.height;
        };
        crossing_ = crossing;
        candidates_.clear();
        skipped_ = 0;
        const Document& doc = activeDocument();
        for (const std::shared_ptr<const Object>& o : doc.objects) {
            Object probe;
            // The real displacement is not known yet, so a step of 1 along X is tried just for its
            // status, and the changed object is thrown away. Status 0 leaves the object out.
            // Status 3 keeps it in, so that stretchBy() can later report the refusal.
            if (stretchObject(*o, inside_, {1, 0, 0}, crossing, probe, false).status == 0) continue;
            // Tested after the window, so skipped_ counts only hidden or locked objects that the
            // window would have affected.
            if (isPickable(doc, *o))
                candidates_.push_back(o);
            else
                ++skipped_;
        }
        // Cleared whatever was found. If the window is empty, state_ stays 0 and the next click
        // starts a new window from its first corner.
        firstTaken_ = false;
        if (candidates_.empty()) {
            std::string s = crossing ? "No hay ningún vértice dentro de esa ventana."
                                     : "No hay ningún fendro entero dentro de esa ventana (arrastra de derecha a "
                                       "izquierda para estirar lo que cruza).";
            if (skipped_ > 0)
                s += " Hay " + counted(skipped_, " fendro oculto o bloqueado", " fendros ocultos o bloqueados") +
                     " que se saltan.";
            setStatus(s);
            return;
        }
        state_ = 1;
        setStatus(counted(int(candidates_.size()), " fendro en la ventana", " fendros en la ventana") +
                  (crossing ? " (cruzada)." : " (solo enteros)."));
    }

    void stretchBy(Vec3 d) {
        // A destination equal to the base point is ignored, and the tool keeps waiting for
        // another.
        if (vecLength(d) < 1e-12) return;
        Document& doc = activeDocument();
        int stretched = 0, whole = 0, refused = 0, arcs = 0, freed = 0, degenerate = 0, inward = 0;
        std::string firstReason;
        bool undoTaken = false;
        for (const std::shared_ptr<const Object>& c : candidates_) {
            Object changed;
            const StretchResult r = stretchObject(*c, inside_, d, crossing_, changed, true);
            if (r.status == 3) {
                // Only the first refusal's reason is kept: refused++ == 0 holds just once, while
                // the count goes on rising.
                if (refused++ == 0) firstReason = r.message;
                continue;
            }
            if (r.status != 1 && r.status != 2) continue;
            // The undo step is taken at the first object that really changes and covers the rest.
            // If all are refused, none is taken.
            if (!undoTaken) {
                pushUndo();
                undoTaken = true;
            }
            (r.status == 1 ? whole : stretched)++;
            arcs += r.arcRefitted;
            freed += r.lostPrimitive;
            degenerate += r.newDegenerateTriangles;
            inward += r.turnedInward;
            // The loop runs over candidates_, not over the document's own list, so replacing
            // objects does not disturb it.
            doc.replace(c->id, std::move(changed));
        }
        std::string s;
        // Two objects stretched and one moved whole read "Estirado: 2 fendros y 1 movido entero.";
        // with none stretched and three moved it is "Estirado: 0 fendros y 3 movidos enteros."
        if (stretched + whole > 0) {
            s = "Estirado: " + counted(stretched, " fendro", " fendros");
            if (whole > 0) s += " y " + counted(whole, " movido entero", " movidos enteros");
            s += ".";
        } else {
            s = "No se ha estirado nada";
        }
        if (arcs > 0) s += " " + counted(arcs, " arco sigue", " arcos siguen") + " siendo arco (por tres puntos).";
        if (freed > 0)
            s += " " + counted(freed, " sólido paramétrico queda", " sólidos paramétricos quedan") +
                 " como malla libre.";
        if (degenerate > 0)
            s += " Atención: " + std::to_string(degenerate) +
                 " triángulos degenerados nuevos (Comprobar malla los marca).";
        if (inward > 0)
            s += " Atención: " +
                 counted(inward, " sólido ha quedado del revés (Invertir lo arregla).",
                         " sólidos han quedado del revés (Invertir lo arregla).");
        if (refused > 0) s += " Se saltan " + std::to_string(refused) + ": " + firstReason + ".";
        if (skipped_ > 0)
            s += " " + counted(skipped_, " fendro oculto o bloqueado no se toca.",
                               " fendros ocultos o bloqueados no se tocan.");
        setStatus(s);
        finished = true;
    }

    // Moves from 0 to 1 in setWindow() once there are candidates, and from 1 to 2 with the base
    // point; it never goes back.
    int state_ = 0;
    bool firstTaken_ = false;
    gfx::Vec2 firstScreen_{0, 0};
    Vec3 firstPoint_{0, 0, 0};
    bool crossing_ = true;
    Vec3 base_{0, 0, 0};
    // Filled once by setWindow(). The shared pointers keep the objects as they were when the
    // window was drawn.
    std::vector<std::shared_ptr<const Object>> candidates_;
    std::function<bool(Vec3)> inside_;
    int skipped_ = 0;
};

}  // namespace

std::unique_ptr<Tool> newStretchTool() { return std::make_unique<StretchTool>(); }
