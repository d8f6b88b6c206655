#pragma once
// The X server's clock, for requests that wait in the server: the SYNC extension's Await holds a
// client's requests until a counter reaches a value, and its SERVERTIME counter counts the
// server's milliseconds. Ours is matched to it over one round trip.

#include <xcb/sync.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

struct ServerClock {
    uint8_t syncOpcode = 0;
    xcb_sync_counter_t counter = 0;
    int64_t serverLessOursNs = 0;

    // Nothing where the server has no SYNC or no SERVERTIME, or does not answer. Waits for the
    // server's answers, in two round trips after the extension's (which a caller may prefetch):
    // before the connection's socket is taken.
    static std::optional<ServerClock> read(xcb_connection_t* c);
    // The condition of an Await that ends once our monotonic clock reads this moment (at the
    // server's next millisecond), and asks for no event when it does.
    xcb_sync_waitcondition_t until(int64_t monotonicNs) const;
};

// Our monotonic clock (the steady clock's), in nanoseconds.
int64_t monotonicNowNs();
