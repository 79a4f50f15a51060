// Private scratch folders: each call makes a new folder only its user may
// enter, and removal takes only folders of that kind.

#include "platform/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "fresh_folder.h"

// Both calls use the same name, so the two paths can differ only by what the function itself adds.
TEST(TempFolder, EachFolderIsNewPrivateAndRemovedWhole) {
    const std::string a = makePrivateTempFolder("plantilla"), b = makePrivateTempFolder("plantilla");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    struct stat st {};
    ASSERT_EQ(::stat(a.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask drops the file type that st_mode also carries; 0700 lets the owner in and nobody
    // else.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The unnamed stream closes at the end of this statement, leaving a file inside, so the
    // removal below has to delete content too.
    std::ofstream(a + "/Fendro.logo0.png") << "x";
    EXPECT_TRUE(removePrivateTempFolder(a));
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_TRUE(removePrivateTempFolder(b));
    // A name containing separators is refused, and an empty path is how that is reported.
    EXPECT_TRUE(makePrivateTempFolder("a/../b").empty());
}

TEST(TempFolder, OtherFoldersAreLeftAlone) {
    FreshFolder other;
    std::ofstream(other.file("dato.txt")) << "x";
    const std::string path = other.path().substr(0, other.path().size() - 1);
    EXPECT_FALSE(removePrivateTempFolder(path));
    EXPECT_FALSE(removePrivateTempFolder("/"));
    EXPECT_FALSE(removePrivateTempFolder(""));
    // Returning false is not enough: the file must also still be there.
    EXPECT_TRUE(std::filesystem::exists(other.file("dato.txt")));
}
