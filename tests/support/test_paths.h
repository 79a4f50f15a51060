#pragma once

// Where the tests find their data, the source tree and the program they run.
// The paths are compiled into one small generated file per build tree, not
// into every test file, so a fresh checkout elsewhere reuses the compiler
// cache for all the others.

// The folder of test fixtures (tests/data of the source tree).
const char* testDataDir();
// The root of the source tree (scripts live under it).
const char* sourceDir();
// The program built beside the tests, for the window checks.
const char* programPath();
