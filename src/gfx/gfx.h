#pragma once

// Our graphics layer over GLFW 3.3 and OpenGL 3.3 core: the only code of the
// program that calls GLFW or GL. Include this header for all of it, or the
// part headers for less.

#include "gfx/image.h"
#include "gfx/input.h"
#include "gfx/render.h"
#include "gfx/shapes.h"
#include "gfx/text.h"
#include "gfx/types.h"
#include "gfx/window.h"
