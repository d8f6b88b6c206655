#include "serverclock.h"

#include "systemcounters.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <span>

namespace {

template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply* reply)
{
    return {reply, &std::free};
}

std::optional<xcb_sync_counter_t> serverTimeCounter(xcb_connection_t* c,
                                                    xcb_sync_list_system_counters_cookie_t asked)
{
    auto list = owned(xcb_sync_list_system_counters_reply(c, asked, nullptr));
    if (!list)
        return std::nullopt;
    // The entries follow the reply's 32-byte head; libxcb keeps all the bytes its length names.
    const std::span<const unsigned char> entries(reinterpret_cast<const unsigned char*>(list.get() + 1),
                                                 size_t(list->length) * 4);
    return findSystemCounter(entries, list->counters_len, "SERVERTIME");
}

}  // namespace

int64_t monotonicNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::optional<ServerClock> ServerClock::read(xcb_connection_t* c)
{
    const xcb_query_extension_reply_t* sync = xcb_get_extension_data(c, &xcb_sync_id);
    if (!sync || !sync->present)
        return std::nullopt;
    // Both questions in one round trip: the program's start waits for them.
    const xcb_sync_initialize_cookie_t initialized = xcb_sync_initialize(c, 3, 1);
    const xcb_sync_list_system_counters_cookie_t listed = xcb_sync_list_system_counters(c);
    const bool ready = owned(xcb_sync_initialize_reply(c, initialized, nullptr)) != nullptr;
    const std::optional<xcb_sync_counter_t> counter = serverTimeCounter(c, listed);
    if (!ready || !counter)
        return std::nullopt;
    // Taken in the middle of the round trip; the server's milliseconds are whole, so half of one more.
    const int64_t asked = monotonicNowNs();
    auto value = owned(xcb_sync_query_counter_reply(c, xcb_sync_query_counter(c, *counter), nullptr));
    const int64_t answered = monotonicNowNs();
    if (!value)
        return std::nullopt;
    const int64_t serverMs = (int64_t(value->counter_value.hi) << 32) | value->counter_value.lo;
    return ServerClock{sync->major_opcode, *counter, serverMs * 1000000 + 500000 - (asked + answered) / 2};
}

xcb_sync_waitcondition_t ServerClock::until(int64_t monotonicNs) const
{
    const int64_t serverMs = (monotonicNs + serverLessOursNs + 999999) / 1000000;
    xcb_sync_waitcondition_t condition{};
    condition.trigger.counter = counter;
    condition.trigger.wait_type = XCB_SYNC_VALUETYPE_ABSOLUTE;
    condition.trigger.wait_value = {int32_t(serverMs >> 32), uint32_t(serverMs)};
    condition.trigger.test_type = XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON;
    condition.event_threshold = {INT32_MAX, UINT32_MAX};  // never reached: no CounterNotify
    return condition;
}
