#include <gtest/gtest.h>

#include "platform/files.h"

namespace {

struct PathCase {
    const char* path;
    const char* base;
    const char* stem;
};

// The name and the stem a user reads for a path: either separator counts
// (references written on Windows), a trailing separator names no file, and
// a leading dot is part of a hidden file's name, not an extension.
TEST(PathNames, BaseNameAndStemTable) {
    const PathCase cases[] = {
        {"a/b.c", "b.c", "b"},
        {"a/.b", ".b", ".b"},
        {"a/.b.c", ".b.c", ".b"},
        {"a/b.", "b.", "b"},
        {"a/b/", "", ""},
        {"b", "b", "b"},
        {"", "", ""},
        {"casa.tar.gz", "casa.tar.gz", "casa.tar"},
        {".oculto", ".oculto", ".oculto"},
        {"proyectos/v1.2/plano", "plano", "plano"},
        {"/home/ana/casa", "casa", "casa"},
        {"C:\\obras\\v2.0/casa.fendro", "casa.fendro", "casa"},
        {"C:/obras/v2.0\\casa.svg", "casa.svg", "casa"},
        {"carpeta\\", "", ""},
        {"/home/ana/Mis planos/Casa Ñandú.dxf", "Casa Ñandú.dxf", "Casa Ñandú"},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(baseName(c.path), c.base) << c.path;
        EXPECT_EQ(fileStem(c.path), c.stem) << c.path;
    }
}

}  // namespace
