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

// Tells the back end the size of the window's framebuffer (for readScreen).
void glBackendFramebufferSize(Backend& b, int width, int height);

}  // namespace gfx::detail
