#pragma once

// The program's version as shown in the log, the window title and the tool map.
const char* fendroVersion();
