#include "serverpictures.h"

#include "inputchoice.h"

#include <QGuiApplication>
#include <QSysInfo>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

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

class X11ServerPictures final : public ServerPictures {
public:
    X11ServerPictures(xcb_connection_t* connection, xcb_window_t window, uint8_t depth)
        : c_(connection), window_(window), depth_(depth), gc_(xcb_generate_id(connection))
    {
        // No exposure news for copies: each would come back as an event to wake the program.
        const uint32_t values[] = {0};
        xcb_create_gc(c_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, values);
    }

    ~X11ServerPictures() override
    {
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
        xcb_change_gc(c_, gc_, XCB_GC_FOREGROUND, &pixel);
        const xcb_rectangle_t rectangle{int16_t(area.x()), int16_t(area.y()), uint16_t(area.width()),
                                        uint16_t(area.height())};
        xcb_poly_fill_rectangle(c_, window_, gc_, 1, &rectangle);
    }

    void draw(int picture, const QRect& part, QPoint at) override
    {
        if (picture < 0 || size_t(picture) >= pixmaps_.size() || part.isEmpty())
            return;
        xcb_copy_area(c_, pixmaps_[size_t(picture)], window_, gc_, int16_t(part.x()), int16_t(part.y()),
                      int16_t(at.x()), int16_t(at.y()), uint16_t(part.width()), uint16_t(part.height()));
    }

    void put(const QImage& image, QPoint at) override
    {
        if (!image.isNull())
            upload(window_, image.convertToFormat(QImage::Format_RGB32), at);
    }

    void send() override { xcb_flush(c_); }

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
    xcb_window_t window_;
    uint8_t depth_;
    xcb_gcontext_t gc_;
    std::vector<xcb_pixmap_t> pixmaps_;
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
    return std::make_unique<X11ServerPictures>(c, window, geometry->depth);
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
