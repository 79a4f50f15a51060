#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/files.h"
#include "platform/lock_file.h"
#include "test_support.h"

namespace {

int failingRename(const char*, const char*) {
    errno = EXDEV;
    return -1;
}

struct RenameGuard {
    ~RenameGuard() {
        fileRenameForTests = &::rename;
        fileSyncForTests = &::fsync;
    }
};

// A disk that fails to flush the file, or only the folder.
int failingSync(int) {
    errno = EIO;
    return -1;
}
int failingFolderSync(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

}  // namespace

TEST(Files, WholeFileRoundTripsThroughAnAccentedPath) {
    TempDir dir;
    const std::string path = dir.file("año niño ÁÉÍ.txt");
    // Sizes around the read chunk of 65,536 bytes, and an empty file.
    for (size_t size : {size_t(0), size_t(1), size_t(65535), size_t(65536), size_t(65537), size_t(3 * 65536 + 5)}) {
        const std::string data = randomBytes(size, unsigned(size));
        ASSERT_TRUE(writeFileAtomic(path, data)) << size;
        std::string back = "previous";
        ASSERT_TRUE(readFileText(path, back)) << size;
        EXPECT_EQ(back, data) << size;
        EXPECT_FALSE(fileExists(path + kSaveTwinSuffix)) << size;
    }
}

TEST(Files, ReadFailuresLeaveTheCallersStringAlone) {
    TempDir dir;
    std::string out = "keep";
    EXPECT_FALSE(readFileText(dir.file("missing.obj"), out));
    EXPECT_EQ(out, "keep");
    // A folder opens but cannot be read: that is an error, not an empty file.
    EXPECT_FALSE(readFileText(dir.path(), out));
    EXPECT_EQ(out, "keep");
    // A FIFO nobody writes to and an endless device are refused at once.
    const std::string fifo = dir.file("tubo.obj");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(readFileText(fifo, out));
    EXPECT_FALSE(readFileText("/dev/zero", out));
    EXPECT_EQ(out, "keep");
}

TEST(Files, FailedRenameKeepsTheOldContentAndRemovesTheTwin) {
    TempDir dir;
    const std::string path = dir.file("proyecto.json");
    ASSERT_TRUE(writeFileAtomic(path, "old"));
    RenameGuard guard;
    fileRenameForTests = &failingRename;
    EXPECT_FALSE(writeFileAtomic(path, "new content"));
    EXPECT_EQ(slurp(path), "old");
    EXPECT_FALSE(fileExists(path + kSaveTwinSuffix));
}

// A save is only reported once it is on disk: a failed flush of the data
// keeps the old file, and a failed flush of the folder (the rename may be
// lost in a power cut) is a failure too.
TEST(Files, FailedFlushesAreFailedSaves) {
    TempDir dir;
    const std::string path = dir.file("modelo.obj");
    ASSERT_TRUE(writeFileAtomic(path, "old"));
    RenameGuard guard;
    fileSyncForTests = &failingSync;
    EXPECT_FALSE(writeFileAtomic(path, "new"));
    EXPECT_EQ(slurp(path), "old");
    EXPECT_FALSE(fileExists(path + kSaveTwinSuffix));

    fileSyncForTests = &failingFolderSync;
    EXPECT_FALSE(writeFileAtomic(path, "new"));
    EXPECT_FALSE(fileExists(path + kSaveTwinSuffix));
}

TEST(Files, NoTwinMeansNoSaveAndNeverAnInPlaceWrite) {
    TempDir dir;
    const std::string path = dir.file("modelo.obj");
    spit(path, "old");
    // Something that is not a file stands where the twin would go.
    ASSERT_EQ(::mkdir((path + kSaveTwinSuffix).c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((path + kSaveTwinSuffix + "/x").c_str(), 0755), 0);
    EXPECT_FALSE(writeFileAtomic(path, "new"));
    EXPECT_EQ(slurp(path), "old");
    // A missing folder fails too.
    EXPECT_FALSE(writeFileAtomic(dir.file("no/such/folder.obj"), "x"));
}

TEST(Files, LinksPlantedAsTheTwinAreNeverWrittenThrough) {
    TempDir dir;
    const std::string victim = dir.file("victim");
    const std::string target = dir.file("laminas.svg");
    spit(victim, "precious");
    ASSERT_EQ(::symlink(victim.c_str(), (target + kSaveTwinSuffix).c_str()), 0);
    EXPECT_TRUE(writeFileAtomic(target, "svg"));
    EXPECT_EQ(slurp(victim), "precious");
    EXPECT_EQ(slurp(target), "svg");
    ASSERT_EQ(::link(victim.c_str(), (target + kSaveTwinSuffix).c_str()), 0);
    EXPECT_TRUE(writeFileAtomic(target, "svg 2"));
    EXPECT_EQ(slurp(victim), "precious");
    EXPECT_EQ(slurp(target), "svg 2");
    // A FIFO nobody reads and a read-only twin left by a crash neither block
    // nor stop the save.
    ASSERT_EQ(::mkfifo((target + kSaveTwinSuffix).c_str(), 0600), 0);
    EXPECT_TRUE(writeFileAtomic(target, "svg 3"));
    EXPECT_EQ(slurp(target), "svg 3");
    spit(target + kSaveTwinSuffix, "half");
    ASSERT_EQ(::chmod((target + kSaveTwinSuffix).c_str(), 0444), 0);
    EXPECT_TRUE(writeFileAtomic(target, "svg 4"));
    EXPECT_EQ(slurp(target), "svg 4");
    EXPECT_FALSE(fileExists(target + kSaveTwinSuffix));
}

// Runs `body` in a child process as an ordinary user (the superuser may
// write anything) in a folder that user owns; returns its exit code.
template <class Body>
int asOrdinaryUser(const TempDir& dir, Body body) {
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (::geteuid() == 0 &&
            (::chown(dir.path().c_str(), 65534, 65534) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(99);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file the user made read-only is not replaced behind their back; and a
// save that runs out of room (here, out of the allowed file size) fails
// cleanly, the old file whole and no twin left.
TEST(Files, ReadOnlyTargetsAndFullDisksKeepTheOldFile) {
    TempDir dir;
    const std::string path = dir.file("plantilla.svg");
    int rc = asOrdinaryUser(dir, [&] {
        spit(path, "old");
        if (::chmod(path.c_str(), 0444) != 0) return 10;
        if (writeFileAtomic(path, "new")) return 11;
        if (slurp(path) != "old" || fileExists(path + kSaveTwinSuffix)) return 12;
        if (::chmod(path.c_str(), 0644) != 0) return 13;
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim {100000, 100000};
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return 14;
        if (writeFileAtomic(path, std::string(300000, 'n'))) return 15;
        if (slurp(path) != "old" || fileExists(path + kSaveTwinSuffix)) return 16;
        return writeFileAtomic(path, "new") && slurp(path) == "new" ? 0 : 17;
    });
    EXPECT_EQ(rc, 0);
}

TEST(Files, ReplacingAFileKeepsItsPermissionsAndOwner) {
    TempDir dir;
    const std::string path = dir.file("Fendro.cfg");
    spit(path, "a=1\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(writeFileAtomic(path, "a=2\n"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // The superuser saving another user's file leaves it theirs.
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give files away";
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_TRUE(writeFileAtomic(path, "a=3\n"));
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A save killed at any moment leaves the old file or the new one, whole.
TEST(Files, KillDuringALongSaveLeavesOldOrNewNeverAMixture) {
    TempDir dir;
    const std::string path = dir.file("grande.fendro");
    const std::string oldData(6 * 1024 * 1024, 'a');
    const std::string newData(9 * 1024 * 1024, 'b');
    int sawOld = 0, sawNew = 0;
    for (int round = 0; round < 12; ++round) {
        ASSERT_TRUE(writeFileAtomic(path, oldData));
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (;;) writeFileAtomic(path, newData);
        }
        struct timespec wait {0, long(1 + round * 7) * 1000 * 1000};
        nanosleep(&wait, nullptr);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        const std::string now = slurp(path);
        const bool isOld = now == oldData;
        const bool isNew = now == newData;
        EXPECT_TRUE(isOld || isNew) << "round " << round << ": " << now.size() << " bytes";
        sawOld += isOld;
        sawNew += isNew;
    }
    // Both outcomes are fine; the loop only has to exercise the kill.
    EXPECT_EQ(sawOld + sawNew, 12);
}

TEST(Files, FoldersExistAndAreMadeOneLevelAtATime) {
    TempDir dir;
    EXPECT_TRUE(fileExists(dir.path()));
    const std::string sub = dir.file("plantillas");
    EXPECT_FALSE(fileExists(sub));
    EXPECT_TRUE(makeDir(sub));
    EXPECT_TRUE(makeDir(sub));  // already there
    EXPECT_TRUE(fileExists(sub));
    EXPECT_FALSE(makeDir(dir.file("falta/hija")));
    spit(dir.file("archivo"), "x");
    EXPECT_FALSE(makeDir(dir.file("archivo")));  // a file is not a folder
    deleteFile(dir.file("archivo"));
    EXPECT_FALSE(fileExists(dir.file("archivo")));
    deleteFile(dir.file("archivo"));  // nothing to remove: no harm
}

TEST(Files, ListFilesTakesTheFolderStringAsAPrefix) {
    TempDir dir;
    makeDir(dir.file("plantillas"));
    spit(dir.file("plantillas/A3 apaisado.svg"), "x");
    spit(dir.file("plantillas/Mayúsculas.SVG"), "x");
    spit(dir.file("plantillas/notas.txt"), "x");
    makeDir(dir.file("plantillas/carpeta.svg"));
    spit(dir.file("plantillas-viejas.svg"), "x");
    spit(dir.file("otra.svg"), "x");

    auto names = listFiles(dir.path() + "/plantillas/", "svg");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A3 apaisado.svg", "Mayúsculas.SVG"}));

    // Without its trailing "/", the folder string searches the parent folder.
    names = listFiles(dir.path() + "/plantillas", "svg");
    EXPECT_EQ(names, (std::vector<std::string>{"plantillas-viejas.svg"}));
    EXPECT_TRUE(listFiles(dir.file("no-existe/"), "svg").empty());

    // A folder string without any "/" is a prefix in the current folder.
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    names = listFiles("plantillas", "svg");
    auto all = listFiles("", "svg");
    ASSERT_EQ(::chdir(previous), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"plantillas-viejas.svg"}));
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"otra.svg", "plantillas-viejas.svg"}));
}

TEST(Files, ProgramFolderAndArguments) {
    const std::string dir = programDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(dir.front(), '/');
    const auto args = commandLineArgs();
    ASSERT_FALSE(args.empty());
    EXPECT_NE(args[0].find("tests_platform_unit"), std::string::npos);
}

// Two instances saving the same file at once (the preferences, say): each
// save either lands whole or says it failed, and the file is never a mixture
// or a torn copy of one of them.
TEST(Files, InstancesSavingTheSameFileAtOnceNeverTearIt) {
    TempDir dir;
    const std::string path = dir.file("Fendro.cfg");
    const size_t size = 512 * 1024;
    const int instances = 4, saves = 40;
    ASSERT_TRUE(writeFileAtomic(path, std::string(size, 'a')));
    std::vector<pid_t> kids;
    for (int k = 0; k < instances; ++k) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const std::string data(size, char('b' + k));
            int failed = 0;
            for (int i = 0; i < saves; ++i) failed += !writeFileAtomic(path, data);
            ::_exit(failed > 100 ? 100 : failed);
        }
        kids.push_back(pid);
    }
    auto whole = [&](const std::string& s) {
        return s.size() == size && s.find_first_not_of(s[0]) == std::string::npos;
    };
    int torn = 0;
    for (int i = 0; i < 400; ++i) {
        std::string now;
        if (readFileText(path, now) && !whole(now)) ++torn;
    }
    for (pid_t pid : kids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that reported failure";
    }
    EXPECT_EQ(torn, 0);
    std::string last;
    ASSERT_TRUE(readFileText(path, last));
    EXPECT_TRUE(whole(last)) << last.size();
    EXPECT_FALSE(fileExists(path + kSaveTwinSuffix));
}

// A NUL byte inside a path (a hostile name from a file) must not cut the
// path short and aim the call at the file named by what precedes it.
TEST(Files, APathWithANulByteNamesNoFile) {
    TempDir dir;
    const std::string real = dir.file("modelo.obj");
    spit(real, "precious");
    const std::string hostile = real + std::string(1, '\0') + ".bak";
    EXPECT_FALSE(writeFileAtomic(hostile, "overwritten"));
    deleteFile(hostile);
    std::string out = "keep";
    EXPECT_FALSE(readFileText(hostile, out));
    EXPECT_EQ(out, "keep");
    EXPECT_FALSE(fileExists(hostile));
    EXPECT_EQ(openFileUtf8(hostile, "rb"), nullptr);
    EXPECT_EQ(slurp(real), "precious");
    EXPECT_FALSE(makeDir(dir.path() + std::string(1, '\0') + "x"));
    EXPECT_TRUE(listFiles(dir.path() + std::string(1, '\0') + "/", "obj").empty());
    EXPECT_EQ(lockFile(hostile), -1);
}
