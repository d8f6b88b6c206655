// The processors' idle time, from uptime text and from a file read again and again.
#include "processorload.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

TEST(Uptime, IdleSeconds)
{
    struct Case {
        std::string text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"20484.86 40236.52\n", 40236.52},
        {"5.00 0.00", 0.0},
        {"20484.86", std::nullopt},
        {"20484.86 ", std::nullopt},
        {"20484.86 -3.00\n", std::nullopt},
        {"20484.86 nan\n", std::nullopt},
        {"20484.86 inf\n", std::nullopt},
        {"20484.86 1e400\n", std::nullopt},
        {"20484.86 12.5x\n", std::nullopt},
        {"20484.86 12.5 7\n", std::nullopt},
        {std::string("1.0 2\0.5\n", 9), std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseIdleSeconds(c.text), c.expected);
    }
}

// Each look reads the file as it stands; a file that cannot be read tells nothing.
TEST(ProcessorLoad, ReadsTheIdleTimeAsItStands)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("uptime").toStdString();
    std::ofstream(path) << "100.00 150.25\n";
    ProcessorLoad load(path);
    EXPECT_EQ(load.idleSeconds(), 150.25);
    std::ofstream(path, std::ios::trunc) << "100.10 150.40\n";
    EXPECT_EQ(load.idleSeconds(), 150.40);
    std::ofstream(path, std::ios::trunc) << "garbage\n";
    EXPECT_EQ(load.idleSeconds(), std::nullopt);

    EXPECT_EQ(ProcessorLoad(dir.filePath("missing").toStdString()).idleSeconds(), std::nullopt);
    ProcessorLoad kernels;
    const std::optional<double> before = kernels.idleSeconds();
    ASSERT_TRUE(before.has_value());
    EXPECT_GE(kernels.idleSeconds().value_or(-1), *before);
}
