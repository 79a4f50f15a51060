#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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
    // Exactly at the limit: left alone.
    const std::string atLimit = filler(kLogSizeLimit);
    spit(path, atLimit);
    appendLog("uno");
    std::string now = log();
    EXPECT_EQ(now.substr(0, atLimit.size()), atLimit);
    EXPECT_EQ(texts(now.substr(atLimit.size())), (std::vector<std::string>{"uno"}));

    // One byte more: cut after the first line feed at or after byte 262,144.
    const std::string over = filler(kLogSizeLimit + 1);
    spit(path, over);
    appendLog("dos");
    now = log();
    const size_t cut = over.find('\n', (kLogSizeLimit + 1) / 2) + 1;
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
