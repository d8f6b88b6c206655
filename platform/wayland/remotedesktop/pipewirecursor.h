#pragma once
// Where the cursor is, read from the cursor metadata of a screen-cast stream: libpipewire
// runs the stream on a thread of its own and publishes the latest point; any thread reads
// it without waiting. Only the first consumer of a stream gets the metadata.

#include <QPoint>
#include <QSize>

#include <atomic>
#include <cstdint>
#include <optional>

struct pw_thread_loop;
struct pw_context;
struct pw_core;
struct pw_stream;

class PipeWireCursor {
public:
    // Connects to the PipeWire daemon through fd (taken over; -1: the user's own daemon) and
    // consumes the stream node. A connection that fails leaves the cursor unknown.
    PipeWireCursor(int fd, uint32_t node);
    ~PipeWireCursor();
    PipeWireCursor(const PipeWireCursor&) = delete;
    PipeWireCursor& operator=(const PipeWireCursor&) = delete;

    // In the stream's pixels; nothing before the first metadata, while the cursor is off
    // the streamed monitor, and once the stream has stopped.
    std::optional<QPoint> position() const;
    // The stream's size once the desktop has chosen its format; nothing before.
    std::optional<QSize> size() const;

    // Called on the PipeWire thread.
    void publishPosition(std::optional<QPoint> p);
    void publishSize(QSize s);
    void forget();  // the stream stopped: nothing it said holds any more

private:
    struct StreamHooks;
    bool connect(int fd, uint32_t node);

    pw_thread_loop* loop_ = nullptr;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
    pw_stream* stream_ = nullptr;
    StreamHooks* hooks_ = nullptr;
    // x in the high half, y in the low half; known says whether they hold.
    std::atomic<uint64_t> position_{0};
    std::atomic<bool> positionKnown_{false};
    std::atomic<uint64_t> size_{0};  // width high, height low; 0 when unknown
};
