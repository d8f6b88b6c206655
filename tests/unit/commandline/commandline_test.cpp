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
    StartOverrides overrides = {};
};

StartOverrides everyChoice()
{
    StartOverrides overrides;
    overrides.button = MouseButton::Right;
    overrides.hold = true;
    overrides.stopAfterClicks = 10;
    overrides.stopAfterSeconds = 0;
    overrides.jitterMs = 3;
    return overrides;
}

StartOverrides middleButton()
{
    StartOverrides overrides;
    overrides.button = MouseButton::Middle;
    return overrides;
}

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
    EXPECT_TRUE(line.overrides == c.overrides);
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
        Case{{"--stop", "now"}, CommandLine::Mistake}, Case{{"file.txt"}, CommandLine::Mistake},
        // Screens left of or above the primary one have negative coordinates.
        Case{{"--lock", "-5", "-5"}, CommandLine::Lock, {}, -5, -5},
        Case{{"-lock", "-1920", "-12.5"}, CommandLine::Lock, {}, -1920, -12},
        Case{{"-5", "--lock", "7"}, CommandLine::Lock, {}, -5, 7},
        Case{{"--lock", "-5"}, CommandLine::Mistake}, Case{{"--lock", "-5", "-6", "-7"}, CommandLine::Mistake},
        Case{{"--stop", "-5"}, CommandLine::Mistake}, Case{{"--start", "-5"}, CommandLine::Mistake},
        // A negative interval is the running copy's to refuse, with the box's message.
        Case{{"--start", "--interval", "-5"}, CommandLine::Start, "-5"},
        Case{{"--start", "--interval=-3"}, CommandLine::Start, "-3"},
        Case{{"--start", "--button", "right", "--hold", "--count", "10", "--seconds", "0", "--jitter", "3"},
             CommandLine::Start, {}, 0, 0, everyChoice()},
        Case{{"--interval", "20", "--button=MIDDLE", "--start"}, CommandLine::Start, "20", 0, 0, middleButton()},
        Case{{"--start", "--button", "thumb"}, CommandLine::Mistake},
        Case{{"--start", "--button"}, CommandLine::Mistake},
        Case{{"--start", "--count", "-1"}, CommandLine::Mistake},
        Case{{"--start", "--count", "1.5"}, CommandLine::Mistake},
        Case{{"--start", "--count", "2147483648"}, CommandLine::Mistake},
        Case{{"--start", "--seconds", "8640001"}, CommandLine::Mistake},
        Case{{"--start", "--jitter", "5001"}, CommandLine::Mistake},
        Case{{"--start", "--jitter", "ten"}, CommandLine::Mistake},
        Case{{"--hold"}, CommandLine::Mistake}, Case{{"--button", "left"}, CommandLine::Mistake},
        Case{{"--stop", "--count", "3"}, CommandLine::Mistake}),
    caseName);
