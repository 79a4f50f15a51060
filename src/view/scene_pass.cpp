/*
 * Draws one model view in layers: images and grid go down without a depth test, meshes write the
 * depths that the edges are then tested against, and previews are laid on top. drawScene3D runs
 * the helpers in that order and owns the viewport and the pushed projection matrix; the flushes
 * between steps keep batched vertices from being drawn under the next step's state. The clip
 * shader, the mesh material and the scratch lists sit in one PassState shared by the calls, so the
 * pass must not be entered again while it runs.
 */
#include "view/scene_pass.h"

#include <algorithm>
#include <cmath>

#include "gfx/render.h"
#include "model/document.h"
#include "model/images.h"
#include "ui/theme.h"
#include "view/render_cache.h"
#include "view/scene_frame.h"
#include "view/scene_lines.h"
#include "view/texture_cache.h"
#include "view/view_camera.h"
#include "view/visibility.h"
#include "workspace/shell_services.h"
#include "workspace/shell_settings.h"
#include "workspace/tool.h"
#include "workspace/tool_preview.h"
#include "workspace/tool_registry.h"

namespace {

// Faces are lightened towards white, less on a dark background.
constexpr double kFaceLightLight = 0.62, kFaceLightDark = 0.35;
constexpr double kSelectionTint = 0.35;
constexpr std::uint8_t kGhostAlpha = 70, kConstructionEdgeAlpha = 110;
constexpr double kDarkEdgeLift = 0.75, kShadedEdgeShift = 0.25;
// The edge offsets below are twice these, which stacks the layers: faces at 0, weight triangles in
// front of them, edges in front of both. Perspective depth is squeezed together far from the eye,
// where the same offset spans more millimetres, hence the smaller values there.
constexpr double kWeightOffsetOrtho = 1.5e-4, kWeightOffsetPersp = 3e-5;
constexpr double kEdgeOffsetOrtho = 3e-4, kEdgeOffsetPersp = 6e-5;
constexpr std::uint8_t kFillAlpha = 80, kRubberAlpha = 200;
constexpr gfx::Color kWarning{225, 75, 45, 255};
// A grid with more lines than this per direction is not drawn (a view whose
// numbers went wrong must not stall the frame).
constexpr double kMaxGridLines = 20000;

// Passes the position on untransformed as vWorld, so the plane test is only right for vertices
// given in world coordinates. Anything drawn with this shader must not rely on a separate model
// transform.
const char* kClipVs = R"(#version 330
in vec3 aPosition;
in vec2 aTexCoord;
in vec4 aColor;
uniform mat4 uMvp;
out vec2 vTexCoord;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vTexCoord = aTexCoord;
    vColor = aColor;
    vWorld = aPosition;
    gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// Keeps the side the plane's normal points to, including points exactly on the plane, where the
// product is 0.
const char* kClipFs = R"(#version 330
in vec2 vTexCoord;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform vec4 uDiffuse;
uniform vec4 clipPlane;
out vec4 finalColor;
void main() {
    if (dot(vec4(vWorld, 1.0), clipPlane) < 0.0) discard;
    finalColor = texture(uTexture, vTexCoord) * uDiffuse * vColor;
}
)";

// State kept for the whole run: the clip shader (made on first use), the
// material the meshes are drawn with, and scratch lists kept for their
// capacity.
struct PassState {
    gfx::Shader clipShader;
    // Stays -1 until the shader has compiled.
    int clipLocation = -1;
    // Set on the first attempt whether or not it succeeds, so a shader that fails to compile is
    // not compiled again on every frame.
    bool clipTried = false;
    gfx::Material material;
    std::vector<float> dashes;
    // Refilled for each mesh in each view, because silhouettes depend on the viewpoint.
    std::vector<float> silhouettes;
    std::vector<Vec3> ends;         // drawModelSegments' segment ends
    std::vector<float> plainLines;  // of an object that keeps no render record
};

// The state is built on the first call and lives until the program ends. Callers share the one
// instance, so a reference into its lists holds only until the next user refills them.
PassState& pass() {
    static PassState s;
    return s;
}

// Mat4 is stored row by row, with the translation in elements 3, 7 and 11; the same layout is
// assumed where rows are picked out by index below.
gfx::Mat4 toGfx(const Mat4& m) {
    float rows[16];
    for (int i = 0; i < 16; ++i) rows[i] = float(m[i]);
    return gfx::Mat4::fromRows(rows);
}

gfx::Color withAlpha(gfx::Color c, int a) {
    c.a = std::uint8_t(std::clamp(a, 0, 255));
    return c;
}

gfx::Color rgba(Color3 c) { return {c.r, c.g, c.b, 255}; }

void vertex(Vec3 p) { gfx::vertex3(float(p.x), float(p.y), float(p.z)); }

// Returns null for a negative index or one past the end of the layer list, so callers must test
// the result before using it.
const Layer* layerOf(const Document& doc, const Object& o) {
    return o.layer >= 0 && std::size_t(o.layer) < doc.layers.size() ? &doc.layers[std::size_t(o.layer)] : nullptr;
}

bool onConstructionLayer(const Document& doc, const Object& o) {
    const Layer* l = layerOf(doc, o);
    return l && l->construction;
}

// Loads the clip shader once; false when it cannot be made (the scene is
// then drawn without cutting).
bool clipShaderReady() {
    PassState& s = pass();
    if (!s.clipTried) {
        s.clipTried = true;
        std::string msg;
        s.clipShader = gfx::compileShader(kClipVs, kClipFs, msg);
        if (s.clipShader.id != 0) s.clipLocation = gfx::shaderLocation(s.clipShader, "clipPlane");
    }
    return s.clipShader.id != 0;
}

void drawImages(const SceneInputs& in) {
    const Document& doc = *in.doc;
    for (const auto& obj : doc.objects) {
        const Object& o = *obj;
        if (o.annot != AnnotImage || o.controlPoints.size() != 4 || !isShown(doc, o)) continue;
        const gfx::Texture tex = imageTexture(o.text, in.imageFolder);
        if (tex.id == 0) continue;
        gfx::setTexture(tex);
        gfx::begin(gfx::Primitive::Quads);
        // White leaves the texture's own colours unchanged, and only the alpha fades it. The
        // product is truncated, so an opacity of 0.5 becomes 127.
        gfx::color({255, 255, 255, std::uint8_t(int(imageOpacity(o) * 255))});
        const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int k = 0; k < 4; ++k) {
            gfx::texCoord(uv[k][0], uv[k][1]);
            vertex(o.controlPoints[std::size_t(k)]);
        }
        gfx::end();
        gfx::clearTexture();
    }
}

// Expects a unit vector. A component above 0.9 means the direction is within about 26 degrees of
// that axis; whatever is close to neither X nor Y gets the Z colour.
gfx::Color axisColourOf(Vec3 dir) {
    const Theme& t = theme();
    if (std::fabs(dir.x) > 0.9) return t.axisX;
    if (std::fabs(dir.y) > 0.9) return t.axisY;
    return t.axisZ;
}

void drawGrid(const View& view) {
    const Plane pl = viewPlane(view);
    const double s = gridStep(view);
    const Vec3 o = pl.origin, u = pl.u, v = pl.v;
    double a = vecDot(view.target - o, u), b = vecDot(view.target - o, v);
    double hu, hv;
    if (isPerspective(view)) {
        // In perspective the grid is a patch of 60 steps to each side of the target, its centre
        // rounded to whole major cells so that it moves in jumps of ten lines. With a step of 10
        // and a = 274 the centre becomes 300, and the lines run from index -30 to 90.
        a = std::round(a / (10 * s)) * 10 * s;
        b = std::round(b / (10 * s)) * 10 * s;
        hu = hv = 60 * s;
    } else {
        // Half the pane in millimetres: 800 pixels at 4 pixels per millimetre reach 100 mm to each
        // side of the target.
        hu = view.pane.width / (2 * view.scale);
        hv = view.pane.height / (2 * view.scale);
    }
    const double fi0 = std::floor((a - hu) / s), fi1 = std::ceil((a + hu) / s);
    const double fj0 = std::floor((b - hv) / s), fj1 = std::ceil((b + hv) / s);
    // This has to come before the casts, since converting NaN, infinity or a huge double to long
    // long is undefined. One NaN or infinite term makes the sum non-finite, so a single test
    // covers all four.
    if (!std::isfinite(fi0 + fi1 + fj0 + fj1) || fi1 - fi0 > kMaxGridLines || fj1 - fj0 > kMaxGridLines) return;
    const long long i0 = (long long)fi0, i1 = (long long)fi1, j0 = (long long)fj0, j1 = (long long)fj1;
    // Takes grid indices, not millimetres, counted from the plane's origin. Lines therefore stay
    // at fixed places in the model while the view pans.
    auto at = [&](double i, double j) { return o + u * (i * s) + v * (j * s); };
    auto line = [&](Vec3 a, Vec3 b) {
        alignSegmentToPixels(view, a, b);
        vertex(a);
        vertex(b);
    };
    const Theme& t = theme();
    gfx::begin(gfx::Primitive::Lines);
    // Minor lines go first so that major ones cover them at crossings. Index 0 is left out of both
    // rounds because the axis lines are drawn there afterwards, and only when 0 lies within the
    // visible range.
    for (int major = 0; major < 2; ++major) {
        gfx::color(major ? t.gridMajor : t.gridMinor);
        for (long long i = i0; i <= i1; ++i)
            if (i != 0 && ((i % 10 == 0) == bool(major))) line(at(double(i), double(j0)), at(double(i), double(j1)));
        for (long long j = j0; j <= j1; ++j)
            if (j != 0 && ((j % 10 == 0) == bool(major))) line(at(double(i0), double(j)), at(double(i1), double(j)));
    }
    if (j0 <= 0 && 0 <= j1) {
        gfx::color(axisColourOf(u));
        line(at(double(i0), 0), at(double(i1), 0));
    }
    if (i0 <= 0 && 0 <= i1) {
        gfx::color(axisColourOf(v));
        line(at(0, double(j0)), at(0, double(j1)));
    }
    gfx::end();
}

// A translucent mesh put aside until the opaque ones are drawn. It points at the render record
// rather than copying it, so the record has to stay in place while cachedMesh is called for the
// remaining objects.
struct Deferred {
    const RenderRecord* record;
    gfx::Color colour;
    bool closedSolid;
    double key;
};

// Draws opaque meshes at once and puts those on translucent layers aside for a sorted second
// round. Ghost mode skips the sorting: no mesh writes depth there, so no mesh can hide another. On
// return culling is on and depth writes are on, as the later steps expect.
void drawFaces(const View& view, const SceneInputs& in) {
    PassState& ps = pass();
    const Document& doc = *in.doc;
    const Theme& t = theme();
    const bool ghost = view.displayMode == DisplayGhost;
    if (ghost) gfx::setDepthWrite(false);
    gfx::flush();
    gfx::setCulling(false);
    bool culling = false;
    // Tracks the current setting so that culling is switched only when consecutive meshes differ.
    auto cull = [&](bool on) {
        if (on != culling) gfx::setCulling(on);
        culling = on;
    };
    std::vector<Deferred> deferred;
    for (const auto& obj : doc.objects) {
        const Object& o = *obj;
        if (!o.isMesh || !isShown(doc, o)) continue;
        const RenderRecord& rec = cachedMesh(obj);
        if (!rec.uploaded) continue;
        Color3 base = doc.colorOf(o);
        if (monochromeMode()) base = cyanotypeTint(base);
        // With a white of 255, a channel of 100 becomes 100 + 155 × 0.62, truncated to 196, on a
        // light background. The selection tint is mixed in afterwards so that it is not lightened
        // away.
        gfx::Color c = lerpColor(rgba(base), t.white, t.modelDark ? kFaceLightDark : kFaceLightLight);
        if (doc.isSelected(o.id)) c = lerpColor(c, t.modelAccent, kSelectionTint);
        int alpha = 255;
        if (ghost || onConstructionLayer(doc, o)) alpha = kGhostAlpha;
        const Layer* layer = layerOf(doc, o);
        // Opacity is a percentage, and from 100 on the mesh takes the direct path. A layer index
        // that matches no layer counts as opaque.
        if (in.showTransparency && layer && layer->opacity <= 99) {
            alpha = capAlphaByOpacity(alpha, layer->opacity);
            if (!ghost) {
                const Vec3 centre = (o.bounds.min + o.bounds.max) * 0.5;
                const Mat4& vm = view.viewMatrix;
                // The third row of the view matrix gives the depth of the bounds' centre in view
                // space. Each mesh is ordered by this one value, not by its triangles.
                const double key = vm[8] * centre.x + vm[9] * centre.y + vm[10] * centre.z + vm[11];
                deferred.push_back({&rec, withAlpha(c, alpha), o.solidClosed, key});
                continue;
            }
        }
        ps.material.diffuse = withAlpha(c, alpha);
        // A closed ghost mesh shows just its front faces, so its far side is not blended in as
        // well. An open mesh is drawn from both sides, because its back may be the only part in
        // sight.
        cull(ghost && o.solidClosed);
        gfx::drawMesh(rec.mesh, ps.material);
    }
    cull(false);

    // Translucent meshes, farthest first, without writing depth; a closed
    // one shows its inner back faces through its front faces.
    if (!deferred.empty()) {
        std::vector<double> keys;
        keys.reserve(deferred.size());
        for (const Deferred& d : deferred) keys.push_back(d.key);
        const std::vector<int32_t> order = stableOrderByValue(keys);
        gfx::flush();
        gfx::setDepthWrite(false);
        for (int32_t k : order) {
            const Deferred& d = deferred[std::size_t(k)];
            ps.material.diffuse = d.colour;
            if (d.closedSolid) {
                gfx::setCulling(true);
                // Dropping the front faces first lays down the inside of the solid, and the second
                // draw blends the outside over it. The flush between them keeps the two cull
                // settings apart, and Back has to be set again because the rest of the pass relies
                // on it.
                gfx::setCullFace(gfx::CullFace::Front);
                gfx::drawMesh(d.record->mesh, ps.material);
                gfx::flush();
                gfx::setCullFace(gfx::CullFace::Back);
                gfx::drawMesh(d.record->mesh, ps.material);
                gfx::flush();
                gfx::setCulling(false);
            } else {
                gfx::drawMesh(d.record->mesh, ps.material);
            }
        }
        gfx::flush();
        gfx::setDepthWrite(true);
    }
    gfx::flush();
    gfx::setCulling(true);
    if (ghost) gfx::setDepthWrite(true);
}

// Paints the tool's weights over the faces, with one weight per corner. It leaves the offset
// projection loaded, so the caller must load its own before drawing anything else that is
// depth-tested.
void drawWeightTriangles(const View& view, const ToolPreview& pv) {
    // Rounds down to whole triangles: 8 points give 6 corners, and the last 2 are ignored.
    const std::size_t corners = pv.weightTriangles.size() / 3 * 3;
    if (pv.weightTriangles.size() <= 2) return;
    const Theme& t = theme();
    depthOffsetProjection(view, isPerspective(view) ? kWeightOffsetPersp : kWeightOffsetOrtho);
    gfx::setCulling(false);
    gfx::setDepthWrite(false);
    const gfx::Color accent = t.modelAccent;
    const gfx::Color hot = lerpColor(accent, {255, 236, 170, 255}, 0.45);
    const gfx::Color cold = lerpColor(accent, {20, 0, 0, 255}, 0.35);
    gfx::begin(gfx::Primitive::Triangles);
    for (std::size_t k = 0; k < corners; ++k) {
        // A corner without a weight counts as 0 and is therefore invisible.
        const double w = k < pv.triangleWeights.size() ? double(pv.triangleWeights[k]) : 0.0;
        gfx::Color c;
        // Alpha grows from 40 towards 230, so a weight of 0.5 gives 135. Both colour ranges meet
        // at the plain accent at 0.65, which avoids a visible step, and weights up to 0.003 vanish
        // altogether instead of keeping the base alpha of 40.
        int alpha = int(w * 190 + 40);
        if (w > 0.65) {
            c = lerpColor(accent, hot, (w - 0.65) / 0.35);
        } else {
            c = lerpColor(cold, accent, w / 0.65);
            if (w <= 0.003) alpha = 0;
        }
        gfx::color(withAlpha(c, alpha));
        vertex(pv.weightTriangles[k]);
    }
    gfx::end();
    gfx::flush();
    gfx::setDepthWrite(true);
    gfx::setCulling(true);
}

// The segment ends of drawModelSegments kept for the next frame up to this many.
constexpr std::size_t kKeptEnds = 1 << 14;

// drawSegments for the edges of the model: in an orthographic view each
// segment that runs along a pixel row or column is put on its pixel centres,
// so that it shows crisp and whole, and the steps of a chain beside it meet
// it there (alignSegmentsToPixels).
void drawModelSegments(const View& view, const std::vector<float>& lines, gfx::Color c) {
    if (isPerspective(view)) {
        drawSegments(lines, c);
        return;
    }
    if (lines.size() < 6) return;
    // The list is borrowed from the shared state for its capacity. All segments are collected
    // before aligning because neighbours in a chain have to be adjusted together.
    std::vector<Vec3>& ends = pass().ends;
    ends.clear();
    for (std::size_t i = 0; i + 5 < lines.size(); i += 6) {
        ends.push_back({lines[i], lines[i + 1], lines[i + 2]});
        ends.push_back({lines[i + 3], lines[i + 4], lines[i + 5]});
    }
    alignSegmentsToPixels(view, ends);
    gfx::begin(gfx::Primitive::Lines);
    gfx::color(c);
    for (const Vec3& p : ends) vertex(p);
    gfx::end();
    // The ends of a large mesh's edges are not kept between frames.
    if (ends.capacity() > kKeptEnds) std::vector<Vec3>().swap(ends);
}

// Returns a factor for the line width, not pixels. A weight of 0.5 gives 2, 0.1 is raised to 0.6,
// and anything above 1 is held at 4.
double objectWidth(const Document& doc, const Object& o, bool showWeights) {
    if (!showWeights) return 1;
    return std::clamp(4 * doc.weightOf(o), 0.6, 4.0);
}

// Selection wins over everything, including the fading of construction layers. Very dark colours
// on a dark background are lifted so that they stay visible: the channels 50, 50 and 49 add up to
// 149 and just qualify.
gfx::Color edgeColour(const View& view, const Document& doc, const Object& o) {
    const Theme& t = theme();
    if (doc.isSelected(o.id)) return t.modelAccent;
    const Color3 c = doc.colorOf(o);
    gfx::Color col;
    if (!monochromeMode() && t.modelDark && int(c.r) + c.g + c.b <= 149)
        col = lerpColor(rgba(c), t.white, kDarkEdgeLift);
    else
        col = modelDisplayColor(c);
    if (o.isMesh && view.displayMode == DisplayShaded)
        col = lerpColor(col, t.modelDark ? t.white : gfx::kBlack, kShadedEdgeShift);
    // Must follow the mixing, since lerpColor returns an alpha of 255.
    if (onConstructionLayer(doc, o)) col.a = kConstructionEdgeAlpha;
    return col;
}

// Line width is state that needs a flush to change, so objects are drawn in groups of equal width
// instead of in document order. Meshes come before curves; in ghost mode, without a depth test,
// this puts the curves on top.
void drawEdges(const View& view, const SceneInputs& in) {
    PassState& ps = pass();
    const Document& doc = *in.doc;
    const double lineScale = std::max(double(uiScale()), 1.0);
    std::vector<double> widths;
    for (const auto& obj : doc.objects) {
        const double w = objectWidth(doc, *obj, in.showLineWeights);
        if (std::find(widths.begin(), widths.end(), w) == widths.end()) widths.push_back(w);
    }
    for (int meshes = 1; meshes >= 0; --meshes) {
        // Curves are drawn 1.6 times as wide as mesh edges. At a line scale of 1 and a width
        // factor of 2 that is 3.2 pixels against 2, and nothing gets thinner than 1 pixel.
        const double f = meshes ? 1.0 : 1.6;
        for (double w : widths) {
            gfx::flush();
            gfx::setLineWidth(float(std::max(lineScale * f * w, 1.0)));
            for (const auto& obj : doc.objects) {
                const Object& o = *obj;
                if (o.isMesh != bool(meshes) || !isShown(doc, o)) continue;
                if (float(objectWidth(doc, o, in.showLineWeights)) != float(w)) continue;
                const gfx::Color colour = edgeColour(view, doc, o);
                if (o.isMesh) {
                    RenderRecord& rec = cachedMesh(obj);
                    drawModelSegments(view, rec.edgeLines, colour);
                    ps.silhouettes.clear();
                    appendSilhouetteEdges(rec.silhouetteEdges, view, ps.silhouettes);
                    drawModelSegments(view, ps.silhouettes, colour);
                    continue;
                }
                const int32_t type = doc.lineTypeOf(o);
                const std::vector<float>& lines =
                    keepsNoRecord(o) ? edgeLinesOf(obj, ps.plainLines) : curveLinesForView(view, o, cachedMesh(obj));
                if (type >= 1 && type <= 3) {
                    // The dashes need a list of their own: lines may refer to plainLines or to the
                    // render record, and buildDashLines empties its output before reading.
                    buildDashLines(view, o, type, lines, ps.dashes);
                    drawModelSegments(view, ps.dashes, colour);
                } else {
                    drawModelSegments(view, lines, colour);
                }
            }
        }
    }
}

// Runs with the depth test already off, so the preview shows through the model. The fill goes
// first so that the lines stay visible on top of it.
void drawPreview(const View& view, const SceneInputs& in, double lineScale) {
    const Theme& t = theme();
    if (!in.preview) return;
    const ToolPreview& pv = *in.preview;
    if (pv.fillTriangles.size() > 2) {
        gfx::setCulling(false);
        gfx::begin(gfx::Primitive::Triangles);
        gfx::color(withAlpha(t.modelAccent, kFillAlpha));
        for (std::size_t k = 0; k < pv.fillTriangles.size() / 3 * 3; ++k) vertex(pv.fillTriangles[k]);
        gfx::end();
        gfx::flush();
        gfx::setCulling(true);
    }
    gfx::setLineWidth(float(1.4 * lineScale));
    gfx::begin(gfx::Primitive::Lines);
    for (std::size_t i = 0; i < pv.polylines.size(); ++i) {
        const std::vector<Vec3>& pts = pv.polylines[i];
        // The flag lists may be shorter than the list of polylines; a missing flag counts as not
        // set.
        const bool warn = i < pv.warnFlags.size() && pv.warnFlags[i];
        gfx::color(warn ? kWarning : t.modelPreview);
        for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
            vertex(pts[k]);
            vertex(pts[k + 1]);
        }
        if (i < pv.closedFlags.size() && pv.closedFlags[i] && pts.size() > 2) {
            vertex(pts.back());
            vertex(pts.front());
        }
    }
    gfx::end();
    std::vector<float> lines, folds;
    for (const Object& ghost : pv.ghostObjects) {
        lines.clear();
        folds.clear();
        buildEdgeLines(ghost, lines, folds);
        // Folds seen as silhouettes join the ghost's sharp edges in one list, so both are drawn in
        // a single batch.
        appendSilhouetteEdges(folds, view, lines);
        drawSegments(lines, t.modelPreview);
    }
}

}  // namespace

// The pointers are borrowed from the running program and nothing is copied but the settings, the
// cursor and the folder. Gather the inputs afresh for each frame instead of keeping them.
SceneInputs sceneInputs() {
    SceneInputs in;
    in.doc = &activeDocument();
    in.preview = &toolPreview();
    in.tool = activeTool();
    in.cursorValid = sceneCursor(in.cursor);
    in.showLineWeights = shellSettings().showLineWeights;
    in.showTransparency = shellSettings().showTransparency;
    in.clip = &clipPlane();
    in.cutLines = &clipCutLines();
    in.imageFolder = sceneProjectFolder();
    return in;
}

void drawScene3D(const View& view) { drawScene3D(view, sceneInputs()); }

void drawScene3D(const View& view, const SceneInputs& in) {
    // Returns before any state is touched, so there is nothing to restore.
    if (!in.doc) return;
    PassState& ps = pass();
    const Theme& t = theme();
    const bool perspective = isPerspective(view);
    const double lineScale = std::max(double(uiScale()), 1.0);
    const bool clipping = in.clip && in.clip->active;

    // 1. Viewport over the pane, the view's matrices, flat state.
    gfx::flush();
    const int px = int(view.pane.x), pw = int(view.pane.width), ph = int(view.pane.height);
    // The viewport counts from the bottom of the render area and the pane from the top. A pane at
    // y 100 with height 600 in a render height of 1000 starts at 1000 - 700 = 300.
    gfx::setViewport(px, gfx::renderHeight() - int(view.pane.y + view.pane.height), pw, ph);
    gfx::matrixMode(gfx::MatrixMode::Projection);
    gfx::pushMatrix();
    // Ends with the model-view matrix selected, so the load that follows sets the view matrix and
    // not the projection pushed above.
    depthOffsetProjection(view, 0);
    gfx::loadMatrix(toGfx(view.viewMatrix));
    gfx::setDepthTest(false);
    gfx::setLineWidth(1);
    gfx::flush();
    // Reference images are single quads and should be visible from behind as well.
    gfx::setCulling(false);

    // 2. Reference images, under everything.
    drawImages(in);
    gfx::flush();
    gfx::setCulling(true);

    // 3. Grid and axis lines, not depth-tested.
    drawGrid(view);
    gfx::flush();
    gfx::setDepthTest(true);

    // 4. The clip plane cuts the faces through the material's shader.
    gfx::Shader cutter;
    if (clipping && clipShaderReady()) {
        const Vec3 n = in.clip->normal, p = in.clip->point;
        // The fourth number makes the product 0 on the plane. A normal of (0, 0, 1) through z = 5
        // gives (0, 0, 1, -5): a point at z = 4 yields -1 and is cut, one at z = 6 yields 1 and
        // stays.
        const float plane[4] = {float(n.x), float(n.y), float(n.z), float(-vecDot(n, p))};
        gfx::setShaderVec4(ps.clipShader, ps.clipLocation, plane);
        cutter = ps.clipShader;
    }

    // 5. Faces.
    ps.material.shader = cutter;
    if (view.displayMode == DisplayShaded || view.displayMode == DisplayGhost) drawFaces(view, in);
    // The material outlives this call, so the cutter is taken out again once the faces are done.
    ps.material.shader = gfx::Shader{};

    // 6. Weighted preview triangles.
    if (in.preview) drawWeightTriangles(view, *in.preview);

    // 7. and 8. Edges, in front of the faces, cut by the clip plane too.
    depthOffsetProjection(view, perspective ? kEdgeOffsetPersp : kEdgeOffsetOrtho);
    // Ghost faces wrote no depth; without the test the edges show through everything else too.
    if (view.displayMode == DisplayGhost) gfx::setDepthTest(false);
    if (cutter.id != 0) gfx::setShader(cutter);
    drawEdges(view, in);

    // 9. The cut lines, then everything on top of the model.
    gfx::flush();
    // The cut lines lie in the clip plane itself, where rounding could push fragments to the
    // discarded side, so the cutter has to be off before they are drawn.
    if (clipping) gfx::resetShader();
    gfx::setDepthTest(false);
    gfx::setLineWidth(float(1.8 * lineScale));
    if (clipping && in.cutLines) drawSegments(*in.cutLines, t.modelAccent);
    gfx::flush();

    // 10. and 11. The tool's preview.
    drawPreview(view, in, lineScale);

    // 12. The rubber band from the base point to the cursor.
    Vec3 base;
    // basePoint fills base only for the case where it returns true, so base must not be read
    // otherwise.
    if (in.tool && in.cursorValid && in.tool->basePoint(base)) {
        gfx::begin(gfx::Primitive::Lines);
        gfx::color(withAlpha(t.modelAccent, kRubberAlpha));
        vertex(base);
        vertex(in.cursor);
        gfx::end();
    }

    // 13. Back to the state the pass promises.
    gfx::flush();
    gfx::setLineWidth(1);
    // The pop has to happen with the projection selected, to match the push at the start.
    gfx::matrixMode(gfx::MatrixMode::Projection);
    gfx::popMatrix();
    gfx::matrixMode(gfx::MatrixMode::ModelView);
    gfx::loadIdentity();
    gfx::setViewport(0, 0, gfx::renderWidth(), gfx::renderHeight());
}

void depthOffsetProjection(const View& view, double delta) {
    gfx::flush();
    Mat4 p = view.projection;
    // Subtracts delta times the fourth row from the third, so z becomes z - delta × w and the
    // division by w leaves a shift of exactly delta, in both kinds of projection. It works on a
    // copy of the view's matrix, so repeated calls replace the offset instead of adding to it.
    for (int c = 0; c < 4; ++c) p[8 + c] = p[8 + c] - delta * p[12 + c];
    gfx::matrixMode(gfx::MatrixMode::Projection);
    gfx::loadMatrix(toGfx(p));
    gfx::matrixMode(gfx::MatrixMode::ModelView);
}

void drawSegments(const std::vector<float>& lines, gfx::Color c) {
    if (lines.size() < 6) return;
    gfx::begin(gfx::Primitive::Lines);
    gfx::color(c);
    for (std::size_t i = 0; i + 5 < lines.size(); i += 6) {
        gfx::vertex3(lines[i], lines[i + 1], lines[i + 2]);
        gfx::vertex3(lines[i + 3], lines[i + 4], lines[i + 5]);
    }
    gfx::end();
}

gfx::Color lerpColor(gfx::Color a, gfx::Color b, double t) {
    auto ch = [t](std::uint8_t x, std::uint8_t y) {
        // Truncates, so going from 10 to 20 with t = 0.35 gives 13. The result is clamped but t is
        // not, so a t outside 0 to 1 overshoots up to the channel limits.
        return std::uint8_t(std::clamp(int(double(x) + (double(y) - double(x)) * t), 0, 255));
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), 255};
}

const char* clipVertexShaderSource() { return kClipVs; }
const char* clipFragmentShaderSource() { return kClipFs; }
