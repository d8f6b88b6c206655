// gifrender's frames against ImageMagick's -coalesce frames of the same GIF, pixel by pixel
// wherever both are defined: where ImageMagick has an opaque pixel ours must be the same colour;
// where ImageMagick is clear ours must be clear, or opaque black on a GIF drawn without a mask
// (which shows black where no frame has drawn yet).
#include <QDir>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Fixture {
    const char* name;
    const char* arguments;  // for /usr/bin/convert, before the output file; "" for the banner
    bool blackWhereUndrawn = false;  // an opaque GIF whose canvas has no mask
};

// Each disposal, transparency, offsets, local tables and interlacing, as ImageMagick writes them.
const Fixture Fixtures[] = {
    {"banner", ""},
    {"disposals", "-delay 5 -dispose None -size 20x20 xc:red -dispose Background -page +3+4 -size 10x7 xc:blue "
                  "-dispose Previous -page +5+1 -size 9x9 xc:green -dispose Undefined -page +0+0 -size 4x4 "
                  "xc:yellow -dispose None -page +12+12 -size 8x8 xc:white -loop 0"},
    {"transparent_previous", "-delay 5 -dispose None -size 24x16 xc:none -fill blue -draw \"rectangle 2,2 12,9\" "
                             "-dispose Previous -page +4+3 -size 9x5 xc:none -fill green -draw \"rectangle 1,1 7,3\" "
                             "-dispose Background -page +10+6 -size 12x8 xc:none -fill red -draw \"circle 6,4 6,1\" "
                             "-dispose None -page +0+0 -size 6x6 xc:none -fill orange -draw \"point 2,2\""},
    {"all_background", "-delay 5 -dispose Background -size 16x12 xc:none -fill navy -draw \"rectangle 0,0 7,5\" "
                       "-page +8+6 -size 8x6 xc:teal"},
    {"opaque_small_first", "-delay 5 -dispose None -page 30x20+10+5 -size 8x8 xc:black -fill red -draw \"rectangle 2,2 5,5\" -page +0+0 -size 30x20 "
                           "gradient:blue-yellow -page +4+4 -size 5x5 xc:green", true},
    {"local_tables_interlaced", "-delay 5 -dispose None -size 40x30 gradient:red-blue -size 40x30 "
                                "gradient:green-yellow -page +5+5 -size 20x10 -seed 3 plasma:fractal "
                                "-interlace GIF"},
};

void PrintTo(const Fixture& f, std::ostream* os) { *os << f.name; }

bool RunTool(const QString& program, const QStringList& args, QString* output = nullptr)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return true;
}

class Compose : public ::testing::TestWithParam<Fixture> {};

TEST_P(Compose, GifRenderMatchesImageMagickCoalesce)
{
    const Fixture& f = GetParam();
    const QDir dir(QString(COMPOSE_WORK_DIR) + "/" + f.name);
    QDir(dir.path()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dir.filePath("ours")) && QDir().mkpath(dir.filePath("im")));
    QString gif = BANNER_GIF;
    if (*f.arguments) {
        gif = dir.filePath("input.gif");
        ASSERT_TRUE(RunTool("/bin/sh", {"-c", QString("/usr/bin/convert %1 '%2'").arg(f.arguments, gif)}));
    }
    ASSERT_TRUE(RunTool("/usr/bin/convert", {gif, "-coalesce", dir.filePath("im/frame-%d.png")}));
    QString index;
    ASSERT_TRUE(RunTool(GIFRENDER, {gif, dir.filePath("ours")}, &index));
    const int frames = index.section(' ', 1, 1).toInt();
    ASSERT_GT(frames, 0) << index.toStdString();
    ASSERT_EQ(QDir(dir.filePath("im")).entryList(QDir::Files).size(), frames);

    for (int k = 1; k <= frames; ++k) {
        SCOPED_TRACE(testing::Message() << "frame " << k);
        const QImage ours = QImage(dir.filePath(QString("ours/frame-%1.png").arg(k))).convertToFormat(QImage::Format_ARGB32);
        const QImage im = QImage(dir.filePath(QString("im/frame-%1.png").arg(k - 1))).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(ours.isNull());
        ASSERT_FALSE(im.isNull());
        for (int y = 0; y < ours.height() && y < im.height(); ++y)
            for (int x = 0; x < ours.width() && x < im.width(); ++x) {
                const QRgb a = ours.pixel(x, y), b = im.pixel(x, y);
                if (qAlpha(b) == 255) {
                    ASSERT_EQ(a, b) << "at " << x << "," << y;
                } else {
                    ASSERT_TRUE(qAlpha(a) == 0 || (f.blackWhereUndrawn && a == 0xFF000000u)) << "at " << x << "," << y;
                }
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Compose, ::testing::ValuesIn(Fixtures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
