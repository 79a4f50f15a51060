#include <gtest/gtest.h>

#include <string>

#include "window_test_support.h"

namespace {

const std::vector<std::string> kTestEnv{"FENDRO_NO_MAXIMIZE=1", "FENDRO_SCALE=1"};

// The ids of the windows named Fendro on the display.
std::vector<unsigned long> fendroWindows() {
    std::vector<unsigned long> ids;
    std::string out = commandOutput("xdotool search --name 'Fendro$' 2>/dev/null");
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        if (end > start) ids.push_back(std::stoul(out.substr(start, end - start)));
        start = end + 1;
    }
    return ids;
}

// A second start of the same program copy in the same folder (the copy is
// running, so it cannot be copied over again).
pid_t startAgain(const std::string& exe) {
    std::vector<std::string> env = kTestEnv;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string path = exe;
    char* argv[] = {path.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    return pid;
}

// Whether another process holds the lock of the file, asked with flock(1),
// which takes a free lock only for a moment; waits up to 60 s for it to be
// taken (the program takes its slot after the window appears).
bool heldByAnother(const std::string& path) {
    for (int i = 0; i < 600; ++i) {
        if (std::filesystem::exists(path) &&
            commandOutput("flock -n -E 7 '" + path + "' true; echo $?") == "7\n")
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

int waitPid(pid_t pid, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// Two instances in one program folder take slots 1 and 2, each holding its
// lock while it runs; a clean quit leaves no recovery files.
TEST(InstanceSlots, ASecondInstanceTakesTheSecondSlot) {
    ScratchDir dir;
    RunningProgram first(dir, kTestEnv);
    ASSERT_TRUE(first.started());
    ASSERT_NE(findFendroWindow(60), 0u) << "no window named Fendro appeared";
    // The lock is held by the program while it runs.
    ASSERT_TRUE(heldByAnother(dir.file("Fendro.recuperado.lock")));

    pid_t second = startAgain(dir.file("fendro"));
    ASSERT_GT(second, 0);
    std::vector<unsigned long> windows;
    for (int i = 0; i < 600 && windows.size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        windows = fendroWindows();
    }
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_TRUE(heldByAnother(dir.file("Fendro.recuperado-2.lock")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("Fendro.recuperado-3.lock")));

    for (unsigned long w : windows) EXPECT_TRUE(sendWindowClose(w));
    EXPECT_EQ(first.waitExit(60), 0);
    EXPECT_EQ(waitPid(second, 60), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("Fendro.recuperado.obj")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("Fendro.recuperado-2.obj")));
}

}  // namespace
