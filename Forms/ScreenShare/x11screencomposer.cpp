/*
 * Reads pixels from the X server over Qt's own connection and writes them into a frame. The
 * composed path lists the root children bottom to top, cuts each to its shape and the region, and
 * paints it on a canvas, either from its named pixmap or through its program's paint function. The
 * canvas reaches the frame only at the end, so an early failure leaves the frame untouched. The
 * plain path makes one image request on the root window. Composing depends on the redirection,
 * whose state the object remembers so that it is requested and undone once.
 */
#include "Forms/ScreenShare/x11screencomposer.h"

#include "Forms/ScreenShare/desktopframe.h"
#include "Forms/ScreenShare/x11windows.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QVector>
#include <QX11Info>

#include <glog/logging.h>

#include <cstdlib>
#include <cstring>
#include <xcb/composite.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace {

// A root child as it was at listing time; it may be unmapped or destroyed before its pixels are
// read, so later requests for it have to cope with errors.
struct TopLevel
{
    xcb_window_t window = XCB_WINDOW_NONE;
    QRect rect; // outer rectangle (border included) in root coordinates
    int border = 0;
    int depth = 0;
};

xcb_window_t rootWindow()
{
    return xcb_window_t(QX11Info::appRootWindow());
}

// Asked of the server each time, so a changed screen size is noticed. A failed request gives a
// null rectangle, which makes the plain copy return false.
QRect rootRect(xcb_connection_t *connection)
{
    xcb_get_geometry_reply_t *geometry
        = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, rootWindow()), nullptr);
    if (!geometry)
        return QRect();
    const QRect rect(0, 0, geometry->width, geometry->height);
    std::free(geometry);
    return rect;
}

// The viewable root children, bottom to top, as the server stacks them.
QVector<TopLevel> shownTopLevels(xcb_connection_t *connection)
{
    QVector<TopLevel> result;
    xcb_query_tree_reply_t *tree
        = xcb_query_tree_reply(connection, xcb_query_tree(connection, rootWindow()), nullptr);
    if (!tree)
        return result;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    // All requests go out before the first reply is awaited, so the list costs about one round
    // trip instead of two for each window.
    QVector<xcb_get_window_attributes_cookie_t> attributeCookies;
    QVector<xcb_get_geometry_cookie_t> geometryCookies;
    for (int i = 0; i < count; ++i) {
        attributeCookies.append(xcb_get_window_attributes(connection, children[i]));
        geometryCookies.append(xcb_get_geometry(connection, children[i]));
    }
    for (int i = 0; i < count; ++i) {
        xcb_get_window_attributes_reply_t *attributes
            = xcb_get_window_attributes_reply(connection, attributeCookies.at(i), nullptr);
        xcb_get_geometry_reply_t *geometry
            = xcb_get_geometry_reply(connection, geometryCookies.at(i), nullptr);
        // A window destroyed since the tree was read has null replies and is dropped. Input-only
        // windows have no pixels to show.
        if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE
            && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT) {
            const int border = geometry->border_width;
            TopLevel top;
            top.window = children[i];
            // X gives the size without the border but the position of the border's outer corner: a
            // width of 800 with a border of 2 makes 804, and x stays as it is.
            top.rect = QRect(geometry->x, geometry->y, geometry->width + 2 * border,
                             geometry->height + 2 * border);
            top.border = border;
            top.depth = geometry->depth;
            result.append(top);
        }
        std::free(attributes);
        std::free(geometry);
    }
    std::free(tree);
    return result;
}

// The image of a drawable's rectangle as a QImage (32 bits a pixel); null on refusal.
QImage fetchImage(xcb_connection_t *connection, xcb_drawable_t drawable, const QRect &rect,
                  int depth)
{
    xcb_generic_error_t *error = nullptr;
    xcb_get_image_reply_t *reply = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, int16_t(rect.x()),
                      int16_t(rect.y()), uint16_t(rect.width()), uint16_t(rect.height()), ~0u),
        &error);
    if (error || !reply) {
        std::free(error);
        std::free(reply);
        return QImage();
    }
    // The length tells the pixel size: 1920 by 1080 needs 8294400 bytes, while a 16-bit picture
    // brings 4147200 and is refused.
    const int length = xcb_get_image_data_length(reply);
    const qsizetype needed = qsizetype(rect.width()) * rect.height() * 4;
    if (length < needed) {
        // Not 32 bits a pixel: a depth this capture does not handle.
        std::free(reply);
        return QImage();
    }
    // Only depth 32 carries alpha, already multiplied into the colours. At other depths the fourth
    // byte means nothing, and RGB32 makes Qt ignore it.
    const QImage::Format format
        = depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage image(rect.size(), format);
    const uint8_t *data = xcb_get_image_data(reply);
    for (int y = 0; y < rect.height(); ++y)
        std::memcpy(image.scanLine(y), data + qsizetype(y) * rect.width() * 4,
                    size_t(rect.width()) * 4u);
    std::free(reply);
    return image;
}

bool shapeAvailable(xcb_connection_t *connection)
{
    const xcb_query_extension_reply_t *extension
        = xcb_get_extension_data(connection, &xcb_shape_id);
    // The extension record belongs to xcb's cache and must not be freed, unlike the replies.
    return extension && extension->present;
}

// What the server shows of the window, in root coordinates: its bounding shape, which a
// window cut to a few parts (the share overlay without a compositing manager) makes much
// smaller than its rectangle.  Outside it the window's off-screen contents are never
// drawn and hold whatever lay there when they were made.
QRegion shownPart(xcb_connection_t *connection, const TopLevel &top, bool shaped)
{
    if (!shaped)
        return QRegion(top.rect);
    xcb_shape_get_rectangles_reply_t *reply = xcb_shape_get_rectangles_reply(
        connection, xcb_shape_get_rectangles(connection, top.window, XCB_SHAPE_SK_BOUNDING),
        nullptr);
    if (!reply)
        return QRegion(top.rect);
    const xcb_rectangle_t *rectangles = xcb_shape_get_rectangles_rectangles(reply);
    const int count = xcb_shape_get_rectangles_rectangles_length(reply);
    // Relative to the window's origin, inside its border.
    const QPoint origin = top.rect.topLeft() + QPoint(top.border, top.border);
    // With the outer corner at (100, 50) and a border of 2, a shape rectangle at (0, 0) lands at
    // (102, 52), and one at (-2, -2) covers the border from (100, 50).
    QRegion shown;
    for (int i = 0; i < count; ++i)
        shown += QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height)
                     .translated(origin);
    std::free(reply);
    // A shape may reach past its window, where there are no contents to fetch.
    return shown & top.rect;
}

// Copies the overlap of both sizes, so neither buffer is overrun; frame pixels beyond the image
// keep what they held. The frame's rows are found by its stride, which may be larger than the
// bytes copied.
void copyIntoFrame(const QImage &image, DesktopFrame *frame)
{
    const int rows = qMin(image.height(), frame->height());
    const size_t rowBytes = size_t(qMin(image.width(), frame->width())) * 4u;
    for (int y = 0; y < rows; ++y)
        std::memcpy(frame->data() + qsizetype(y) * frame->stride(), image.constScanLine(y),
                    rowBytes);
}

} // namespace

X11ScreenComposer::~X11ScreenComposer()
{
    // After the application is gone, so is its connection: the server undoes the
    // redirection when the client leaves.
    if (QCoreApplication::instance())
        release();
}

bool X11ScreenComposer::compositeAvailable()
{
    if (!X11Windows::available())
        return false;
    xcb_connection_t *connection = QX11Info::connection();
    const xcb_query_extension_reply_t *extension
        = xcb_get_extension_data(connection, &xcb_composite_id);
    if (!extension || !extension->present)
        return false;
    xcb_composite_query_version_reply_t *version = xcb_composite_query_version_reply(
        connection, xcb_composite_query_version(connection, 0, 4), nullptr);
    if (!version)
        return false;
    // Naming a window's pixmap, on which the composed copy rests, came with version 0.2.
    const bool usable = version->major_version > 0 || version->minor_version >= 2;
    std::free(version);
    return usable;
}

bool X11ScreenComposer::redirect()
{
    // Called at the beginning of a capture and again by each composed copy; the flag keeps it to
    // one request, which one release then balances.
    if (m_redirected)
        return true;
    if (!X11Windows::available())
        return false;
    xcb_connection_t *connection = QX11Info::connection();
    // The checked request waits for the server's answer, so a refusal is known here instead of
    // arriving later as an event.
    xcb_generic_error_t *error
        = xcb_request_check(connection,
                            xcb_composite_redirect_subwindows_checked(
                                connection, rootWindow(), XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    if (error) {
        LOG(WARNING) << "DesktopCapturerWin composite redirect failed, error "
                     << int(error->error_code);
        std::free(error);
        return false;
    }
    m_redirected = true;
    return true;
}

void X11ScreenComposer::release()
{
    if (!m_redirected || !X11Windows::available())
        return;
    xcb_connection_t *connection = QX11Info::connection();
    xcb_composite_unredirect_subwindows(connection, rootWindow(), XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    // Nothing waits for a reply here, so without the flush the request could linger in the output
    // buffer and the windows stay redirected.
    xcb_flush(connection);
    m_redirected = false;
}

bool X11ScreenComposer::copyPlain(const QRect &region, DesktopFrame *frame)
{
    if (!X11Windows::available() || region.isEmpty())
        return false;
    xcb_connection_t *connection = QX11Info::connection();
    // The server refuses an image request that reaches past the root window, so only the part on
    // the screen is asked for.
    const QRect inside = region & rootRect(connection);
    if (inside.isEmpty())
        return false;
    const QImage image = fetchImage(connection, rootWindow(), inside, 24);
    if (image.isNull())
        return false;
    // A region starting 100 pixels left of the screen is fetched from x 0 and drawn at x 100; its
    // first 100 columns stay black.
    if (inside != region) {
        QImage whole(region.size(), QImage::Format_RGB32);
        whole.fill(Qt::black);
        // The temporary painter ends with this statement, before the picture is read below.
        QPainter(&whole).drawImage(inside.topLeft() - region.topLeft(), image);
        copyIntoFrame(whole, frame);
    } else {
        copyIntoFrame(image, frame);
    }
    return true;
}

// Compares outer rectangles and not shapes, so a window with a hole over the region still counts;
// that costs a composition but does not change which windows are left out.
bool X11ScreenComposer::anyShownOver(const QRect &region, const QSet<WId> &windows)
{
    if (windows.isEmpty() || !X11Windows::available())
        return false;
    for (const TopLevel &top : shownTopLevels(QX11Info::connection())) {
        if (windows.contains(WId(top.window)) && top.rect.intersects(region))
            return true;
    }
    return false;
}

// A window that cannot be read is skipped and the copy still succeeds; only an empty region or a
// refused redirection makes it fail.
bool X11ScreenComposer::copyComposed(const QRect &region, const QSet<WId> &excluded,
                                     const DrawnWindows &drawn, DesktopFrame *frame)
{
    if (region.isEmpty() || !redirect())
        return false;
    xcb_connection_t *connection = QX11Info::connection();
    QImage canvas(region.size(), QImage::Format_ARGB32_Premultiplied);
    // The root window's own background is not fetched, so places no window covers come out black.
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    const bool shaped = shapeAvailable(connection);
    // The order matters: each window is painted over those listed before it, as on the screen.
    for (const TopLevel &top : shownTopLevels(connection)) {
        if (excluded.contains(WId(top.window)))
            continue;
        const QRegion shown = shownPart(connection, top, shaped) & region;
        if (shown.isEmpty())
            continue;
        const auto own = drawn.constFind(WId(top.window));
        if (own != drawn.constEnd()) {
            // What the server keeps of it may not be what its program shows of its own.
            painter.save();
            // The clip is set before the translation because it is in canvas coordinates. With the
            // region at (200, 100) and the window at (250, 130), the paint function's (0, 0) then
            // falls on canvas point (50, 30).
            painter.setClipRegion(shown.translated(-region.topLeft()));
            painter.translate(own->origin - region.topLeft());
            own->paint(&painter);
            // Takes back the clip, the translation and whatever painter state the paint function
            // changed, so the next window starts clean.
            painter.restore();
            continue;
        }
        // One request fetches the box around all visible pieces; the clip below drops what lies
        // between them.
        const QRect part = shown.boundingRect();
        // A window gets a new pixmap when it is resized, so the name is asked for in each copy and
        // freed right after the fetch.
        const xcb_pixmap_t pixmap = xcb_generate_id(connection);
        xcb_generic_error_t *error = xcb_request_check(
            connection, xcb_composite_name_window_pixmap_checked(connection, top.window, pixmap));
        if (error) {
            // Unmapped between the listing and now: nothing of it is on the screen.
            std::free(error);
            continue;
        }
        // The pixmap starts at the border's outer corner: for a window at (100, 50), a part at
        // root (200, 100) is read from (100, 50).
        const QImage image
            = fetchImage(connection, pixmap, part.translated(-top.rect.topLeft()), top.depth);
        xcb_free_pixmap(connection, pixmap);
        if (image.isNull())
            continue;
        // Replaces the clip left by the window before, so the clips do not add up.
        painter.setClipRegion(shown.translated(-region.topLeft()));
        painter.drawImage(part.topLeft() - region.topLeft(), image);
    }
    // The painter has to let go of the canvas before its rows are copied.
    painter.end();
    copyIntoFrame(canvas, frame);
    return true;
}
