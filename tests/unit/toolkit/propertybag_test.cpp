#include "formdata.h"
#include "propertybag.h"

#include <gtest/gtest.h>

TEST(PropertyBag, DefaultsAreNotStoredAndNamesIgnoreCase)
{
    PropertyBag bag;
    bag.WriteProperty("Caption", "lumobutton", "lumobutton");
    bag.WriteProperty("ButtonStyle", 13, 1);
    bag.WriteProperty("Enabled", true, true);
    bag.WriteProperty("BackColor", 0, qlonglong(0));  // same number, other width
    EXPECT_EQ(bag.names(), QStringList{"ButtonStyle"});
    EXPECT_EQ(bag.ReadProperty("buttonstyle", 1).toInt(), 13);
    EXPECT_EQ(bag.ReadProperty("CAPTION", "dflt").toString(), "dflt");

    // Writing the default later removes the stored value.
    bag.WriteProperty("BUTTONSTYLE", 1, 1);
    EXPECT_TRUE(bag.isEmpty());
}

TEST(PropertyBag, TextRoundTripKeepsTypesAndOrder)
{
    PropertyBag bag;
    StoredFont font{"宋体", 9, true, false, true, false, 134};
    bag.WriteProperty("Caption", "开始 \"点击\"\n\\next", "");
    bag.WriteProperty("Max", -7, 100);
    bag.WriteProperty("Big", qlonglong(1) << 40, 0);
    bag.WriteProperty("Ratio", 2.0, 0.0);
    bag.WriteProperty("Flag", false, true);
    bag.WriteProperty("GIF", QByteArray("GIF89a\0\x01", 8), QByteArray());
    bag.WriteProperty("Font", QVariant::fromValue(font), {});

    int bad = -1;
    const PropertyBag back = PropertyBag::fromText(bag.toText(), &bad);
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(back.names(), bag.names());
    EXPECT_EQ(back.ReadProperty("Caption").toString(), "开始 \"点击\"\n\\next");
    EXPECT_EQ(back.ReadProperty("Max").typeId(), QMetaType::Int);
    EXPECT_EQ(back.ReadProperty("Max").toInt(), -7);
    EXPECT_EQ(back.ReadProperty("Big").toLongLong(), qlonglong(1) << 40);
    EXPECT_EQ(back.ReadProperty("Ratio").typeId(), QMetaType::Double);
    EXPECT_EQ(back.ReadProperty("Flag").typeId(), QMetaType::Bool);
    EXPECT_FALSE(back.ReadProperty("Flag").toBool());
    EXPECT_EQ(back.ReadProperty("GIF").toByteArray(), QByteArray("GIF89a\0\x01", 8));
    EXPECT_EQ(back.ReadProperty("Font").value<StoredFont>(), font);
}

TEST(PropertyBag, BrokenLinesAreSkippedNotFatal)
{
    int bad = 0;
    const PropertyBag bag = PropertyBag::fromText(
        "A = 1\nno equals sign\nB = \"unterminated\nC = bytes:abc\nD = font:\"x\",1\n = 5\nE = True\n", &bad);
    EXPECT_EQ(bad, 5);
    EXPECT_EQ(bag.names(), (QStringList{"A", "E"}));
}

TEST(FormData, SectionsPerControl)
{
    const FormData data = FormData::fromText(
        "# comment\n[lumobutton1]\nButtonStyle = 13\nCaption = \"开始点击\"\n\n[mTextBox1]\nText = \"5\"\n");
    EXPECT_EQ(data.controls().size(), 2);
    EXPECT_EQ(data.bag("LUMOBUTTON1").ReadProperty("caption").toString(), "开始点击");
    EXPECT_EQ(data.bag("mtextbox1").ReadProperty("Text").toString(), "5");
    EXPECT_TRUE(data.bag("missing").isEmpty());
    const FormData again = FormData::fromText(data.toText());
    EXPECT_EQ(again.bag("lumobutton1").ReadProperty("ButtonStyle").toInt(), 13);
}
