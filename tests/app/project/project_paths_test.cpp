/*
 * Checks how a project's file name and folder are worked out, first from explicit arguments, then
 * from the shared projectState().
 */
#include <gtest/gtest.h>

#include "app/project/project_paths.h"

namespace {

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
    // An empty name gives an empty result, not a bare extension.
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
    // With form 1 the path is the file, so its folder is the parent; with form 0 the path is
    // itself the folder.
    projectState() = ProjectState{.path = "/obras/casa", .name = "casa", .form = 0};
    EXPECT_EQ(projectFilePath(), "casa.svg");
    EXPECT_EQ(currentProjectFolder(), "/obras/casa");
    // The state outlives the test, so it is cleared again here.
    projectState() = ProjectState{};
}

}  // namespace
