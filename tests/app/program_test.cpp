/*
 * Runs the built program with its output piped back, and checks that it prints just its version
 * line and ends with status 0.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "app/version.h"

TEST(Program, PrintsItsVersionAndExitsCleanly) {
    FILE* p = popen(FENDRO_BINARY, "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    std::array<char, 256> buf{};
    while (fgets(buf.data(), buf.size(), p)) out += buf.data();
    int status = pclose(p);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, std::string("Fendro ") + fendroVersion() + "\n");
    EXPECT_STREQ(fendroVersion(), "0.8");
}
