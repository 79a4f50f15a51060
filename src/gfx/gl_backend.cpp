/*
 * Implements the graphics back end over OpenGL 3.3. Batched vertices are streamed through one
 * shared buffer, while meshes keep static buffers of their own; both go through useShader, which
 * falls back to the default program. The screen is either the window itself or a multisampled
 * framebuffer that is made when a frame begins and resolved into the window at its end. boundFbo_
 * remembers where drawing goes, so the methods that bind another framebuffer for a while can put
 * it back. Every call needs the GL context current, and init must succeed before the rest is used.
 */
#include "gfx/gl_backend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace gfx::detail {
namespace {

// compileShader binds these three inputs to locations 0, 1 and 2 by name and looks up uMvp by
// name, so a replacement shader must keep the same names to receive its data.
const char* kDefaultVs = R"(#version 330
in vec3 aPosition;
in vec2 aTexCoord;
in vec4 aColor;
uniform mat4 uMvp;
out vec2 vTexCoord;
out vec4 vColor;
void main() {
    vTexCoord = aTexCoord;
    vColor = aColor;
    gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// The three factors multiply, so white is neutral: untextured drawing binds the white texel, and
// batched drawing passes a diffuse of all ones.
const char* kDefaultFs = R"(#version 330
in vec2 vTexCoord;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uDiffuse;
out vec4 finalColor;
void main() {
    finalColor = texture(uTexture, vTexCoord) * uDiffuse * vColor;
}
)";

// The return after the switch is reached only by a value outside the enumerators, which is then
// taken as One.
GLenum glFactor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero: return GL_ZERO;
        case BlendFactor::One: return GL_ONE;
        case BlendFactor::SrcColor: return GL_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstAlpha: return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::DstColor: return GL_DST_COLOR;
        case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

GLenum glEquation(BlendEquation e) {
    switch (e) {
        case BlendEquation::Add: return GL_FUNC_ADD;
        case BlendEquation::Subtract: return GL_FUNC_SUBTRACT;
        case BlendEquation::ReverseSubtract: return GL_FUNC_REVERSE_SUBTRACT;
        case BlendEquation::Min: return GL_MIN;
        case BlendEquation::Max: return GL_MAX;
    }
    return GL_FUNC_ADD;
}

// Returns 0 when the stage does not compile, with the driver's message appended to log and the
// shader object already deleted. On success the caller owns the shader object.
GLuint compileStage(GLenum kind, const std::string& src, std::string& log) {
    GLuint sh = glCreateShader(kind);
    const char* p = src.c_str();
    glShaderSource(sh, 1, &p, nullptr);
    glCompileShader(sh);
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(sh, GL_INFO_LOG_LENGTH, &len);
        std::string text(std::size_t(std::max(len, 1)), '\0');
        glGetShaderInfoLog(sh, len, nullptr, text.data());
        // Appending through c_str() stops at the first NUL, so the terminator counted in len and
        // any unused tail do not end up in the log.
        log += text.c_str();
        glDeleteShader(sh);
        return 0;
    }
    return sh;
}

// Forgets errors left by earlier calls (a refused line width, say), so that
// the check after a creation sees only its own.
void clearGlErrors() {
    // The limit of 16 keeps the loop finite even if glGetError were to go on reporting errors.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

class GlBackend final : public Backend {
public:
    // The default shader comes first because it is the step that can fail: nothing else exists yet
    // at that return, and the destructor then passes zero names, which GL ignores.
    bool init(std::string& err) {
        std::string log;
        default_ = compileShader(kDefaultVs, kDefaultFs, log);
        if (default_.id == 0) {
            err = "default shader: " + log;
            return false;
        }
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glEnableVertexAttribArray(0);
        // The vertex array records vbo_ together with each attribute's layout, so draw only has to
        // refill the buffer. Reallocating its storage keeps the same buffer name, and this setup
        // stays valid.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
        glEnableVertexAttribArray(2);
        // GL_TRUE normalises the colour bytes, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, r)));
        glBindVertexArray(0);
        const std::uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        // The default minification filter needs mipmaps; with the single level given here the
        // texture would be incomplete and would not sample as white.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glEnable(GL_MULTISAMPLE);
        GLint samples = 0;
        // GL_SAMPLES describes the framebuffer bound at the moment, so it is read before any
        // framebuffer of our own is bound and thus tells about the window.
        glGetIntegerv(GL_SAMPLES, &samples);
        windowMultisampled_ = samples > 1;
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        maxSceneSamples_ = maxSamples;
        setBlend(BlendMode::Alpha, BlendFactors{});
        return true;
    }

    ~GlBackend() override {
        if (fence_) glDeleteSync(fence_);
        dropScene();
        if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
        if (resolveRb_) glDeleteRenderbuffers(1, &resolveRb_);
        glDeleteBuffers(1, &vbo_);
        glDeleteVertexArrays(1, &vao_);
        glDeleteTextures(1, &white_);
        glDeleteProgram(default_.id);
    }

    void setFramebufferSize(int w, int h) {
        fbW_ = w;
        fbH_ = h;
    }

    // Frames are drawn into a framebuffer of our own with `samples` samples
    // a pixel, resolved into the window as each is presented (0: straight
    // into the window). Asked for more than the driver has, or refused, the
    // frames go straight into the window.
    void setSceneSamples(int samples) {
        // With a driver maximum of 8, asking for 4 gives 4, while 1 or 16 gives 0. The framebuffer
        // itself is only made by the next beginSceneFrame.
        sceneSamples_ = samples > 1 && samples <= maxSceneSamples_ ? samples : 0;
        if (!sceneSamples_) dropScene();
    }

    // Makes the multisampled framebuffer the screen's target for the frame
    // that begins (made, or made again at the framebuffer's size).
    void beginSceneFrame() {
        if (!sceneSamples_ || fbW_ <= 0 || fbH_ <= 0) return;
        if (sceneFbo_ && sceneW_ == fbW_ && sceneH_ == fbH_) return;
        // Must be read before dropScene, which resets both names. With no scene framebuffer yet
        // both are 0 when the window is bound, so that case counts as the screen too.
        const bool wasScreen = boundFbo_ == sceneFbo_;
        dropScene();
        clearGlErrors();
        glGenFramebuffers(1, &sceneFbo_);
        glGenRenderbuffers(2, sceneRb_);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneRb_[0]);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, sceneSamples_, GL_RGBA8, fbW_, fbH_);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneRb_[1]);
        // Colour and depth need the same sample count, or the framebuffer would not be complete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, sceneSamples_, GL_DEPTH24_STENCIL8, fbW_, fbH_);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneRb_[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneRb_[1]);
        // A storage request the driver cannot meet shows up as a GL error rather than as a return
        // value. clearGlErrors ran before the creation, so an error found here belongs to it.
        const bool complete =
            glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && glGetError() == GL_NO_ERROR;
        if (!complete) {
            // Drawn straight into the window from now on.
            dropScene();
            // Zero stops the attempt from being repeated every frame; a later setSceneSamples can
            // ask again.
            sceneSamples_ = 0;
        } else {
            sceneW_ = fbW_;
            sceneH_ = fbH_;
        }
        // If the screen was the target, drawing moves to the new framebuffer, or to the window
        // after a failure. A render target that was bound stays bound.
        if (wasScreen) boundFbo_ = screenFbo();
        glBindFramebuffer(GL_FRAMEBUFFER, boundFbo_);
    }

    // Resolves the frame drawn into the multisampled framebuffer into the
    // window's back buffer, ready to be presented.
    void resolveSceneFrame() {
        if (!sceneFbo_) return;
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        // A blit is clipped by the scissor of the draw framebuffer, so a scissor left on would
        // present only part of the frame.
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Resolving samples requires source and destination rectangles of the same size, hence no
        // scaling. Depth is not copied, since the window only needs the picture.
        glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, sceneW_, sceneH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // Binding GL_FRAMEBUFFER sets the read and the draw target together, undoing both separate
        // bindings above.
        glBindFramebuffer(GL_FRAMEBUFFER, boundFbo_);
        if (scissor) glEnable(GL_SCISSOR_TEST);
    }

    void clear(Color c) override {
        glClearColor(c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f);
        // glClear obeys the depth mask: with depth writing off, the depth buffer would keep its
        // old contents. The mask goes back to depthWrite_ afterwards.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDepthMask(depthWrite_ ? GL_TRUE : GL_FALSE);
    }

    void useShader(const Shader& s, const Mat4& mvp, const float diffuse[4]) {
        // A shader with id 0 stands for the default one.
        const Shader& sh = s.id ? s : default_;
        glUseProgram(sh.id);
        // A location is -1 when the program has no such active uniform, and the upload is then
        // skipped. The matrix is passed without transposing, so mvp.m has to hold it column by
        // column.
        if (sh.mvpLoc >= 0) glUniformMatrix4fv(sh.mvpLoc, 1, GL_FALSE, mvp.m);
        if (sh.diffuseLoc >= 0) glUniform4fv(sh.diffuseLoc, 1, diffuse);
        if (sh.textureLoc >= 0) glUniform1i(sh.textureLoc, 0);
    }

    void draw(Primitive prim, const Vertex* v, int count, unsigned texture, const Shader& shader,
              const Mat4& mvp) override {
        if (count <= 0) return;
        const float one[4] = {1, 1, 1, 1};
        // Only lines drawn to a multisampled screen are shifted. Triangles and anything drawn into
        // a render target keep the exact matrix.
        const bool nudged = prim == Primitive::Lines && screenMultisampled() && boundFbo_ == screenFbo();
        useShader(shader, nudged ? nudgeLinesOffPixelEdges(mvp, viewportW_, viewportH_) : mvp, one);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture ? texture : white_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        GLsizeiptr bytes = GLsizeiptr(count) * GLsizeiptr(sizeof(Vertex));
        // The storage grows but never shrinks. A Vertex takes 24 bytes, so a first draw of 1000
        // allocates 24000 bytes, and a later one of 600 reuses that size and fills 14400 of them.
        if (bytes > vboSize_) {
            glBufferData(GL_ARRAY_BUFFER, bytes, v, GL_STREAM_DRAW);
            vboSize_ = bytes;
        } else {
            // Asking for fresh storage of the same size lets the driver keep the old one for draws
            // still queued, instead of waiting for them before the new vertices are written.
            glBufferData(GL_ARRAY_BUFFER, vboSize_, nullptr, GL_STREAM_DRAW);  // orphan the old storage
            glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, v);
        }
        glDrawArrays(prim == Primitive::Lines ? GL_LINES : GL_TRIANGLES, 0, count);
        glBindVertexArray(0);
        // Comes after the draw call, so that a fence placed here covers this batch as well.
        boundStreamedWork(count);
    }

    // A frame of hundreds of thousands of small objects streams tens of
    // megabytes of vertices; a driver that queues the work (a software
    // rasteriser above all) holds what it made of them until it is drawn,
    // and a whole frame's queue took several times the drawing's own size.
    // Past every kFenceVertices streamed, the work of the chunk before is
    // waited for, so no more than two chunks are ever queued while the
    // next is prepared.
    void boundStreamedWork(int count) {
        // With draws of 30000 vertices the sum goes 30000, 60000, 90000; the third passes 65536,
        // places a fence and starts again from 0. The excess is not carried over.
        streamedSinceFence_ += count;
        if (streamedSinceFence_ < kFenceVertices) return;
        streamedSinceFence_ = 0;
        // There is no fence at the first crossing, so nothing is waited for; from then on each
        // crossing waits for the fence placed at the one before.
        if (fence_) {
            // Two seconds at most: a stalled driver costs memory, not a hang.
            glClientWaitSync(fence_, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(2'000'000'000));
            glDeleteSync(fence_);
        }
        fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }

    void setDepthTest(bool on) override { on ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST); }
    void setDepthWrite(bool on) override {
        // Remembered because clear has to open the depth mask for a moment and then restore the
        // caller's choice.
        depthWrite_ = on;
        glDepthMask(on ? GL_TRUE : GL_FALSE);
    }
    void setCulling(bool on) override { on ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE); }
    void setCullFace(CullFace face) override { glCullFace(face == CullFace::Front ? GL_FRONT : GL_BACK); }
    // Drawing upside down mirrors the triangles and reverses their winding, so clockwise becomes
    // the front; otherwise culling would remove the wrong side.
    void setFrontFaceFlipped(bool flipped) override { glFrontFace(flipped ? GL_CW : GL_CCW); }
    // GL rejects a width of zero or less, so anything thinner than 1 is raised to 1.
    void setLineWidth(float width) override { glLineWidth(std::max(width, 1.0f)); }
    void setViewport(int x, int y, int w, int h) override {
        // The size is kept as well as set because draw needs it to work out how much a sixteenth
        // of a pixel is. Negative sizes, an error in GL, become 0.
        viewportW_ = std::max(w, 0);
        viewportH_ = std::max(h, 0);
        glViewport(x, y, viewportW_, viewportH_);
    }
    void setScissor(bool on, int x, int y, int w, int h) override {
        if (!on) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, std::max(w, 0), std::max(h, 0));
    }

    // Blending stays enabled in every mode; only the equation and the factors change.
    void setBlend(BlendMode mode, const BlendFactors& f) override {
        glEnable(GL_BLEND);
        switch (mode) {
            case BlendMode::Alpha:
                // Alpha composes as "over" too, so drawing into a transparent
                // render target leaves the coverage that was drawn.
                glBlendEquation(GL_FUNC_ADD);
                // Drawing with alpha 0.5 over a transparent target gives 0.5 × 1 + 0 × 0.5 = 0.5.
                // With the colour's source factor used for alpha too, it would be 0.5 × 0.5 =
                // 0.25.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Additive:
                // The equation is set again in each mode because Custom may have left a different
                // one in force.
                glBlendEquation(GL_FUNC_ADD);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                break;
            case BlendMode::Multiplied:
                glBlendEquation(GL_FUNC_ADD);
                // For an opaque source the second factor is 1 - 1 = 0, which leaves the plain
                // product of source and destination.
                glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Custom:
                glBlendEquationSeparate(glEquation(f.eqRgb), glEquation(f.eqAlpha));
                glBlendFuncSeparate(glFactor(f.srcRgb), glFactor(f.dstRgb), glFactor(f.srcAlpha),
                                    glFactor(f.dstAlpha));
                break;
        }
    }

    Texture createTexture(const Image& img) override {
        return createTextureStorage(img.width, img.height, img.format, img.data.data());
    }

    // A texture of that size and format with the pixels given, or with no
    // pixels set when `pixels` is null (for render targets, which are cleared
    // before anything reads them: no blank image is made and copied).
    Texture createTextureStorage(int width, int height, PixelFormat pixelFormat, const void* pixels) {
        GLenum internal = GL_RGBA8, format = GL_RGBA;
        if (pixelFormat == PixelFormat::Grey) internal = GL_R8, format = GL_RED;
        if (pixelFormat == PixelFormat::GreyAlpha) internal = GL_RG8, format = GL_RG;
        clearGlErrors();
        GLuint id = 0;
        glGenTextures(1, &id);
        if (!id) return {};
        glBindTexture(GL_TEXTURE_2D, id);
        // Rows are packed without padding. Under GL's default alignment of 4, a grey image 5
        // pixels wide would be read at 8 bytes a row and come out skewed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
        if (pixelFormat == PixelFormat::Grey) {
            // A one-channel texture would otherwise sample as red; this makes shaders see (grey,
            // grey, grey, 1).
            const GLint sw[4] = {GL_RED, GL_RED, GL_RED, GL_ONE};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, sw);
        } else if (pixelFormat == PixelFormat::GreyAlpha) {
            // The second stored channel is sampled as alpha.
            const GLint sw[4] = {GL_RED, GL_RED, GL_RED, GL_GREEN};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, sw);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        // A size or format the driver refuses is noticed here; the name is freed and the caller
        // gets a texture with id 0.
        if (glGetError() != GL_NO_ERROR) {
            glDeleteTextures(1, &id);
            return {};
        }
        return {id, width, height, 1, pixelFormat};
    }

    void setTextureFilter(Texture& tex, TextureFilter filter) override {
        glBindTexture(GL_TEXTURE_2D, tex.id);
        if (filter == TextureFilter::Trilinear) {
            // Mipmaps are generated only the first time, and tex.mipmaps records it. That is why
            // tex is taken by reference: the caller's copy must keep the count.
            if (tex.mipmaps <= 1) {
                glGenerateMipmap(GL_TEXTURE_2D);
                int w = tex.width, h = tex.height, levels = 1;
                // Each level halves both sides, rounding down but not below 1: 5 × 3 becomes 2 ×
                // 1, then 1 × 1, which makes 3 levels.
                while (w > 1 || h > 1) {
                    w = std::max(1, w / 2);
                    h = std::max(1, h / 2);
                    ++levels;
                }
                tex.mipmaps = levels;
            }
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        } else {
            GLint f = filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    void deleteTexture(const Texture& tex) override {
        GLuint id = tex.id;
        glDeleteTextures(1, &id);
    }

    Image readTexture(const Texture& tex) override {
        Image raw;
        raw.width = tex.width;
        raw.height = tex.height;
        raw.format = tex.format;
        raw.data.resize(std::size_t(tex.width) * tex.height * bytesPerPixel(tex.format));
        GLenum format = tex.format == PixelFormat::Grey ? GL_RED : tex.format == PixelFormat::GreyAlpha ? GL_RG : GL_RGBA;
        glBindTexture(GL_TEXTURE_2D, tex.id);
        // raw.data is sized without row padding; with the default alignment of 4, narrow formats
        // could be written past its end.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, raw.data.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        // Render targets are RGBA already: no second copy for them.
        if (raw.format == PixelFormat::Rgba8) return raw;
        return convertImage(raw, PixelFormat::Rgba8);
    }

    // Builds a colour texture and a depth buffer of the same size. The target being drawn to does
    // not change: boundFbo_ is left alone and bound again before returning.
    RenderTarget createRenderTarget(int w, int h) override {
        RenderTarget rt;
        rt.texture = createTextureStorage(w, h, PixelFormat::Rgba8, nullptr);
        if (rt.texture.id == 0) return {};
        GLuint fbo = 0, depth = 0;
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt.texture.id, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete) {
            // A new target starts transparent black, cleared by the GPU (a
            // scissor in force must not keep part of it undefined).
            const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
            if (scissor) glDisable(GL_SCISSOR_TEST);
            clear(Color{0, 0, 0, 0});
            if (scissor) glEnable(GL_SCISSOR_TEST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, boundFbo_);
        // On failure all three objects are released, and the empty result has id 0.
        if (!complete) {
            glDeleteFramebuffers(1, &fbo);
            glDeleteRenderbuffers(1, &depth);
            deleteTexture(rt.texture);
            return {};
        }
        rt.id = fbo;
        rt.depth = depth;
        return rt;
    }

    // A null pointer means the screen, which is the multisampled framebuffer while there is one.
    // The viewport is not touched here.
    void bindRenderTarget(const RenderTarget* rt) override {
        boundFbo_ = rt ? rt->id : screenFbo();
        glBindFramebuffer(GL_FRAMEBUFFER, boundFbo_);
    }

    void deleteRenderTarget(const RenderTarget& rt) override {
        GLuint fbo = rt.id, depth = rt.depth;
        // Deleting the bound framebuffer would make GL fall back to the window's, which is not the
        // screen while frames go through the scene framebuffer; boundFbo_ would also keep a dead
        // name.
        if (boundFbo_ == fbo) bindRenderTarget(nullptr);
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &depth);
        deleteTexture(rt.texture);
    }

    Image readScreen(int x, int y, int w, int h) override {
        if (fbW_ <= 0 || fbH_ <= 0) return {};
        // The screen's buffer is multisampled and reads from it come back
        // without the resolved edges: resolve into a plain buffer first.
        if (resolveW_ != fbW_ || resolveH_ != fbH_) {
            if (!resolveFbo_) glGenFramebuffers(1, &resolveFbo_);
            if (!resolveRb_) glGenRenderbuffers(1, &resolveRb_);
            glBindRenderbuffer(GL_RENDERBUFFER, resolveRb_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, fbW_, fbH_);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveRb_);
            resolveW_ = fbW_;
            resolveH_ = fbH_;
        }
        GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, screenFbo());
        // The read buffer belongs to each framebuffer: our own has a colour attachment to read,
        // while the window has its back buffer.
        glReadBuffer(screenFbo() ? GL_COLOR_ATTACHMENT0 : GL_BACK);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, fbW_, fbH_, 0, 0, fbW_, fbH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        Image img;
        img.width = w;
        img.height = h;
        img.data.assign(std::size_t(w) * h * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // GL counts rows from the bottom. With a height of 600, y = 10 and h = 100, reading starts
        // at row 600 - 10 - 100 = 490. The rows arrive bottom first, which is why the image is
        // flipped below.
        glReadPixels(x, fbH_ - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.data.data());
        glBindFramebuffer(GL_FRAMEBUFFER, boundFbo_);
        if (scissor) glEnable(GL_SCISSOR_TEST);
        flipImageVertically(img);
        return img;
    }

    // Returns a shader with id 0 when a stage or the link fails, with the reason appended to log
    // and whatever had been created deleted.
    Shader compileShader(const std::string& vs, const std::string& fs, std::string& log) override {
        GLuint v = compileStage(GL_VERTEX_SHADER, vs, log);
        if (!v) return {};
        GLuint f = compileStage(GL_FRAGMENT_SHADER, fs, log);
        if (!f) {
            glDeleteShader(v);
            return {};
        }
        GLuint p = glCreateProgram();
        glAttachShader(p, v);
        glAttachShader(p, f);
        // Attribute locations take effect at link time, so they must be bound before
        // glLinkProgram. They match the vertex arrays set up in init and createMesh.
        glBindAttribLocation(p, 0, "aPosition");
        glBindAttribLocation(p, 1, "aTexCoord");
        glBindAttribLocation(p, 2, "aColor");
        glLinkProgram(p);
        // An attached shader is only marked for deletion and goes away with the program, so these
        // can be released whether or not the link succeeds.
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (!ok) {
            GLint len = 0;
            glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
            std::string text(std::size_t(std::max(len, 1)), '\0');
            glGetProgramInfoLog(p, len, nullptr, text.data());
            log += text.c_str();
            glDeleteProgram(p);
            return {};
        }
        Shader s;
        s.id = p;
        s.mvpLoc = glGetUniformLocation(p, "uMvp");
        s.diffuseLoc = glGetUniformLocation(p, "uDiffuse");
        s.textureLoc = glGetUniformLocation(p, "uTexture");
        return s;
    }

    int uniformLocation(const Shader& s, const std::string& name) override {
        return glGetUniformLocation(s.id, name.c_str());
    }

    void setUniformVec4(const Shader& s, int loc, const float v[4]) override {
        // glUniform4fv acts on the program in use, so s is selected first and stays selected;
        // useShader chooses the program again for each draw.
        glUseProgram(s.id);
        glUniform4fv(loc, 1, v);
    }

    void deleteShader(const Shader& s) override {
        // The default program belongs to this object and is needed by every draw that names no
        // shader, so only the destructor deletes it.
        if (s.id != default_.id) glDeleteProgram(s.id);
    }

    Shader defaultShader() override { return default_; }

    // Expects three floats and four colour bytes per vertex, with every three vertices forming a
    // triangle. Attribute 1 stays disabled, and drawMesh supplies a constant for it.
    Mesh createMesh(const float* positions, const std::uint8_t* colors, int vertexCount) override {
        clearGlErrors();
        Mesh m;
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.positionBuffer);
        glGenBuffers(1, &m.colorBuffer);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.positionBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount) * 3 * GLsizeiptr(sizeof(float)), positions,
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, m.colorBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount) * 4, colors, GL_STATIC_DRAW);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, nullptr);
        glBindVertexArray(0);
        m.vertexCount = vertexCount;
        // If the buffers could not be filled, everything made so far is deleted and an empty Mesh
        // is returned.
        if (glGetError() != GL_NO_ERROR) {
            deleteMesh(m);
            return {};
        }
        return m;
    }

    void drawMesh(const Mesh& mesh, const Shader& shader, const Mat4& mvp, Color d) override {
        const float diffuse[4] = {d.r / 255.f, d.g / 255.f, d.b / 255.f, d.a / 255.f};
        useShader(shader, mvp, diffuse);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, white_);
        glBindVertexArray(mesh.vao);
        // The constant value of a disabled attribute is context state, not part of the vertex
        // array, so it is set at each draw.
        glVertexAttrib2f(1, 0, 0);  // no texture coordinates: the white texel
        glDrawArrays(GL_TRIANGLES, 0, mesh.vertexCount);
        glBindVertexArray(0);
    }

    void deleteMesh(const Mesh& mesh) override {
        // Names of 0 are ignored by GL, so deleting an empty Mesh does nothing.
        GLuint vao = mesh.vao, bufs[2] = {mesh.positionBuffer, mesh.colorBuffer};
        glDeleteBuffers(2, bufs);
        glDeleteVertexArrays(1, &vao);
    }

private:
    // The framebuffer that stands for the screen: the multisampled one of
    // our own while there is one, else the window's.
    GLuint screenFbo() const { return sceneFbo_; }
    // The scene framebuffer's own sample count decides while it exists; the window's matters only
    // when frames are drawn straight into it.
    bool screenMultisampled() const { return sceneFbo_ ? sceneSamples_ > 1 : windowMultisampled_; }

    void dropScene() {
        if (!sceneFbo_) return;
        // Compared before the name is cleared. If the scene was the target, drawing falls back to
        // the window, so boundFbo_ never names the deleted framebuffer.
        const bool wasScreen = boundFbo_ == sceneFbo_;
        glDeleteFramebuffers(1, &sceneFbo_);
        glDeleteRenderbuffers(2, sceneRb_);
        sceneFbo_ = 0;
        sceneRb_[0] = sceneRb_[1] = 0;
        sceneW_ = sceneH_ = 0;
        if (wasScreen) {
            boundFbo_ = 0;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
    }

    Shader default_;
    GLuint vao_ = 0, vbo_ = 0, white_ = 0;
    // Bytes currently allocated for vbo_, not the bytes in use.
    GLsizeiptr vboSize_ = 0;
    static constexpr long kFenceVertices = 1 << 16;
    long streamedSinceFence_ = 0;
    GLsync fence_ = nullptr;
    // The framebuffer that drawing goes to, 0 for the window. Whoever binds another one
    // temporarily must bind this one again.
    GLuint boundFbo_ = 0;
    GLuint resolveFbo_ = 0, resolveRb_ = 0;
    // Size at which resolveRb_ was last allocated; 0 until the first readScreen.
    int resolveW_ = 0, resolveH_ = 0;
    // Size of the window's framebuffer in pixels, known only through setFramebufferSize. Until it
    // is given, no scene framebuffer is made and readScreen returns an empty image.
    int fbW_ = 0, fbH_ = 0;
    int viewportW_ = 0, viewportH_ = 0;
    bool windowMultisampled_ = false;
    GLuint sceneFbo_ = 0, sceneRb_[2] = {0, 0};
    int sceneW_ = 0, sceneH_ = 0, sceneSamples_ = 0, maxSceneSamples_ = 0;
    bool depthWrite_ = true;
};

// Shifts the output by a sixteenth of a pixel left and up. The normalised range of 2 spans the
// viewport, so at a width of 800 a pixel is 0.0025 and the shift 0.00015625.
Mat4 nudgeLinesOffPixelEdges(const Mat4& mvp, int viewportWidth, int viewportHeight) {
    if (viewportWidth < 1 || viewportHeight < 1) return mvp;
    // A sixteenth of a pixel stays clear of every sample of the 4× pattern
    // (the nearest lies an eighth inside a pixel's edge). The window's rows
    // run downwards in the renderer, so its "up" is +y here.
    const float dx = -2.0f / 16 / float(viewportWidth), dy = 2.0f / 16 / float(viewportHeight);
    Mat4 out = mvp;
    for (int col = 0; col < 4; ++col) {
        // Adding a multiple of the w row turns x into x + dx · w, and the division by w then
        // leaves the same shift dx at every depth, in perspective too.
        out.at(0, col) += dx * mvp.at(3, col);
        out.at(1, col) += dy * mvp.at(3, col);
    }
    return out;
}

// Returns null, with the reason in err, when the default shader cannot be built.
std::unique_ptr<Backend> makeGlBackend(std::string& err) {
    auto b = std::make_unique<GlBackend>();
    if (!b->init(err)) return nullptr;
    return b;
}

// This and the functions below do nothing for a back end of another type, so callers need not know
// which one is installed.
void glBackendFramebufferSize(Backend& b, int width, int height) {
    if (auto* gl = dynamic_cast<GlBackend*>(&b)) gl->setFramebufferSize(width, height);
}

void glBackendSceneSamples(Backend& b, int samples) {
    if (auto* gl = dynamic_cast<GlBackend*>(&b)) gl->setSceneSamples(samples);
}

void glBackendBeginSceneFrame(Backend& b) {
    if (auto* gl = dynamic_cast<GlBackend*>(&b)) gl->beginSceneFrame();
}

void glBackendResolveSceneFrame(Backend& b) {
    if (auto* gl = dynamic_cast<GlBackend*>(&b)) gl->resolveSceneFrame();
}

}  // namespace gfx::detail
