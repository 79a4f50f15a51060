#include <gtest/gtest.h>

#include <signal.h>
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
