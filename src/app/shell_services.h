#pragma once

// The few services of the application shell that lower folders (model, geom,
// mesh, platform, files, ui) use. The shell sets them up at start-up; they are
// declared here so lower code never includes the shell itself.

struct Document;

// The document the user is working in (the model or the sheets, whichever
// space is active), one record for the whole run. Lower code reads only its
// current layer, to put new objects there; it never changes it.
Document& activeDocument();
