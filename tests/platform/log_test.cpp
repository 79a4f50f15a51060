#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/crash_handler.h"
#include "platform/files.h"
#include "platform/log.h"
#include "test_support.h"

namespace {

// A log of its own for each test, and a fresh "last text" so that the first
// line of a test is never taken for a repeat of the previous test's.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogFilePath(dir.file("Fendro.log"));
        appendLog("-- start of " + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        deleteFile(dir.file("Fendro.log"));
    }
    std::string log() const { return slurp(dir.file("Fendro.log")); }
    TempDir dir;
};

// "YYYY-MM-DD HH:MM:SS  text": true with the text when the line has that form.
bool datedText(const std::string& line, std::string& text) {
    const std::string form = "dddd-dd-dd dd:dd:dd  ";
    if (line.size() < form.size()) return false;
    for (size_t i = 0; i < form.size(); ++i) {
        const bool digit = line[i] >= '0' && line[i] <= '9';
        if (form[i] == 'd' ? !digit : line[i] != form[i]) return false;
    }
    text = line.substr(form.size());
    return true;
}

std::vector<std::string> texts(const std::string& log) {
    std::vector<std::string> out;
    for (const std::string& line : textLines(log)) {
        std::string t;
        out.push_back(datedText(line, t) ? t : "<malformed> " + line);
    }
    return out;
}

// A log made of numbered lines, padded to exactly `size` bytes.
std::string filler(size_t size) {
    std::string s;
    for (int i = 0; s.size() < size; ++i) s += "2026-01-05 09:07:03  relleno " + std::to_string(i) + "\n";
    s.resize(size);
    s.back() = '\n';
    return s;
}

}  // namespace

TEST_F(LogTest, RepeatsAreLoggedOnceAndEmptyTextsNever) {
    appendLog("A");
    appendLog("A");
    appendLog("B");
    appendLog("");
    EXPECT_EQ(lastLogText(), "B");
    appendLog("A");
    EXPECT_EQ(texts(log()), (std::vector<std::string>{"A", "B", "A"}));
    EXPECT_EQ(log().back(), '\n');
    // A text with a line break spans two lines, written unchanged.
    appendLog("Herramienta: Línea\nsegunda");
    EXPECT_EQ(texts(log()).size(), 5u);
    EXPECT_EQ(textLines(log()).back(), "segunda");
}

TEST_F(LogTest, CutsOnlyPastTheLimitAtALineStartAfterTheMiddle) {
    const std::string path = dir.file("Fendro.log");
    // The limit is 512 KiB; the sizes below are written out, not taken from
    // the code's own constant.
    EXPECT_EQ(kLogSizeLimit, size_t(524288));
    // Exactly at the limit: left alone.
    const std::string atLimit = filler(524288);
    spit(path, atLimit);
    appendLog("uno");
    std::string now = log();
    EXPECT_EQ(now.substr(0, atLimit.size()), atLimit);
    EXPECT_EQ(texts(now.substr(atLimit.size())), (std::vector<std::string>{"uno"}));

    // One byte more: cut after the first line feed at or after byte 262,144.
    const std::string over = filler(524289);
    spit(path, over);
    appendLog("dos");
    now = log();
    const size_t cut = over.find('\n', 262144) + 1;
    EXPECT_EQ(now.substr(0, over.size() - cut), over.substr(cut));
    EXPECT_EQ(texts(now.substr(over.size() - cut)), (std::vector<std::string>{"dos"}));
    EXPECT_FALSE(fileExists(path + kSaveTwinSuffix));

    // No line feed after the middle: the old content goes altogether.
    std::string oneLong(kLogSizeLimit + 10, 'x');
    oneLong[10] = '\n';
    spit(path, oneLong);
    appendLog("tres");
    EXPECT_EQ(texts(log()), (std::vector<std::string>{"tres"}));
}

// A log far past the limit (an old file, or trims that kept failing) is cut
// back within the limit in one go, reading only its end: not halved again and
// again with the whole file in memory each time. The gigabyte in front is
// sparse, its lines empty but for their line feeds.
TEST_F(LogTest, AHugeLogIsCutBackWithinTheLimit) {
    const std::string path = dir.file("Fendro.log");
    const std::string tail = filler(kLogSizeLimit);
    const off_t front = off_t(1) << 30;
    {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        for (off_t at = 65535; at < front; at += 65536) ASSERT_EQ(::pwrite(fd, "\n", 1, at), 1);
        ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), front), ssize_t(tail.size()));
        ::close(fd);
    }
    const std::string huge = tail;  // what the end of the log holds
    appendLog("cuatro");
    const std::string now = log();
    EXPECT_LE(now.size(), kLogSizeLimit);
    EXPECT_GE(now.size(), kLogSizeLimit / 2 - 100);
    const auto t = texts(now);
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back(), "cuatro");
    EXPECT_EQ(t.front().rfind("relleno ", 0), 0u) << t.front();  // a whole line
    EXPECT_EQ(huge.substr(huge.size() - (now.size() - t.back().size() - 22)),
              now.substr(0, now.size() - t.back().size() - 22));
}

// A FIFO standing where the log should be hangs neither the start-up (the
// crash handler opens the log there), nor a long line, nor the crash line.
TEST(LogFifo, AFifoInPlaceOfTheLogBlocksNothing) {
    TempDir dir;
    const std::string path = dir.file("Fendro.log");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::alarm(20);  // never outlive a broken run
        setLogFilePath(path);
        installCrashHandler();
        appendLog(std::string(200 * 1024, 'x'));
        appendLog("corto");
        ::raise(SIGABRT);  // through our handler, which opens the log again
        ::_exit(3);
    }
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 500 && done == 0; ++i) {
        done = ::waitpid(pid, &status, WNOHANG);
        if (done == 0) ::usleep(10 * 1000);
    }
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "the process hung on the FIFO";
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
}

TEST(LogTrim, KeepsWhatFollowsTheFirstLineFeedFromTheMiddle) {
    EXPECT_EQ(trimmedLogContent("ab\ncd\nef\n"), "ef\n");  // middle 4: the line feed at 5
    EXPECT_EQ(trimmedLogContent("abcd\nef"), "ef");         // middle 3: the line feed at 4
    EXPECT_EQ(trimmedLogContent("abc\n"), "");
    EXPECT_EQ(trimmedLogContent("a\nbcdefgh"), "");
}

// Starts `instances` processes that each log `perInstance` numbered lines
// padded with `pad`, and waits for them.
void logFromInstances(int instances, int perInstance, const std::string& pad) {
    std::vector<pid_t> kids;
    for (int k = 0; k < instances; ++k) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0; i < perInstance; ++i)
                appendLog("inst " + std::to_string(k) + " line " + std::to_string(i) + " " + pad);
            ::_exit(0);
        }
        kids.push_back(pid);
    }
    for (pid_t pid : kids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

// Checks that every line is whole and each instance's lines keep their
// order; returns how many lines each instance has in the log.
std::vector<int> checkInstanceLines(const std::string& log, int instances, const std::string& pad) {
    std::vector<int> lastSeen(instances, -1), count(instances, 0);
    for (const std::string& t : texts(log)) {
        int k = -1, i = -1, used = 0;
        EXPECT_EQ(std::sscanf(t.c_str(), "inst %d line %d %n", &k, &i, &used), 2) << t.substr(0, 60);
        if (k < 0 || k >= instances) {
            ADD_FAILURE() << t.substr(0, 60);
            continue;
        }
        EXPECT_EQ(t.substr(size_t(used)), pad) << t.substr(0, 60);
        EXPECT_GT(i, lastSeen[k]);
        lastSeen[k] = i;
        ++count[k];
    }
    return count;
}

// Nine instances log at once. Below the limit every line arrives; while the
// file keeps crossing the limit, lines stay whole and in order.
TEST_F(LogTest, NineInstancesShareTheLogWithoutLosingOrTearingLines) {
    const std::string shortPad(60, '-');
    logFromInstances(9, 200, shortPad);
    EXPECT_EQ(checkInstanceLines(log(), 9, shortPad), std::vector<int>(9, 200));

    deleteFile(dir.file("Fendro.log"));
    const std::string longPad(1500, '=');
    logFromInstances(9, 120, longPad);  // about three times the limit
    const std::string all = log();
    EXPECT_LE(all.size(), kLogSizeLimit + 9 * 1600);
    int lines = 0;
    for (int n : checkInstanceLines(all, 9, longPad)) lines += n;
    EXPECT_GT(lines, 100);
}
