#include "x11hotkeys.h"

#include "inputchoice.h"
#include "x11keymap.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QTimer>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>

namespace {

uint16_t modifierMaskOf(int windowsModifiers)
{
    return (windowsModifiers & 1 ? XCB_MOD_MASK_1 : 0) | (windowsModifiers & 2 ? XCB_MOD_MASK_CONTROL : 0)
         | (windowsModifiers & 4 ? XCB_MOD_MASK_SHIFT : 0) | (windowsModifiers & 8 ? XCB_MOD_MASK_4 : 0);
}

// One passive grab of the server: a key code with an exact modifier state.
struct KeyGrab {
    xcb_keycode_t keycode = 0;
    uint16_t modifiers = 0;
    auto operator<=>(const KeyGrab&) const = default;
};

struct Grab {
    int virtualKey = 0;
    int windowsModifiers = 0;
    std::vector<KeyGrab> held;  // what the server holds for us now
    HotKeyBackend::Pressed pressed;
    HotKeyBackend::AtOnce atOnce;  // run on the reader thread
    HotKeyBackend::Pressed done;   // told in place of pressed when atOnce did the work
    HotKeyBackend::Lost lost;
    bool gone = false;  // lost after a layout switch; its owner is being told
};

}  // namespace

// The grabs are made on a connection of the backend's own, so the server sends their presses
// there and a thread of ours reads them at once, at the priority the program gives it, however
// busy the interface thread is. What the interface thread is told goes through its event loop.
struct X11HotKeys::State {
    xcb_connection_t* connection = nullptr;  // ours; requests from both threads, events read by the reader
    xcb_window_t root = 0;
    xcb_window_t quitWindow = 0;  // a message to it ends the reader
    X11Keymap* keymap = nullptr;
    int keymapListener = 0;
    std::mutex mutex;  // guards grabs: the reader looks presses up, the interface thread changes them
    std::map<int, Grab> grabs;
    int toldLater = 0;  // guarded: presses on their way to the interface thread, which none overtakes
    int nextId = 1;
    QObject calls;  // what runs later on the interface thread ends with the backend
    std::thread reader;

    std::vector<uint16_t> lockVariants() const;
    std::vector<KeyGrab> keyGrabsOf(int virtualKey, int windowsModifiers) const;
    bool overlapsOurs(const std::vector<KeyGrab>& wanted) const;
    std::vector<KeyGrab> grabEach(const std::vector<KeyGrab>& wanted);
    void ungrab(const std::vector<KeyGrab>& held);
    void grabAgain();
    void tellLost(int id);
    void readPresses();
    void pressed(const xcb_key_press_event_t& press);
    void tell(int id, bool doneAtOnce);
    void stopReading();
};

// Every state of Caps Lock, Num Lock and Scroll Lock.
std::vector<uint16_t> X11HotKeys::State::lockVariants() const
{
    std::vector<uint16_t> locks{XCB_MOD_MASK_LOCK};
    for (uint16_t mask : {keymap->numLockMask(), keymap->scrollLockMask()})
        if (mask && std::find(locks.begin(), locks.end(), mask) == locks.end())
            locks.push_back(mask);
    std::vector<uint16_t> variants{0};
    for (uint16_t lock : locks) {
        const std::size_t n = variants.size();
        for (std::size_t i = 0; i < n; ++i)
            variants.push_back(variants[i] | lock);
    }
    return variants;
}

// The grabs that make a hot key of a code: every key that gives the code on the keymap in
// use, in the lock states where it gives it (keypad 1 is End only while Num Lock is off).
std::vector<KeyGrab> X11HotKeys::State::keyGrabsOf(int virtualKey, int windowsModifiers) const
{
    const uint16_t modifiers = modifierMaskOf(windowsModifiers);
    const uint16_t numLock = keymap->numLockMask();
    std::vector<KeyGrab> wanted;
    for (const KeyPlace& place : keymap->keys().placesOf(virtualKey)) {
        for (uint16_t locks : lockVariants()) {
            const bool on = numLock && (locks & numLock);
            if ((place.numLock == NumLockState::Off && on) || (place.numLock == NumLockState::On && !on))
                continue;
            wanted.push_back({xcb_keycode_t(place.keycode), uint16_t(modifiers | locks)});
        }
    }
    return wanted;
}

// The server lets one client grab a key twice; two hot keys of ours must not share a key.
bool X11HotKeys::State::overlapsOurs(const std::vector<KeyGrab>& wanted) const
{
    for (const auto& [id, grab] : grabs)
        for (const KeyGrab& k : wanted)
            if (std::find(grab.held.begin(), grab.held.end(), k) != grab.held.end())
                return true;
    return false;
}

// Grabs what it can; returns what the server took. Another client's grab is a BadAccess.
std::vector<KeyGrab> X11HotKeys::State::grabEach(const std::vector<KeyGrab>& wanted)
{
    std::vector<xcb_void_cookie_t> cookies;
    for (const KeyGrab& k : wanted)
        cookies.push_back(xcb_grab_key_checked(connection, 1, root, k.modifiers, k.keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    std::vector<KeyGrab> taken;
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookies[i]))
            free(error);
        else
            taken.push_back(wanted[i]);
    }
    return taken;
}

void X11HotKeys::State::ungrab(const std::vector<KeyGrab>& held)
{
    for (const KeyGrab& k : held)
        xcb_ungrab_key(connection, k.keycode, root, k.modifiers);
    // A round trip: once released, the keys are free for other programs at once.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// After a layout switch the codes lie on other keys: each hot key moves to its new keys.
// One that cannot have all of them (another program took one meanwhile, or the layout
// lacks the key) is lost as a whole, as a first grab would be refused, and its owner told.
void X11HotKeys::State::grabAgain()
{
    std::lock_guard lock(mutex);
    for (auto& [id, grab] : grabs)
        ungrab(std::exchange(grab.held, {}));
    for (auto& [id, grab] : grabs) {
        if (grab.gone)
            continue;
        const std::vector<KeyGrab> wanted = keyGrabsOf(grab.virtualKey, grab.windowsModifiers);
        std::vector<KeyGrab> taken = grabEach(wanted);
        if (!wanted.empty() && taken.size() == wanted.size()) {
            grab.held = std::move(taken);
            continue;
        }
        ungrab(taken);
        grab.gone = true;
        // Told after the event reader returns: the owner may open a message box.
        QTimer::singleShot(0, &calls, [this, id = id] { tellLost(id); });
    }
}

void X11HotKeys::State::tellLost(int id)
{
    HotKeyBackend::Lost lost;
    {
        std::lock_guard lock(mutex);
        const auto it = grabs.find(id);
        if (it == grabs.end())
            return;
        lost = std::move(it->second.lost);
        grabs.erase(it);
    }
    if (lost)
        lost();
}

std::chrono::steady_clock::time_point serverStampMoment(std::uint32_t serverMs,
                                                        std::chrono::steady_clock::time_point now)
{
    using namespace std::chrono;
    const milliseconds nowMs = duration_cast<milliseconds>(now.time_since_epoch());
    const std::uint32_t age = std::uint32_t(nowMs.count()) - serverMs;  // wraps with the stamps
    if (age > 1000)
        return now;
    // The stamp is the event's millisecond cut down: the event came within the one after it.
    return std::min(now, steady_clock::time_point(nowMs - milliseconds(age) + milliseconds(1)));
}

void X11HotKeys::State::readPresses()
{
    pthread_setname_np(pthread_self(), "hotkeys");  // for top and perf
    if (const std::function<void()> start = hotKeyThreadStart())
        start();
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const uint8_t type = event->response_type & 0x7F;
        const bool quit = type == XCB_CLIENT_MESSAGE
                          && reinterpret_cast<xcb_client_message_event_t*>(event)->window == quitWindow;
        if (type == XCB_KEY_PRESS)
            pressed(*reinterpret_cast<xcb_key_press_event_t*>(event));
        free(event);
        if (quit)
            return;
    }
}

// The work a grab may do at once is done here, holding the grabs, so that a release waits for
// it; the rest runs on the interface thread after, in the order of the presses: the handler
// may open a message box with its own event loop or release this very grab.
void X11HotKeys::State::pressed(const xcb_key_press_event_t& press)
{
    if (press.event != root)
        return;
    const KeyGrab key{press.detail, uint16_t(press.state & 0xFF)};
    std::lock_guard lock(mutex);
    for (const auto& [id, grab] : grabs) {
        if (std::find(grab.held.begin(), grab.held.end(), key) == grab.held.end())
            continue;
        // Work at once would overtake a press still on its way (a stop before this start): the
        // press then takes the usual way behind it.
        const bool doneAtOnce = toldLater == 0 && grab.atOnce
                                && grab.atOnce(serverStampMoment(press.time, std::chrono::steady_clock::now()));
        if (!doneAtOnce)
            ++toldLater;
        QMetaObject::invokeMethod(&calls, [this, id = id, doneAtOnce] { tell(id, doneAtOnce); }, Qt::QueuedConnection);
        return;
    }
}

void X11HotKeys::State::tell(int id, bool doneAtOnce)
{
    HotKeyBackend::Pressed told;
    {
        std::lock_guard lock(mutex);
        if (!doneAtOnce)
            --toldLater;
        const auto it = grabs.find(id);
        if (it == grabs.end())
            return;
        told = doneAtOnce ? it->second.done : it->second.pressed;
    }
    if (told)
        told();
}

void X11HotKeys::State::stopReading()
{
    if (!reader.joinable())
        return;
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = quitWindow;
    message.type = XCB_ATOM_NOTICE;
    xcb_send_event(connection, 0, quitWindow, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    reader.join();
}

std::unique_ptr<X11HotKeys> X11HotKeys::create()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    X11Keymap* keymap = X11Keymap::instance();
    if (!x11 || !x11->connection() || !keymap)
        return nullptr;
    // The toolkit's own display: the one it was started on, whatever $DISPLAY says.
    auto* display = static_cast<Display*>(x11->display());
    xcb_connection_t* connection = xcb_connect(display ? DisplayString(display) : nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->connection = connection;
    state->root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    state->quitWindow = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, state->quitWindow, state->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(connection);
    state->keymap = keymap;
    state->keymapListener = keymap->onChange([raw = state.get()] { raw->grabAgain(); });
    state->reader = std::thread(&State::readPresses, state.get());
    return std::unique_ptr<X11HotKeys>(new X11HotKeys(std::move(state)));
}

X11HotKeys::X11HotKeys(std::unique_ptr<State> state) : state_(std::move(state)) {}

X11HotKeys::~X11HotKeys()
{
    state_->stopReading();
    if (QCoreApplication::instance())
        if (X11Keymap* keymap = X11Keymap::instance())
            keymap->forget(state_->keymapListener);
    // Closing the connection releases its grabs at once.
    xcb_disconnect(state_->connection);
}

int X11HotKeys::grab(int virtualKey, int modifiers, Pressed pressed)
{
    std::lock_guard lock(state_->mutex);
    const std::vector<KeyGrab> wanted = state_->keyGrabsOf(virtualKey, modifiers);
    if (wanted.empty() || state_->overlapsOurs(wanted))
        return 0;
    std::vector<KeyGrab> taken = state_->grabEach(wanted);
    if (taken.size() != wanted.size()) {
        state_->ungrab(taken);
        return 0;
    }
    const int id = state_->nextId++;
    Grab& made = state_->grabs[id];
    made.virtualKey = virtualKey;
    made.windowsModifiers = modifiers;
    made.held = std::move(taken);
    made.pressed = std::move(pressed);
    return id;
}

void X11HotKeys::whenLost(int id, Lost lost)
{
    std::lock_guard lock(state_->mutex);
    if (const auto it = state_->grabs.find(id); it != state_->grabs.end())
        it->second.lost = std::move(lost);
}

void X11HotKeys::actAtOnce(int id, AtOnce atOnce, Pressed done)
{
    // Under Wayland a start may first have to ask the desktop for its session again, which
    // only the interface thread does: presses there take the usual way.
    if (!reachesEveryWindow())
        return;
    std::lock_guard lock(state_->mutex);
    if (const auto it = state_->grabs.find(id); it != state_->grabs.end()) {
        it->second.atOnce = std::move(atOnce);
        it->second.done = std::move(done);
    }
}

bool X11HotKeys::hasKey(int virtualKey) const
{
    return !state_->keymap->keys().placesOf(virtualKey).empty();
}

bool X11HotKeys::reachesEveryWindow() const
{
    // Through XWayland the compositor hands X11 clients only the keys typed into X11 windows.
    return !currentSessionFacts().wayland;
}

void X11HotKeys::release(int id)
{
    std::lock_guard lock(state_->mutex);
    const auto it = state_->grabs.find(id);
    if (it == state_->grabs.end())
        return;
    state_->ungrab(it->second.held);
    state_->grabs.erase(it);
}
