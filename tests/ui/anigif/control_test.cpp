// The GIF control's stored form data, property write rules, sizes, colour tables and the
// current frame as a picture.
#include "testgifs.h"

#include "formdata.h"
#include "gifstream.h"
#include "syscolors.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int Twips = 15;

// The feedback form's stored data: the GIF under the key spelt "gif", all else default.
FormData FeedbackFormData()
{
    return FormData::fromText("[ucAniGIF1]\ngif = " + PropertyBag::encodeValue(BannerBytes()) + "\n");
}

TEST(AniGifStoredData, BannerLoadsFromFormDataAndPlays)
{
    ASSERT_FALSE(BannerBytes().isEmpty());
    ucAniGIF control;
    control.resize(146, 33);  // 2190 x 495 twips
    std::vector<int> frames;
    QObject::connect(&control, &ucAniGIF::FrameChanged, [&](int k, bool&) { frames.push_back(k); });
    control.loadProperties(FeedbackFormData().bag("ucAniGIF1"));

    EXPECT_EQ(control.FrameCount(), 9);
    EXPECT_EQ(control.CurrentFrame(), 1);
    EXPECT_EQ(control.ActualWidth(), 146 * Twips);
    EXPECT_EQ(control.ActualHeight(), 33 * Twips);
    EXPECT_EQ(control.size(), QSize(146, 33));
    EXPECT_EQ(control.Loops(), 0);
    EXPECT_EQ(control.LoopsRemaining(), 2147483647);
    EXPECT_EQ(control.Action(), 1);  // deferred decoding pending, then playing
    std::vector<uint32_t> palette;
    ASSERT_TRUE(control.GetPalette(0, palette));
    EXPECT_EQ(palette.size(), 32u);
    for (int k = 1; k <= 9; ++k)
        EXPECT_EQ(control.FrameDelayMs(k), 200);

    // It plays on: frames 2, 3 ... arrive through the timer.
    QTRY_VERIFY_WITH_TIMEOUT(frames.size() >= 3, 20000);
    EXPECT_EQ(frames[0], 2);
    EXPECT_EQ(frames[1], 3);
    EXPECT_EQ(control.Action(), 1);
}

TEST(AniGifStoredData, RoundTripKeepsTheGifAndLeavesDefaultsOut)
{
    ucAniGIF design;
    design.setAmbientUserMode(false);
    design.loadProperties(FeedbackFormData().bag("ucAniGIF1"));
    EXPECT_EQ(design.FrameCount(), 9);
    const PropertyBag saved = design.saveProperties();
    EXPECT_EQ(saved.names(), QStringList{"GIF"});
    EXPECT_EQ(saved.ReadProperty("gif").toByteArray(), BannerBytes());

    // Every other property away from its default comes back.
    design.setMinFrameDelay(70);
    design.setStretch(2);
    design.setLoops(3);
    design.setDelayAnimation(0);
    design.setMirrored(1);
    design.setOffsetX(4);
    design.setOffsetY(-2);
    design.setSolidBkgColor(0x00112233);
    design.setSolidBkgColorUsed(true);
    design.setSteppedDelay(30);
    const PropertyBag bag = PropertyBag::fromText(design.saveProperties().toText());
    EXPECT_EQ(bag.names(), (QStringList{"GIF", "Delay", "Stretch", "Loops", "DelayLoad", "Mirror", "OffsetX",
                                        "OffsetY", "BkgFill", "BkgUsed", "StepDelay"}));
    ucAniGIF back;
    back.setAmbientUserMode(false);
    back.loadProperties(bag);
    EXPECT_EQ(back.FrameCount(), 9);
    EXPECT_EQ(back.MinFrameDelay(), 70);
    EXPECT_EQ(back.Stretch(), 2);
    EXPECT_EQ(back.Loops(), 3);
    EXPECT_EQ(back.DelayAnimation(), 0);
    EXPECT_EQ(back.Mirrored(), 1);
    EXPECT_EQ(back.OffsetX(), 4);
    EXPECT_EQ(back.OffsetY(), -2);
    EXPECT_EQ(back.SolidBkgColor(), 0x00112233u);
    EXPECT_TRUE(back.SolidBkgColorUsed());
    EXPECT_EQ(back.SteppedDelay(), 30);
}

TEST(AniGifStoredData, RunModeLoadKeepsNoStreamToStore)
{
    ucAniGIF control;
    int frames = 0;
    QObject::connect(&control, &ucAniGIF::FrameChanged, [&](int, bool&) { ++frames; });
    control.loadProperties(FeedbackFormData().bag("ucAniGIF1"));
    EXPECT_TRUE(control.saveProperties().contains("GIF"));  // frames 2..9 still to decode
    QTRY_VERIFY_WITH_TIMEOUT(frames > 0, 20000);      // decoded and playing
    EXPECT_FALSE(control.saveProperties().contains("GIF"));
}

TEST(AniGifStoredData, BrokenStoredGifLeavesTheControlEmpty)
{
    for (const QByteArray& stored : {QByteArray("GIF89a"), QByteArray("not a gif at all"),
                                     BannerBytes().left(40), QByteArray()}) {
        PropertyBag bag;
        bag.WritePropertyAlways("GIF", stored);
        bag.WritePropertyAlways("Loops", 5);
        ucAniGIF control;
        control.loadProperties(bag);
        EXPECT_EQ(control.CurrentFrame(), 0);
        EXPECT_EQ(control.FrameCount(), 0);
        EXPECT_EQ(control.Loops(), 0);  // read only when frames were loaded
        EXPECT_TRUE(control.AnimatedGIF().isNull());
    }
}

// --- property write rules and change notices ---

struct WriteCase {
    const char* name;
    std::function<void(ucAniGIF&)> write;
    std::function<int(const ucAniGIF&)> read;
    int expected;
    QStringList notices;
};

TEST(AniGifProperties, WriteRulesAndNotices)
{
    const std::vector<WriteCase> cases = {
        {"MinFrameDelay 5 stores 10", [](ucAniGIF& c) { c.setMinFrameDelay(5); }, [](const ucAniGIF& c) { return c.MinFrameDelay(); }, 10, {"Delay"}},
        {"MinFrameDelay above 32700", [](ucAniGIF& c) { c.setMinFrameDelay(40000); }, [](const ucAniGIF& c) { return c.MinFrameDelay(); }, 32700, {"Delay"}},
        {"MinFrameDelay unchanged", [](ucAniGIF& c) { c.setMinFrameDelay(50); }, [](const ucAniGIF& c) { return c.MinFrameDelay(); }, 50, {}},
        {"Loops -3 stores 3", [](ucAniGIF& c) { c.setLoops(-3); }, [](const ucAniGIF& c) { return c.Loops(); }, 3, {"Loops"}},
        {"Loops 70000", [](ucAniGIF& c) { c.setLoops(70000); }, [](const ucAniGIF& c) { return c.Loops(); }, 70000, {"Loops"}},
        {"Loops of the most negative 64-bit value", [](ucAniGIF& c) { c.setLoops(INT64_MIN); }, [](const ucAniGIF& c) { return c.Loops(); }, INT32_MAX, {"Loops"}},
        {"Loops unchanged", [](ucAniGIF& c) { c.setLoops(0); }, [](const ucAniGIF& c) { return c.Loops(); }, 0, {}},
        {"SteppedDelay -1 stores 0", [](ucAniGIF& c) { c.setSteppedDelay(-1); }, [](const ucAniGIF& c) { return c.SteppedDelay(); }, 0, {}},
        {"DelayAnimation 4 ignored", [](ucAniGIF& c) { c.setDelayAnimation(4); }, [](const ucAniGIF& c) { return c.DelayAnimation(); }, 1, {}},
        {"DelayAnimation 3", [](ucAniGIF& c) { c.setDelayAnimation(3); }, [](const ucAniGIF& c) { return c.DelayAnimation(); }, 3, {"DelayAnimation"}},
        {"Stretch 5 ignored", [](ucAniGIF& c) { c.setStretch(5); }, [](const ucAniGIF& c) { return c.Stretch(); }, 1, {}},
        {"Stretch 1 unchanged", [](ucAniGIF& c) { c.setStretch(1); }, [](const ucAniGIF& c) { return c.Stretch(); }, 1, {}},
        {"Stretch 0", [](ucAniGIF& c) { c.setStretch(0); }, [](const ucAniGIF& c) { return c.Stretch(); }, 0, {"Stretch"}},
        {"Mirrored 4 ignored", [](ucAniGIF& c) { c.setMirrored(4); }, [](const ucAniGIF& c) { return c.Mirrored(); }, 0, {}},
        {"Mirrored 2 without a GIF", [](ucAniGIF& c) { c.setMirrored(2); }, [](const ucAniGIF& c) { return c.Mirrored(); }, 2, {}},
        {"FrameCount ignored", [](ucAniGIF& c) { c.setFrameCount(7); }, [](const ucAniGIF& c) { return c.FrameCount(); }, 0, {}},
        {"Enabled false", [](ucAniGIF& c) { c.setEnabled(false); }, [](const ucAniGIF& c) { return int(c.Enabled()); }, 0, {"Enabled"}},
        {"OffsetX", [](ucAniGIF& c) { c.setOffsetX(10); }, [](const ucAniGIF& c) { return c.OffsetX(); }, 10, {}},
        {"Action without a GIF", [](ucAniGIF& c) { c.setAction(1); }, [](const ucAniGIF& c) { return c.Action(); }, 0, {}},
        {"LoopsRemaining without a GIF", [](ucAniGIF&) {}, [](const ucAniGIF& c) { return c.LoopsRemaining(); }, 0, {}},
    };
    for (const WriteCase& test : cases) {
        SCOPED_TRACE(test.name);
        ucAniGIF control;
        PlaceDefault(control);
        QStringList notices;
        QObject::connect(&control, &UserControl::propertyChanged, [&](const QString& n) { notices << n; });
        test.write(control);
        EXPECT_EQ(test.read(control), test.expected);
        EXPECT_EQ(notices, test.notices);
    }
}

TEST(AniGifProperties, MirroredWithAGifNotifiesOnlyOnChange)
{
    ucAniGIF control;
    PlaceDefault(control);
    ASSERT_TRUE(control.LoadAnimatedGIF_Array(BannerBytes()));
    QStringList notices;
    QObject::connect(&control, &UserControl::propertyChanged, [&](const QString& n) { notices << n; });
    control.setMirrored(0);
    control.setMirrored(1);
    EXPECT_EQ(notices, QStringList{"Mirrored"});
    EXPECT_EQ(control.Action(), 1);
}

TEST(AniGifProperties, DesignModeIgnoresActionAndAnimatedGifWritesInRunModeAreIgnored)
{
    ucAniGIF design;
    design.setAmbientUserMode(false);
    PlaceDefault(design);
    ASSERT_TRUE(design.LoadAnimatedGIF_Array(BannerBytes()));
    design.setAction(1);
    EXPECT_EQ(design.Action(), 0);
    design.setAction(3);
    EXPECT_EQ(design.CurrentFrame(), 1);

    ucAniGIF run;
    PlaceDefault(run);
    QStringList notices;
    QObject::connect(&run, &UserControl::propertyChanged, [&](const QString& n) { notices << n; });
    run.setAnimatedGIF(LoadPictureFromBytes(BannerBytes()));
    EXPECT_EQ(run.FrameCount(), 0);
    EXPECT_TRUE(notices.isEmpty());
}

TEST(AniGifProperties, PictureAssignedAtDesignTimeSizesTheControlToTheFrames)
{
    ucAniGIF design;
    design.setAmbientUserMode(false);
    PlaceDefault(design, 300, 300);
    QStringList notices;
    QObject::connect(&design, &UserControl::propertyChanged, [&](const QString& n) { notices << n; });
    design.setAnimatedGIF(LoadPictureFromBytes(BannerBytes()));
    EXPECT_EQ(design.FrameCount(), 9);
    EXPECT_EQ(design.size(), QSize(146, 33));
    EXPECT_EQ(design.Stretch(), 1);
    EXPECT_EQ(notices, QStringList{"AnimatedGIF"});
    EXPECT_EQ(design.saveProperties().ReadProperty("GIF").toByteArray(), BannerBytes());
}

// --- sizes ---

TEST(AniGifSizes, StretchModesSizeTheControl)
{
    struct Case {
        int stretch;
        QSize before;
        QSize after;
    } const cases[] = {
        {0, {300, 100}, {146, 33}},  // never larger than the image
        {0, {100, 20}, {100, 20}},   // clipped at the right and bottom
        {1, {146, 33}, {146, 33}},   // the feedback form: factors 1
        {1, {292, 100}, {292, 66}},  // fitted, aspect kept
        {1, {73, 100}, {73, 16}},    // 33 x 0.5 = 16.5, half to even
        {2, {300, 100}, {300, 100}}, // filled, left alone
        {3, {300, 100}, {146, 33}},  // never enlarged
        {3, {73, 100}, {73, 16}},    // but shrunk like mode 1
        {4, {10, 10}, {146, 33}},    // the image's size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Stretch " << c.stretch << " from " << c.before.width() << "x"
                                        << c.before.height());
        // Shown, so that every resize reaches the control at once.
        QWidget window;
        window.resize(400, 200);
        auto* control_ = new ucAniGIF(&window);
        ucAniGIF& control = *control_;
        PlaceDefault(control, c.before.width(), c.before.height());
        window.show();
        PropertyBag bag;
        bag.WritePropertyAlways("Stretch", c.stretch);
        control.loadProperties(bag);
        ASSERT_TRUE(control.LoadAnimatedGIF_Array(BannerBytes()));
        control.resize(1, 1);
        control.resize(c.before);  // the resize handler runs on every resize
        EXPECT_EQ(control.size(), c.after);
    }
}

TEST(AniGifSizes, ZeroSizeDrawsNothingAndStretchedDrawingCoversTheControl)
{
    ucAniGIF control;
    PlaceDefault(control);
    control.setStretch(2);
    ASSERT_TRUE(control.LoadAnimatedGIF_Array(BannerBytes()));
    control.resize(292, 66);
    control.setAction(0);
    control.setAction(3);  // frame 2: the name band
    const QImage big = Rendered(control);
    // The band's blue stands where the 2x scaled band is (image x 60, y 15 -> 120, 30).
    EXPECT_EQ(qAlpha(big.pixel(120, 30)), 255);
    EXPECT_EQ(qAlpha(big.pixel(2, 2)), 0);
}

// --- colour tables ---

TEST(AniGifPalette, GetSetCacheRestore)
{
    ucAniGIF control;
    PlaceDefault(control);
    std::vector<uint32_t> entries;
    EXPECT_FALSE(control.GetPalette(0, entries));  // no GIF
    ASSERT_TRUE(control.LoadAnimatedGIF_Array(BannerBytes()));
    ASSERT_TRUE(control.GetPalette(0, entries));
    ASSERT_EQ(entries.size(), 32u);
    EXPECT_FALSE(control.GetPalette(1, entries));   // frame 1 uses the global table
    EXPECT_FALSE(control.GetPalette(10, entries));  // no frame 10
    EXPECT_FALSE(control.GetPalette(-1, entries));

    std::vector<uint32_t> changed(entries.begin(), entries.end() - 1);
    EXPECT_FALSE(control.SetPalette(0, changed));  // one short: nothing changes
    std::vector<uint32_t> now;
    control.GetPalette(0, now);
    EXPECT_EQ(now, entries);

    EXPECT_TRUE(control.CacheColorTables());
    EXPECT_FALSE(control.CacheColorTables());
    std::vector<uint32_t> red(32, 0x00FF0000);
    EXPECT_TRUE(control.SetPalette(0, red));
    control.GetPalette(0, now);
    EXPECT_EQ(now, red);
    // The export carries the changed colours.
    const QImage picture = control.AnimatedGIF().Image;
    ASSERT_FALSE(picture.isNull());
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y))) {
                ASSERT_EQ(picture.pixel(x, y), 0xFFFF0000u);
            }
        }
    }
    EXPECT_TRUE(control.RestoreColorTables(false));
    control.GetPalette(0, now);
    EXPECT_EQ(now, entries);
    EXPECT_TRUE(control.RestoreColorTables(true));  // the cache was kept for another restore
    EXPECT_FALSE(control.RestoreColorTables(true));
}

TEST(AniGifPalette, StreamWithoutGlobalTableGivesFalse)
{
    GifBuilder g;
    g.header("GIF89a", 2, 1, 0).image(0, 0, 2, 1, 1).trailer();
    ucAniGIF control;
    PlaceDefault(control);
    ASSERT_TRUE(control.LoadAnimatedGIF_Array(std::span<const uint8_t>(g.bytes)));
    std::vector<uint32_t> entries{1, 2, 3};
    EXPECT_FALSE(control.GetPalette(0, entries));
    EXPECT_TRUE(control.GetPalette(1, entries));  // the local table
    EXPECT_EQ(entries.size(), 2u);
}

// --- the frame on screen as a picture, composition details ---

TEST(AniGifPicture, CurrentFrameAsPictureFollowsMirroring)
{
    ucAniGIF control;
    PlaceDefault(control);
    EXPECT_TRUE(control.AnimatedGIF().isNull());
    ASSERT_TRUE(control.LoadAnimatedGIF_Array(BannerBytes()));
    const GifPicture plain = control.AnimatedGIF();
    ASSERT_EQ(plain.Image.size(), QSize(28, 24));  // frame 1 alone, at its own size
    anigif::GifStreamIndex index;
    ASSERT_EQ(anigif::ParseGifStream(std::span(reinterpret_cast<const uint8_t*>(plain.Data.constData()),
                                               size_t(plain.Data.size())), index), 1);
    EXPECT_EQ(index.Frames[0].TransparentIndex, 31);

    const QImage before = Rendered(control);
    control.setMirrored(1);
    EXPECT_EQ(control.AnimatedGIF().Image, plain.Image.mirrored(true, false));
    // Frame 1 at Left 5, Width 28 in an extent 146 wide now stands at Left 113.
    EXPECT_EQ(Rendered(control), before.mirrored(true, false));
}

TEST(AniGifPicture, TransparentEntryDoesNotTurnBlackInALaterOpaqueFrame)
{
    // Two frames that both restore to background (no canvas): frame 1 makes index 1 transparent,
    // frame 2 is opaque and shows index 1 as its colour (1, 2, 3).
    GifBuilder g;
    g.header("GIF89a", 2, 1, 1).gce((2 << 2) | 1, 0, 1).image(0, 0, 2, 1).gce(2 << 2).image(0, 0, 2, 1).trailer();
    ucAniGIF control;
    PlaceDefault(control);
    control.setDelayAnimation(2);
    ASSERT_TRUE(control.LoadAnimatedGIF_Array(std::span<const uint8_t>(g.bytes)));
    QTRY_VERIFY_WITH_TIMEOUT(control.Action() == 0, 10000);
    EXPECT_EQ(qAlpha(Rendered(control).pixel(0, 0)), 0);
    control.setAction(3);
    EXPECT_EQ(Rendered(control).pixel(0, 0), qRgb(1, 2, 3));
}

}  // namespace

namespace {

// --- drawing options and mouse events ---

QImage RenderedOn(ucAniGIF& control, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    control.RenderCurrentFrame(painter);
    return image;
}

TEST(AniGifDrawing, OffsetsAreScaledWithoutACanvasAndNotWithOne)
{
    struct Case {
        const char* name;
        int disposal;   // 2 on every frame: no canvas
        int firstDrawnX;
    } const cases[] = {{"frames drawn alone", 2, (0 + 10) * 2}, {"canvas", 1, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ucAniGIF control;
        PlaceDefault(control, 8, 2);  // extent 4 x 1: factors 2
        control.setStretch(2);
        control.setDelayAnimation(2);
        ASSERT_TRUE(control.LoadAnimatedGIF_Array(StripGif(2, 100, 0, c.disposal)));
        QTRY_VERIFY_WITH_TIMEOUT(control.Action() == 0, 10000);
        control.setOffsetX(10);
        const QImage image = RenderedOn(control, {40, 4});
        EXPECT_EQ(qAlpha(image.pixel(c.firstDrawnX, 0)), 255);
        EXPECT_EQ(qAlpha(image.pixel(c.firstDrawnX - 1, 0)), 0);
    }
}

TEST(AniGifDrawing, SolidBackgroundFillsTheScaledExtent)
{
    struct Case {
        uint32_t colour;
        QRgb expected;
    } const cases[] = {{0x000000FF, qRgb(255, 0, 0)}, {0x00FF0000, qRgb(0, 0, 255)},
                       {0x80000005, qRgb(int(GetSysColor(5) & 0xFF), int((GetSysColor(5) >> 8) & 0xFF),
                                         int((GetSysColor(5) >> 16) & 0xFF))}};
    for (const Case& c : cases) {
        ucAniGIF control;
        PlaceDefault(control);
        ASSERT_TRUE(control.LoadAnimatedGIF_Array(BannerBytes()));
        EXPECT_EQ(qAlpha(Rendered(control).pixel(0, 0)), 0);  // frame 1 leaves the corner clear
        control.setSolidBkgColor(c.colour);
        control.setSolidBkgColorUsed(true);
        const QImage image = RenderedOn(control, {150, 40});
        EXPECT_EQ(image.pixel(0, 0), c.expected);
        EXPECT_EQ(image.pixel(145, 32), c.expected);
        EXPECT_EQ(qAlpha(image.pixel(146, 33)), 0);  // only the extent is filled
    }
}

TEST(AniGifDrawing, DesignModeDrawsTheDottedOutlineWithoutAGif)
{
    QWidget window;
    window.resize(100, 60);
    window.setStyleSheet("background: white");
    auto* control = new ucAniGIF(&window);
    control->setAmbientUserMode(false);
    control->loadProperties(PropertyBag{});
    control->setGeometry(10, 10, 40, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const uint32_t frame = GetSysColor(SysColor::COLOR_WINDOWFRAME);
    const QRgb outline = qRgb(int(frame & 0xFF), int((frame >> 8) & 0xFF), int((frame >> 16) & 0xFF));
    // Dots along the top and left edges of the control, none inside.
    const auto dots = [&](const QImage& shot, int y0, int y1, int x0, int x1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                n += shot.pixel(x, y) == outline;
        return n;
    };
    const QImage shot = window.grab().toImage();
    EXPECT_GE(dots(shot, 10, 10, 10, 49), 10);
    EXPECT_GE(dots(shot, 10, 29, 10, 10), 5);
    EXPECT_EQ(dots(shot, 12, 27, 12, 47), 0);
    control->setAmbientUserMode(true);  // run mode without a GIF draws nothing at all
    EXPECT_EQ(dots(window.grab().toImage(), 0, 59, 0, 99), 0);
}

TEST(AniGifMouse, EventsCarryButtonShiftAndTwips)
{
    QWidget window;
    window.resize(200, 60);
    auto* control = new ucAniGIF(&window);
    PlaceDefault(*control);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QStringList events;
    const auto record = [&](const char* name) {
        return [&events, name](int& button, int& shift, float& x, float& y) {
            events << QString("%1 %2 %3 %4 %5").arg(name).arg(button).arg(shift).arg(x).arg(y);
        };
    };
    QObject::connect(control, &ucAniGIF::MouseDown, record("down"));
    QObject::connect(control, &ucAniGIF::MouseUp, record("up"));
    QObject::connect(control, &ucAniGIF::Click, [&] { events << "click"; });
    QTest::mouseClick(control, Qt::LeftButton, Qt::ShiftModifier, QPoint(3, 7));
    QTest::mouseClick(control, Qt::RightButton, Qt::ControlModifier, QPoint(10, 2));
    EXPECT_EQ(events, (QStringList{"down 1 1 45 105", "up 1 1 45 105", "click", "down 2 2 150 30", "up 2 2 150 30"}));
}

}  // namespace
