// The click options as the settings file holds them: every choice survives the trip to
// text and back, and a hand-edited or damaged value loads as its default.
#include "clickoptionstext.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

ClickOptions fromMap(const QMap<QString, QString>& stored)
{
    return clicktext::fromEntries([&](const QString& key) { return stored.value(key); });
}

QMap<QString, QString> toMap(const ClickOptions& options)
{
    QMap<QString, QString> map;
    for (const auto& [key, value] : clicktext::toEntries(options))
        map[key] = value;
    return map;
}

ClickOptions everyChoiceAway()
{
    ClickOptions options;
    options.button = MouseButton::Middle;
    options.kind = ClickOptions::Kind::Hold;
    options.pressMs = 1000;
    options.jitterMs = 5000;
    options.stopAfterClicks = 2147483647;
    options.stopAfterSeconds = 8640000;
    options.roundOn = true;
    options.points = {{-1920, -5}, {0, 0}, {3839, 2159}};
    return options;
}

}  // namespace

TEST(ClickOptionsText, EveryChoiceSurvivesTheFile)
{
    for (const ClickOptions& options : {ClickOptions{}, everyChoiceAway()})
        EXPECT_EQ(fromMap(toMap(options)), options);
    ClickOptions full;
    for (int i = 0; i < ClickOptions::maxPoints; ++i)
        full.points.push_back({i, -i});
    EXPECT_EQ(fromMap(toMap(full)), full);
}

TEST(ClickOptionsText, TheDefaultsAreWrittenAsTheUserReadsThem)
{
    const QMap<QString, QString> expected{
        {"Button", "left"},      {"Kind", "single"},           {"PressMs", "0"},
        {"JitterMs", "0"},       {"StopAfterClicks", "0"},     {"StopAfterSeconds", "0"},
        {"RoundOn", "0"},        {"PointCount", "0"}};
    EXPECT_EQ(toMap(ClickOptions{}), expected);
    EXPECT_EQ(fromMap({}), ClickOptions{}) << "no section at all is the plain clicker";
}

// Each bad value falls back alone; the good ones beside it stay.
TEST(ClickOptionsText, ABadStoredValueLoadsAsItsDefault)
{
    struct Case {
        QString key, value;
    };
    const Case cases[] = {
        {"Button", "thumb"},           {"Button", ""},                {"Kind", "triple"},
        {"PressMs", "-1"},             {"PressMs", "1001"},           {"PressMs", "12.5"},
        {"PressMs", "ten"},            {"JitterMs", "5001"},          {"JitterMs", "0x10"},
        {"StopAfterClicks", "-3"},     {"StopAfterClicks", "99999999999999999999"},
        {"StopAfterSeconds", "8640001"}, {"RoundOn", "2"},            {"RoundOn", "yes"},
        {"PointCount", "101"},         {"PointCount", "-1"},
    };
    const ClickOptions good = everyChoiceAway();
    const ClickOptions defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE((c.key + "=" + c.value).toStdString());
        QMap<QString, QString> stored = toMap(good);
        stored[c.key] = c.value;
        ClickOptions expected = good;
        if (c.key == "Button") expected.button = defaults.button;
        if (c.key == "Kind") expected.kind = defaults.kind;
        if (c.key == "PressMs") expected.pressMs = 0;
        if (c.key == "JitterMs") expected.jitterMs = 0;
        if (c.key == "StopAfterClicks") expected.stopAfterClicks = 0;
        if (c.key == "StopAfterSeconds") expected.stopAfterSeconds = 0;
        if (c.key == "RoundOn") expected.roundOn = false;
        if (c.key == "PointCount") expected.points.clear();
        EXPECT_EQ(fromMap(stored), expected);
    }
}

TEST(ClickOptionsText, APointThatDoesNotReadIsLeftOut)
{
    QMap<QString, QString> stored = toMap(everyChoiceAway());
    for (const char* bad : {"", "5", "1,2,3", "a,b", "1.5,2", "2000000,0", " 7 , -8 "}) {
        SCOPED_TRACE(bad);
        stored["Point2"] = bad;
        const std::vector<ScreenPoint> points = fromMap(stored).points;
        if (QString(bad) == " 7 , -8 ") {
            EXPECT_EQ(points, (std::vector<ScreenPoint>{{-1920, -5}, {7, -8}, {3839, 2159}}));
        } else {
            EXPECT_EQ(points, (std::vector<ScreenPoint>{{-1920, -5}, {3839, 2159}}));
        }
    }
}

TEST(ClickOptionsText, NamesReadWithoutCaseAndNothingElse)
{
    EXPECT_EQ(clicktext::buttonFromName("Right"), MouseButton::Right);
    EXPECT_EQ(clicktext::buttonFromName(" middle "), MouseButton::Middle);
    EXPECT_EQ(clicktext::buttonFromName("left2"), std::nullopt);
    EXPECT_EQ(clicktext::kindFromName("HOLD"), ClickOptions::Kind::Hold);
    EXPECT_EQ(clicktext::kindFromName("右键"), std::nullopt);
    EXPECT_EQ(clicktext::wholeNumberIn("+12", 0, 12), 12);
    EXPECT_EQ(clicktext::wholeNumberIn("13", 0, 12), std::nullopt);
    EXPECT_EQ(clicktext::wholeNumberIn("1e3", 0, 5000), std::nullopt);
    EXPECT_EQ(clicktext::wholeNumberIn("9223372036854775808", 0, INT64_MAX), std::nullopt);
}
