// Where there is no wlroots compositor to use, opening the backend says why and returns
// nothing, promptly: nothing set, nothing listening, or a peer that never answers.
#include "../factories.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A socket that takes connections and never says a word.
class SilentPeer {
public:
    explicit SilentPeer(const QString& path)
    {
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", qPrintable(path));
        listening_ = bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd_, 4) == 0;
    }
    ~SilentPeer() { close(fd_); }
    bool listening() const { return listening_; }

private:
    int fd_ = -1;
    bool listening_ = false;
};

}  // namespace

TEST(OpenWlrootsInput, WithoutACompositorToUseItSaysWhyAndReturnsNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString silent = dir.filePath("silent");
    SilentPeer peer(silent);
    ASSERT_TRUE(peer.listening());
    const struct {
        const char* what;
        QString display;
    } cases[] = {
        {"no WAYLAND_DISPLAY", QString()},
        {"nothing listening", dir.filePath("nobody")},
        {"a peer that never answers", silent},
    };
    for (const auto& c : cases) {
        if (c.display.isEmpty())
            qunsetenv("WAYLAND_DISPLAY");
        else
            qputenv("WAYLAND_DISPLAY", c.display.toUtf8());
        QString why;
        EXPECT_EQ(openWlrootsInput(&why), nullptr) << c.what;
        EXPECT_FALSE(why.isEmpty()) << c.what;
    }
}
