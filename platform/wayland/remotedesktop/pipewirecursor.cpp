#include "pipewirecursor.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <mutex>

namespace {

uint64_t pack(int high, int low)
{
    return (uint64_t(uint32_t(high)) << 32) | uint32_t(low);
}
int highHalf(uint64_t v) { return int(int32_t(uint32_t(v >> 32))); }
int lowHalf(uint64_t v) { return int(int32_t(uint32_t(v))); }

// Room for the cursor's picture, which the desktop sends along when it changes; we read only
// the place, but a desktop offers the metadata only with room for the picture.
constexpr int cursorMetaSize(int side)
{
    return int(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap)) + side * side * 4;
}

// Any raw video the desktop likes: the frames themselves go unread.
const spa_pod* acceptedFormats(spa_pod_builder* b)
{
    const spa_rectangle defaultSize{1280, 800}, minSize{1, 1}, maxSize{16384, 16384};
    const spa_fraction defaultRate{30, 1}, minRate{0, 1}, maxRate{1000, 1};
    return static_cast<const spa_pod*>(spa_pod_builder_add_object(
        b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat,
        SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
        SPA_FORMAT_VIDEO_format, SPA_POD_CHOICE_ENUM_Id(7, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                                                        SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBx,
                                                        SPA_VIDEO_FORMAT_RGBA, SPA_VIDEO_FORMAT_RGB,
                                                        SPA_VIDEO_FORMAT_BGR),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&defaultSize, &minSize, &maxSize),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&defaultRate, &minRate, &maxRate)));
}

// Once the format is set: buffers in plain memory, each with the cursor's metadata.
void askForCursorMetadata(pw_stream* stream)
{
    uint8_t room[1024];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(room, sizeof(room));
    const spa_pod* params[3];
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers,
        SPA_PARAM_BUFFERS_buffers, SPA_POD_CHOICE_RANGE_Int(4, 1, 32),
        SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))));
    params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta,
        SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
        SPA_PARAM_META_size, SPA_POD_Int(int(sizeof(spa_meta_header)))));
    params[2] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta,
        SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Cursor),
        SPA_PARAM_META_size, SPA_POD_CHOICE_RANGE_Int(cursorMetaSize(64), cursorMetaSize(1), cursorMetaSize(512))));
    pw_stream_update_params(stream, params, 3);
}

}  // namespace

// The callbacks of the PipeWire thread; they only publish into the atomics.
struct PipeWireCursor::StreamHooks {
    PipeWireCursor* owner;
    pw_stream* stream = nullptr;
    spa_hook streamListener{};
    spa_hook coreListener{};

    static void stateChanged(void* data, pw_stream_state, pw_stream_state state, const char*)
    {
        if (state != PW_STREAM_STATE_STREAMING)
            static_cast<StreamHooks*>(data)->owner->forget();
    }

    static void paramChanged(void* data, uint32_t id, const spa_pod* param)
    {
        auto* self = static_cast<StreamHooks*>(data);
        if (id != SPA_PARAM_Format || !param)
            return;
        spa_video_info_raw info{};
        if (spa_format_video_raw_parse(param, &info) < 0)
            return;
        self->owner->publishSize(QSize(int(info.size.width), int(info.size.height)));
        askForCursorMetadata(self->stream);
    }

    // Only the newest buffer counts; older ones go back at once.
    static void process(void* data)
    {
        auto* self = static_cast<StreamHooks*>(data);
        pw_buffer* newest = nullptr;
        while (pw_buffer* b = pw_stream_dequeue_buffer(self->stream)) {
            if (newest)
                pw_stream_queue_buffer(self->stream, newest);
            newest = b;
        }
        if (!newest)
            return;
        auto* cursor = static_cast<spa_meta_cursor*>(
            spa_buffer_find_meta_data(newest->buffer, SPA_META_Cursor, sizeof(spa_meta_cursor)));
        if (cursor) {
            // An invalid cursor is one off the streamed monitor.
            self->owner->publishPosition(spa_meta_cursor_is_valid(cursor)
                                             ? std::optional(QPoint(cursor->position.x, cursor->position.y))
                                             : std::nullopt);
        }
        pw_stream_queue_buffer(self->stream, newest);
    }

    static void coreError(void* data, uint32_t id, int, int, const char*)
    {
        if (id == PW_ID_CORE)  // the connection to the daemon broke
            static_cast<StreamHooks*>(data)->owner->forget();
    }

    static constexpr pw_stream_events streamEvents = [] {
        pw_stream_events e{};
        e.version = PW_VERSION_STREAM_EVENTS;
        e.state_changed = stateChanged;
        e.param_changed = paramChanged;
        e.process = process;
        return e;
    }();
    static constexpr pw_core_events coreEvents = [] {
        pw_core_events e{};
        e.version = PW_VERSION_CORE_EVENTS;
        e.error = coreError;
        return e;
    }();
};

PipeWireCursor::PipeWireCursor(int fd, uint32_t node)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { pw_init(nullptr, nullptr); });
    if (!connect(fd, node))
        forget();
}

bool PipeWireCursor::connect(int fd, uint32_t node)
{
    loop_ = pw_thread_loop_new("zp-cursor", nullptr);
    if (!loop_)
        return false;
    context_ = pw_context_new(pw_thread_loop_get_loop(loop_), nullptr, 0);
    if (!context_)
        return false;
    // The fd is the core's from here on, also when connecting fails.
    core_ = fd >= 0 ? pw_context_connect_fd(context_, fd, nullptr, 0) : pw_context_connect(context_, nullptr, 0);
    if (!core_)
        return false;
    hooks_ = new StreamHooks{this};
    pw_core_add_listener(core_, &hooks_->coreListener, &StreamHooks::coreEvents, hooks_);
    stream_ = pw_stream_new(core_, "zorvikpelvano cursor",
                            pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                              PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    if (!stream_)
        return false;
    hooks_->stream = stream_;
    pw_stream_add_listener(stream_, &hooks_->streamListener, &StreamHooks::streamEvents, hooks_);
    uint8_t room[1024];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(room, sizeof(room));
    const spa_pod* formats = acceptedFormats(&b);
    if (pw_stream_connect(stream_, PW_DIRECTION_INPUT, node,
                          pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), &formats, 1) < 0)
        return false;
    return pw_thread_loop_start(loop_) == 0;
}

PipeWireCursor::~PipeWireCursor()
{
    // With the thread stopped, nothing runs the callbacks any more.
    if (loop_)
        pw_thread_loop_stop(loop_);
    if (stream_)
        pw_stream_destroy(stream_);
    if (core_)
        pw_core_disconnect(core_);
    if (context_)
        pw_context_destroy(context_);
    if (loop_)
        pw_thread_loop_destroy(loop_);
    delete hooks_;
}

std::optional<QPoint> PipeWireCursor::position() const
{
    if (!positionKnown_.load(std::memory_order_acquire))
        return std::nullopt;
    const uint64_t p = position_.load(std::memory_order_relaxed);
    return QPoint(highHalf(p), lowHalf(p));
}

std::optional<QSize> PipeWireCursor::size() const
{
    const uint64_t s = size_.load(std::memory_order_relaxed);
    if (s == 0)
        return std::nullopt;
    return QSize(highHalf(s), lowHalf(s));
}

void PipeWireCursor::publishPosition(std::optional<QPoint> p)
{
    if (!p) {
        positionKnown_.store(false, std::memory_order_release);
        return;
    }
    position_.store(pack(p->x(), p->y()), std::memory_order_relaxed);
    positionKnown_.store(true, std::memory_order_release);
}

void PipeWireCursor::publishSize(QSize s)
{
    size_.store(pack(s.width(), s.height()), std::memory_order_relaxed);
}

void PipeWireCursor::forget()
{
    positionKnown_.store(false, std::memory_order_release);
}
