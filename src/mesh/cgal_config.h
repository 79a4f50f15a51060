#pragma once

// Included first by every cgal_*.cpp file, before any CGAL header: CGAL
// behaves the same in every build type. Without NDEBUG (the test build)
// CGAL not only checks its assertions but also takes other paths: the
// corefinement's output builder then skips re-classifying patches it has
// classified once, so an inconsistent classification (rounded inputs whose
// faces nearly touch) is no longer reported as an impossible operation, and
// the broken result it assembles sends a later loop round forever. With
// CGAL_NDEBUG the test build runs the code the program ships with.

#ifndef CGAL_NDEBUG
#define CGAL_NDEBUG
#endif
