#pragma once

// Textures of reference images, made once per picture. A reference image
// names its file relative to the project's folder; images placed on sheets
// may come as file bytes. Each becomes a GPU texture the first time it is
// asked for and stays for the rest of the run; a picture that cannot be
// read or decoded gets an entry with id 0 and is not tried again (a
// failing file is not re-read every frame). Entries are keyed by the
// project folder and the reference, so a picture of the same name in
// another project is another texture. Main thread only: textures are made
// through the window's graphics context (no window: every id is 0).

#include <cstddef>
#include <string>
#include <string_view>

#include "gfx/types.h"

// The texture of the file that the reference names inside the folder (the
// project's folder; empty: the current folder), read through readImageFile,
// so only a regular file inside that folder is followed. Id 0 when the file
// cannot be read or is not a PNG or JPEG picture the program can show.
gfx::Texture imageTexture(const std::string& reference, const std::string& folder);
// imageTexture has an id other than 0.
bool hasImageTexture(const std::string& reference, const std::string& folder);
// The texture of a picture given as file bytes; pictures with identical
// bytes share one. Id 0 when the bytes are not a PNG or JPEG picture.
gfx::Texture memoryImageTexture(std::string_view bytes);

// Frees every texture and empties the cache (at exit, or for tests).
void releaseImageTextures();
// Number of entries (textures and failures).
std::size_t imageTextureCount();
