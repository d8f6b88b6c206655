// bench_anigif [SECONDS]: the GIF control beside QMovie (Qt's qgif plugin) on the same file in
// the same run:
//   1. composition and drawing per frame on a large animation (80 frames of 480 x 360, every
//      disposal, transparency), each frame drawn into a 480 x 360 image with QPainter;
//   2. first-frame latency of a load (bytes in memory to frame 1 drawn);
//   3. CPU of one core while the feedback banner plays in a shown window for SECONDS (default 10);
//   4. the most one GIF may cost: a GIF at the control's limits (8 frames of 2048 x 2048) and
//      GIFs that declare far more, each loaded with every frame decoded at once: the time the
//      load holds the user-interface thread and the peak memory it adds.
// The animation is made with ImageMagick into the build folder on the first run.
#include "gifencoder.h"
#include "ucanigif.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMovie>
#include <QPainter>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace {

QString LargeAnimation()
{
    const QString path = QString(BENCH_DIR) + "/large_80x480x360.gif";
    if (QFile::exists(path))
        return path;
    QDir().mkpath(BENCH_DIR);
    // A full first frame, then 79 smaller ones cycling through keep, restore to background and
    // restore to previous, every third one with transparent parts, at moving offsets.
    QStringList args{"-delay", "4", "-loop", "0", "-dispose", "None", "-size", "480x360", "-seed", "1", "plasma:fractal"};
    const char* disposals[] = {"None", "Background", "Previous"};
    for (int k = 1; k < 80; ++k) {
        const int w = 120 + (k * 37) % 240, h = 90 + (k * 53) % 180;
        const int x = (k * 71) % (480 - w), y = (k * 29) % (360 - h);
        args << "-dispose" << disposals[k % 3] << "-page" << QString("+%1+%2").arg(x).arg(y);
        if (k % 3 == 0)
            args << "(" << "-size" << QString("%1x%2").arg(w).arg(h) << "xc:none" << "-fill" << "orange" << "-draw"
                 << QString("circle %1,%2 %1,4").arg(w / 2).arg(h / 2) << ")";
        else
            args << "(" << "-size" << QString("%1x%2").arg(w).arg(h) << "-seed" << QString::number(k)
                 << "plasma:fractal" << ")";
    }
    args << path;
    QProcess convert;
    convert.start("/usr/bin/convert", args);
    convert.waitForFinished(600000);
    return QFile::exists(path) ? path : QString();
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Microseconds per frame over `rounds` passes through every frame, composition and drawing.
double OursPerFrame(const QByteArray& gif, int rounds, int* frameCount)
{
    ucAniGIF control;
    control.loadProperties(PropertyBag{});
    control.setStretch(4);
    control.setDelayAnimation(0);
    control.LoadAnimatedGIF_Array(gif);
    control.setAction(0);
    const int frames = *frameCount = control.FrameCount();
    QImage target(control.size(), QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer clock;
    clock.start();
    for (int r = 0; r < rounds; ++r)
        for (int k = 0; k < frames; ++k) {
            control.setAction(3);
            target.fill(Qt::transparent);
            QPainter painter(&target);
            control.RenderCurrentFrame(painter);
        }
    return clock.nsecsElapsed() / 1e3 / (double(rounds) * frames);
}

double MoviePerFrame(const QByteArray& gif, int rounds, int frames)
{
    QBuffer buffer;
    buffer.setData(gif);
    QMovie movie(&buffer, "gif");
    movie.setCacheMode(QMovie::CacheNone);
    movie.jumpToFrame(0);
    QImage target(movie.currentImage().size(), QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer clock;
    clock.start();
    for (int r = 0; r < rounds; ++r)
        for (int k = 0; k < frames; ++k) {
            if (!movie.jumpToNextFrame())
                movie.jumpToFrame(0);
            target.fill(Qt::transparent);
            QPainter painter(&target);
            painter.drawImage(0, 0, movie.currentImage());
        }
    return clock.nsecsElapsed() / 1e3 / (double(rounds) * frames);
}

double OursFirstFrame(const QByteArray& gif)
{
    std::vector<double> times;
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer clock;
        clock.start();
        ucAniGIF control;
        control.loadProperties(PropertyBag{});
        control.setStretch(4);
        control.LoadAnimatedGIF_Array(gif);  // DelayAnimation 1: frame 1 now, the rest later
        QImage target(control.size(), QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        control.RenderCurrentFrame(painter);
        painter.end();
        times.push_back(clock.nsecsElapsed() / 1e3);
    }
    return Median(times);
}

double MovieFirstFrame(const QByteArray& gif)
{
    std::vector<double> times;
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer clock;
        clock.start();
        QBuffer buffer;
        buffer.setData(gif);
        QMovie movie(&buffer, "gif");
        movie.jumpToFrame(0);
        QImage target(movie.currentImage().size(), QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        painter.drawImage(0, 0, movie.currentImage());
        painter.end();
        times.push_back(clock.nsecsElapsed() / 1e3);
    }
    return Median(times);
}

void RunEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The floor any animation of that size pays: a plain widget drawing a 146 x 33 image, repainted
// 5 times a second (the banner's rate) by a timer.
class PlainRepaint : public QWidget {
public:
    explicit PlainRepaint(QWidget* parent) : QWidget(parent), image_(146, 33, QImage::Format_ARGB32_Premultiplied)
    {
        image_.fill(Qt::darkBlue);
        resize(146, 33);
        connect(&timer_, &QTimer::timeout, this, [this] { update(); });
        timer_.start(200);
    }

private:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, image_);
    }
    QImage image_;
    QTimer timer_;
};

double PlainRepaintCpuShare(double seconds)
{
    QWidget window;
    window.resize(200, 60);
    new PlainRepaint(&window);
    window.show();
    RunEventLoopFor(500);
    const double cpu0 = CpuSeconds();
    QElapsedTimer clock;
    clock.start();
    RunEventLoopFor(int(seconds * 1000));
    return (CpuSeconds() - cpu0) / (clock.nsecsElapsed() / 1e9);
}

// Share of one core while the banner plays for `seconds`: the process's CPU over wall time,
// less the same window idle for the same time.
double BannerCpuShare(const QByteArray& banner, double seconds, bool play)
{
    QWidget window;
    window.resize(200, 60);
    auto* control = new ucAniGIF(&window);
    control->resize(146, 33);
    PropertyBag bag;
    if (play)
        bag.WriteProperty("GIF", banner);
    control->loadProperties(bag);
    window.show();
    RunEventLoopFor(500);  // decoding, first paints
    const double cpu0 = CpuSeconds();
    QElapsedTimer clock;
    clock.start();
    RunEventLoopFor(int(seconds * 1000));
    return (CpuSeconds() - cpu0) / (clock.nsecsElapsed() / 1e9);
}

}  // namespace

// frames flat frames of side x side (index 0 of a 2-colour table) with real LZW data.
QByteArray FlatAnimation(int frames, int side)
{
    std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', uint8_t(side), uint8_t(side >> 8), uint8_t(side),
                                uint8_t(side >> 8), 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
    std::vector<uint8_t> image = {0x2C, 0, 0, 0, 0, uint8_t(side), uint8_t(side >> 8), uint8_t(side), uint8_t(side >> 8), 0, 8};
    const std::vector<uint8_t> pixels(size_t(side) * size_t(side), 0);
    anigif::LzwEncoder(image).Compress(pixels.data(), size_t(side), side, side);
    image.push_back(0);
    for (int k = 0; k < frames; ++k) {
        gif.insert(gif.end(), {0x21, 0xF9, 4, 4, 1, 0, 0, 0});
        gif.insert(gif.end(), image.begin(), image.end());
    }
    gif.push_back(0x3B);
    return QByteArray(reinterpret_cast<const char*>(gif.data()), qsizetype(gif.size()));
}

// A header, a 2-colour table and frames declaring width x height each with 2 pixels of data.
QByteArray DeclaredOnly(int frames, int width, int height)
{
    QByteArray gif("GIF89a", 6);
    const auto word = [&](int v) { gif.append(char(v & 0xFF)).append(char(v >> 8)); };
    word(width), word(height);
    gif.append(QByteArray("\x80\0\0\0\0\0\xff\xff\xff", 9));
    for (int k = 0; k < frames; ++k) {
        gif.append(char(0x2C)), word(0), word(0), word(width), word(height);
        gif.append(QByteArray("\0\x02\x02\x4c\x0a\0", 6));
    }
    return gif.append(char(0x3B));
}

long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    return -1;
}

// The time the load held the thread (wall and CPU), the frames loaded and the peak memory the
// load and an export of the frame on screen added.
void MostOneGifMayCost(const char* name, const QByteArray& gif)
{
    std::ofstream("/proc/self/clear_refs") << "5";  // peak RSS from here
    const long before = StatusKb("VmRSS:");
    QElapsedTimer clock;
    int frames = 0;
    double ms = 0, cpuMs = 0;
    {
        ucAniGIF control;
        control.loadProperties(PropertyBag{});
        control.resize(146, 33);
        control.setDelayAnimation(0);
        const double cpu = CpuSeconds();
        clock.start();
        control.LoadAnimatedGIF_Array(gif);
        ms = double(clock.nsecsElapsed()) / 1e6;
        cpuMs = (CpuSeconds() - cpu) * 1e3;
        frames = control.FrameCount();
        control.AnimatedGIF();  // the export of the frame on screen
    }
    std::printf("  %-28s %8lld bytes  frames %2d  load %8.1f ms (CPU %7.1f ms)  peak +%6.1f MB\n", name,
                (long long)gif.size(), frames, ms, cpuMs, double(StatusKb("VmHWM:") - before) / 1024);
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(1.0, atof(argv[1])) : 10.0;
    const QString large = LargeAnimation();
    QFile largeFile(large), bannerFile(BANNER_GIF);
    if (large.isEmpty() || !largeFile.open(QIODevice::ReadOnly) || !bannerFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_anigif: cannot make or read the test GIFs\n");
        return 1;
    }
    const QByteArray gif = largeFile.readAll(), banner = bannerFile.readAll();

    int frames = 0;
    OursPerFrame(gif, 1, &frames);  // warm-up
    MoviePerFrame(gif, 1, frames);
    std::vector<double> ours, movie;
    for (int i = 0; i < 5; ++i) {
        ours.push_back(OursPerFrame(gif, 2, &frames));
        movie.push_back(MoviePerFrame(gif, 2, frames));
    }
    const double oursFrame = Median(ours), movieFrame = Median(movie);
    std::printf("large animation: %d frames of 480 x 360, %lld bytes\n", frames, (long long)gif.size());
    std::printf("per frame (compose + draw):  ucAniGIF %8.1f us   QMovie %8.1f us   ratio %.2f\n", oursFrame,
                movieFrame, oursFrame / movieFrame);
    const double oursFirst = OursFirstFrame(gif), movieFirst = MovieFirstFrame(gif);
    std::printf("first frame of a load:       ucAniGIF %8.1f us   QMovie %8.1f us   ratio %.2f\n", oursFirst,
                movieFirst, oursFirst / movieFirst);
    const double idle = BannerCpuShare(banner, seconds, false);
    const double playing = BannerCpuShare(banner, seconds, true);
    const double plain = PlainRepaintCpuShare(seconds);
    std::printf("banner playing %.0f s:        %.3f %% of one core (window idle: %.3f %%, difference %.3f %%)\n",
                seconds, playing * 100, idle * 100, (playing - idle) * 100);
    std::printf("plain widget repainted 5/s:  %.3f %% of one core (the floor of any 146 x 33 animation at that rate)\n",
                plain * 100);
    std::printf("the most one GIF may cost (every frame decoded in the load):\n");
    MostOneGifMayCost("at the limits, 8 x 2048^2", FlatAnimation(8, 2048));
    MostOneGifMayCost("one frame 65532 x 16384", DeclaredOnly(1, 65532, 16384));
    MostOneGifMayCost("16 frames 8192 x 8192", DeclaredOnly(16, 8192, 8192));
    MostOneGifMayCost("9 x 2048^2, 36 MiB strip", FlatAnimation(9, 2048));
    return 0;
}
