/*
 * Stands in for the GPU by appending back-end calls to a list and answering with made-up ids and
 * plain filled images. Two streams meet in that list: the overrides add the "gpu." entries, and
 * Note adds the public calls with their nesting depth. useRecordingBackend has to install the
 * recorder first, since notes are recorded only while it is the back end in force. Because the
 * layer batches vertices, a gpu.draw entry appears at the flush, not at the vertex calls that
 * filled the batch.
 */
#include "gfx/recorder.h"

#include <memory>

#include "gfx/render.h"

namespace gfx {
namespace {

// Owns the one recorder. It is null until useRecordingBackend and again after resetRecording; both
// destroy the previous recorder, so references to that one dangle.
std::unique_ptr<Recorder>& current() {
    static std::unique_ptr<Recorder> r;
    return r;
}

// Number of recording notes now open: the outermost public call gets depth 0, one made inside it
// 1.
int noteDepth = 0;

}  // namespace

std::vector<std::string> Recorder::names(int depth) const {
    std::vector<std::string> out;
    for (const RecordedCall& c : calls)
        if (c.depth == depth) out.push_back(c.name);
    return out;
}

std::vector<RecordedCall> Recorder::find(const std::string& name) const {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : calls)
        if (c.name == name) out.push_back(c);
    return out;
}

// The entry lands at the back of `calls`, which lets draw and uniformLocation complete it through
// calls.back().
void Recorder::gpu(const std::string& name, std::vector<double> args) {
    calls.push_back({"gpu." + name, std::move(args), {}, -1, {}});
}

void Recorder::clear(Color c) {
    gpu("clear", {double(c.r), double(c.g), double(c.b), double(c.a)});
    // With no target bound the colour is kept for readScreen, otherwise for readTexture of the
    // bound texture.
    if (boundTexture_ == 0) {
        lastClear_ = c;
        return;
    }
    for (auto& e : targetClear_)
        if (e.first == boundTexture_) e.second = c;
}

void Recorder::draw(Primitive prim, const Vertex* v, int count, unsigned texture, const Shader& shader,
                    const Mat4&) {
    gpu("draw", {double(int(prim)), double(count), double(texture), double(shader.id)});
    // Copied, because the layer empties its batch right after the draw.
    calls.back().vertices.assign(v, v + count);
}

void Recorder::setDepthTest(bool on) { gpu("depthTest", {double(on)}); }
void Recorder::setDepthWrite(bool on) { gpu("depthWrite", {double(on)}); }
void Recorder::setCulling(bool on) { gpu("culling", {double(on)}); }
void Recorder::setCullFace(CullFace face) { gpu("cullFace", {double(int(face))}); }
void Recorder::setFrontFaceFlipped(bool flipped) { gpu("frontFaceFlipped", {double(flipped)}); }
void Recorder::setLineWidth(float width) { gpu("lineWidth", {width}); }
void Recorder::setViewport(int x, int y, int w, int h) {
    gpu("viewport", {double(x), double(y), double(w), double(h)});
}
void Recorder::setScissor(bool on, int x, int y, int w, int h) {
    gpu("scissor", {double(on), double(x), double(y), double(w), double(h)});
}
void Recorder::setBlend(BlendMode mode, const BlendFactors& f) {
    gpu("blend", {double(int(mode)), double(int(f.srcRgb)), double(int(f.dstRgb)), double(int(f.srcAlpha)),
                  double(int(f.dstAlpha)), double(int(f.eqRgb)), double(int(f.eqAlpha))});
}

Texture Recorder::createTexture(const Image& img) {
    Texture t{nextId_++, img.width, img.height, 1, img.format};
    gpu("createTexture", {double(t.id), double(t.width), double(t.height)});
    return t;
}

void Recorder::setTextureFilter(Texture& tex, TextureFilter filter) {
    // Counts the levels of a full mipmap chain, halving and rounding down to 1x1: 8x4 goes to 4x2,
    // 2x1 and 1x1, so 4 levels.
    if (filter == TextureFilter::Trilinear && tex.mipmaps <= 1) {
        int w = tex.width, h = tex.height, levels = 1;
        while (w > 1 || h > 1) {
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            ++levels;
        }
        tex.mipmaps = levels;
    }
    gpu("textureFilter", {double(tex.id), double(int(filter)), double(tex.mipmaps)});
}

void Recorder::deleteTexture(const Texture& tex) { gpu("deleteTexture", {double(tex.id)}); }

// Only clears are simulated, not drawing; a texture that belongs to no render target has no entry
// and reads as kBlank.
Image Recorder::readTexture(const Texture& tex) {
    gpu("readTexture", {double(tex.id)});
    Color fill = kBlank;
    for (auto& e : targetClear_)
        if (e.first == tex.id) fill = e.second;
    return makeImage(tex.width, tex.height, fill);
}

RenderTarget Recorder::createRenderTarget(int w, int h) {
    RenderTarget rt;
    // Takes three ids: on a fresh recorder the target gets 1, its texture 2 and its depth 3.
    rt.id = nextId_++;
    rt.texture = {nextId_++, w, h, 1, PixelFormat::Rgba8};
    rt.depth = nextId_++;
    targetClear_.push_back({rt.texture.id, kBlank});
    gpu("createRenderTarget", {double(rt.id), double(w), double(h)});
    return rt;
}

void Recorder::bindRenderTarget(const RenderTarget* rt) {
    // Clears are filed under the texture's id, not the target's, because readTexture is given only
    // the texture.
    boundTexture_ = rt ? rt->texture.id : 0;
    gpu("bindRenderTarget", {double(rt ? rt->id : 0)});
}

void Recorder::deleteRenderTarget(const RenderTarget& rt) { gpu("deleteRenderTarget", {double(rt.id)}); }

Image Recorder::readScreen(int x, int y, int w, int h) {
    gpu("readScreen", {double(x), double(y), double(w), double(h)});
    return makeImage(w, h, lastClear_);
}

Shader Recorder::compileShader(const std::string& vs, const std::string& fs, std::string& log) {
    // Nothing is compiled: any two non-empty sources succeed, and an empty one gives the empty
    // shader, which the layer reports as a failure.
    if (vs.empty() || fs.empty()) {
        log = "empty source";
        gpu("compileShader", {0});
        return {};
    }
    Shader s{nextId_++, 0, 1, 2};
    gpu("compileShader", {double(s.id)});
    return s;
}

int Recorder::uniformLocation(const Shader& s, const std::string& name) {
    gpu("uniformLocation", {double(s.id)});
    calls.back().text = name;
    return name.empty() ? -1 : 3;
}

void Recorder::setUniformVec4(const Shader& s, int loc, const float v[4]) {
    gpu("uniformVec4", {double(s.id), double(loc), v[0], v[1], v[2], v[3]});
}

void Recorder::deleteShader(const Shader& s) { gpu("deleteShader", {double(s.id)}); }

Shader Recorder::defaultShader() { return {}; }

Mesh Recorder::createMesh(const float*, const std::uint8_t*, int vertexCount) {
    Mesh m{nextId_++, nextId_++, nextId_++, vertexCount};
    gpu("createMesh", {double(m.vao), double(vertexCount)});
    return m;
}

void Recorder::drawMesh(const Mesh& mesh, const Shader& shader, const Mat4&, Color d) {
    gpu("drawMesh", {double(mesh.vao), double(mesh.vertexCount), double(shader.id), double(d.r), double(d.g),
                     double(d.b), double(d.a)});
}

void Recorder::deleteMesh(const Mesh& mesh) { gpu("deleteMesh", {double(mesh.vao)}); }

Recorder& useRecordingBackend(int width, int height) {
    // Takes the previous recorder out of force before the next line destroys it; otherwise the
    // layer would hold a dangling back end.
    detail::installBackend(nullptr, width, height);
    current() = std::make_unique<Recorder>();
    detail::installBackend(current().get(), width, height);
    // installBackend lowers this flag, so it can only be raised afterwards.
    detail::recordingActive = true;
    // Drops the state calls that reset2D made during the installation, so the caller starts with
    // an empty list.
    current()->calls.clear();
    return *current();
}

void resetRecording() {
    // If another back end has been installed since, it stays in place.
    if (current() && detail::activeRecorder() == current().get()) detail::installBackend(nullptr, 0, 0);
    current().reset();
}

namespace detail {

Recorder* activeRecorder() {
    Recorder* r = current().get();
    return (r && &backend() == r) ? r : nullptr;
}

// Adds the entry before the public call's body runs, so it precedes the nested calls and GPU
// entries that the body causes.
void Note::enter(const char* name, std::initializer_list<double> args, std::string_view text) {
    Recorder* r = activeRecorder();
    if (r) r->calls.push_back({name, std::vector<double>(args), std::string(text), noteDepth, {}});
    // Raised even when there is no recorder to write to, because the note's destructor lowers it
    // whenever enter has run.
    ++noteDepth;
}

void Note::enter(const char* name, std::span<const double> args, std::string_view text) {
    Recorder* r = activeRecorder();
    if (r) r->calls.push_back({name, std::vector<double>(args.begin(), args.end()), std::string(text), noteDepth, {}});
    ++noteDepth;
}

void Note::leave() { --noteDepth; }

}  // namespace detail

}  // namespace gfx
