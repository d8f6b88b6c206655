#include "serverpictures.h"

#include "inputchoice.h"
#include "serverclock.h"

#include <QGuiApplication>
#include <QSysInfo>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// Xlib's, declared here: its header's macros (None, Bool) clash with names in this file.
extern "C" char* XDisplayString(Display* display);

namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> owned(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

const xcb_visualtype_t* findVisual(const xcb_setup_t* setup, xcb_visualid_t id)
{
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens))
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem; xcb_depth_next(&depths))
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
                if (visuals.data->visual_id == id)
                    return visuals.data;
    return nullptr;
}

int bitsPerPixel(const xcb_setup_t* setup, uint8_t depth)
{
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
        if (formats.data->depth == depth)
            return formats.data->bits_per_pixel;
    return 0;
}

// The server's pixels are the toolkit's 32-bit images byte for byte: true colour, 8 bits each
// of red, green and blue where QImage::Format_RGB32 keeps them, in this machine's byte order.
bool pixelsMatchImages(const xcb_setup_t* setup, const xcb_visualtype_t* visual, uint8_t depth)
{
    const uint8_t hostOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? XCB_IMAGE_ORDER_LSB_FIRST
                                                                            : XCB_IMAGE_ORDER_MSB_FIRST;
    return visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual->red_mask == 0xff0000
           && visual->green_mask == 0x00ff00 && visual->blue_mask == 0x0000ff && (depth == 24 || depth == 32)
           && bitsPerPixel(setup, depth) == 32 && setup->image_byte_order == hostOrder;
}

// A connection of its own whose requests wait in the server for moments of its clock; Qt's
// requests never wait behind it.
class WaitingConnection {
public:
    static std::unique_ptr<WaitingConnection> open(const std::string& display)
    {
        xcb_connection_t* c = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
        auto connection = std::unique_ptr<WaitingConnection>(new WaitingConnection(c));
        if (xcb_connection_has_error(c))
            return nullptr;
        const std::optional<ServerClock> clock = ServerClock::read(c);
        if (!clock)
            return nullptr;
        connection->clock_ = *clock;
        return connection;
    }

    ~WaitingConnection() { xcb_disconnect(c_); }  // the server drops what still waits

    xcb_connection_t* connection() const { return c_; }
    bool usable() const { return !xcb_connection_has_error(c_); }

    // The requests that follow wait until this moment of the monotonic clock here.
    void waitUntil(int64_t monotonicNs)
    {
        const xcb_sync_waitcondition_t condition = clock_.until(monotonicNs);
        xcb_sync_await(c_, 1, &condition);
    }

    // Errors of requests whose drawing was dropped (its graphics context freed) come here.
    void discardEvents()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
            std::free(event);
    }

private:
    explicit WaitingConnection(xcb_connection_t* c) : c_(c) {}

    xcb_connection_t* c_;
    ServerClock clock_;
};

class X11ServerPictures final : public ServerPictures {
public:
    X11ServerPictures(xcb_connection_t* connection, std::string display, xcb_window_t window, uint8_t depth)
        : c_(connection), display_(std::move(display)), window_(window), depth_(depth), gc_(xcb_generate_id(connection))
    {
        // No exposure news for copies: each would come back as an event to wake the program.
        const uint32_t values[] = {0};
        xcb_create_gc(c_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, values);
    }

    ~X11ServerPictures() override
    {
        dropAhead();
        clear();
        xcb_free_gc(c_, gc_);
        xcb_flush(c_);
    }

    int add(const QImage& picture) override
    {
        if (picture.isNull() || picture.width() > 0x7fff || picture.height() > 0x7fff)
            return -1;
        const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
        const xcb_pixmap_t pixmap = xcb_generate_id(c_);
        xcb_create_pixmap(c_, depth_, pixmap, window_, uint16_t(pixels.width()), uint16_t(pixels.height()));
        upload(pixmap, pixels, {0, 0});
        pixmaps_.push_back(pixmap);
        return int(pixmaps_.size()) - 1;
    }

    void clear() override
    {
        for (const xcb_pixmap_t pixmap : pixmaps_)
            xcb_free_pixmap(c_, pixmap);
        pixmaps_.clear();
    }

    void fill(const QRect& area, QRgb colour) override
    {
        if (area.isEmpty())
            return;
        const uint32_t pixel = depth_ == 32 ? (colour | 0xff000000u) : (colour & 0x00ffffffu);
        const Target to = target();
        xcb_change_gc(to.c, to.gc, XCB_GC_FOREGROUND, &pixel);
        const xcb_rectangle_t rectangle{int16_t(area.x()), int16_t(area.y()), uint16_t(area.width()),
                                        uint16_t(area.height())};
        xcb_poly_fill_rectangle(to.c, window_, to.gc, 1, &rectangle);
    }

    void draw(int picture, const QRect& part, QPoint at) override
    {
        if (picture < 0 || size_t(picture) >= pixmaps_.size() || part.isEmpty())
            return;
        const Target to = target();
        xcb_copy_area(to.c, pixmaps_[size_t(picture)], window_, to.gc, int16_t(part.x()), int16_t(part.y()),
                      int16_t(at.x()), int16_t(at.y()), uint16_t(part.width()), uint16_t(part.height()));
    }

    void put(const QImage& image, QPoint at) override
    {
        if (!image.isNull())
            upload(window_, image.convertToFormat(QImage::Format_RGB32), at);
    }

    void send() override { xcb_flush(c_); }

    // A run sent ahead draws with a graphics context of its own, made on Qt's connection: freeing
    // it there drops what of the run still waits (its requests then fail on the waiting
    // connection, which nobody reads but this). Pictures and the graphics context go to the
    // server on Qt's connection before the run, whose first part waits for a tick to come.
    bool beginAhead() override
    {
        if (!ahead_ && !aheadTried_) {
            aheadTried_ = true;
            ahead_ = WaitingConnection::open(display_);
        }
        if (!ahead_ || !ahead_->usable())
            return false;
        dropAhead();
        ahead_->discardEvents();
        runGc_ = xcb_generate_id(c_);
        const uint32_t values[] = {0};
        xcb_create_gc(c_, runGc_, window_, XCB_GC_GRAPHICS_EXPOSURES, values);
        inAhead_ = true;
        waitFor_ = 0;
        return true;
    }

    void waitUntil(int64_t monotonicNs) override { waitFor_ = monotonicNs; }

    void sendAhead() override
    {
        if (!inAhead_)
            return;
        inAhead_ = false;
        xcb_flush(c_);
        xcb_flush(ahead_->connection());
    }

    void dropAhead() override
    {
        if (runGc_)
            xcb_free_gc(c_, runGc_);
        runGc_ = 0;
    }

    QImage windowPixels(const QRect& area) override
    {
        auto reply = owned(xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, int16_t(area.x()), int16_t(area.y()),
                          uint16_t(area.width()), uint16_t(area.height()), ~0u),
            nullptr));
        if (!reply || xcb_get_image_data_length(reply.get()) < area.width() * area.height() * 4)
            return {};
        QImage pixels(area.size(), QImage::Format_RGB32);
        const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(reply.get()));
        for (int y = 0; y < area.height(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(pixels.scanLine(y));
            for (int x = 0; x < area.width(); ++x)
                row[x] = data[y * area.width() + x] | 0xff000000u;  // depth 24 leaves the top byte open
        }
        return pixels;
    }

private:
    struct Target {
        xcb_connection_t* c;
        xcb_gcontext_t gc;
    };

    // Where a fill or a copy goes: Qt's connection now, or the waiting one after its moment.
    Target target()
    {
        if (!inAhead_)
            return {c_, gc_};
        if (waitFor_) {
            ahead_->waitUntil(waitFor_);
            waitFor_ = 0;
        }
        return {ahead_->connection(), runGc_};
    }

    // In bands of rows that fit the server's largest request.
    void upload(xcb_drawable_t drawable, const QImage& pixels, QPoint at)
    {
        const size_t maxBytes = size_t(xcb_get_maximum_request_length(c_)) * 4 - 64;
        const size_t rowBytes = size_t(pixels.width()) * 4;
        const int bandRows = int(std::max<size_t>(1, maxBytes / rowBytes));
        for (int top = 0; top < pixels.height(); top += bandRows) {
            const int rows = std::min(bandRows, pixels.height() - top);
            // RGB32 rows are whole 32-bit pixels with no padding: the image's own bytes go as they are.
            xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc_, uint16_t(pixels.width()), uint16_t(rows),
                          int16_t(at.x()), int16_t(at.y() + top), 0, depth_, uint32_t(rowBytes * size_t(rows)),
                          pixels.constScanLine(top));
        }
    }

    xcb_connection_t* c_;
    std::string display_;
    xcb_window_t window_;
    uint8_t depth_;
    xcb_gcontext_t gc_;
    std::vector<xcb_pixmap_t> pixmaps_;
    std::unique_ptr<WaitingConnection> ahead_;  // opened at the first run sent ahead
    bool aheadTried_ = false;
    bool inAhead_ = false;
    xcb_gcontext_t runGc_ = 0;  // the last run's, until it is dropped
    int64_t waitFor_ = 0;        // the moment the next part sent ahead waits for; 0: none new
};

}  // namespace

bool ServerPictures::servesThisSession()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && !currentSessionFacts().wayland;
}

std::unique_ptr<ServerPictures> ServerPictures::forWindow(unsigned long long nativeWindow)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !nativeWindow)
        return nullptr;
    xcb_connection_t* c = x11->connection();
    const auto window = xcb_window_t(nativeWindow);
    auto attributes = owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    auto geometry = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!attributes || !geometry || attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
        return nullptr;
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (!pixelsMatchImages(setup, findVisual(setup, attributes->visual), geometry->depth))
        return nullptr;
    const char* display = x11->display() ? XDisplayString(x11->display()) : nullptr;
    return std::make_unique<X11ServerPictures>(c, display ? display : "", window, geometry->depth);
}

ServerWindow::Change ServerWindow::follow(unsigned long long nativeWindow)
{
    if (!nativeWindow)
        return Change::NoWindow;
    if (pictures_ && window_ == nativeWindow)
        return Change::None;
    pictures_ = ServerPictures::forWindow(nativeWindow);
    window_ = nativeWindow;
    return pictures_ ? Change::NewWindow : Change::NotServed;
}
