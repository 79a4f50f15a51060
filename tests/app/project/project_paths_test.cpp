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
    EXPECT_EQ(projectFilePath("", 1), "");
    EXPECT_EQ(projectFilePath("", 0), "");
}

TEST(ProjectPaths, CurrentProjectComesFromTheSource) {
    projectIdentitySource() = {};
    EXPECT_EQ(projectFilePath(), "");
    projectIdentitySource() = [] { return ProjectIdentity{"casa", 1, "/obras/casa.fendro"}; };
    EXPECT_EQ(projectFilePath(), "casa.fendro");
    projectIdentitySource() = {};
}

}  // namespace
