#include "x11keymap.h"

#include "keyboard.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QTimer>
#include <X11/keysym.h>
#include <xcb/xcb.h>
// The XKB header names a field after a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <map>

namespace {

constexpr uint8_t MappingNotify = 34;  // the core event; XKB-aware clients may get XKB's instead

std::unique_ptr<X11Keymap>& theKeymap()
{
    static std::unique_ptr<X11Keymap> keymap;
    return keymap;
}

}  // namespace

struct X11Keymap::State : QAbstractNativeEventFilter {
    xcb_connection_t* connection = nullptr;
    uint8_t xkbFirstEvent = 0;  // 0 without XKB
    uint8_t group = 0;          // the layout group in use
    VirtualKeyMap keys;
    uint16_t numLock = 0, scrollLock = 0;
    std::map<int, std::function<void()>> listeners;
    int nextListener = 1;
    bool rereadPending = false;

    void read();
    Keymap readKeymap() const;
    uint16_t modifierHolding(const Keymap& keymap, unsigned keysym) const;
    uint8_t currentGroup() const;
    void rereadSoon();
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override;
};

// The core keyboard mapping: per key code the plain and shifted keysyms of group 1, then of
// group 2. Num Lock picks the shifted keysym where it is a keypad one.
Keymap X11Keymap::State::readKeymap() const
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Keymap keymap;
    keymap.firstKeycode = setup->min_keycode;
    auto* reply = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, uint8_t(count)), nullptr);
    if (!reply)
        return keymap;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int perKey = reply->keysyms_per_keycode;
    const int length = xcb_get_keyboard_mapping_keysyms_length(reply);
    const int column = group == 1 && perKey >= 4 ? 2 : 0;
    for (int k = 0; k < count && (k + 1) * perKey <= length; ++k) {
        const xcb_keysym_t* key = syms + k * perKey;
        // A key without a second group keeps its first one in every group.
        const int c = key[column] || (column + 1 < perKey && key[column + 1]) ? column : 0;
        KeyLevels levels;
        levels.plain = perKey > c ? key[c] : 0;
        levels.shifted = perKey > c + 1 ? key[c + 1] : 0;
        const bool keypad = levels.shifted >= XK_KP_Space && levels.shifted <= XK_KP_Equal;
        levels.numLocked = keypad ? levels.shifted : levels.plain;
        keymap.keys.push_back(levels);
    }
    free(reply);
    return keymap;
}

uint16_t X11Keymap::State::modifierHolding(const Keymap& keymap, unsigned keysym) const
{
    auto* reply = xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
    if (!reply)
        return 0;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
    uint16_t mask = 0;
    for (int i = 0; i < 8 * reply->keycodes_per_modifier && !mask; ++i) {
        const long index = long(codes[i]) - keymap.firstKeycode;
        if (codes[i] && index >= 0 && index < long(keymap.keys.size()) && keymap.keys[std::size_t(index)].plain == keysym)
            mask = uint16_t(1u << (i / reply->keycodes_per_modifier));
    }
    free(reply);
    return mask;
}

uint8_t X11Keymap::State::currentGroup() const
{
    if (!xkbFirstEvent)
        return 0;
    auto* reply = xcb_xkb_get_state_reply(connection, xcb_xkb_get_state(connection, XCB_XKB_ID_USE_CORE_KBD), nullptr);
    const uint8_t g = reply ? reply->group : 0;
    free(reply);
    return g;
}

void X11Keymap::State::read()
{
    group = currentGroup();
    const Keymap keymap = readKeymap();
    numLock = modifierHolding(keymap, XK_Num_Lock);
    scrollLock = modifierHolding(keymap, XK_Scroll_Lock);
    keys = VirtualKeyMap(keymap);
}

// A layout switch sends a burst of events: the keymap is read once after the burst.
void X11Keymap::State::rereadSoon()
{
    if (rereadPending)
        return;
    rereadPending = true;
    QTimer::singleShot(0, qApp, [this] {
        rereadPending = false;
        read();
        const auto listening = listeners;  // a listener may stop listening
        for (const auto& [id, changed] : listening)
            changed();
    });
}

bool X11Keymap::State::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (type != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const uint8_t kind = event->response_type & 0x7F;
    if (kind == MappingNotify) {
        rereadSoon();
    } else if (xkbFirstEvent && kind == xkbFirstEvent) {
        const uint8_t xkbType = event->pad0;
        if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY)
            rereadSoon();
        else if (xkbType == XCB_XKB_STATE_NOTIFY
                 && reinterpret_cast<xcb_xkb_state_notify_event_t*>(event)->group != group)
            rereadSoon();
    }
    return false;  // the toolkit reads the same events for its own keymap
}

X11Keymap* X11Keymap::instance()
{
    std::unique_ptr<X11Keymap>& keymap = theKeymap();
    if (keymap)
        return keymap.get();
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    auto state = std::make_unique<State>();
    state->connection = x11->connection();
    // The toolkit has switched XKB on for its connection and asked for its events.
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(state->connection, &xcb_xkb_id);
    state->xkbFirstEvent = xkb && xkb->present ? xkb->first_event : 0;
    state->read();
    qGuiApp->installNativeEventFilter(state.get());
    keymap.reset(new X11Keymap(std::move(state)));
    // The connection ends with the application.
    QObject::connect(qGuiApp, &QObject::destroyed, [] { theKeymap().reset(); });
    return keymap.get();
}

X11Keymap::X11Keymap(std::unique_ptr<State> state) : state_(std::move(state)) {}

X11Keymap::~X11Keymap()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(state_.get());
}

const VirtualKeyMap& X11Keymap::keys() const { return state_->keys; }
uint16_t X11Keymap::numLockMask() const { return state_->numLock; }
uint16_t X11Keymap::scrollLockMask() const { return state_->scrollLock; }

int X11Keymap::onChange(std::function<void()> changed)
{
    const int id = state_->nextListener++;
    state_->listeners.emplace(id, std::move(changed));
    return id;
}

void X11Keymap::forget(int listener) { state_->listeners.erase(listener); }

std::optional<PressedKey> pressedKeyOf(quint32 nativeKeycode, quint32 nativeModifiers)
{
    X11Keymap* keymap = X11Keymap::instance();
    if (!keymap || nativeKeycode == 0)  // a key event the toolkit made up carries no key code
        return std::nullopt;
    const bool numLock = keymap->numLockMask() && (nativeModifiers & keymap->numLockMask());
    return PressedKey{keymap->keys().virtualKeyOf(int(nativeKeycode), numLock),
                      keymap->keys().characterOf(int(nativeKeycode))};
}
