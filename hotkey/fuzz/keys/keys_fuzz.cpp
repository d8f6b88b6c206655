// Any keymap in, any code, keysym or character in: no crash, and the round trips hold: the
// key a code is captured from is among the keys grabbed for it, every key grabbed for a code
// gives it, and every fixed US key gives its code back.
//
// Input: the first key code, then per key three keysyms of three bytes each: a kind
// (nothing, Latin-1, function key, XF86 key, dead key, Unicode) and two bytes of value.
#include "keynames.h"
#include "virtualkeys.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

unsigned keysymOf(const uint8_t* b)
{
    const unsigned value = unsigned(b[1]) << 8 | b[2];
    switch (b[0] % 7) {
    case 0: return 0;
    case 1: return b[1];
    case 2: return 0xFF00 | b[1];
    case 3: return 0x1008FF00 | b[1];
    case 4: return 0xFE00 | b[1];
    case 5: return 0x01000000 + value;
    default: return unsigned(b[0]) << 24 | value << 8 | b[1];  // anything at all
    }
}

void check(bool holds)
{
    if (!holds)
        std::abort();
}

bool hasPlace(const VirtualKeyMap& keys, int code, int keycode, bool numLock)
{
    for (const KeyPlace& place : keys.placesOf(code))
        if (place.keycode == keycode && place.numLock != (numLock ? NumLockState::Off : NumLockState::On))
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    Keymap keymap;
    keymap.firstKeycode = data[0];
    for (std::size_t at = 1; at + 9 <= size && keymap.keys.size() < 256; at += 9)
        keymap.keys.push_back({keysymOf(data + at), keysymOf(data + at + 3), keysymOf(data + at + 6)});
    const VirtualKeyMap keys(keymap);

    const int last = keymap.firstKeycode + int(keymap.keys.size());
    for (int keycode = keymap.firstKeycode - 1; keycode <= last; ++keycode) {
        for (bool numLock : {false, true}) {
            const int code = keys.virtualKeyOf(keycode, numLock);
            check(code >= 0 && code < 256);
            check(code == 0 || hasPlace(keys, code, keycode, numLock));
            keyNameOfVirtualKey(code, keys.characterOf(keycode));
        }
    }
    for (int code = -1; code <= 256; ++code) {
        for (const KeyPlace& place : keys.placesOf(code)) {
            if (place.numLock != NumLockState::On)
                check(keys.virtualKeyOf(place.keycode, false) == code);
            if (place.numLock != NumLockState::Off)
                check(keys.virtualKeyOf(place.keycode, true) == code);
        }
        keys.levelsOf(code);
        const KeySymbol symbol = keySymbolOf(code);
        check((symbol.keysym == 0) == (symbol.name == nullptr));
        const int fixed = virtualKeyOfFixedKeysym(symbol.keysym);
        check(fixed == 0 || fixed == code);
    }
    for (std::size_t at = 0; at + 3 <= size; at += 3) {
        const unsigned keysym = keysymOf(data + at);
        const char32_t c = characterOfKeysym(keysym);
        check(c < 0x110000 && !(c >= 0xD800 && c <= 0xDFFF));
        check(virtualKeyOfFixedKeysym(keysym) < 256);
    }
    return 0;
}
