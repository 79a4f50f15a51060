/*
 * Kills a process in the middle of saving and checks that the files on disk can still be read.
 * Each test saves a large model once, then forks a child per delay that keeps saving over it, and
 * reads the result back after the child is dead.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "files/obj/obj_import.h"
#include "files/codec/zip_archive.h"
#include "platform/files.h"
#include "project_fixtures.h"

namespace {

using ProjectSaveKill = ProjectTest;

// A model of a few megabytes of OBJ text.
void fillLargeModel(int curves) {
    pushUndo();
    Document& model = activeDocument();
    for (int c = 0; c < curves; ++c) {
        std::vector<Vec3> pts;
        // The height varies from 0 to 16: point 6 of curve 3 gets 18 % 17 = 1.
        for (int i = 0; i < 300; ++i) pts.push_back({double(i), double(c), double((i * c) % 17)});
        model.add(newCurveObject(pts, false, "Curva " + std::to_string(c), activeDocument().currentLayer));
    }
}

// A child process saves the project again and again until it is killed
// with SIGKILL at some moment of a save; whatever the moment, the project
// on disk stays whole and readable.
void killMidSave(int delayMs) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child never leaves this loop, so it cannot return into the test and run the parent's
    // checks.
    if (pid == 0) {
        for (;;) {
            activeSpace().modified = true;
            saveProject(0);
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting until the child is gone means nothing is still writing when the caller reads the
    // files.
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
}

TEST_F(ProjectSaveKill, AKilledSaveLeavesTheSingleFileReadable) {
    defaults().saveSingleFile = 1;
    fillLargeModel(400);
    dialogAnswers.push_back(dir.file("casa.fendro"));
    ASSERT_TRUE(saveProject(0));
    // Each child starts from the parent's memory as it was after the first save; only the files
    // carry over between rounds.
    for (int delay : {5, 40, 150, 400}) {
        killMidSave(delay);
        std::string bytes, msg;
        ASSERT_TRUE(readFileText(dir.file("casa.fendro"), bytes));
        std::vector<ZipEntry> entries;
        ASSERT_TRUE(readZip(bytes, entries, msg)) << "after " << delay << " ms: " << msg;
        ASSERT_EQ(entries.size(), 3u);
        Document back;
        ASSERT_TRUE(importObj(entries[1].data, back, false, msg)) << msg;
        EXPECT_EQ(back.objects.size(), 400u);
    }
}

TEST_F(ProjectSaveKill, AKilledSaveLeavesTheFolderFilesReadable) {
    fillLargeModel(400);
    dialogAnswers.push_back(dir.file("casa.obj"));
    ASSERT_TRUE(saveProject(0));
    for (int delay : {5, 40, 150, 400}) {
        killMidSave(delay);
        std::string obj, svg, msg;
        ASSERT_TRUE(readFileText(dir.file("casa/casa.obj"), obj));
        ASSERT_TRUE(readFileText(dir.file("casa/casa.svg"), svg));
        Document back;
        ASSERT_TRUE(importObj(obj, back, false, msg)) << msg;
        EXPECT_EQ(back.objects.size(), 400u);
        // The closing tag comes last in an SVG, so finding it shows the text was not cut short.
        EXPECT_NE(svg.find("</svg>"), std::string::npos);
    }
}

}  // namespace
