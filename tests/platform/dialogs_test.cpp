#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "test_support.h"

namespace {

// A scripted user: answers each dialog with the next path (or a cancel) and
// each question with the next yes/no, and records what it was shown.
struct ScriptedUser {
    std::vector<std::string> paths;  // "" means cancel
    // Once these run out, further questions are answered no.
    std::vector<bool> answers;
    std::vector<FileDialogRequest> shown;
    std::vector<std::string> questions;

    // Both lambdas capture this, so the object must stay alive and in place for as long as dialogs
    // are asked through the backend.
    DialogBackend backend() {
        return DialogBackend{
            [this](const FileDialogRequest& r, std::string& path) {
                shown.push_back(r);
                // The request is recorded first, so size() - 1 is the index of this call. With one
                // path, a second request sees 2 > 1 and cancels, which ends a dialog that would
                // otherwise keep asking.
                if (shown.size() > paths.size() || paths[shown.size() - 1].empty()) return DialogResult::Cancelled;
                path = paths[shown.size() - 1];
                return DialogResult::Chosen;
            },
            [this](const std::string&, const std::string& q) {
                questions.push_back(q);
                return questions.size() <= answers.size() && answers[questions.size() - 1];
            }};
    }
};

class DialogTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves the test early. By then the test's local ScriptedUser is
    // gone, so its lambdas must not stay installed for the next test.
    void TearDown() override {
        setFileDialogHook({});
        setFileDialogFallback({});
    }
    TempDir dir;
};

// Sets an environment variable for the length of a test.
class EnvGuard {
public:
    // A null value unsets the variable. The old text is copied before the change, since setenv may
    // invalidate the pointer that getenv returned.
    EnvGuard(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (old) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvGuard() {
        if (had_) ::setenv(name_.c_str(), old_.c_str(), 1);
        else ::unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    // Tells a variable that was unset from one set to an empty string, so that each is restored as
    // it was.
    bool had_ = false;
};

}  // namespace

TEST(DialogRequest, FilterPatternsAndDefaultExtension) {
    struct Case {
        std::string exts, label, defaultExt;
        std::vector<std::string> patterns;
    };
    // The first extension becomes the default one. An empty piece between two semicolons is kept
    // as the pattern "*.".
    const Case cases[] = {
        {"obj", "Modelo OBJ (*.obj)", "obj", {"*.obj"}},
        {"png;jpg;jpeg", "Modelo OBJ (*.png;*.jpg;*.jpeg)", "png", {"*.png", "*.jpg", "*.jpeg"}},
        {"png;;jpg", "Modelo OBJ (*.png;*.;*.jpg)", "png", {"*.png", "*.", "*.jpg"}},
    };
    for (const Case& c : cases) {
        FileDialogRequest r = makeFileDialogRequest(false, "Abrir", "Modelo OBJ", c.exts, "");
        EXPECT_EQ(r.filterLabel, c.label);
        EXPECT_EQ(r.patterns, c.patterns);
        EXPECT_EQ(r.defaultExtension, c.defaultExt);
    }
}

TEST(DialogRequest, LongDefaultNamesAreCutAtTwoThousandUtf16Units) {
    // "ñ" is one UTF-16 unit (two bytes); "𝄞" is two units (four bytes).
    std::string name;
    // 1999 units but 3998 bytes, so a limit counted in bytes would cut far too early. Of "ab" only
    // the "a" fits, as unit 2000.
    for (int i = 0; i < 1999; ++i) name += "ñ";
    EXPECT_EQ(makeFileDialogRequest(true, "t", "f", "stl", name + "ab").defaultName, name + "a");
    // The pair that would pass the limit is left out whole, never split.
    EXPECT_EQ(makeFileDialogRequest(true, "t", "f", "stl", name + "𝄞").defaultName, name);
}

TEST_F(DialogTest, SaveAddsTheDefaultExtensionAndShowsTheDefaultName) {
    ScriptedUser user;
    // In turn: no extension, the default extension in capitals, and a different extension. Only
    // the first gets one added.
    user.paths = {dir.file("pieza"), dir.file("pieza.STL"), dir.file("informe.v2.txt")};
    setFileDialogHook(user.backend());
    EXPECT_EQ(saveFileDialog("Exportar STL", "Malla STL", "stl", "exportado.stl"), dir.file("pieza.stl"));
    ASSERT_EQ(user.shown.size(), 1u);
    EXPECT_TRUE(user.shown[0].save);
    EXPECT_EQ(user.shown[0].defaultName, "exportado.stl");
    EXPECT_EQ(user.shown[0].title, "Exportar STL");
    EXPECT_EQ(saveFileDialog("Exportar STL", "Malla STL", "stl", "exportado.stl"), dir.file("pieza.STL"));
    EXPECT_EQ(saveFileDialog("Exportar", "Texto", "csv", ""), dir.file("informe.v2.txt"));
    // None of these files exists, so there is nothing to confirm.
    EXPECT_TRUE(user.questions.empty());
}

TEST_F(DialogTest, ReplacingAFileIsAskedAndNoAsksForAnotherName) {
    spit(dir.file("plano.pdf"), "old");
    ScriptedUser user;
    // "plano" becomes "plano.pdf" before the existence check, so it meets the file on disk. The no
    // brings up the second dialog, the yes accepts its path, and the third path stays unused.
    user.paths = {dir.file("plano"), dir.file("plano.pdf"), dir.file("plano.pdf")};
    user.answers = {false, true};
    setFileDialogHook(user.backend());
    EXPECT_EQ(saveFileDialog("Exportar PDF", "Documento PDF", "pdf", "lámina.pdf"), dir.file("plano.pdf"));
    ASSERT_EQ(user.questions.size(), 2u);
    EXPECT_EQ(user.questions[0], "El archivo «plano.pdf» ya existe. ¿Quiere reemplazarlo?");
    ASSERT_EQ(user.shown.size(), 2u);
    EXPECT_EQ(user.shown[1].defaultName, dir.file("plano.pdf"));  // asked again with the same name
    EXPECT_EQ(slurp(dir.file("plano.pdf")), "old");              // the dialog never writes
}

TEST_F(DialogTest, OpenReturnsExistingFilesOnlyAndCancelGivesNothing) {
    const std::string accented = dir.file("Diseño ñandú.fendro");
    spit(accented, "x");
    ScriptedUser user;
    // The missing file makes the first call ask again, so that call uses two paths and the cancel
    // is left for the second call.
    user.paths = {dir.file("falta.fendro"), accented, ""};
    setFileDialogHook(user.backend());
    EXPECT_EQ(openFileDialog("Abrir proyecto", "Proyecto Fendro", "fendro"), accented);
    EXPECT_EQ(user.shown.size(), 2u);
    EXPECT_FALSE(user.shown[0].save);
    EXPECT_EQ(openFileDialog("Abrir proyecto", "Proyecto Fendro", "fendro"), "");
}

TEST_F(DialogTest, WithoutADisplayTheCommandLineFallbackIsAsked) {
    // Both variables have to go, as either one announces a display.
    EnvGuard noX("DISPLAY", nullptr), noWayland("WAYLAND_DISPLAY", nullptr);
    EXPECT_EQ(openFileDialog("Abrir", "Modelo", "obj"), "");  // no fallback set: nothing
    spit(dir.file("a.obj"), "v 0 0 0\n");
    ScriptedUser user;
    user.paths = {dir.file("a.obj")};
    setFileDialogFallback(user.backend());
    EXPECT_EQ(openFileDialog("Abrir", "Modelo", "obj"), dir.file("a.obj"));
    EXPECT_EQ(user.shown.size(), 1u);
}

// zenity is started from PATH with an argument vector: a stand-in script
// records the arguments it received and answers like zenity would.
TEST_F(DialogTest, ZenityGetsEachTextAsOneArgumentWithoutAShell) {
    const std::string fake = dir.file("zenity");
    const std::string argsOut = dir.file("args.txt");
    const std::string chosen = dir.file("elegido $(touch pwned).obj");
    // The script writes one argument per line, so an argument split by a shell would show up as
    // extra lines. The chosen path stands in single quotes and is printed literally. The exit code
    // comes from the environment, 0 by default.
    spit(fake, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + argsOut + "'\nprintf '%s\\n' '" + chosen +
                   "'\nexit \"${FAKE_ZENITY_EXIT:-0}\"\n");
    ASSERT_EQ(::chmod(fake.c_str(), 0755), 0);
    // Opening accepts existing files only, so the odd name must be on disk.
    spit(chosen, "x");
    const std::string path = std::string(std::getenv("PATH") ? std::getenv("PATH") : "");
    // The folder goes in front so that the script is found before an installed zenity. DISPLAY
    // only has to be set, as the script never connects to it.
    EnvGuard p("PATH", (dir.path() + ":" + path).c_str()), x("DISPLAY", ":77");

    const std::string title = "Abrir «modelo»; $(rm -rf ~) 'x' \"y\" | z";
    EXPECT_EQ(openFileDialog(title, "Modelo | OBJ", "obj"), chosen);
    EXPECT_FALSE(fileExists(dir.file("pwned")));
    const auto args = textLines(slurp(argsOut));
    auto expected = zenityFileSelectionArgs(makeFileDialogRequest(false, title, "Modelo | OBJ", "obj", ""));
    ASSERT_EQ(expected.at(0), "zenity");
    // "$@" leaves out the program name, so it is dropped here before comparing.
    expected.erase(expected.begin());
    EXPECT_EQ(args, expected);
    ASSERT_GE(args.size(), 3u);
    EXPECT_EQ(args[0], "--file-selection");
    EXPECT_EQ(args[1], "--title=" + title);
    // zenity separates the filter's name from its patterns with "|", so the one inside the label
    // turns into "/". The pattern is also given in capitals.
    EXPECT_NE(std::find(args.begin(), args.end(), "--file-filter=Modelo / OBJ (*.obj) | *.obj *.OBJ"), args.end());

    {
        EnvGuard cancel("FAKE_ZENITY_EXIT", "1");
        // The script still prints a path here, but exit code 1 means cancel and the output is
        // ignored.
        EXPECT_EQ(openFileDialog(title, "Modelo", "obj"), "");
    }
    {
        // zenity failing in another way counts as no dialog: the fallback asks.
        EnvGuard broken("FAKE_ZENITY_EXIT", "5");
        ScriptedUser user;
        user.paths = {chosen};
        setFileDialogFallback(user.backend());
        EXPECT_EQ(openFileDialog(title, "Modelo", "obj"), chosen);
        // The script prints the same path, so only this count shows that the answer came from the
        // fallback.
        EXPECT_EQ(user.shown.size(), 1u);
    }
}
