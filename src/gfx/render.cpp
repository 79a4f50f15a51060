/*
 * Turns immediate-mode calls into batched draws on a replaceable back end. vertex3 completes each
 * vertex with the current colour and texture coordinates; finished primitives gather in one vertex
 * list, split into runs by kind and texture, and flushBatch hands the runs over with the matrices,
 * shader and state in force at that moment. Calls that change any of these therefore flush first,
 * so queued vertices are drawn under the settings they were made with. Everything shares a single
 * State without locks, so the layer belongs to one thread.
 */
#include "gfx/render.h"

#include <algorithm>
#include <array>

#include "gfx/backend.h"
#include "gfx/recorder.h"

namespace gfx {
namespace {

// Does nothing and creates nothing: the back end before the window opens.
class NullBackend final : public Backend {
public:
    void clear(Color) override {}
    void draw(Primitive, const Vertex*, int, unsigned, const Shader&, const Mat4&) override {}
    void setDepthTest(bool) override {}
    void setDepthWrite(bool) override {}
    void setCulling(bool) override {}
    void setCullFace(CullFace) override {}
    void setFrontFaceFlipped(bool) override {}
    void setLineWidth(float) override {}
    void setViewport(int, int, int, int) override {}
    void setScissor(bool, int, int, int, int) override {}
    void setBlend(BlendMode, const BlendFactors&) override {}
    // The empty handles returned here have id 0, which the public functions treat as nothing to
    // do, so drawing code runs unchanged without a window.
    Texture createTexture(const Image&) override { return {}; }
    void setTextureFilter(Texture&, TextureFilter) override {}
    void deleteTexture(const Texture&) override {}
    Image readTexture(const Texture&) override { return {}; }
    RenderTarget createRenderTarget(int, int) override { return {}; }
    void bindRenderTarget(const RenderTarget*) override {}
    void deleteRenderTarget(const RenderTarget&) override {}
    Image readScreen(int, int, int, int) override { return {}; }
    Shader compileShader(const std::string&, const std::string&, std::string& log) override {
        // compileShader appends this to the message it gives its caller.
        log = "no window";
        return {};
    }
    int uniformLocation(const Shader&, const std::string&) override { return -1; }
    void setUniformVec4(const Shader&, int, const float*) override {}
    void deleteShader(const Shader&) override {}
    Shader defaultShader() override { return {}; }
    Mesh createMesh(const float*, const std::uint8_t*, int) override { return {}; }
    void drawMesh(const Mesh&, const Shader&, const Mat4&, Color) override {}
    void deleteMesh(const Mesh&) override {}
};

// One back-end draw: the vertices from `first` up to, but not including, `first + count` of
// State::verts.
struct DrawRun {
    Primitive prim;  // Lines or Triangles
    unsigned texture;
    int first, count;
};

// Limit of each matrix stack, its base matrix included, so 31 pushes fit on top of the base.
constexpr int kStackDepth = 32;
// Flushed at the end of a primitive once the batch holds this many vertices.
constexpr std::size_t kBatchLimit = 1 << 16;

struct State {
    NullBackend null;
    // Never null, so calls go through it unchecked. It points into the object itself, which is why
    // a State must not be copied or moved.
    Backend* be = &null;

    // Batch
    std::vector<Vertex> verts;
    // In drawing order, and without gaps: each run starts where the one before it ends.
    std::vector<DrawRun> runs;
    bool inRun = false;
    Primitive mode = Primitive::Triangles;
    // Vertices of the primitive being built. They enter the batch only when it is complete, so a
    // flush never cuts a primitive in two.
    std::array<Vertex, 4> pending{};
    int pendingCount = 0;
    // Carries colour and texture coordinates from one vertex to the next; vertex3 sets the
    // position in a copy.
    Vertex cur;
    unsigned texture = 0;
    Shader shader;  // id 0: the default

    // Matrices
    std::vector<Mat4> stacks[2] = {{Mat4{}}, {Mat4{}}};
    MatrixMode matrixMode = MatrixMode::ModelView;

    // Target
    int windowW = 0, windowH = 0;  // window size in screen coordinates
    int fbW = 0, fbH = 0;          // window framebuffer in pixels
    // What the viewport and the scissor are measured against; it differs from the window size on a
    // display with scaling.
    int targetW = 0, targetH = 0;  // framebuffer or render target pixels
    int textureW = 0, textureH = 0;
    bool inTexture = false;
    // The outer clip: every scissor is cut to it, and resetScissor goes
    // back to it (window coordinates).
    bool outerClip = false;
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;

    // Kept here because the back end gets them only along with a blend mode, in setBlendMode or
    // reset2D.
    BlendFactors factors;
};

State& st() {
    static State s;
    return s;
}

// Neither stack is ever empty: both start with one matrix and popMatrix leaves the last in place.
Mat4& top(MatrixMode m) { return st().stacks[int(m)].back(); }

Mat4 currentMvp() {
    State& s = st();
    Mat4 mvp = top(MatrixMode::Projection) * top(MatrixMode::ModelView);
    // Mirrors y while drawing into a texture: the 2D top edge, y 0, lands at -1 instead of 1. The
    // mirror also reverses the winding of triangles, which reset2D makes up for with
    // setFrontFaceFlipped.
    if (s.inTexture) mvp = Mat4::scaling(1, -1, 1) * mvp;
    return mvp;
}

// Appends a finished primitive, where n is 2 for a line, 3 for a triangle and 6 for a quad already
// split. A triangle and a quad with the same texture share one run of 9 vertices; after a texture
// switch the next primitive opens a run with `first` 9.
void emitPrimitive(const Vertex* v, int n) {
    State& s = st();
    Primitive prim = (n == 2) ? Primitive::Lines : Primitive::Triangles;
    // The texture is the one set when the last vertex arrives, so it applies to the whole
    // primitive.
    if (s.runs.empty() || s.runs.back().prim != prim || s.runs.back().texture != s.texture)
        s.runs.push_back({prim, s.texture, int(s.verts.size()), 0});
    s.verts.insert(s.verts.end(), v, v + n);
    s.runs.back().count += n;
}

// Draws and empties the batch. Runs store neither matrix nor shader, so the current ones serve for
// all of them; whoever changes either has to call this before the change, not after.
void flushBatch() {
    State& s = st();
    if (s.verts.empty()) {
        s.runs.clear();
        return;
    }
    Mat4 mvp = currentMvp();
    for (const DrawRun& r : s.runs) s.be->draw(r.prim, s.verts.data() + r.first, r.count, r.texture, s.shader, mvp);
    s.verts.clear();
    s.runs.clear();
}

void addVertex(Vertex v) {
    State& s = st();
    // Vertices outside begin and end are ignored.
    if (!s.inRun) return;
    s.pending[s.pendingCount++] = v;
    int need = s.mode == Primitive::Lines ? 2 : s.mode == Primitive::Triangles ? 3 : 4;
    if (s.pendingCount < need) return;
    // Reset before emitting, so the next vertex starts a new primitive without another begin.
    s.pendingCount = 0;
    if (s.mode == Primitive::Quads) {
        // Splits the quad along the diagonal from corner 0 to corner 2. Both triangles keep the
        // winding of the quad, so culling treats them alike.
        const Vertex tri[6] = {s.pending[0], s.pending[1], s.pending[2], s.pending[0], s.pending[2], s.pending[3]};
        emitPrimitive(tri, 6);
    } else {
        emitPrimitive(s.pending.data(), need);
    }
    // Checked only after a whole primitive, so the batch may pass the limit by a few vertices.
    if (s.verts.size() >= kBatchLimit) flushBatch();
}

}  // namespace

namespace detail {

Backend& backend() { return *st().be; }

// Makes `b` the back end, or the null one for nullptr, and brings it to the 2D defaults. The layer
// doesn't take ownership: `b` has to live until another is installed.
void installBackend(Backend* b, int width, int height) {
    State& s = st();
    // Recording is off by default for a new back end; useRecordingBackend raises the flag again
    // after this call.
    recordingActive = false;
    // Thrown away rather than flushed: the queued vertices name textures of the old back end, and
    // reset2D below would otherwise draw them with the new one.
    s.verts.clear();
    s.runs.clear();
    s.inRun = false;
    s.pendingCount = 0;
    s.texture = 0;
    s.shader = {};
    s.be = b ? b : &s.null;
    // Window and framebuffer count as equal until setWindowSize tells them apart.
    s.windowW = s.fbW = width;
    s.windowH = s.fbH = height;
    s.inTexture = false;
    s.factors = {};
    reset2D();
}

// Adds a ready list of triangles without going through addVertex. It ends any begin in progress
// and drops its unfinished primitive, so the caller has to begin again afterwards.
void appendTriangles(const Vertex* v, int count) {
    State& s = st();
    s.inRun = false;
    s.pendingCount = 0;
    s.mode = Primitive::Triangles;
    if (count <= 0) return;
    // Tested before adding, so a long list is never split: 60000 queued vertices are under the
    // limit of 65536, and 90000 more still join them in one batch.
    if (s.verts.size() >= kBatchLimit) flushBatch();
    if (s.runs.empty() || s.runs.back().prim != Primitive::Triangles || s.runs.back().texture != s.texture)
        s.runs.push_back({Primitive::Triangles, s.texture, int(s.verts.size()), 0});
    s.runs.back().count += count;
    s.verts.insert(s.verts.end(), v, v + count);
}

// Gives direct access to the current colour and texture coordinates, without the notes that color
// and texCoord record.
Vertex& currentVertex() { return st().cur; }

// Puts matrices, texture, shader and back-end state at the 2D defaults for the current target.
// inTexture and the sizes have to be right beforehand, since projection, viewport and front face
// are derived from them.
void reset2D() {
    State& s = st();
    flushBatch();
    // A minimised window has no size; keep the projection finite all the same.
    int orthoW = std::max(s.inTexture ? s.textureW : s.windowW, 1);
    int orthoH = std::max(s.inTexture ? s.textureH : s.windowH, 1);
    s.targetW = s.inTexture ? s.textureW : s.fbW;
    s.targetH = s.inTexture ? s.textureH : s.fbH;
    // Bottom and top are swapped so that y grows downwards. Units are window coordinates while the
    // viewport is in pixels: an 800x600 window with a 1600x1200 framebuffer is still drawn to as
    // 800 by 600.
    s.stacks[0] = {Mat4::ortho(0, orthoW, orthoH, 0, -1, 1)};
    s.stacks[1] = {Mat4{}};
    s.matrixMode = MatrixMode::ModelView;
    s.texture = 0;
    s.shader = {};
    s.be->setViewport(0, 0, s.targetW, s.targetH);
    s.be->setScissor(false, 0, 0, 0, 0);
    s.be->setDepthTest(false);
    s.be->setDepthWrite(true);
    s.be->setCulling(false);
    s.be->setCullFace(CullFace::Back);
    s.be->setFrontFaceFlipped(s.inTexture);
    s.be->setLineWidth(1);
    s.be->setBlend(BlendMode::Alpha, s.factors);
}

// Only stores the sizes; projection and viewport follow at the next reset2D.
void setWindowSize(int width, int height, int fbWidth, int fbHeight) {
    State& s = st();
    s.windowW = width;
    s.windowH = height;
    s.fbW = fbWidth;
    s.fbH = fbHeight;
    // While a render target is bound, its size stays in force; endRenderTarget picks up the new
    // framebuffer size through reset2D.
    if (!s.inTexture) {
        s.targetW = fbWidth;
        s.targetH = fbHeight;
    }
}

}  // namespace detail

// ---- Batch ----

void begin(Primitive prim) {
    // Also restarts a primitive already in progress, dropping its unfinished vertices. Nothing is
    // flushed, so many begin and end pairs can share one draw.
    detail::Note n("begin", {double(int(prim))});
    State& s = st();
    s.inRun = true;
    s.mode = prim;
    s.pendingCount = 0;
}

void end() {
    detail::Note n("end", {});
    st().inRun = false;
    // An incomplete primitive, such as two vertices of a triangle, is discarded here.
    st().pendingCount = 0;
}

void color(Color c) {
    detail::Note n("color", {double(c.r), double(c.g), double(c.b), double(c.a)});
    Vertex& v = st().cur;
    v.r = c.r;
    v.g = c.g;
    v.b = c.b;
    v.a = c.a;
}

void texCoord(float u, float v) {
    detail::Note n("texCoord", {u, v});
    st().cur.u = u;
    st().cur.v = v;
}

void vertex2(float x, float y) { vertex3(x, y, 0); }

void vertex3(float x, float y, float z) {
    detail::Note n("vertex", {x, y, z});
    // A copy, so that the position doesn't stay in the current vertex.
    Vertex v = st().cur;
    v.x = x;
    v.y = y;
    v.z = z;
    addVertex(v);
}

void setTexture(const Texture& tex) {
    detail::Note n("setTexture", {double(tex.id)});
    // Each run of the batch keeps its own texture, so a switch needs no flush.
    st().texture = tex.id;
}

// Appears in a recording as setTexture with id 0.
void clearTexture() { setTexture(Texture{}); }

void flush() {
    detail::Note n("flush", {});
    flushBatch();
}

// ---- Matrices ----

void matrixMode(MatrixMode mode) {
    detail::Note n("matrixMode", {double(int(mode))});
    st().matrixMode = mode;
}

void pushMatrix() {
    detail::Note n("pushMatrix", {});
    auto& stack = st().stacks[int(st().matrixMode)];
    // No flush is needed: the new top equals the old one, so the matrix in force doesn't change.
    // On a full stack the push is ignored.
    if (int(stack.size()) < kStackDepth) stack.push_back(stack.back());
}

void popMatrix() {
    detail::Note n("popMatrix", {});
    auto& stack = st().stacks[int(st().matrixMode)];
    // The base matrix stays, so a surplus pop does nothing.
    if (stack.size() > 1) {
        flushBatch();
        stack.pop_back();
    }
}

void loadIdentity() { loadMatrix(Mat4{}); }

void loadMatrix(const Mat4& m) {
    detail::Note n("loadMatrix", {m.m[0], m.m[1], m.m[2], m.m[3], m.m[4], m.m[5], m.m[6], m.m[7], m.m[8], m.m[9],
                                  m.m[10], m.m[11], m.m[12], m.m[13], m.m[14], m.m[15]});
    flushBatch();
    top(st().matrixMode) = m;
}

// Multiplies on the right, so the transform given last acts on vertices first: after translate by
// 10 and scale by 2, x 1 becomes 2 and then 12. A recording shows it as loadMatrix with the
// finished product.
void multMatrix(const Mat4& m) {
    Mat4 r = top(st().matrixMode) * m;
    loadMatrix(r);
}

void translate(float x, float y, float z) { multMatrix(Mat4::translation(x, y, z)); }
void rotate(float degrees, float x, float y, float z) { multMatrix(Mat4::rotation(degrees, x, y, z)); }
void scale(float x, float y, float z) { multMatrix(Mat4::scaling(x, y, z)); }

Mat4 currentMatrix(MatrixMode mode) { return top(mode); }

// ---- State ----

void setDepthTest(bool on) {
    detail::Note n("setDepthTest", {double(on)});
    flushBatch();
    st().be->setDepthTest(on);
}

void setDepthWrite(bool on) {
    detail::Note n("setDepthWrite", {double(on)});
    flushBatch();
    st().be->setDepthWrite(on);
}

void setCulling(bool on) {
    detail::Note n("setCulling", {double(on)});
    flushBatch();
    st().be->setCulling(on);
}

void setCullFace(CullFace face) {
    detail::Note n("setCullFace", {double(int(face))});
    flushBatch();
    st().be->setCullFace(face);
}

void setLineWidth(float width) {
    detail::Note n("setLineWidth", {width});
    flushBatch();
    st().be->setLineWidth(width);
}

void setViewport(int x, int y, int width, int height) {
    detail::Note n("setViewport", {double(x), double(y), double(width), double(height)});
    flushBatch();
    st().be->setViewport(x, y, width, height);
}

// In pixels of the bound target, which need not match the window coordinates used for drawing.
int renderWidth() { return st().targetW; }
int renderHeight() { return st().targetH; }

namespace {

// Cuts the rectangle to the outer clip, when there is one.
void cutToOuterClip(const State& s, int& x, int& y, int& width, int& height) {
    // The outer clip is in window coordinates, which mean nothing inside a render target.
    if (!s.outerClip || s.inTexture) return;
    // Intersects the two rectangles by their edges. With a clip at 100, 100 of 200x200, a
    // rectangle at 50, 150 of 100x400 becomes one at 100, 150 of 50x150; rectangles that don't
    // meet end with size 0, which hides everything.
    const int x0 = std::max(x, s.clipX), y0 = std::max(y, s.clipY);
    const int x1 = std::min(x + width, s.clipX + s.clipW), y1 = std::min(y + height, s.clipY + s.clipH);
    x = x0;
    y = y0;
    width = std::max(x1 - x0, 0);
    height = std::max(y1 - y0, 0);
}

}  // namespace

void setOuterClip(int x, int y, int width, int height) {
    State& s = st();
    // Lowered during setScissor so that the new clip reaches it uncut.
    s.outerClip = false;
    s.clipX = x;
    s.clipY = y;
    s.clipW = std::max(width, 0);
    s.clipH = std::max(height, 0);
    setScissor(x, y, width, height);
    s.outerClip = true;
}

void clearOuterClip() {
    st().outerClip = false;
    resetScissor();
}

void setScissor(int x, int y, int width, int height) {
    detail::Note n("setScissor", {double(x), double(y), double(width), double(height)});
    State& s = st();
    flushBatch();
    width = std::max(width, 0);
    height = std::max(height, 0);
    cutToOuterClip(s, x, y, width, height);
    if (s.inTexture) {
        // Drawn upside down into the texture: its y runs the same way.
        s.be->setScissor(true, x, y, width, height);
        return;
    }
    // Converts window coordinates to framebuffer pixels; a window without size gets factor 1
    // instead of a division by zero.
    double sx = s.windowW > 0 ? double(s.targetW) / s.windowW : 1.0;
    double sy = s.windowH > 0 ? double(s.targetH) / s.windowH : 1.0;
    int gx = int(x * sx), gw = int(width * sx), gh = int(height * sy);
    // The back end counts y from the bottom edge, so the lower side of the rectangle is what gets
    // converted. At 800x600 over 1600x1200 pixels, a rectangle at 10, 20 of 100x50 gives x 20, y
    // 1200 - 140 = 1060, size 200x100.
    int gy = s.targetH - int((y + height) * sy);
    s.be->setScissor(true, gx, gy, gw, gh);
}

void resetScissor() {
    detail::Note n("resetScissor", {});
    State& s = st();
    // Under an outer clip, going back means restoring that clip, not switching the scissor off.
    // The nested setScissor shows up in a recording at a greater depth.
    if (s.outerClip && !s.inTexture) {
        s.outerClip = false;
        setScissor(s.clipX, s.clipY, s.clipW, s.clipH);
        s.outerClip = true;
        return;
    }
    flushBatch();
    s.be->setScissor(false, 0, 0, 0, 0);
}

void setBlendMode(BlendMode mode) {
    detail::Note n("setBlendMode", {double(int(mode))});
    flushBatch();
    st().be->setBlend(mode, st().factors);
}

void setBlendFactorsSeparate(BlendFactor srcRgb, BlendFactor dstRgb, BlendFactor srcAlpha, BlendFactor dstAlpha,
                             BlendEquation eqRgb, BlendEquation eqAlpha) {
    detail::Note n("setBlendFactorsSeparate", {double(int(srcRgb)), double(int(dstRgb)), double(int(srcAlpha)),
                                               double(int(dstAlpha)), double(int(eqRgb)), double(int(eqAlpha))});
    flushBatch();
    // Only stored: the back end receives the factors with the next setBlendMode, so that has to be
    // called after this one.
    st().factors = {srcRgb, dstRgb, srcAlpha, dstAlpha, eqRgb, eqAlpha};
}

void clearTarget(Color c) {
    detail::Note n("clearTarget", {double(c.r), double(c.g), double(c.b), double(c.a)});
    flushBatch();
    st().be->clear(c);
}

// ---- Textures ----

Texture createTexture(const Image& img) {
    detail::Note n("createTexture", {double(img.width), double(img.height), double(int(img.format))});
    // The data has to match the size exactly, so that the back end can't read past its end: 2x2
    // pixels at 4 bytes need 16. The cast makes the product a std::size_t, as the int product
    // could overflow.
    if (img.empty() || img.width > kMaxImageSide || img.height > kMaxImageSide ||
        img.data.size() != std::size_t(img.width) * img.height * bytesPerPixel(img.format))
        return {};
    return st().be->createTexture(img);
}

void setTextureFilter(Texture& tex, TextureFilter filter) {
    detail::Note n("setTextureFilter", {double(tex.id), double(int(filter))});
    if (tex.id == 0) return;
    flushBatch();
    st().be->setTextureFilter(tex, filter);
}

void destroyTexture(const Texture& tex) {
    detail::Note n("destroyTexture", {double(tex.id)});
    if (tex.id == 0) return;
    // Queued runs refer to the texture by id, so they have to be drawn while it still exists.
    flushBatch();
    st().be->deleteTexture(tex);
}

Image readTexture(const Texture& tex) {
    detail::Note n("readTexture", {double(tex.id)});
    if (tex.id == 0) return {};
    // Draws what is still queued, which may be meant for this very texture.
    flushBatch();
    return st().be->readTexture(tex);
}

RenderTarget createRenderTarget(int width, int height) {
    detail::Note n("createRenderTarget", {double(width), double(height)});
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) return {};
    return st().be->createRenderTarget(width, height);
}

void destroyRenderTarget(const RenderTarget& rt) {
    detail::Note n("destroyRenderTarget", {double(rt.id)});
    if (rt.id == 0) return;
    flushBatch();
    st().be->deleteRenderTarget(rt);
}

// Redirects drawing into the texture and starts it with the 2D defaults; the caller's matrices,
// shader and blend mode aren't saved. Targets don't nest, as endRenderTarget goes back to the
// window in any case.
void beginRenderTarget(const RenderTarget& rt) {
    detail::Note n("beginRenderTarget", {double(rt.id)});
    if (rt.id == 0) return;
    State& s = st();
    // Has to come before the binding and the inTexture switch; the flush inside reset2D would be
    // too late and draw the old vertices mirrored into the texture.
    flushBatch();
    s.be->bindRenderTarget(&rt);
    s.inTexture = true;
    s.textureW = rt.texture.width;
    s.textureH = rt.texture.height;
    detail::reset2D();
}

void endRenderTarget() {
    detail::Note n("endRenderTarget", {});
    State& s = st();
    if (!s.inTexture) return;
    // The last vertices belong to the texture, so they go out while it is still bound.
    flushBatch();
    s.be->bindRenderTarget(nullptr);
    s.inTexture = false;
    detail::reset2D();
}

Image readScreen(int x, int y, int width, int height) {
    detail::Note n("readScreen", {double(x), double(y), double(width), double(height)});
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) return {};
    flushBatch();
    return st().be->readScreen(x, y, width, height);
}

// ---- Shaders ----

Shader compileShader(const std::string& vertexSource, const std::string& fragmentSource, std::string& msg) {
    detail::Note n("compileShader", {});
    std::string log;
    Shader s = st().be->compileShader(vertexSource, fragmentSource, log);
    // `msg` is written only on failure and otherwise keeps what it held.
    if (s.id == 0) msg = "No se ha podido compilar el sombreador: " + log;
    return s;
}

int shaderLocation(const Shader& s, const std::string& name) {
    detail::Note n("shaderLocation", {double(s.id)}, name);
    if (s.id == 0) return -1;
    return st().be->uniformLocation(s, name);
}

void setShaderVec4(const Shader& s, int location, const float value[4]) {
    detail::Note n("setShaderVec4", {double(s.id), double(location), value[0], value[1], value[2], value[3]});
    if (s.id == 0 || location < 0) return;
    // A uniform applies to the whole draw, so vertices queued earlier have to go out with the old
    // value.
    flushBatch();
    st().be->setUniformVec4(s, location, value);
}

void destroyShader(const Shader& s) {
    detail::Note n("destroyShader", {double(s.id)});
    if (s.id == 0) return;
    flushBatch();
    // Falls back to the default shader, so later flushes don't use a deleted one.
    if (st().shader.id == s.id) st().shader = {};
    st().be->deleteShader(s);
}

Shader defaultShader() { return st().be->defaultShader(); }

void setShader(const Shader& s) {
    detail::Note n("setShader", {double(s.id)});
    // Setting the same shader again costs no flush, so the batch keeps growing.
    if (st().shader.id == s.id) return;
    flushBatch();
    st().shader = s;
}

void resetShader() { setShader(Shader{}); }

// ---- Meshes ----

Mesh createMesh(const std::vector<float>& positions, const std::vector<std::uint8_t>& colors) {
    std::size_t count = positions.size() / 3;
    detail::Note n("createMesh", {double(count)});
    // Three floats and four colour bytes per vertex, in whole triangles: one triangle takes 9
    // floats and 12 bytes. With 10 floats the division still gives 3 vertices, but 10 is not 9 and
    // the mesh is refused. The upper bound keeps the count within int.
    if (count == 0 || positions.size() != count * 3 || colors.size() != count * 4 || count % 3 != 0 ||
        count > std::size_t(1) << 28)
        return {};
    return st().be->createMesh(positions.data(), colors.data(), int(count));
}

void drawMesh(const Mesh& mesh, const Material& material) {
    const Color& d = material.diffuse;
    detail::Note n("drawMesh", {double(mesh.vao), double(mesh.vertexCount), double(material.shader.id), double(d.r),
                                double(d.g), double(d.b), double(d.a)});
    if (mesh.vao == 0) return;
    // A mesh bypasses the batch, so earlier vertices are drawn first to keep the order. It uses
    // the current matrices but the material's shader, not the one from setShader.
    flushBatch();
    st().be->drawMesh(mesh, material.shader, currentMvp(), d);
}

void destroyMesh(Mesh& mesh) {
    detail::Note n("destroyMesh", {double(mesh.vao)});
    if (mesh.vao == 0) return;
    flushBatch();
    st().be->deleteMesh(mesh);
    // Emptied so that a second call does nothing; other copies of the handle keep the dead ids.
    mesh = {};
}

}  // namespace gfx
