// The count's signal on a connection whose peer stops reading: what the socket could not take
// goes out once the peer reads again, with no further count to carry it.
#include "countsignal.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <dbus/dbus.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

// A D-Bus peer on a Unix socket that answers the client's authentication, then reads nothing
// until read() is called, and from then on keeps every byte it gets.
class SilentPeer {
public:
    explicit SilentPeer(const std::string& path)
    {
        listening_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ready_ = listening_ >= 0 && bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
                 && listen(listening_, 1) == 0;
        if (ready_)
            thread_ = std::thread(&SilentPeer::serve, this);
    }
    ~SilentPeer()
    {
        stop_ = true;
        reading_ = true;
        if (thread_.joinable()) {
            if (peer_ >= 0)
                shutdown(peer_, SHUT_RDWR);
            shutdown(listening_, SHUT_RDWR);
            thread_.join();
        }
        if (peer_ >= 0)
            close(peer_);
        if (listening_ >= 0)
            close(listening_);
    }
    bool ready() const { return ready_; }
    bool authenticated() const { return authenticated_; }
    void read() { reading_ = true; }
    std::string received()
    {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    void serve()
    {
        peer_ = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer_ < 0)
            return;
        const int small = 4096;  // a socket that fills after a few dozen signals
        setsockopt(peer_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        if (!authenticate())
            return;
        authenticated_ = true;
        while (!reading_)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        char buffer[4096];
        for (;;) {
            const ssize_t got = recv(peer_, buffer, sizeof buffer, 0);
            if (got <= 0 || stop_)
                return;
            std::lock_guard lock(mutex_);
            received_.append(buffer, size_t(got));
        }
    }
    // The client's lines: a NUL byte, AUTH, perhaps NEGOTIATE_UNIX_FD, then BEGIN.
    bool authenticate()
    {
        std::string line;
        char c;
        while (recv(peer_, &c, 1, 0) == 1) {
            if (c == '\0' && line.empty())
                continue;
            line += c;
            if (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0)
                continue;
            const std::string answer = line.rfind("AUTH", 0) == 0                ? "OK 0123456789abcdef0123456789abcdef\r\n"
                                       : line.rfind("NEGOTIATE_UNIX_FD", 0) == 0 ? "ERROR\r\n"
                                                                                  : "";
            if (line.rfind("BEGIN", 0) == 0)
                return true;
            if (answer.empty() || send(peer_, answer.data(), answer.size(), MSG_NOSIGNAL) != ssize_t(answer.size()))
                return false;
            line.clear();
        }
        return false;
    }

    int listening_ = -1;
    int peer_ = -1;
    bool ready_ = false;
    std::atomic<bool> authenticated_{false}, reading_{false}, stop_{false};
    std::mutex mutex_;
    std::string received_;
    std::thread thread_;
};

// The last four bytes of the stream: a signal's body is its one 32-bit count, in the sender's
// byte order, and nothing follows it.
int lastCount(const std::string& stream)
{
    int32_t count = -1;
    if (stream.size() >= sizeof count)
        std::memcpy(&count, stream.data() + stream.size() - sizeof count, sizeof count);
    return count;
}

TEST(CountSignal, WhatTheFullSocketHeldBackGoesOutWhenThePeerReadsAgain)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("bus").toStdString();
    SilentPeer peer(path);
    ASSERT_TRUE(peer.ready());
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_connection_open_private(("unix:path=" + path).c_str(), &error);
    ASSERT_NE(connection, nullptr) << error.message;
    int fd = -1;
    ASSERT_TRUE(dbus_connection_get_unix_fd(connection, &fd));
    const int small = 4096;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    {
        CountSignal signal(connection, nullptr);
        // Counts go out until the socket is full and libdbus keeps some back.
        int count = 0;
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && !(peer.authenticated() && dbus_connection_has_messages_to_send(connection))) {
            ASSERT_TRUE(signal.send(++count));
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(peer.authenticated());
        ASSERT_TRUE(dbus_connection_has_messages_to_send(connection)) << "the socket never filled";

        peer.read();  // no count follows: the last one must go out by itself
        EXPECT_TRUE(QTest::qWaitFor([&] { return lastCount(peer.received()) == count; }, 10000))
            << "the last count " << count << " never arrived; the peer's last: " << lastCount(peer.received());
        EXPECT_FALSE(dbus_connection_has_messages_to_send(connection));
    }
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
}

}  // namespace
