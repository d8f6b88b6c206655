#include "x11hotkeys.h"

#include "inputchoice.h"
#include "virtualkeys.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The extra key of 102/105-key keyboards has no keysym of its own on a US layout.
constexpr xcb_keycode_t key102Keycode = 94;

xcb_keysym_t keysymOf(int vk)
{
    return keySymbolOf(vk).keysym;
}

uint16_t modifierMaskOf(int windowsModifiers)
{
    return (windowsModifiers & 1 ? XCB_MOD_MASK_1 : 0) | (windowsModifiers & 2 ? XCB_MOD_MASK_CONTROL : 0)
         | (windowsModifiers & 4 ? XCB_MOD_MASK_SHIFT : 0) | (windowsModifiers & 8 ? XCB_MOD_MASK_4 : 0);
}

struct Combination {
    xcb_keycode_t keycode = 0;
    uint16_t modifiers = 0;
    auto operator<=>(const Combination&) const = default;
};

}  // namespace

struct X11HotKeys::State : QAbstractNativeEventFilter {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    std::map<int, std::pair<Combination, Pressed>> grabs;
    int nextId = 1;

    xcb_keycode_t keycodeOf(xcb_keysym_t keysym) const;
    uint16_t modifierOfKeysym(xcb_keysym_t keysym) const;
    std::vector<uint16_t> lockVariants() const;
    bool grabAll(const Combination& c);
    void ungrabAll(const Combination& c);
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override;
};

xcb_keycode_t X11HotKeys::State::keycodeOf(xcb_keysym_t keysym) const
{
    if (keysym == 0)  // a virtual key we have no key for; NoSymbol fills every unused slot
        return 0;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto* reply = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
    if (!reply)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int perKey = reply->keysyms_per_keycode;
    xcb_keycode_t found = 0;
    // The first keycode whose plain (unshifted) symbol it is, else any column.
    for (int column = 0; column < perKey && !found; ++column)
        for (int k = 0; k < count && !found; ++k)
            if (syms[k * perKey + column] == keysym)
                found = xcb_keycode_t(setup->min_keycode + k);
    free(reply);
    return found;
}

uint16_t X11HotKeys::State::modifierOfKeysym(xcb_keysym_t keysym) const
{
    const xcb_keycode_t keycode = keycodeOf(keysym);
    auto* reply = keycode ? xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr)
                          : nullptr;
    if (!reply)
        return 0;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
    uint16_t mask = 0;
    for (int i = 0; i < 8 * reply->keycodes_per_modifier; ++i)
        if (codes[i] == keycode)
            mask = uint16_t(1u << (i / reply->keycodes_per_modifier));
    free(reply);
    return mask;
}

std::vector<uint16_t> X11HotKeys::State::lockVariants() const
{
    std::vector<uint16_t> locks{XCB_MOD_MASK_LOCK};
    for (xcb_keysym_t sym : {xcb_keysym_t(XK_Num_Lock), xcb_keysym_t(XK_Scroll_Lock)})
        if (const uint16_t mask = modifierOfKeysym(sym); mask && std::find(locks.begin(), locks.end(), mask) == locks.end())
            locks.push_back(mask);
    std::vector<uint16_t> variants{0};
    for (uint16_t lock : locks) {
        const std::size_t n = variants.size();
        for (std::size_t i = 0; i < n; ++i)
            variants.push_back(variants[i] | lock);
    }
    return variants;
}

bool X11HotKeys::State::grabAll(const Combination& c)
{
    std::vector<xcb_void_cookie_t> cookies;
    for (uint16_t locks : lockVariants())
        cookies.push_back(xcb_grab_key_checked(connection, 1, root, c.modifiers | locks, c.keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    // Every variant is answered before we decide: another client's grab is a BadAccess.
    bool refused = false;
    for (xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            refused = true;
            free(error);
        }
    }
    if (refused)
        ungrabAll(c);
    return !refused;
}

void X11HotKeys::State::ungrabAll(const Combination& c)
{
    for (uint16_t locks : lockVariants())
        xcb_ungrab_key(connection, c.keycode, root, c.modifiers | locks);
    xcb_flush(connection);
}

bool X11HotKeys::State::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (type != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS)
        return false;
    auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    if (press->event != root)
        return false;
    const uint16_t held = press->state & (XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4);
    for (const auto& [id, grab] : grabs) {
        if (grab.first.keycode != press->detail || grab.first.modifiers != held)
            continue;
        // Run after the event reader returns: the handler may open a message box with its
        // own event loop or release this very grab.
        QTimer::singleShot(0, qApp, [this, id = id] {
            if (const auto it = grabs.find(id); it != grabs.end())
                it->second.second();
        });
        return true;
    }
    return false;
}

std::unique_ptr<X11HotKeys> X11HotKeys::create()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    auto state = std::make_unique<State>();
    state->connection = x11->connection();
    state->root = xcb_setup_roots_iterator(xcb_get_setup(state->connection)).data->root;
    QCoreApplication::instance()->installNativeEventFilter(state.get());
    return std::unique_ptr<X11HotKeys>(new X11HotKeys(std::move(state)));
}

X11HotKeys::X11HotKeys(std::unique_ptr<State> state) : state_(std::move(state)) {}

X11HotKeys::~X11HotKeys()
{
    for (const auto& [id, grab] : state_->grabs)
        state_->ungrabAll(grab.first);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(state_.get());
}

int X11HotKeys::grab(int virtualKey, int modifiers, Pressed pressed)
{
    const Combination c{virtualKey == 0xE2 ? key102Keycode : state_->keycodeOf(keysymOf(virtualKey)),
                        modifierMaskOf(modifiers)};
    // The X server lets one client grab a combination twice; two of our own controls must
    // not share one.
    const bool ours = std::any_of(state_->grabs.begin(), state_->grabs.end(),
                                  [&c](const auto& g) { return g.second.first == c; });
    if (c.keycode == 0 || ours || !state_->grabAll(c))
        return 0;
    const int id = state_->nextId++;
    state_->grabs.emplace(id, std::make_pair(c, std::move(pressed)));
    return id;
}

bool X11HotKeys::reachesEveryWindow() const
{
    // Through XWayland the compositor hands X11 clients only the keys typed into X11 windows.
    return !currentSessionFacts().wayland;
}

void X11HotKeys::release(int id)
{
    const auto it = state_->grabs.find(id);
    if (it == state_->grabs.end())
        return;
    state_->ungrabAll(it->second.first);
    state_->grabs.erase(it);
}
