#pragma once

// Immediate-mode drawing: a batch of coloured, textured vertices with matrix
// stacks and render state, plus the GPU resources it draws with (textures,
// render targets, shaders, meshes).
//
// Conventions:
// - Between beginFrame and endFrame (window.h) the projection is an
//   orthographic one over the window in pixels, y downwards, and the
//   model-view matrix is the identity; depth test off, depth writes on,
//   culling off, line width 1, alpha blending.
// - Vertices are kept as given and multiplied by projection x model-view on
//   the GPU. Every change of matrix, texture, shader or state flushes the
//   pending batch first, so it applies exactly to what follows; flush() does
//   it explicitly.
// - Shaders see the attributes aPosition (location 0, vec3),
//   aTexCoord (1, vec2) and aColor (2, vec4, normalised) and the
//   uniforms uMvp (mat4, projection x model-view), uDiffuse (vec4) and
//   uTexture (sampler2D, unit 0; a white texel when nothing is bound).
// - Before the window opens nothing here touches the GPU: calls do nothing
//   and resources come back with id 0, unless a test installed the recorder.

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/image.h"
#include "gfx/types.h"

namespace gfx {

// ---- Batch ----------------------------------------------------------------

// Starts a primitive run: Lines take vertices in pairs, Triangles in
// triples, Quads in fours (split into two triangles 0-1-2 and 0-2-3).
void begin(Primitive prim);
// Ends the run; an incomplete primitive at its end is dropped.
void end();
// Colour, texture coordinate and position of the next vertices.
void color(Color c);
void texCoord(float u, float v);
void vertex2(float x, float y);
void vertex3(float x, float y, float z);
// Texture of the following runs (texture id 0 = plain colour).
void setTexture(const Texture& tex);
void clearTexture();
// Sends the pending vertices to the GPU.
void flush();

// ---- Matrices --------------------------------------------------------------

enum class MatrixMode : int { Projection = 0, ModelView = 1 };
void matrixMode(MatrixMode mode);
// Stacks of at most 32 entries each; a push beyond that or a pop of the
// last entry is ignored.
void pushMatrix();
void popMatrix();
void loadIdentity();
void loadMatrix(const Mat4& m);
// current = current x m
void multMatrix(const Mat4& m);
void translate(float x, float y, float z);
void rotate(float degrees, float x, float y, float z);
void scale(float x, float y, float z);
Mat4 currentMatrix(MatrixMode mode);

// ---- State -----------------------------------------------------------------

void setDepthTest(bool on);
void setDepthWrite(bool on);
// Back-face culling. Front faces wind counter-clockwise as seen on screen
// (GL's rule; in the y-down pixel coordinates of 2D drawing their signed
// area is negative); the helpers of shapes.h always emit them so. Inside a
// render target the same faces stay front faces.
void setCulling(bool on);
void setCullFace(CullFace face);
void setLineWidth(float width);
// Viewport in framebuffer pixels, origin at the bottom-left (GL's own).
void setViewport(int x, int y, int width, int height);
// Size in pixels of what is drawn into (the window's framebuffer, or the
// render target in use).
int renderWidth();
int renderHeight();
// Clips drawing to a rectangle in window coordinates (top-left origin, y
// downwards); inside a render target in its own pixels.
void setScissor(int x, int y, int width, int height);
void resetScissor();
// An outer clip for a part of the window that clips parts of its own (a
// scrolled panel): until clearOuterClip every setScissor is cut to it and
// resetScissor returns to it instead of ending the clipping.
void setOuterClip(int x, int y, int width, int height);
void clearOuterClip();
void setBlendMode(BlendMode mode);
// The factors used by BlendMode::Custom: colour = src * srcRgb (eqRgb)
// dst * dstRgb, alpha = src * srcAlpha (eqAlpha) dst * dstAlpha.
void setBlendFactorsSeparate(BlendFactor srcRgb, BlendFactor dstRgb, BlendFactor srcAlpha, BlendFactor dstAlpha,
                             BlendEquation eqRgb, BlendEquation eqAlpha);
// Clears colour and depth of the current target.
void clearTarget(Color c);

// ---- Textures ----------------------------------------------------------------

// Uploads an image (RGBA8, grey or grey-alpha); bilinear filtering, clamped
// edges. Returns id 0 on failure or without a window.
Texture createTexture(const Image& img);
// Nearest and bilinear sample the base level; trilinear makes mipmaps first
// when the texture has none (tex.mipmaps is updated).
void setTextureFilter(Texture& tex, TextureFilter filter);
void destroyTexture(const Texture& tex);
// The texture's pixels as an RGBA8 image, top row first (the right way up:
// what was drawn at the top of a render target is row 0). Empty on failure.
Image readTexture(const Texture& tex);

// A framebuffer with an RGBA8 colour texture and a depth buffer. id 0 when
// it cannot be created (size outside 1..16384, or no window).
RenderTarget createRenderTarget(int width, int height);
void destroyRenderTarget(const RenderTarget& rt);
// Draws into the render target: viewport over it, 2D projection over its
// pixels with y downwards and identity model-view. Everything drawn lands
// the right way up in the texture (row 0 at the top, also for 3D
// projections), so it is drawn back as a normal texture and read back
// without flipping. endRenderTarget returns to the window with the 2D
// defaults of beginFrame.
void beginRenderTarget(const RenderTarget& rt);
void endRenderTarget();

// The window's back buffer (multisampling resolved), top row first, in
// framebuffer pixels. Read it before endFrame swaps the buffers.
Image readScreen(int x, int y, int width, int height);

// ---- Shaders ---------------------------------------------------------------------

// Compiles and links a GLSL 330 vertex and fragment source pair. On failure
// returns id 0 with one Spanish sentence and the compiler's log in msg.
Shader compileShader(const std::string& vertexSource, const std::string& fragmentSource, std::string& msg);
// Location of a uniform, -1 when the shader has none of that name.
int shaderLocation(const Shader& s, const std::string& name);
void setShaderVec4(const Shader& s, int location, const float value[4]);
void destroyShader(const Shader& s);
// The built-in shader: texture x uDiffuse x vertex colour, position by uMvp.
Shader defaultShader();
// The shader of the batch (id 0: the default one).
void setShader(const Shader& s);
void resetShader();

// ---- Meshes ----------------------------------------------------------------------

// Uploads a static non-indexed triangle mesh: 3 floats per position and 4
// bytes per colour, one of each per vertex. The vectors must have matching
// sizes and a multiple of three vertices; otherwise nothing is uploaded
// (vao 0).
Mesh createMesh(const std::vector<float>& positions, const std::vector<std::uint8_t>& colors);
// Draws with the material's shader (default when id 0) and diffuse colour,
// under the current projection and model-view matrices and render state.
void drawMesh(const Mesh& mesh, const Material& material);
void destroyMesh(Mesh& mesh);

namespace detail {
// Resets matrices and state to the 2D defaults over the current target (the
// window, or the render target being drawn into).
void reset2D();
// Window size in screen coordinates and its framebuffer in pixels.
void setWindowSize(int width, int height, int fbWidth, int fbHeight);
}  // namespace detail

}  // namespace gfx
