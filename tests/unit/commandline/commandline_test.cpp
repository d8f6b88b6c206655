// What each command line asks for: a plain start, an answer, a command for the running
// copy, or a mistake that is named and not acted on.
#include "commandline.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    QStringList arguments;  // after the program's name
    CommandLine::Action action;
    QString interval = {};
    int x = 0, y = 0;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << '"' << c.arguments.join(' ').toStdString() << '"';
}

class CommandLineTest : public ::testing::TestWithParam<Case> {};

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name = std::to_string(info.index);
    for (QChar ch : info.param.arguments.join(' '))
        name += ch.isLetterOrNumber() ? char(ch.toLatin1()) : '_';
    return name;
}

}  // namespace

TEST_P(CommandLineTest, ReadsWhatIsAsked)
{
    const Case& c = GetParam();
    const CommandLine line = CommandLineParser().parse(QStringList{"zorvikpelvano"} + c.arguments);
    EXPECT_EQ(line.action, c.action) << c.arguments.join(' ').toStdString() << ": " << line.mistake.toStdString();
    EXPECT_EQ(line.interval, c.interval);
    EXPECT_EQ(line.x, c.x);
    EXPECT_EQ(line.y, c.y);
    EXPECT_EQ(line.action == CommandLine::Mistake, !line.mistake.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(
        Case{{}, CommandLine::PlainStart},
        // The toolkit's own options still reach the windows on a plain start.
        Case{{"-platform", "offscreen"}, CommandLine::PlainStart},
        Case{{"-style", "Fusion", "-reverse"}, CommandLine::PlainStart},
        Case{{"--help"}, CommandLine::Help}, Case{{"-h"}, CommandLine::Help},
        Case{{"--version"}, CommandLine::Version}, Case{{"-v"}, CommandLine::Version},
        Case{{"--start"}, CommandLine::Start},
        Case{{"--start", "--interval", "10"}, CommandLine::Start, "10"},
        Case{{"--interval=2.5", "--start"}, CommandLine::Start, "2.5"},
        // Checked by the running copy, which gives the interval box's message.
        Case{{"--start", "--interval", "abc"}, CommandLine::Start, "abc"},
        Case{{"--stop"}, CommandLine::Stop}, Case{{"--status"}, CommandLine::Status},
        Case{{"--lock", "100", "200"}, CommandLine::Lock, {}, 100, 200},
        // Read as the point boxes read them: halves to the even neighbour.
        Case{{"100", "--lock", "13.5"}, CommandLine::Lock, {}, 100, 14},
        Case{{"--lock", "--", "-5", "12.5"}, CommandLine::Lock, {}, -5, 12},
        Case{{"--lock", "100"}, CommandLine::Mistake}, Case{{"--lock", "1", "2", "3"}, CommandLine::Mistake},
        Case{{"--lock", "x", "2"}, CommandLine::Mistake}, Case{{"--lock", "1", "99999999999"}, CommandLine::Mistake},
        Case{{"--lock", "1", "2", "--start"}, CommandLine::Mistake},
        Case{{"--bogus"}, CommandLine::Mistake}, Case{{"-x"}, CommandLine::Mistake},
        Case{{"--start", "--stop"}, CommandLine::Mistake},
        Case{{"--status", "--stop"}, CommandLine::Mistake},
        Case{{"--interval", "10"}, CommandLine::Mistake},
        Case{{"--start", "--interval"}, CommandLine::Mistake},
        Case{{"--stop", "now"}, CommandLine::Mistake}, Case{{"file.txt"}, CommandLine::Mistake}),
    caseName);
