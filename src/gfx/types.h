#pragma once

// Plain value types shared by every part of the graphics layer. Nothing here
// touches the GPU; headless code may use all of it freely.

#include <cstdint>

namespace gfx {

// An 8-bit RGBA colour; alpha 255 is opaque.
struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color kWhite{255, 255, 255, 255};
inline constexpr Color kBlack{0, 0, 0, 255};
inline constexpr Color kBlank{0, 0, 0, 0};

struct Vec2 {
    float x = 0, y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

// x, y of the top-left corner, width and height; y grows downwards on screen.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A 4x4 matrix stored column by column, as OpenGL takes it: the element of
// row r and column c is m[c * 4 + r]. Points are column vectors (M * p).
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float at(int row, int col) const { return m[col * 4 + row]; }
    float& at(int row, int col) { return m[col * 4 + row]; }

    static Mat4 identity() { return {}; }
    // Builds a matrix from its rows, as it is written on paper.
    static Mat4 fromRows(const float rows[16]);
    static Mat4 translation(float x, float y, float z);
    static Mat4 scaling(float x, float y, float z);
    // Rotation by an angle in degrees about an axis (normalised here; a zero
    // axis gives the identity).
    static Mat4 rotation(float degrees, float ax, float ay, float az);
    // The usual OpenGL orthographic projection (glOrtho).
    static Mat4 ortho(double left, double right, double bottom, double top, double nearZ, double farZ);
    // The usual OpenGL perspective frustum (glFrustum).
    static Mat4 frustum(double left, double right, double bottom, double top, double nearZ, double farZ);

    friend Mat4 operator*(const Mat4& a, const Mat4& b);
    friend bool operator==(const Mat4&, const Mat4&) = default;
};

// Applies the matrix to a point (w = 1) and divides by the resulting w when
// it is not zero.
Vec3 transformPoint(const Mat4& m, Vec3 p);

// Primitive kinds of the immediate-mode batch.
enum class Primitive : int { Lines = 1, Triangles = 4, Quads = 7 };

// Pixel layouts of CPU images and textures.
enum class PixelFormat : int { Grey = 1, GreyAlpha = 2, Rgba8 = 4 };

// Bytes per pixel of a format (1, 2 or 4).
inline int bytesPerPixel(PixelFormat f) { return static_cast<int>(f); }

// Texture sampling: nearest pixel, bilinear, or trilinear over mipmaps
// (generated when missing).
enum class TextureFilter : int { Nearest = 0, Bilinear = 1, Trilinear = 2 };

// A texture on the GPU. id 0 means no texture (creation failed, or none).
struct Texture {
    unsigned id = 0;
    int width = 0, height = 0;
    int mipmaps = 1;
    PixelFormat format = PixelFormat::Rgba8;
};

// A framebuffer with a colour texture and a depth buffer to draw into. id 0
// means the render target could not be created.
struct RenderTarget {
    unsigned id = 0;
    Texture texture;
    unsigned depth = 0;
};

// A compiled GLSL program with the locations of the uniforms the layer sets
// itself. id 0 means no shader (compilation or linking failed).
struct Shader {
    unsigned id = 0;
    int mvpLoc = -1;       // uniform mat4 uMvp
    int diffuseLoc = -1;   // uniform vec4 uDiffuse
    int textureLoc = -1;   // uniform sampler2D uTexture
};

// A static mesh on the GPU: unshared triangle corners, float3 positions and
// ubyte4 colours, no indices. vao 0 means nothing was uploaded.
struct Mesh {
    unsigned vao = 0;
    unsigned positionBuffer = 0;
    unsigned colorBuffer = 0;
    int vertexCount = 0;
};

// What a mesh is drawn with: a shader (id 0 = the default shader) and the
// diffuse colour that multiplies the vertex colours.
struct Material {
    Shader shader;
    Color diffuse = kWhite;
};

enum class CullFace : int { Back = 0, Front = 1 };

// Blend factors and equations for the custom blend mode.
enum class BlendFactor : int {
    Zero, One, SrcColor, OneMinusSrcColor, SrcAlpha, OneMinusSrcAlpha,
    DstAlpha, OneMinusDstAlpha, DstColor, OneMinusDstColor
};
enum class BlendEquation : int { Add, Subtract, ReverseSubtract, Min, Max };

// Alpha: colour = src * srcAlpha + dst * (1 - srcAlpha), alpha = srcAlpha +
// dstAlpha * (1 - srcAlpha) (so a render target cleared transparent keeps the
// coverage drawn into it). Additive: colour = src * srcAlpha + dst.
// Multiplied: colour = src * dst + dst * (1 - srcAlpha). Custom: the
// separate factors last set with setBlendFactorsSeparate.
enum class BlendMode : int { Alpha = 0, Additive = 1, Multiplied = 2, Custom = 3 };

struct BlendFactors {
    BlendFactor srcRgb = BlendFactor::SrcAlpha;
    BlendFactor dstRgb = BlendFactor::OneMinusSrcAlpha;
    BlendFactor srcAlpha = BlendFactor::SrcAlpha;
    BlendFactor dstAlpha = BlendFactor::OneMinusSrcAlpha;
    BlendEquation eqRgb = BlendEquation::Add;
    BlendEquation eqAlpha = BlendEquation::Add;
    friend bool operator==(const BlendFactors&, const BlendFactors&) = default;
};

}  // namespace gfx
