// Where a GIF comes from: files (also with a Chinese name), arrays of any element width, and
// downloads from a real HTTP server on loopback that the test runs.
#include "testgifs.h"

#include <QDir>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

constexpr int Patience = 20000;

// --- files ---

TEST(AniGifSources, FileWithAChineseNameLoadsAndAMissingOneEmptiesTheControl)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("动画横幅.gif");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(BannerBytes());
    file.close();

    ucAniGIF control;
    PlaceDefault(control, 300, 300);
    EXPECT_TRUE(control.LoadAnimatedGIF_File(path));
    EXPECT_EQ(control.FrameCount(), 9);
    EXPECT_EQ(control.size(), QSize(300, 68));  // Stretch 1 fits the image: 146 x 33 times 300 / 146

    EXPECT_FALSE(control.LoadAnimatedGIF_File(dir.filePath("没有.gif")));
    EXPECT_EQ(control.CurrentFrame(), 0);
    EXPECT_EQ(control.FrameCount(), 0);
    EXPECT_EQ(control.Action(), 0);
}

TEST(AniGifSources, UnusableFilesGiveFalse)
{
    QTemporaryDir dir;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return dir.filePath(name);
    };
    ucAniGIF control;
    PlaceDefault(control);
    for (const QString& path : {write("empty.gif", {}), write("text.gif", "GIF? no, just text here"),
                                write("huge.gif", QByteArray("GIF89a\xff\xff\xff\xff\x80\0\0", 13) + QByteArray(6, '\0') +
                                                      QByteArray("\x2c\0\0\0\0\xff\xff\xff\xff\0\x08\x01\0\0\x3b", 16)),
                                dir.path(), QString()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(control.LoadAnimatedGIF_File(path));
        EXPECT_EQ(control.CurrentFrame(), 0);
    }
}

// Whatever a GIF declares, a load costs no more than its data can fill and a control can show.
TEST(AniGifSources, GifsAskingForMoreThanAControlGivesLoadNothing)
{
    QTemporaryDir dir;
    for (const HostileGif& gif : HostileGifs()) {
        SCOPED_TRACE(gif.name);
        const QString path = dir.filePath(QString(gif.name) + ".gif");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(gif.bytes.data()), qint64(gif.bytes.size()));
        file.close();
        ucAniGIF control;
        PlaceDefault(control);
        EXPECT_FALSE(control.LoadAnimatedGIF_File(path));
        EXPECT_FALSE(control.LoadAnimatedGIF_Array(std::span<const uint8_t>(gif.bytes)));
        EXPECT_EQ(control.FrameCount(), 0);
        EXPECT_TRUE(control.AnimatedGIF().isNull());
    }
}

TEST(AniGifSources, AGifAtTheLimitsLoadsPlaysAndExports)
{
    ucAniGIF control;
    PlaceDefault(control);
    control.setDelayAnimation(0);
    // 8 frames of 2048 x 2048: 32 MiB of frames and a 4-megapixel image, both limits exactly.
    ASSERT_TRUE(control.LoadAnimatedGIF_Array(std::span<const uint8_t>(FlatAnimation(8, 2048))));
    EXPECT_EQ(control.FrameCount(), 8);
    EXPECT_EQ(control.Action(), 1);
    EXPECT_EQ(control.AnimatedGIF().Image.size(), QSize(2048, 2048));
}

TEST(AniGifSources, AFrameLargerThanItsDataCanFillEndsTheGifBeforeIt)
{
    GifBuilder g;
    g.header("GIF89a", 1000, 1000).image(0, 0, 2, 1).image(0, 0, 1000, 1000).image(0, 0, 2, 1).trailer();
    ucAniGIF control;
    PlaceDefault(control);
    ASSERT_TRUE(control.LoadAnimatedGIF_Array(std::span<const uint8_t>(g.bytes)));
    EXPECT_EQ(control.FrameCount(), 1);
    EXPECT_EQ(control.ActualWidth(), 2 * 15);  // the extent of the frame kept, in twips
}

// --- arrays ---

TEST(AniGifSources, ArraysOfAnyElementWidthLoadTheSameAsBytes)
{
    const QByteArray gif = BannerBytes();
    // Padded to a whole number of 32-bit elements: bytes after the trailer are never read.
    QByteArray padded = gif;
    padded.append(QByteArray((4 - gif.size() % 4) % 4, '\0'));
    std::vector<uint16_t> words(size_t(padded.size() / 2));
    std::vector<uint32_t> longs(size_t(padded.size() / 4));
    std::memcpy(words.data(), padded.constData(), size_t(padded.size()));
    std::memcpy(longs.data(), padded.constData(), size_t(padded.size()));

    ucAniGIF reference;
    PlaceDefault(reference);
    ASSERT_TRUE(reference.LoadAnimatedGIF_Array(std::span<const uint8_t>(toVector(gif))));
    const QByteArray expected = reference.AnimatedGIF().Data;

    ucAniGIF fromWords, fromLongs;
    PlaceDefault(fromWords);
    PlaceDefault(fromLongs);
    EXPECT_TRUE(fromWords.LoadAnimatedGIF_Array(std::span<const uint16_t>(words)));
    EXPECT_TRUE(fromLongs.LoadAnimatedGIF_Array(std::span<const uint32_t>(longs)));
    EXPECT_EQ(fromWords.FrameCount(), 9);
    EXPECT_EQ(fromLongs.FrameCount(), 9);
    EXPECT_EQ(fromLongs.AnimatedGIF().Data, expected);
    EXPECT_EQ(fromWords.AnimatedGIF().Data, expected);

    // An empty array keeps what is held: in run mode that is nothing.
    EXPECT_FALSE(fromLongs.LoadAnimatedGIF_Array(std::span<const uint32_t>()));
    EXPECT_EQ(fromLongs.FrameCount(), 0);
}

// --- downloads ---

// A small HTTP/1.1 server on 127.0.0.1: each path has a canned response; "/silent" accepts the
// connection and never answers.
class LoopbackServer : public QObject {
public:
    LoopbackServer()
    {
        QObject::connect(&server_, &QTcpServer::newConnection, this, &LoopbackServer::accept);
        listening = server_.listen(QHostAddress::LocalHost, 0);
    }
    void route(const QByteArray& path, int status, const QByteArray& body, const QByteArray& extra = {})
    {
        routes_[path] = {status, body, extra};
    }
    QString url(const char* path) const
    {
        return QString("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    bool listening = false;
    int requests = 0;

private:
    struct Route {
        int status;
        QByteArray body;
        QByteArray extra;
    };
    void accept()
    {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            socket->setParent(this);
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    }
    void answer(QTcpSocket* socket)
    {
        QByteArray& request = pending_[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        ++requests;
        const QByteArray path = request.split(' ').value(1);
        if (path == "/silent")
            return;
        const auto found = routes_.find(path);
        const Route route = found != routes_.end() ? found->second : Route{404, "<html>not here</html>", {}};
        QByteArray response = "HTTP/1.1 " + QByteArray::number(route.status) + " X\r\nContent-Length: " +
                              QByteArray::number(route.body.size()) + "\r\nConnection: close\r\n" + route.extra +
                              "\r\n" + route.body;
        socket->write(response);
        socket->disconnectFromHost();
    }
    QTcpServer server_;
    std::map<QByteArray, Route> routes_;
    std::map<QTcpSocket*, QByteArray> pending_;
};

// Events of a download in order.
struct DownloadLog {
    QStringList events;
    bool cancel = false;
    explicit DownloadLog(ucAniGIF& control)
    {
        QObject::connect(&control, &ucAniGIF::RemoteLoadComplete, [this](float w, float h, bool& c) {
            events << QString("complete %1 %2").arg(w).arg(h);
            c = cancel;
        });
        QObject::connect(&control, &ucAniGIF::RemoteLoadFailure, [this] { events << "failure"; });
    }
};

QByteArray Gif14()
{
    return QByteArray("GIF89a\x0a\0\x05\0\0\0\0\x3b", 14);
}

class AniGifDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listening);
        server.route("/banner.gif", 200, BannerBytes());
        server.route("/14.gif", 200, Gif14());
        server.route("/15.gif", 200, Gif14().insert(13, '\0'));
        server.route("/page.html", 200, "<!DOCTYPE html><html><body>GIF89a</body></html>");
        server.route("/moved.gif", 302, {}, "Location: /banner.gif\r\n");
        PlaceDefault(control, 300, 300);
    }
    // Waits until the download has told its outcome, then a little longer for any second event.
    void download(const char* path)
    {
        const qsizetype before = log.events.size();
        control.LoadAnimatedGIF_Remote(server.url(path));
        QTRY_VERIFY_WITH_TIMEOUT(log.events.size() > before, Patience);
        QTest::qWait(50);
    }
    LoopbackServer server;
    ucAniGIF control;
    DownloadLog log{control};
};

TEST_F(AniGifDownload, GifDownloadCompletesWithTheScreenSizeAndLoads)
{
    download("/banner.gif");
    EXPECT_EQ(log.events, QStringList{"complete 2250 525"});  // 150 x 35 pixels in twips
    EXPECT_EQ(control.FrameCount(), 9);
    EXPECT_EQ(control.size(), QSize(300, 68));  // fitted to the frames' extent of 146 x 33
}

TEST_F(AniGifDownload, ShortBodiesHtmlErrorsAndRedirectsFailOnce)
{
    for (const char* path : {"/14.gif", "/page.html", "/missing.gif", "/moved.gif"}) {
        SCOPED_TRACE(path);
        log.events.clear();
        download(path);
        EXPECT_EQ(log.events, QStringList{"failure"});
    }
    EXPECT_EQ(server.requests, 4);  // one attempt each, the redirect not followed
}

TEST_F(AniGifDownload, FifteenBytesCompleteAndLoadNothing)
{
    ASSERT_TRUE(control.LoadAnimatedGIF_Array(BannerBytes()));
    download("/15.gif");
    EXPECT_EQ(log.events, QStringList{"complete 150 75"});
    EXPECT_EQ(control.CurrentFrame(), 0);
}

TEST_F(AniGifDownload, HostileGifsCompleteAndLoadNothing)
{
    for (const HostileGif& gif : HostileGifs()) {
        SCOPED_TRACE(gif.name);
        const QByteArray path = QByteArray("/hostile/") + gif.name;
        server.route(path, 200, QByteArray(reinterpret_cast<const char*>(gif.bytes.data()), qsizetype(gif.bytes.size())));
        log.events.clear();
        download(path.constData());
        ASSERT_EQ(log.events.size(), 1);
        EXPECT_TRUE(log.events.front().startsWith("complete"));
        EXPECT_EQ(control.FrameCount(), 0);
    }
}

TEST_F(AniGifDownload, CancelKeepsTheOldGif)
{
    ASSERT_TRUE(control.LoadAnimatedGIF_Array(StripGif(3, 10)));
    log.cancel = true;
    download("/banner.gif");
    EXPECT_EQ(log.events.size(), 1);
    EXPECT_EQ(control.FrameCount(), 3);
    EXPECT_EQ(control.Action(), 1);
}

TEST_F(AniGifDownload, ServerThatNeverAnswersTimesOut)
{
    control.setRemoteTimeoutMs(500);
    download("/silent");
    EXPECT_EQ(log.events, QStringList{"failure"});
}

TEST_F(AniGifDownload, EmptyAndNonHttpPaths)
{
    control.LoadAnimatedGIF_Remote("");
    QTest::qWait(20);
    EXPECT_TRUE(log.events.isEmpty());
    control.LoadAnimatedGIF_Remote("file:///etc/passwd");
    EXPECT_EQ(log.events, QStringList{"failure"});
    EXPECT_EQ(server.requests, 0);
}

}  // namespace
