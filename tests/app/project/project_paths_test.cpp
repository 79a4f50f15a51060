#include <gtest/gtest.h>

#include "app/project/project_paths.h"

namespace {

struct PathCase {
    const char* path;
    const char* base;
    const char* stem;
};

TEST(ProjectPaths, BaseNameAndStemTakeEitherSeparator) {
    const PathCase cases[] = {
        {"casa.tar.gz", "casa.tar.gz", "casa.tar"},
        {".oculto", ".oculto", ""},
        {"proyectos/v1.2/plano", "plano", "plano"},
        {"C:\\obras\\v2.0/casa.fendro", "casa.fendro", "casa"},
        {"C:/obras/v2.0\\casa.svg", "casa.svg", "casa"},
        {"carpeta/", "", ""},
        {"carpeta\\", "", ""},
        {"", "", ""},
        {"/home/ana/casa", "casa", "casa"},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(baseName(c.path), c.base) << c.path;
        EXPECT_EQ(fileStem(c.path), c.stem) << c.path;
    }
}

TEST(ProjectPaths, JoinPathAddsOneSeparator) {
    EXPECT_EQ(joinPath("", "casa.pdf"), "casa.pdf");
    EXPECT_EQ(joinPath("/home/ana", "casa.pdf"), "/home/ana/casa.pdf");
    // The separator is added even after one already there.
    EXPECT_EQ(joinPath("/home/ana/", "casa.pdf"), "/home/ana//casa.pdf");
}

TEST(ProjectPaths, ProjectFilePathByKind) {
    EXPECT_EQ(projectFilePath("casa", 1), "casa.fendro");
    EXPECT_EQ(projectFilePath("casa", 0), "casa.svg");
    EXPECT_EQ(projectFilePath("casa", 2), "casa.svg");
    EXPECT_EQ(projectFilePath("", 1), "");
    EXPECT_EQ(projectFilePath("", 0), "");
}

TEST(ProjectPaths, TheCurrentProjectIsTheProjectState) {
    projectState() = ProjectState{};
    EXPECT_EQ(projectFilePath(), "");
    EXPECT_EQ(currentProjectFolder(), "");
    projectState() = ProjectState{.path = "/obras/casa.fendro", .name = "casa", .form = 1};
    EXPECT_EQ(projectFilePath(), "casa.fendro");
    EXPECT_EQ(currentProjectFolder(), "/obras");
    projectState() = ProjectState{.path = "/obras/casa", .name = "casa", .form = 0};
    EXPECT_EQ(projectFilePath(), "casa.svg");
    EXPECT_EQ(currentProjectFolder(), "/obras/casa");
    projectState() = ProjectState{};
}

}  // namespace
