#pragma once

// Private scratch folders: made fresh under the system's temporary folder
// (TMPDIR, else /tmp), readable only by this user, and removed whole.

#include <string>

// Makes a new, empty folder whose name starts with the given prefix (letters
// only) and returns its path without a trailing separator; "" when it could
// not be made.
std::string makePrivateTempFolder(const std::string& prefix);

// Removes a folder made by makePrivateTempFolder with everything in it.
// Paths outside the temporary folder, or without the marker of our own
// folders, are left alone. False when something could not be removed.
bool removePrivateTempFolder(const std::string& path);
