#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/lock_file.h"
#include "test_support.h"

TEST(LockFile, SecondCallInOneProcessFindsItTaken) {
    TempDir dir;
    const std::string path = dir.file("Fendro.recuperado.lock");
    EXPECT_EQ(lockFile(path), 1);
    EXPECT_EQ(lockFile(path), 0);
    EXPECT_TRUE(fileExists(path));
}

TEST(LockFile, MissingFolderOrBadNameCannotBeLocked) {
    TempDir dir;
    EXPECT_EQ(lockFile(dir.file("no-existe/Fendro.recuperado.lock")), -1);
    EXPECT_EQ(lockFile(""), -1);
    EXPECT_EQ(lockFile(dir.path()), -1);  // a folder
}

// Lock files that are not quite ours: one left read-only is still usable; one
// we cannot even open (another user's) counts as a taken slot; a folder we
// cannot create in, or something other than a file, cannot be locked. Run as
// an ordinary user, since the superuser is never refused.
TEST(LockFile, RightsDecideBetweenTakenAndUnusable) {
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(9);
        const std::string readOnly = dir.file("Fendro.recuperado.lock");
        const std::string closed = dir.file("Fendro.recuperado-2.lock");
        const std::string fifo = dir.file("Fendro.recuperado-3.lock");
        spit(readOnly, "");
        spit(closed, "");
        ::chmod(readOnly.c_str(), 0400);
        ::chmod(closed.c_str(), 0);
        ::mkfifo(fifo.c_str(), 0600);
        const std::string sub = dir.file("solo-lectura");
        ::mkdir(sub.c_str(), 0555);
        char got[5] = {char('1' + lockFile(readOnly)), char('1' + lockFile(closed)),
                       char('1' + lockFile(fifo)), char('1' + lockFile(sub + "/Fendro.recuperado.lock")),
                       char('1' + lockFile(readOnly))};
        ssize_t w = ::write(ready[1], got, sizeof got);
        (void)w;
        ::_exit(0);
    }
    ::close(ready[1]);
    char got[6] = {};
    ssize_t n = ::read(ready[0], got, 5);
    ::close(ready[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_EQ(n, 5) << "the child could not become an ordinary user";
    // 1 + result: ours = 2, held elsewhere = 1, unusable = 0; the last is a
    // second call for the first file, which this process now holds.
    EXPECT_EQ(std::string(got), "21001");
}

// Another instance holds slot 1; we get 0 there and 1 for slot 2, and once
// that instance is killed, slot 1 is free for the next one.
TEST(LockFile, AKilledHolderFreesItsSlot) {
    TempDir dir;
    const std::string slot1 = dir.file("Fendro.recuperado.lock");
    const std::string slot2 = dir.file("Fendro.recuperado-2.lock");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        char c = char('0' + lockFile(slot1));
        ssize_t w = ::write(ready[1], &c, 1);
        (void)w;
        for (;;) ::pause();
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, '1');
    EXPECT_EQ(lockFile(slot1), 0);
    EXPECT_EQ(lockFile(slot2), 1);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(fileExists(slot1));  // the file stays; only the lock went
    EXPECT_EQ(lockFile(slot1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
}

namespace {
pid_t gHolder = -1;
// The holder quits and removes its lock file just after we opened it.
void holderQuitsRemovingItsFile(const char* path) {
    lockFileOpenedForTests = nullptr;
    ::kill(gHolder, SIGKILL);
    int status = 0;
    ::waitpid(gHolder, &status, 0);
    ::unlink(path);
}
}  // namespace

// The lock we get must be on the file the path names, or a third instance
// would create a new file and take the same slot.
TEST(LockFile, ALockFileRemovedAsWeOpenItIsNotTakenForOurs) {
    TempDir dir;
    const std::string slot = dir.file("Fendro.recuperado.lock");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    gHolder = ::fork();
    ASSERT_GE(gHolder, 0);
    if (gHolder == 0) {
        char c = char('0' + lockFile(slot));
        ssize_t w = ::write(ready[1], &c, 1);
        (void)w;
        for (;;) ::pause();
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    lockFileOpenedForTests = &holderQuitsRemovingItsFile;
    EXPECT_EQ(lockFile(slot), 1);
    lockFileOpenedForTests = nullptr;
    // A third instance finds the slot taken.
    pid_t third = ::fork();
    ASSERT_GE(third, 0);
    if (third == 0) ::_exit(lockFile(slot) + 1);
    int status = 0;
    ::waitpid(third, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the third instance got the slot too";
    ::close(ready[0]);
    ::close(ready[1]);
}
