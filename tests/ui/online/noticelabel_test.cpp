// The scrolling link label stepped tick by tick: which titles and links it shows, in
// which order, and how the title moves between them.
#include "propertybag.h"
#include "timer.h"
#include "usercontrol1.h"
#include "widgets.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A label as the main window holds it: its stored caption "Label2" and link "Label3".
std::unique_ptr<UserControl1> storedLabel()
{
    auto label = std::make_unique<UserControl1>();
    label->resize(4335 / 15, 255 / 15);
    PropertyBag bag;
    bag.WriteProperty("Caption", "Label2", "Text");
    bag.WriteProperty("Href", "Label3", "Text");
    label->loadProperties(bag);
    return label;
}

struct Shown {
    QString title, link;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Shown& s)
{
    return os << '(' << s.title.toStdString() << ", " << s.link.toStdString() << ')';
}

Shown shown(const UserControl1& label)
{
    return {label.Label1->Caption(), label.href()};
}

// Ends the rest and runs movement ticks until the label rests again; false if it never does.
bool scrollToNextRest(UserControl1& label)
{
    label.Timer1_Timer();
    for (int tick = 0; tick < 1000; ++tick) {
        if (!label.Timer2->Enabled())
            return label.Timer1->Enabled() && label.Label1Top() == 0;
        label.Timer2_Timer();
    }
    return false;
}

struct NoticeCase {
    const char* name;
    QString notice;
    std::vector<Shown> rests;  // what each rest shows, the first right after the write
};

void PrintTo(const NoticeCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoticeSequence : public ::testing::TestWithParam<NoticeCase> {};

}  // namespace

TEST_P(NoticeSequence, TitlesAndLinksFollowInOrder)
{
    const NoticeCase& c = GetParam();
    auto label = storedLabel();
    label->setCaption(c.notice);
    EXPECT_EQ(label->Caption(), c.notice);
    std::vector<Shown> seen{shown(*label)};
    while (seen.size() < c.rests.size()) {
        ASSERT_TRUE(scrollToNextRest(*label)) << "the title never came to rest";
        seen.push_back(shown(*label));
    }
    EXPECT_EQ(seen, c.rests);
}

INSTANTIATE_TEST_SUITE_P(
    Notices, NoticeSequence,
    ::testing::Values(
        NoticeCase{"ThreeEntriesThenTheFirstAgain", "A,x;B,y;C,z", {{"A", "x"}, {"B", "y"}, {"C", "z"}, {"A", "x"}, {"B", "y"}}},
        NoticeCase{"OneEntryComesBackAgain", "A,x", {{"A", "x"}, {"A", "x"}, {"A", "x"}}},
        NoticeCase{"TrailingSemicolonKeepsTheEntryBefore", "A,x;B,y;", {{"A", "x"}, {"B", "y"}, {"B", "y"}, {"A", "x"}}},
        NoticeCase{"EntryWithoutLinkKeepsThePreviousLink", "A,x;B;C,z", {{"A", "x"}, {"B", "x"}, {"C", "z"}, {"A", "x"}}},
        NoticeCase{"NoSeparatorsIsOneTitleWithoutLink", "公告", {{"公告", "Label3"}, {"公告", "Label3"}}},
        NoticeCase{"EmptyResponseKeepsTheOldTitle", "", {{"Label2", "Label3"}, {"Label2", "Label3"}}},
        NoticeCase{"FurtherFieldsAreIgnored", "A,x,extra;B,y", {{"A", "x"}, {"B", "y"}, {"A", "x"}}},
        NoticeCase{"ChineseTitlesAndLinks", "第一条,http://a.example/一;第二条,https://b.example/?q=2",
                   {{"第一条", "http://a.example/一"}, {"第二条", "https://b.example/?q=2"}, {"第一条", "http://a.example/一"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NoticeLabel, StartsWithItsStoredCaptionAndLink)
{
    auto label = storedLabel();
    EXPECT_EQ(label->Label1->Caption(), "Label2");
    EXPECT_EQ(label->href(), "Label3");
    EXPECT_EQ(label->Caption(), "Label2");
    EXPECT_EQ(label->Label1Top(), 0);
    EXPECT_TRUE(label->Timer1->Enabled());
    EXPECT_EQ(label->Timer1->Interval(), 3000);
    EXPECT_FALSE(label->Timer2->Enabled());
    EXPECT_EQ(label->Timer2->Interval(), 10);
}

TEST(NoticeLabel, TitleRisesOutAndTheNextRisesIn)
{
    auto label = storedLabel();
    label->setCaption("A,x;B,y");
    label->Timer1_Timer();
    EXPECT_FALSE(label->Timer1->Enabled());
    EXPECT_TRUE(label->Timer2->Enabled());

    // Out: 10 twips a tick until above -300, 31 ticks.
    for (int tick = 1; tick <= 31; ++tick) {
        label->Timer2_Timer();
        ASSERT_EQ(label->Label1Top(), -10 * tick);
        ASSERT_EQ(label->Label1->Caption(), "A");
    }
    EXPECT_EQ(label->Label1->y(), -310 / 15);
    // The next title enters below the strip.
    label->Timer2_Timer();
    EXPECT_EQ(label->Label1Top(), 400);
    EXPECT_EQ(label->Label1->Caption(), "B");
    EXPECT_EQ(label->href(), "y");
    EXPECT_EQ(label->Nums, 1);
    // In: 40 ticks to the top, then it rests.
    for (int tick = 1; tick < 40; ++tick) {
        label->Timer2_Timer();
        ASSERT_TRUE(label->Timer2->Enabled()) << tick;
    }
    label->Timer2_Timer();
    EXPECT_EQ(label->Label1Top(), 0);
    EXPECT_TRUE(label->Timer1->Enabled());
    EXPECT_FALSE(label->Timer2->Enabled());
}

TEST(NoticeLabel, NewCaptionWhileMovingKeepsPlaceAndIndex)
{
    auto label = storedLabel();
    label->setCaption("A,x;B,y;C,z");
    ASSERT_TRUE(scrollToNextRest(*label));
    label->Timer1_Timer();
    for (int tick = 0; tick < 5; ++tick)
        label->Timer2_Timer();
    label->setCaption("P,p;Q,q;R,r");
    EXPECT_EQ(label->Nums, 1);
    EXPECT_EQ(label->Label1Top(), -50);
    EXPECT_EQ(shown(*label), (Shown{"P", "p"}));
    ASSERT_TRUE(scrollToNextRest(*label));
    EXPECT_EQ(shown(*label), (Shown{"R", "r"}));
}

TEST(NoticeLabel, ShorterNoticeStartsOverAtTheFirstEntry)
{
    auto label = storedLabel();
    label->setCaption("A,x;B,y;C,z");
    ASSERT_TRUE(scrollToNextRest(*label));
    ASSERT_TRUE(scrollToNextRest(*label));
    ASSERT_EQ(label->Nums, 2);
    label->setCaption("P,p");
    ASSERT_TRUE(scrollToNextRest(*label));
    EXPECT_EQ(label->Nums, 0);
    EXPECT_EQ(shown(*label), (Shown{"P", "p"}));
}

TEST(NoticeLabel, ClickOnTitleOrBackgroundRaisesLinkClick)
{
    auto label = storedLabel();
    label->setCaption("A,x");
    label->show();
    QSignalSpy clicks(label.get(), &UserControl1::LinkClick);
    QTest::mouseClick(label->Label1, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseClick(label.get(), Qt::LeftButton, {}, QPoint(label->width() - 3, 8));
    EXPECT_EQ(clicks.count(), 2);
    QTest::mouseClick(label.get(), Qt::RightButton, {}, QPoint(label->width() - 3, 8));
    EXPECT_EQ(clicks.count(), 2);
}

TEST(NoticeLabel, PropertiesRoundTripAndDefaultsAreNotStored)
{
    auto label = storedLabel();
    label->setCaption("A,x;B,y");
    PropertyBag saved = label->saveProperties();
    EXPECT_EQ(saved.ReadProperty("Caption").toString(), "A,x;B,y");
    EXPECT_EQ(saved.ReadProperty("Href").toString(), "x");

    UserControl1 fresh;
    fresh.loadProperties(PropertyBag{});
    EXPECT_EQ(fresh.Caption(), "Text");
    EXPECT_EQ(fresh.href(), "Text");
    EXPECT_TRUE(fresh.saveProperties().isEmpty());

    QSignalSpy changes(label.get(), &UserControl::propertyChanged);
    label->sethref("z");
    label->setCaption("C");
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes[0][0].toString(), "Href");
    EXPECT_EQ(changes[1][0].toString(), "Caption");
}
