#include "pipewiredaemon.h"

#include "driver.h"

#include <QByteArray>
#include <QProcess>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

pid_t pipeWireDaemon()
{
    const QByteArray path = qgetenv("XDG_RUNTIME_DIR") + "/pipewire-0";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path)
        return 0;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ucred peer{};
    socklen_t length = sizeof peer;
    const bool known = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0;
    if (fd >= 0)
        ::close(fd);
    return known ? peer.pid : 0;
}

bool stopPipeWire()
{
    const pid_t daemon = pipeWireDaemon();
    return daemon > 0 && ::kill(daemon, SIGTERM) == 0 && e2e::waitUntil([] { return pipeWireDaemon() == 0; }, 20000);
}

// WirePlumber, which links the streams, ends with the daemon: it comes back too.
bool startPipeWire()
{
    struct Daemons {
        QProcess pipeWire, wirePlumber;
    };
    static Daemons restarts[4];
    static int used = 0;
    if (used == 4)
        return false;
    Daemons& daemons = restarts[used++];
    daemons.pipeWire.start("pipewire", {});
    if (!e2e::waitUntil([] { return pipeWireDaemon() != 0; }, 20000))
        return false;
    daemons.wirePlumber.start("wireplumber", {});
    return daemons.wirePlumber.waitForStarted(20000);
}
