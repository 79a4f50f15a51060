#pragma once

// The recording back end: keeps every call of the graphics layer with its
// arguments, so drawing code can be tested without a window or a GPU.
//
// Two kinds of entries land in one list, in call order:
// - the public calls of the layer (render.h, shapes.h, text.h): name as the
//   function's, numbers as passed (colours as four numbers r, g, b, a),
//   texts in `text`; `depth` 0 for a call made by the drawing code itself,
//   1 and more for calls that a helper of the layer made on its behalf;
// - what reached the GPU side, with names starting with "gpu." (depth -1):
//   "gpu.draw" (primitive, vertex count, texture id, shader id) with its
//   vertices kept in `vertices`, "gpu.clear", "gpu.depthTest" ...
//
// Textures, render targets, shaders and meshes get ids counting from 1;
// readTexture gives an image of the texture's size filled with the colour of
// the last clear of that render target (or transparent black).

#include <span>
#include <string>
#include <vector>

#include "gfx/backend.h"

namespace gfx {

struct RecordedCall {
    std::string name;
    std::vector<double> args;
    std::string text;
    int depth = 0;
    std::vector<Vertex> vertices;  // gpu.draw only
};

class Recorder : public Backend {
public:
    std::vector<RecordedCall> calls;

    // The names of the entries of one depth (0: the calls of drawing code),
    // in order; depth -1 gives the GPU side.
    std::vector<std::string> names(int depth = 0) const;
    // The entries of one name, in order.
    std::vector<RecordedCall> find(const std::string& name) const;
    void clearCalls() { calls.clear(); }

    void clear(Color c) override;
    void draw(Primitive prim, const Vertex* v, int count, unsigned texture, const Shader& shader,
              const Mat4& mvp) override;
    void setDepthTest(bool on) override;
    void setDepthWrite(bool on) override;
    void setCulling(bool on) override;
    void setCullFace(CullFace face) override;
    void setFrontFaceFlipped(bool flipped) override;
    void setLineWidth(float width) override;
    void setViewport(int x, int y, int w, int h) override;
    void setScissor(bool on, int x, int y, int w, int h) override;
    void setBlend(BlendMode mode, const BlendFactors& custom) override;
    Texture createTexture(const Image& img) override;
    void setTextureFilter(Texture& tex, TextureFilter filter) override;
    void deleteTexture(const Texture& tex) override;
    Image readTexture(const Texture& tex) override;
    RenderTarget createRenderTarget(int w, int h) override;
    void bindRenderTarget(const RenderTarget* rt) override;
    void deleteRenderTarget(const RenderTarget& rt) override;
    Image readScreen(int x, int y, int w, int h) override;
    Shader compileShader(const std::string& vs, const std::string& fs, std::string& log) override;
    int uniformLocation(const Shader& s, const std::string& name) override;
    void setUniformVec4(const Shader& s, int loc, const float v[4]) override;
    void deleteShader(const Shader& s) override;
    Shader defaultShader() override;
    Mesh createMesh(const float* positions, const std::uint8_t* colors, int vertexCount) override;
    void drawMesh(const Mesh& mesh, const Shader& shader, const Mat4& mvp, Color diffuse) override;
    void deleteMesh(const Mesh& mesh) override;

private:
    void gpu(const std::string& name, std::vector<double> args);
    unsigned nextId_ = 1;
    Color lastClear_ = kBlank;
    std::vector<std::pair<unsigned, Color>> targetClear_;  // render target texture id → last clear
    unsigned boundTexture_ = 0;                              // colour texture of the bound target
};

// Installs a fresh recorder as the back end, with a pretend window of the
// given size (2D projection, scissor and screen reads use it), and returns it.
// It stays installed until the next call, resetRecording(), or the window
// opening. Not thread-safe; tests only.
Recorder& useRecordingBackend(int width = 800, int height = 600);
// Back to the null back end (no window, nothing recorded).
void resetRecording();

namespace detail {
// The recorder in force, or nullptr.
Recorder* activeRecorder();

// True while the recorder is the back end in force.
inline bool recordingActive = false;

// Records one public call while it is in scope; nested notes get a larger
// depth. Costs one flag test when no recorder is installed.
class Note {
public:
    Note(const char* name, std::initializer_list<double> args, std::string_view text = {})
        : active_(recordingActive) {
        if (active_) enter(name, args, text);
    }
    ~Note() {
        if (active_) leave();
    }
    // The same for a call whose numbers come as a list (many shapes in one
    // call).
    Note(const char* name, std::span<const double> args) : active_(recordingActive) {
        if (active_) enter(name, args, {});
    }
    Note(const Note&) = delete;
    Note& operator=(const Note&) = delete;

private:
    static void enter(const char* name, std::initializer_list<double> args, std::string_view text);
    static void enter(const char* name, std::span<const double> args, std::string_view text);
    static void leave();
    bool active_;
};
}  // namespace detail

}  // namespace gfx
