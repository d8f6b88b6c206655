// Physical memory from meminfo text and from the kernel's own file.
#include "memory.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

TEST(Meminfo, TotalAndAvailableInBytes)
{
    struct Case {
        const char* text;
        std::optional<MemoryStatus> expected;
    };
    const Case cases[] = {
        {"MemTotal:       24576000 kB\nMemFree:  1000 kB\nMemAvailable:   12288000 kB\n",
         MemoryStatus{24576000ull * 1024, 12288000ull * 1024}},
        // an old kernel without MemAvailable: free + buffers + page cache
        {"MemTotal: 1048576 kB\nMemFree: 100 kB\nBuffers: 20 kB\nCached: 3 kB\nSwapCached: 999 kB\n",
         MemoryStatus{1048576ull * 1024, 123ull * 1024}},
        // a name inside another one's does not count
        {"HighMemTotal: 5 kB\nMemTotal: 64 kB\nMemAvailable: 8 kB\n", MemoryStatus{64 * 1024, 8 * 1024}},
        {"MemAvailable: 8 kB\n", std::nullopt},
        {"MemTotal: lots\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = parseMeminfo(c.text);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(got->totalPhys, c.expected->totalPhys);
            EXPECT_EQ(got->availPhys, c.expected->availPhys);
        }
    }
}

TEST(PhysicalMemory, ReadsTheKernelFileAgainAndAgain)
{
    PhysicalMemory memory;
    for (int i = 0; i < 3; ++i) {
        const auto status = memory.read();
        ASSERT_TRUE(status);
        EXPECT_GT(status->totalPhys, 64ull << 20);
        EXPECT_LE(status->availPhys, status->totalPhys);
    }
}

TEST(PhysicalMemory, FollowsTheFileAndSurvivesItsAbsence)
{
    const std::string path = testing::TempDir() + "/fake_meminfo";
    std::ofstream(path) << "MemTotal: 4194304 kB\nMemAvailable: 1048576 kB\n";
    PhysicalMemory memory(path);
    ASSERT_TRUE(memory.read());
    EXPECT_EQ(memory.read()->totalPhys, 4ull << 30);
    std::ofstream(path) << "MemTotal: 4194304 kB\nMemAvailable: 2097152 kB\n";
    EXPECT_EQ(memory.read()->availPhys, 2ull << 30);

    std::remove(path.c_str());
    PhysicalMemory missing(path);
    EXPECT_FALSE(missing.read());
}
