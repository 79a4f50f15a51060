#pragma once

// Internal to the graphics layer: the OpenGL back end. Created by the window
// once its context is current; never before.

#include <memory>
#include <string>

#include "gfx/backend.h"

namespace gfx::detail {

class GlBackend;

// The OpenGL back end over the current context, or nullptr with the reason
// in err (default shader or buffers could not be made).
std::unique_ptr<Backend> makeGlBackend(std::string& err);

// The matrix that draws lines into the multisampled window a sixteenth of a
// pixel up and to the left of where `mvp` puts them, on a viewport of that
// size in pixels (a size below 1 gives `mvp` unchanged). A line along pixel
// centres keeps every sample it covers, yet no longer ends exactly on a
// pixel edge: Mesa's software renderer drops such a line when that edge is
// the top or left edge of one of its 64-pixel tiles.
Mat4 nudgeLinesOffPixelEdges(const Mat4& mvp, int viewportWidth, int viewportHeight);

// Tells the back end the size of the window's framebuffer (for readScreen).
void glBackendFramebufferSize(Backend& b, int width, int height);

// Frames from the next glBackendBeginSceneFrame on are drawn into a
// framebuffer of the back end's own with that many samples a pixel (0 or
// 1: straight into the window). More samples than the driver has, or a
// framebuffer it refuses, leave the frames drawn straight into the window.
void glBackendSceneSamples(Backend& b, int samples);
// At a frame's start: the multisampled framebuffer, made (again) at the
// window framebuffer's size, becomes the screen the frame is drawn on.
void glBackendBeginSceneFrame(Backend& b);
// At a frame's end, before it is presented: the multisampled frame is
// resolved into the window's back buffer. Nothing without one.
void glBackendResolveSceneFrame(Backend& b);

}  // namespace gfx::detail
