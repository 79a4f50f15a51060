/*
 * Builds the window title as plain text from a project state and an unsaved flag, then counts how
 * often the recording back end is asked to set it. The fixture forgets the last title before each
 * test, so the first update must set one, and later updates set it only when the text differs. The
 * last test checks that the project's name reaches the stored sheets document and leaves the
 * active one alone.
 */
#include "bars_fixtures.h"

namespace {

TEST(WindowTitle, Texts) {
    EXPECT_EQ(windowTitleText({}, false), "Sin título  —  Fendro");
    EXPECT_EQ(windowTitleText({.path = "/obras/casa.fendro", .name = "casa", .form = 1}, true), "casa.fendro •  —  Fendro");
    EXPECT_EQ(windowTitleText({.path = "/obras/casa", .name = "casa", .form = 0}, false), "casa  —  Fendro");
    // A single-file project not yet on disk shows its name alone.
    EXPECT_EQ(windowTitleText({.path = "", .name = "casa", .form = 1}, false), "casa  —  Fendro");
    EXPECT_EQ(windowTitleText({}, true), "Sin título •  —  Fendro");
}

using WindowTitleTest = BarsTest;

TEST_F(WindowTitleTest, SetOnTheFirstFrameThenOnlyOnChange) {
    ProjectState& project = projectState();
    auto sets = [&] { return rec->find("setWindowTitle"); };

    updateWindowTitle();
    ASSERT_EQ(sets().size(), 1u);
    EXPECT_EQ(sets()[0].text, "Sin título  —  Fendro");
    updateWindowTitle();
    updateWindowTitle();
    EXPECT_EQ(sets().size(), 1u);

    // Each change sets it once more.
    project.name = "casa";
    updateWindowTitle();
    updateWindowTitle();
    ASSERT_EQ(sets().size(), 2u);
    EXPECT_EQ(sets()[1].text, "casa  —  Fendro");

    project.form = 1;  // no place yet: the same text, nothing set
    updateWindowTitle();
    EXPECT_EQ(sets().size(), 2u);
    project.path = "/obras/casa.fendro";
    updateWindowTitle();
    ASSERT_EQ(sets().size(), 3u);
    EXPECT_EQ(sets()[2].text, "casa.fendro  —  Fendro");

    // Unsaved changes in the stored space count as well.
    storedSpace().modified = true;
    updateWindowTitle();
    updateWindowTitle();
    ASSERT_EQ(sets().size(), 4u);
    EXPECT_EQ(sets()[3].text, "casa.fendro •  —  Fendro");
    storedSpace().modified = false;
    // The count can stay at 4 only if pushUndo() marks the active space as modified: the stored
    // flag has just been cleared, so otherwise the dot would go and a fifth title would be set.
    pushUndo();
    updateWindowTitle();
    EXPECT_EQ(sets().size(), 4u);
}

TEST_F(WindowTitleTest, TheSheetsTakeTheProjectFileName) {
    resetSpaces(sheetsDocument());
    projectState() = ProjectState{.path = "/obras/casa", .name = "casa", .form = 0};
    giveSheetsProjectFileName();
    EXPECT_EQ(storedSpace().document.page.fileName, "casa.svg");
    EXPECT_EQ(activeDocument().page.fileName, "");
}

}  // namespace
