#include "x11input.h"
#include "pointermoves.h"
#include "serverclock.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <xcb/sync.h>
#include <xcb/xcbext.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <cstdio>
#include <optional>
#include <cstring>

#include <stdexcept>
#include <vector>

// The presses' own connection, used by one thread at a time. Its requests are XTest's fake
// input and SYNC's waits, neither of which has a reply, so once XCB has opened it and asked for
// the extensions and the server's clock the socket is ours: a tick's requests go in one send, with no poll for input first (XCB polls
// before every write, and each system call costs microseconds on a virtual machine).
struct PressChannel {
    xcb_connection_t* xcb = nullptr;
    int fd = -1;
    uint8_t opcode = 0;  // XTEST's
    xcb_window_t root = 0;
    bool broken = false;  // the server went away: nothing more is sent
    unsigned sendsSinceDrain = 0;

    // Requests sent ahead wait in the server behind SYNC's Await on its clock (SERVERTIME, in
    // milliseconds), matched to ours over a round trip when the connection opens.
    std::optional<ServerClock> clock;
    bool ahead = false;  // requests are kept in `pending` until sendPending
    std::vector<char> pending;

    // False where the server has no XTEST or the connection fails.
    bool open(const char* displayName);
    void close();
    void send(const xcb_test_fake_input_request_t* requests, int count);
    // The requests that follow wait until this moment of the monotonic clock.
    void waitUntil(int64_t monotonicNs);
    void sendPending();

private:
    void sendBytes(const char* data, size_t left);
    void drainIncoming();
    bool waitWritable();
};

struct X11Input::Connection {
    Display* display = nullptr;
    xcb_connection_t* xcb = nullptr;  // the same connection, for the cursor's questions
    PressChannel presses;
    int screenWidth = 0, screenHeight = 0;
    Window root = 0;
    bool canClick = false;  // the server has XTEST
    std::optional<xcb_query_pointer_cookie_t> pointerAsked;  // a question whose answer is on its way
};

namespace {

// XCB asks for the socket back only to send a request of its own, which this connection
// never makes; every send of ours is whole, so there is nothing to hand over.
void giveSocketBack(void*) {}

xcb_test_fake_input_request_t fakeInput(const PressChannel& channel, uint8_t type, uint8_t detail, int16_t x = 0,
                                        int16_t y = 0)
{
    xcb_test_fake_input_request_t r{};
    r.major_opcode = channel.opcode;
    r.minor_opcode = XCB_TEST_FAKE_INPUT;
    r.length = sizeof r / 4;
    r.type = type;
    r.detail = detail;
    r.time = XCB_CURRENT_TIME;
    r.root = type == XCB_MOTION_NOTIFY ? channel.root : XCB_NONE;
    r.rootX = x;
    r.rootY = y;
    return r;
}

}  // namespace

bool PressChannel::open(const char* displayName)
{
    xcb = xcb_connect(displayName, nullptr);
    if (xcb_connection_has_error(xcb)) {
        close();
        return false;
    }
    xcb_prefetch_extension_data(xcb, &xcb_sync_id);  // asked with XTEST's, in one round trip
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(xcb, &xcb_test_id);
    if (xtest && xtest->present)
        clock = ServerClock::read(xcb);  // its questions need XCB's replies: before the socket is ours
    uint64_t sent = 0;
    if (!xtest || !xtest->present || !xcb_take_socket(xcb, giveSocketBack, this, 0, &sent)) {
        close();
        return false;
    }
    opcode = xtest->major_opcode;
    root = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data->root;
    fd = xcb_get_file_descriptor(xcb);
    return true;
}

void PressChannel::waitUntil(int64_t monotonicNs)
{
    struct AwaitRequest {
        uint8_t majorOpcode;
        uint8_t minorOpcode;
        uint16_t length;
        xcb_sync_waitcondition_t condition;
    };
    static_assert(sizeof(AwaitRequest) == 32);
    const AwaitRequest request{clock->syncOpcode, XCB_SYNC_AWAIT, sizeof(AwaitRequest) / 4, clock->until(monotonicNs)};
    const char* bytes = reinterpret_cast<const char*>(&request);
    pending.insert(pending.end(), bytes, bytes + sizeof request);
}

void PressChannel::sendPending()
{
    ahead = false;
    if (!pending.empty())
        sendBytes(pending.data(), pending.size());
    pending.clear();
}

void PressChannel::close()
{
    if (xcb)
        xcb_disconnect(xcb);
    xcb = nullptr;
    fd = -1;
}

// Whole requests or nothing: a request cut short would garble every one after it. A server
// that reads nothing holds the clicks back, as a full XCB buffer would.
void PressChannel::send(const xcb_test_fake_input_request_t* requests, int count)
{
    const char* data = reinterpret_cast<const char*>(requests);
    const size_t bytes = sizeof *requests * size_t(count);
    if (ahead)
        pending.insert(pending.end(), data, data + bytes);
    else
        sendBytes(data, bytes);
}

void PressChannel::sendBytes(const char* data, size_t left)
{
    if (broken || fd < 0)
        return;
    // Nothing is asked of the server, but it sends every client the keyboard's mapping
    // changes: read them away now and then so that they never fill the socket.
    if (++sendsSinceDrain >= 1024)
        drainIncoming();
    while (left > 0) {
        const ssize_t n = ::send(fd, data, left, MSG_NOSIGNAL);  // a closed server is no signal
        if (n > 0) {
            data += n;
            left -= size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN && waitWritable()) {
            continue;
        } else {
            broken = true;
            return;
        }
    }
}

bool PressChannel::waitWritable()
{
    pollfd p{fd, POLLOUT | POLLIN, 0};
    for (;;) {
        if (poll(&p, 1, -1) < 0 && errno != EINTR)
            return false;
        if (p.revents & POLLIN)
            drainIncoming();
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
            return false;
        if (p.revents & POLLOUT)
            return true;
    }
}

void PressChannel::drainIncoming()
{
    sendsSinceDrain = 0;
    char buffer[4096];
    while (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
}

X11Input::X11Input(const std::string& displayName) : conn_(new Connection)
{
    conn_->display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!conn_->display) {
        delete conn_;
        throw std::runtime_error("no X display");
    }
    conn_->root = DefaultRootWindow(conn_->display);
    conn_->xcb = XGetXCBConnection(conn_->display);
    // Only the clicks need XTEST; the cursor and the buttons are read without it.
    int eventBase, errorBase, major, minor;
    conn_->canClick = XTestQueryExtension(conn_->display, &eventBase, &errorBase, &major, &minor);
    conn_->screenWidth = DisplayWidth(conn_->display, DefaultScreen(conn_->display));
    conn_->screenHeight = DisplayHeight(conn_->display, DefaultScreen(conn_->display));
    if (conn_->canClick)
        conn_->canClick = conn_->presses.open(displayName.empty() ? nullptr : displayName.c_str());
    if (!conn_->canClick)
        std::fprintf(stderr, "zorvikpelvano: the X server has no XTEST extension; clicks are unavailable\n");
}

X11Input::~X11Input()
{
    if (conn_->pointerAsked)
        xcb_discard_reply(conn_->xcb, conn_->pointerAsked->sequence);
    conn_->presses.close();
    XCloseDisplay(conn_->display);
    delete conn_;
}

namespace {

// The core protocol's numbers: 1 left, 2 middle, 3 right.
uint8_t buttonNumber(MouseButton button)
{
    switch (button) {
    case MouseButton::Right:
        return 3;
    case MouseButton::Middle:
        return 2;
    case MouseButton::Left:
        break;
    }
    return 1;
}

}  // namespace

void X11Input::press(MouseButton button, bool down)
{
    if (!conn_->canClick)
        return;
    const auto request =
        fakeInput(conn_->presses, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, buttonNumber(button));
    conn_->presses.send(&request, 1);
}

// A click is two requests in one write.
void X11Input::click(MouseButton button)
{
    if (!conn_->canClick)
        return;
    const uint8_t number = buttonNumber(button);
    const xcb_test_fake_input_request_t requests[] = {fakeInput(conn_->presses, XCB_BUTTON_PRESS, number),
                                                      fakeInput(conn_->presses, XCB_BUTTON_RELEASE, number)};
    conn_->presses.send(requests, 2);
}

bool X11Input::beginAhead()
{
    if (!conn_->canClick || !conn_->presses.clock)
        return false;
    conn_->presses.ahead = true;
    return true;
}

void X11Input::waitUntil(std::chrono::steady_clock::time_point moment)
{
    if (conn_->presses.ahead)
        conn_->presses.waitUntil(
            std::chrono::duration_cast<std::chrono::nanoseconds>(moment.time_since_epoch()).count());
}

// The whole run of requests in one write.
void X11Input::sendAhead()
{
    conn_->presses.sendPending();
}

// Without XTEST a move falls back on the interface thread's connection, which only that
// thread may use.
bool X11Input::pressesFromAnyThread() const
{
    return conn_->canClick;
}

// On the presses' connection, so that the move reaches the server before the press after it.
void X11Input::movePointer(ScreenPoint p)
{
    if (!conn_->canClick) {
        setCursorPos(p);
        return;
    }
    const int16_t x = int16_t(std::clamp(p.x, 0, conn_->screenWidth - 1));
    const int16_t y = int16_t(std::clamp(p.y, 0, conn_->screenHeight - 1));
    const auto request = fakeInput(conn_->presses, XCB_MOTION_NOTIFY, 0 /* absolute */, x, y);
    conn_->presses.send(&request, 1);
}

void X11Input::setCursorPos(ScreenPoint p)
{
    // The protocol carries 16-bit coordinates, so a far point would wrap around: keep it
    // on the screen here, as the system does with points outside it.
    const int x = std::clamp(p.x, 0, screenWidth() - 1);
    const int y = std::clamp(p.y, 0, screenHeight() - 1);
    XWarpPointer(conn_->display, None, conn_->root, 0, 0, 0, 0, x, y);
    XFlush(conn_->display);
}

ScreenPoint X11Input::cursorPos()
{
    Window rootReturn, child;
    int rootX = 0, rootY = 0, winX, winY;
    unsigned int mask;
    XQueryPointer(conn_->display, conn_->root, &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask);
    return {rootX, rootY};
}

ScreenPoint X11Input::recentCursorPos()
{
    const xcb_window_t root = xcb_window_t(conn_->root);
    const xcb_query_pointer_cookie_t asked =
        conn_->pointerAsked ? *conn_->pointerAsked : xcb_query_pointer(conn_->xcb, root);
    conn_->pointerAsked = xcb_query_pointer(conn_->xcb, root);
    xcb_flush(conn_->xcb);
    ScreenPoint p;
    if (xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(conn_->xcb, asked, nullptr)) {
        p = {reply->root_x, reply->root_y};
        free(reply);
    }
    return p;
}

std::unique_ptr<PointerMoves> X11Input::watchPointerMoves()
{
    return watchX11PointerMoves(DisplayString(conn_->display));
}

namespace {

// Buttons 4 to 7 are the wheel's four directions under X, not buttons of the mouse.
int buttonsWithoutWheel(int buttons)
{
    return buttons <= 3 ? buttons : std::max(3, buttons - 4);
}

// The most buttons any real pointing device has (XTest's virtual one is not real);
// -1 when the server has no XInput 2.
int buttonsOfRealPointers(Display* display)
{
    int opcode, event, error, major = 2, minor = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success)
        return -1;
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    int most = 0;
    for (int i = 0; i < count; ++i) {
        const XIDeviceInfo& d = devices[i];
        if (d.use != XISlavePointer || !d.enabled || std::strstr(d.name, "XTEST"))
            continue;
        for (int c = 0; c < d.num_classes; ++c)
            if (d.classes[c]->type == XIButtonClass)
                most = std::max(most, buttonsWithoutWheel(reinterpret_cast<XIButtonClassInfo*>(d.classes[c])->num_buttons));
    }
    XIFreeDeviceInfo(devices);
    return most;
}

}  // namespace

int X11Input::mouseButtonCount()
{
    const int real = buttonsOfRealPointers(conn_->display);
    if (real >= 0)
        return real;
    unsigned char map[256];
    return buttonsWithoutWheel(XGetPointerMapping(conn_->display, map, sizeof map));
}

int X11Input::screenWidth()
{
    return DisplayWidth(conn_->display, DefaultScreen(conn_->display));
}

int X11Input::screenHeight()
{
    return DisplayHeight(conn_->display, DefaultScreen(conn_->display));
}
