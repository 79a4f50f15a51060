#pragma once

// The GPU side of the graphics layer, as one interface with two back ends:
// OpenGL (installed when the window opens) and a recorder for headless tests
// (recorder.h). Drawing code never calls a back end directly; it uses the
// functions of render.h, shapes.h and text.h, which end up here.

#include <cstdint>
#include <string>

#include "gfx/image.h"
#include "gfx/types.h"

namespace gfx {

// One vertex of the immediate-mode batch.
struct Vertex {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual void clear(Color c) = 0;  // colour and depth of the bound target
    // Draws lines (pairs) or triangles (triples) with a texture (0 = white),
    // a shader (id 0 = the default one) and its mvp and uDiffuse uniforms.
    virtual void draw(Primitive prim, const Vertex* v, int count, unsigned texture, const Shader& shader,
                      const Mat4& mvp) = 0;

    virtual void setDepthTest(bool on) = 0;
    virtual void setDepthWrite(bool on) = 0;
    virtual void setCulling(bool on) = 0;
    virtual void setCullFace(CullFace face) = 0;
    // True while drawing into a render target upside down (see render.h).
    virtual void setFrontFaceFlipped(bool flipped) = 0;
    virtual void setLineWidth(float width) = 0;
    virtual void setViewport(int x, int y, int w, int h) = 0;  // framebuffer pixels, y up
    virtual void setScissor(bool on, int x, int y, int w, int h) = 0;  // framebuffer pixels, y up
    virtual void setBlend(BlendMode mode, const BlendFactors& custom) = 0;

    virtual Texture createTexture(const Image& img) = 0;  // id 0 on failure
    virtual void setTextureFilter(Texture& tex, TextureFilter filter) = 0;
    virtual void deleteTexture(const Texture& tex) = 0;
    virtual Image readTexture(const Texture& tex) = 0;  // RGBA8, texture row 0 first

    virtual RenderTarget createRenderTarget(int w, int h) = 0;  // id 0 on failure
    virtual void bindRenderTarget(const RenderTarget* rt) = 0;  // nullptr: the window
    virtual void deleteRenderTarget(const RenderTarget& rt) = 0;
    // RGBA8 pixels of the window's back buffer, top row first; the rectangle is
    // in framebuffer pixels with y growing downwards.
    virtual Image readScreen(int x, int y, int w, int h) = 0;

    virtual Shader compileShader(const std::string& vs, const std::string& fs, std::string& log) = 0;
    virtual int uniformLocation(const Shader& s, const std::string& name) = 0;
    virtual void setUniformVec4(const Shader& s, int loc, const float v[4]) = 0;
    virtual void deleteShader(const Shader& s) = 0;
    virtual Shader defaultShader() = 0;

    virtual Mesh createMesh(const float* positions, const std::uint8_t* colors, int vertexCount) = 0;
    virtual void drawMesh(const Mesh& mesh, const Shader& shader, const Mat4& mvp, Color diffuse) = 0;
    virtual void deleteMesh(const Mesh& mesh) = 0;
};

namespace detail {
// The back end in force: a null one (does nothing, creates nothing) until the
// window opens or a test installs the recorder.
Backend& backend();
// Installs a back end (nullptr: the null one again) and resets the drawing
// state for a target of width x height pixels.
void installBackend(Backend* b, int width, int height);
// Adds `count` vertices of whole triangles (a multiple of 3) to the end of
// the batch, drawn with the texture in force, as begin(Triangles), their
// vertex calls and end() would add them: a run in progress is ended, and the
// pending batch is sent first when it already holds the batch's limit.
void appendTriangles(const Vertex* v, int count);
// The vertex the next vertex call starts from: its colour and texture
// coordinate.
Vertex& currentVertex();
}  // namespace detail

}  // namespace gfx
