// Properties of the styled button: their store, the write rules and the life cycle.
#include "buttonfixture.h"

#include <QSignalSpy>

using ButtonDrawing::RGB;

namespace {
QStringList notices(const QSignalSpy& spy)
{
    QStringList names;
    for (const auto& args : spy)
        names << args.at(0).toString();
    return names;
}
}  // namespace

using ButtonProperties = ButtonFixture;

TEST_F(ButtonProperties, MainWindowSettingsRoundTripAndOnlyThoseAreWritten)
{
    lumobutton* b = addButton();
    EXPECT_EQ(b->ButtonStyle(), lumobutton::SystemTheme);
    EXPECT_EQ(b->Caption(), "开始点击");
    EXPECT_EQ(b->Font().family(), "Tahoma");
    EXPECT_DOUBLE_EQ(b->Font().pointSizeF(), 8.25);
    EXPECT_EQ(b->BackColor(), 0u);
    EXPECT_EQ(b->ForeColor(), RGB(0, 0, 0));         // the button-text colour, not stored
    EXPECT_EQ(b->TooltipBackColor(), 0u);
    EXPECT_EQ(b->PictureEffectOnOver(), lumobutton::NoEffect);
    EXPECT_EQ(b->PictureOpacity(), 255);
    EXPECT_TRUE(b->Enabled());

    const PropertyBag saved = b->saveProperties();
    EXPECT_EQ(saved.names(), (QStringList{"ButtonStyle", "Font", "BackColor", "Caption", "PictureEffectOnOver",
                                          "PictureEffectOnDown", "CaptionEffects", "TooltipBackColor"}));
    lumobutton* again = addButton(PropertyBag::fromText(saved.toText()), {100, 10, 65, 41});
    EXPECT_EQ(again->saveProperties().toText(), saved.toText());
}

TEST_F(ButtonProperties, DefaultsAreReadForAbsentValuesAndNotWrittenBack)
{
    lumobutton* b = addButton(PropertyBag());
    EXPECT_EQ(b->ButtonStyle(), lumobutton::SoftEdge);
    EXPECT_EQ(b->Caption(), "lumobutton");
    EXPECT_EQ(b->BackColor(), RGB(236, 233, 216));  // the button face, as RGB
    EXPECT_EQ(b->TooltipBackColor(), RGB(255, 255, 225));
    EXPECT_EQ(b->PictureEffectOnOver(), lumobutton::Brighten);
    EXPECT_EQ(b->PictureEffectOnDown(), lumobutton::Darken);
    EXPECT_EQ(b->MaskColor(), 14737632u);
    EXPECT_EQ(b->CaptionAlign(), lumobutton::Center);
    EXPECT_TRUE(b->UseMaskColor());
    EXPECT_EQ(b->Font(), window->font());
    // "lumobutton" is not the caption left out: "lumobutton1" is. CaptionEffects always goes.
    EXPECT_EQ(b->saveProperties().names(), (QStringList{"Caption", "CaptionEffects"}));
    b->setCaption("lumobutton1");
    EXPECT_EQ(b->saveProperties().names(), (QStringList{"CaptionEffects"}));
}

TEST_F(ButtonProperties, UnreadableStoredValuesFallBackToDefaults)
{
    PropertyBag bag;
    bag.WriteProperty("ButtonStyle", "not a number");
    bag.WriteProperty("Font", 12);
    bag.WriteProperty("PictureNormal", QByteArray("not a picture"));
    lumobutton* b = addButton(bag);
    EXPECT_EQ(b->ButtonStyle(), lumobutton::SoftEdge);
    EXPECT_EQ(b->Font(), window->font());
    EXPECT_TRUE(b->PictureNormal().isNull());
}

TEST_F(ButtonProperties, StoredFractionsRoundHalvesToTheEvenNeighbour)
{
    PropertyBag bag;
    bag.WriteProperty("Mode", 1.5);
    bag.WriteProperty("CaptionAlign", 0.5);
    bag.WriteProperty("PictureOpacity", 100.5);
    bag.WriteProperty("MaskColor", 254.5);
    lumobutton* b = addButton(PropertyBag::fromText(bag.toText()));
    EXPECT_EQ(b->Mode(), 2);
    EXPECT_EQ(b->CaptionAlign(), lumobutton::Left);
    EXPECT_EQ(b->PictureOpacity(), 100);
    EXPECT_EQ(b->MaskColor(), 254u);
}

TEST_F(ButtonProperties, NewInstanceGetsItsNameAndTheThemedStyle)
{
    auto* b = new lumobutton(window.get());
    b->setObjectName("lumobutton4");
    b->setGeometry(10, 10, 65, 41);
    b->placeNew();
    EXPECT_EQ(b->Caption(), "lumobutton4");
    EXPECT_EQ(b->ButtonStyle(), lumobutton::SystemTheme);
    EXPECT_FALSE(b->ShowFocusRect());  // the style colours turn it off for style 13
    EXPECT_EQ(b->Font().family(), "Tahoma");
    EXPECT_EQ(b->BackColor(), 0u);
    EXPECT_EQ(b->ColorScheme(), lumobutton::Blue);
    EXPECT_EQ(b->PictureOpacityOnOver(), 255);
    EXPECT_EQ(b->MaskColor(), 14737632u);
}

TEST_F(ButtonProperties, ButtonStyleBringsItsSchemeAndColours)
{
    lumobutton* b = addButton();
    QSignalSpy spy(b, &UserControl::propertyChanged);
    struct Case { int style; int scheme; quint32 back; bool focusRect; };
    const Case cases[] = {
        {lumobutton::ShadedRound, lumobutton::Silver, RGB(213, 214, 225), true},
        {lumobutton::OrangeGlow, lumobutton::Silver, RGB(198, 196, 224), false},  // keeps the scheme
        {lumobutton::Rounded, lumobutton::Blue, RGB(236, 235, 231), false},
        {lumobutton::Classic, lumobutton::Blue, RGB(236, 233, 216), true},
        {lumobutton::BlueGlass, lumobutton::Silver, RGB(227, 227, 227), false},
    };
    for (const Case& c : cases) {
        b->setButtonStyle(c.style);
        EXPECT_EQ(b->ColorScheme(), c.scheme) << c.style;
        EXPECT_EQ(b->BackColor(), c.back) << c.style;
        EXPECT_EQ(b->ShowFocusRect(), c.focusRect) << c.style;
    }
    EXPECT_EQ(notices(spy), QStringList(5, "ButtonStyle"));
    b->setButtonStyle(lumobutton::FlatHighlight);
    EXPECT_TRUE(b->PicturePushOnHover());
}

TEST_F(ButtonProperties, SchemeAndBackColourWrites)
{
    lumobutton* b = addButton();
    b->setButtonStyle(lumobutton::Rounded);
    b->setColorScheme(lumobutton::Olive);
    EXPECT_EQ(b->BackColor(), RGB(243, 238, 219));
    b->setBackColor(RGB(1, 2, 3));
    EXPECT_EQ(b->ColorScheme(), lumobutton::Custom);
    b->setColorScheme(lumobutton::Custom);  // Custom keeps the colour
    EXPECT_EQ(b->BackColor(), RGB(1, 2, 3));
    b->setButtonStyle(lumobutton::FlatHighlight);
    b->setBackColor(RGB(4, 5, 6));
    EXPECT_EQ(b->ColorScheme(), lumobutton::Blue);  // style 4 keeps its scheme
}

TEST_F(ButtonProperties, ValueAndModeWrites)
{
    lumobutton* b = addButton();
    QSignalSpy spy(b, &UserControl::propertyChanged);
    b->setValue(true);  // a push button is never checked
    EXPECT_FALSE(b->Value());
    EXPECT_TRUE(spy.isEmpty());
    b->setMode(lumobutton::CheckButton);
    EXPECT_EQ(notices(spy), (QStringList{"Value", "Mode"}));
    b->setValue(true);
    EXPECT_TRUE(b->Value());
    EXPECT_EQ(b->drawState(), lumobutton::Pressed);  // the checked look
    b->setValue(false);
    EXPECT_EQ(b->drawState(), lumobutton::Normal);
}

TEST_F(ButtonProperties, PictureAndPointerWrites)
{
    lumobutton* b = addButton();
    QSignalSpy spy(b, &UserControl::propertyChanged);
    QPixmap pic(4, 4);
    pic.fill(Qt::red);
    b->setPictureHot(pic);  // without a normal picture it becomes the normal one
    EXPECT_FALSE(b->PictureNormal().isNull());
    EXPECT_TRUE(b->PictureHot().isNull());
    b->setPictureDown(pic);
    EXPECT_FALSE(b->PictureDown().isNull());
    b->setPictureNormal(QPixmap());
    EXPECT_TRUE(b->PictureDown().isNull());
    EXPECT_EQ(notices(spy), (QStringList{"PictureNormal", "PictureDown", "PictureHot", "PictureDown"}));

    spy.clear();
    b->setHandPointer(true);
    b->setMouseIcon(pic);
    EXPECT_EQ(b->MousePointer(), 99);
    EXPECT_FALSE(b->HandPointer());
    b->setMouseIcon(QPixmap());
    EXPECT_EQ(b->MousePointer(), 0);
    EXPECT_EQ(notices(spy), (QStringList{"HandPointer", "HandPointer", "MouseIcon", "MouseIcon"}));

    // Pictures survive the store.
    b->setPictureNormal(pic);
    lumobutton* again = addButton(b->saveProperties(), {100, 10, 65, 41});
    EXPECT_EQ(again->PictureNormal().size(), QSize(4, 4));
}

TEST_F(ButtonProperties, TooltipNoticesUseTheirOwnNames)
{
    lumobutton* b = addButton();
    QSignalSpy spy(b, &UserControl::propertyChanged);
    b->setTooltipBackColor(RGB(1, 1, 1));
    b->setToolTipIcon(lumobutton::InfoIcon);
    b->setToolTipType(lumobutton::Balloon);
    EXPECT_EQ(notices(spy), (QStringList{"TooltipBackcolor", "TooltipIcon", "ToolTipType"}));
}

TEST_F(ButtonProperties, ControlsGrowBackTo220Twips)
{
    lumobutton* b = addButton();
    struct Case { QSize asked, got; };
    const Case cases[] = {
        {{10, 5}, {15, 15}},
        {{100, 14}, {100, 15}},
        {{14, 40}, {15, 40}},
        {{15, 15}, {15, 15}},
    };
    for (const Case& c : cases) {
        b->resize(c.asked);
        EXPECT_EQ(b->size(), c.got);
        EXPECT_EQ(b->surface().size(), c.got);
    }
}

TEST_F(ButtonProperties, ShowClearsTheContainersTooltipAndHideRestoresIt)
{
    lumobutton* b = addButton();
    b->setToolTip("保存设置");
    b->hide();
    EXPECT_EQ(b->extenderToolTip(), "保存设置");
    b->show();
    EXPECT_EQ(b->extenderToolTip(), "");
}

TEST_F(ButtonProperties, EnabledAlsoDisablesTheWidgetAndIsStored)
{
    lumobutton* b = addButton();
    b->setEnabled(false);
    EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(b->saveProperties().ReadProperty("Enabled", true).toBool(), false);
    PropertyBag bag = mainWindowBag("x");
    bag.WriteProperty("Enabled", false, true);
    EXPECT_FALSE(addButton(bag, {100, 10, 65, 41})->isEnabled());
}

TEST_F(ButtonProperties, AnIdleButtonDoesNotKeepRepaintingItself)
{
    for (bool fallBack : {false, true}) {
        std::unique_ptr<NoVisualStyle> off(fallBack ? new NoVisualStyle : nullptr);
        lumobutton* b = addButton();
        off.reset();
        int paints = 0;
        struct PaintCounter : QObject {
            int* count;
            explicit PaintCounter(int* c) : count(c) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Paint)
                    ++*count;
                return false;
            }
        } counter(&paints);
        b->installEventFilter(&counter);
        b->update();
        QTest::qWait(50);
        const int settled = paints;
        EXPECT_GT(settled, 0);  // the window did paint
        QTest::qWait(150);
        EXPECT_EQ(paints, settled) << (fallBack ? "style 2" : "style 13");
        b->removeEventFilter(&counter);
        delete b;
    }
}

TEST_F(ButtonProperties, PictureOpacitiesAreStoredAsBytes)
{
    lumobutton* b = addButton();
    b->setPictureOpacity(128);
    b->setPictureOpacityOnOver(7);
    const PropertyBag saved = b->saveProperties();
    for (const char* name : {"PictureOpacity", "PictureOpacityOnOver"})
        EXPECT_EQ(saved.ReadProperty(name).typeId(), QMetaType::UChar) << name;
    lumobutton* again = addButton(PropertyBag::fromText(saved.toText()), {100, 10, 65, 41});
    EXPECT_EQ(again->PictureOpacity(), 128);
    EXPECT_EQ(again->PictureOpacityOnOver(), 7);
}
