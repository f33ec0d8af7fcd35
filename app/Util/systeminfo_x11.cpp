// The window list of getCaptureWindowList on X11, read from the window manager's client
// list (or, without a window manager, the root window's children).
#include "app/Util/systeminfo.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QScreen>
#include <QX11Info>

#include <glog/logging.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// Reads window data over an xcb connection that it borrows and does not close. Each request waits
// for its reply, which the method that asked for it frees. A window may vanish between two calls,
// as the client list is only a snapshot; the reply is then null and the methods answer with false
// or an empty value.
class X11Windows
{
public:
    explicit X11Windows(xcb_connection_t *connection)
        : m_connection(connection)
    { }

    xcb_atom_t atom(const char *name)
    {
        const QByteArray key(name);
        const auto found = m_atoms.constFind(key);
        if (found != m_atoms.cend())
            return found.value();
        xcb_atom_t value = XCB_ATOM_NONE;
        // The argument 1 asks for existing atoms only, so looking up a name does not create it on
        // the server. XCB_ATOM_NONE is cached as well and saves asking again for every window.
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 1, uint16_t(key.size()), name), nullptr);
        if (reply) {
            value = reply->atom;
            std::free(reply);
        }
        m_atoms.insert(key, value);
        return value;
    }

    // The raw value of a property, or an empty array; `format` gets the item size in bits.
    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                        int *format = nullptr, uint32_t maxLongs = 1u << 20)
    {
        // An atom that does not exist cannot name a property, so the round trip is saved.
        if (name == XCB_ATOM_NONE)
            return QByteArray();
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, maxLongs),
            nullptr);
        if (!reply)
            return QByteArray();
        const int length = xcb_get_property_value_length(reply);
        // The value lies inside the reply's memory, so it is copied before the reply is freed.
        QByteArray value(static_cast<const char *>(xcb_get_property_value(reply)), length);
        if (format)
            *format = reply->format;
        std::free(reply);
        return value;
    }

    // Reads a property as a list of 32-bit items; xcb packs them in 4 bytes each, so 12 bytes give
    // 3 values. With no reply format stays 0, and the list is empty, as it is for a missing
    // property.
    QVector<uint32_t> cardinals(xcb_window_t window, const char *name, xcb_atom_t type)
    {
        int format = 0;
        const QByteArray raw = property(window, atom(name), type, &format);
        QVector<uint32_t> values;
        if (format != 32)
            return values;
        const auto *items = reinterpret_cast<const uint32_t *>(raw.constData());
        for (int i = 0; i < raw.size() / 4; ++i)
            values.append(items[i]);
        return values;
    }

    // Top-level client windows, topmost first.
    QVector<xcb_window_t> clientWindows(xcb_window_t root)
    {
        // The stacking list is preferred because its order is the order on screen.
        // _NET_CLIENT_LIST is in mapping order, so after the reversal below it starts with the
        // window mapped last.
        QVector<uint32_t> list = cardinals(root, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
        if (list.isEmpty())
            list = cardinals(root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
        QVector<xcb_window_t> windows;
        if (!list.isEmpty()) {
            for (uint32_t w : list)
                windows.append(w);
        } else {
            xcb_query_tree_reply_t *tree
                = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root), nullptr);
            if (tree) {
                const xcb_window_t *children = xcb_query_tree_children(tree);
                for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
                    windows.append(children[i]);
                std::free(tree);
            }
        }
        std::reverse(windows.begin(), windows.end()); // X lists bottom to top
        return windows;
    }

    // Tells whether a window is mapped, managed, not empty, not minimised and of an ordinary type.
    // Windows with override_redirect, such as menus and tooltips, bypass the window manager and
    // are left out. Dialogs pass here; those with an owner are removed by hasOwner.
    bool isCandidate(xcb_window_t window)
    {
        xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        if (!attributes)
            return false;
        const bool visible
            = attributes->map_state == XCB_MAP_STATE_VIEWABLE && !attributes->override_redirect;
        std::free(attributes);
        if (!visible)
            return false;
        xcb_get_geometry_reply_t *geometry
            = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        if (!geometry)
            return false;
        const bool hasArea = geometry->width > 0 && geometry->height > 0;
        std::free(geometry);
        if (!hasArea)
            return false;
        const xcb_atom_t hidden = atom("_NET_WM_STATE_HIDDEN");
        for (uint32_t state : cardinals(window, "_NET_WM_STATE", XCB_ATOM_ATOM)) {
            if (state == hidden)
                return false; // minimised
        }
        const QVector<uint32_t> types = cardinals(window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM);
        // A window without a type passes. Otherwise the first entry alone decides, so a normal
        // type in second place does not help.
        if (!types.isEmpty()) {
            const xcb_atom_t first = types.first();
            if (first != atom("_NET_WM_WINDOW_TYPE_NORMAL")
                && first != atom("_NET_WM_WINDOW_TYPE_DIALOG"))
                return false; // tool, utility, dock, menu, splash...
        }
        return true;
    }

    // A missing WM_TRANSIENT_FOR and a value of 0 both mean no owner; any other value, the root
    // window included, counts as one.
    bool hasOwner(xcb_window_t window)
    {
        return !cardinals(window, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW).isEmpty()
            && cardinals(window, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW).first() != 0;
    }

    // Gives -1 when the client has set no process id; executableName then returns an empty name,
    // and the window is not filtered by its program.
    qint64 processId(xcb_window_t window)
    {
        const QVector<uint32_t> pid = cardinals(window, "_NET_WM_PID", XCB_ATOM_CARDINAL);
        return pid.isEmpty() ? -1 : qint64(pid.first());
    }

    QString title(xcb_window_t window)
    {
        // The UTF-8 title comes first; WM_NAME is the older property, accepted in any type and
        // decoded with the local 8-bit encoding.
        const QByteArray utf8 = property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
        if (!utf8.isEmpty())
            return QString::fromUtf8(utf8);
        return QString::fromLocal8Bit(property(window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY));
    }

    QString className(xcb_window_t window)
    {
        // WM_CLASS holds the instance name and the class name, each NUL-terminated.
        const QList<QByteArray> parts
            = property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
        return parts.size() >= 2 ? QString::fromLocal8Bit(parts.at(1)) : QString();
    }

    QPixmap icon(xcb_window_t window)
    {
        // _NET_WM_ICON: width, height, then width x height ARGB values; the first icon.
        const QVector<uint32_t> data = cardinals(window, "_NET_WM_ICON", XCB_ATOM_CARDINAL);
        if (data.size() < 2)
            return QPixmap();
        const int width = int(data.at(0));
        const int height = int(data.at(1));
        // The client supplies these numbers, so they are checked before the pixels are read. A
        // size too large for int turns negative and is refused, and the limit of 1024 keeps the
        // product within int. A 48 x 48 icon needs 2 + 2304 = 2306 values.
        if (width <= 0 || height <= 0 || width > 1024 || height > 1024
            || data.size() < 2 + width * height)
            return QPixmap();
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            // Rows are written through scanLine, while the source is one run: with width 16, pixel
            // x 3 of row 1 is item 2 + 16 + 3 = 21.
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = data.at(2 + y * width + x);
        }
        return QPixmap::fromImage(image);
    }

private:
    xcb_connection_t *m_connection = nullptr;
    QHash<QByteArray, xcb_atom_t> m_atoms;
};

QString executableName(qint64 pid)
{
    if (pid <= 0)
        return QString();
    const QString proc = QStringLiteral("/proc/%1/").arg(pid);
    // The exe link cannot be read for some processes, such as those of other users. The name in
    // comm is then used, which the kernel cuts to 15 characters.
    const QString target = QFileInfo(proc + QStringLiteral("exe")).symLinkTarget();
    if (!target.isEmpty())
        return QFileInfo(target).fileName();
    QFile comm(proc + QStringLiteral("comm"));
    if (comm.open(QIODevice::ReadOnly))
        return QString::fromLocal8Bit(comm.readAll().trimmed());
    return QString();
}

} // namespace

// Walks the client windows from the top and keeps that order. The filters run before the icon and
// the picture are fetched, since those move the most data.
QVector<CaptureSourceInfo> getCaptureWindowList()
{
    QVector<CaptureSourceInfo> sources;
    // Must come first, as the connection and root window used below exist only on X11.
    if (!QX11Info::isPlatformX11()) {
        LOG(WARNING) << "window list: only available on X11";
        return sources;
    }
    // Made anew for each call, so an atom that was missing last time is looked up again.
    X11Windows x11(QX11Info::connection());
    QScreen *screen = QGuiApplication::primaryScreen();
    const qint64 ownPid = qint64(::getpid());
    for (xcb_window_t window : x11.clientWindows(xcb_window_t(QX11Info::appRootWindow()))) {
        if (!x11.isCandidate(window) || x11.hasOwner(window))
            continue;
        const qint64 pid = x11.processId(window);
        if (pid == ownPid)
            continue;
        const QString program = executableName(pid);
        if (isExcludedProcessName(program))
            continue;
        CaptureSourceInfo info;
        info.window = WId(window);
        info.title = x11.title(window);
        info.className = x11.className(window);
        // Needs the title, so it cannot join the filters above; explorer.exe windows that have a
        // title stay in the list.
        if (program == QLatin1String("explorer.exe") && info.title.isEmpty())
            continue;
        info.icon = x11.icon(window);
        // Without a primary screen the source is still listed, with an empty thumbnail.
        if (screen) {
            const QImage content = screen->grabWindow(WId(window)).toImage();
            info.thumbnail = QPixmap::fromImage(content.convertToFormat(QImage::Format_RGB32));
        }
        sources.append(info);
    }
    return sources;
}
