/*
 * Checks which folder settings and state files go to: beside the program when its folder is
 * writable, otherwise the XDG folders, otherwise the usual places under home. chooseUserFileDir
 * decides from the inputs it is handed, so most cases need no real folders; userFileDir is checked
 * against the running program.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/files.h"
#include "platform/user_dirs.h"
#include "test_support.h"

TEST(UserDirs, WritableProgramFolderKeepsEverythingBesideTheProgram) {
    UserDirInputs in{"/opt/fendro/", true, "/x/config", "/x/state", "/home/ana"};
    EXPECT_EQ(chooseUserFileDir(UserFileKind::Settings, in), "/opt/fendro/");
    EXPECT_EQ(chooseUserFileDir(UserFileKind::State, in), "/opt/fendro/");
}

TEST(UserDirs, InstalledProgramUsesTheXdgFolders) {
    struct Case {
        std::string config, state, home;
        std::string wantSettings, wantState;
    };
    // One row's state folder ends in a slash and its config folder does not, yet both results hold
    // single slashes. With nothing to build on, the result is empty.
    const Case cases[] = {
        {"/x/config", "/x/state/", "/home/ana", "/x/config/fendro/", "/x/state/fendro/"},
        {"", "", "/home/ana", "/home/ana/.config/fendro/", "/home/ana/.local/state/fendro/"},
        // Relative values are not valid XDG folders and are ignored.
        {"config", "state", "/home/ana/", "/home/ana/.config/fendro/", "/home/ana/.local/state/fendro/"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        UserDirInputs in{"/usr/bin/", false, c.config, c.state, c.home};
        EXPECT_EQ(chooseUserFileDir(UserFileKind::Settings, in), c.wantSettings) << c.config;
        EXPECT_EQ(chooseUserFileDir(UserFileKind::State, in), c.wantState) << c.state;
    }
    // The writable flag counts for nothing without a program folder.
    UserDirInputs noProgram{"", true, "", "", "/home/ana"};
    EXPECT_EQ(chooseUserFileDir(UserFileKind::State, noProgram), "/home/ana/.local/state/fendro/");
}

TEST(UserDirs, TheRealDecisionGivesAnExistingFolder) {
    // The test program's folder is a writable build folder.
    EXPECT_EQ(userFileDir(UserFileKind::Settings), programDir());
    EXPECT_EQ(userFileDir(UserFileKind::State), programDir());
}
