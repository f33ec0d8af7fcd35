/*
 * Answers questions about X windows and raises them, with blocking requests on Qt's connection.
 * Each request may meet a window that has just vanished, so a missing reply becomes an empty or
 * false result. Raising asks the window manager and also changes the stacking of the root child
 * that holds the window. When no manager runs, the helpers pick the place in the stack that a
 * manager would otherwise keep.
 */
#include "Forms/ScreenShare/x11windows.h"

#include <QX11Info>

#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// The 0 lets the server create an unknown name, so XCB_ATOM_NONE here means the request failed.
// Each call is a round trip.
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// Where to put a raised window. With no window set there is no sibling to go by, and the caller
// raises to the very top.
struct Sibling
{
    xcb_window_t window = XCB_WINDOW_NONE;
    uint32_t mode = XCB_STACK_MODE_ABOVE;
};

bool hasState(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t wanted)
{
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    if (state == XCB_ATOM_NONE || wanted == XCB_ATOM_NONE)
        return false;
    // The length counts 32-bit units, so up to 64 states are read.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 64), nullptr);
    if (!reply)
        return false;
    bool found = false;
    // A window without the property answers with format 0 and so has no state.
    if (reply->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        // The length is in bytes: 12 bytes hold 3 atoms.
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count && !found; ++i)
            found = atoms[i] == wanted;
    }
    std::free(reply);
    return found;
}

// Judged by the root window's property alone, which has to hold exactly one 32-bit window id.
bool windowManagerRuns(xcb_connection_t *connection, xcb_window_t root)
{
    const xcb_atom_t check = internAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE)
        return false;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (!reply)
        return false;
    const bool set = reply->format == 32 && xcb_get_property_value_length(reply) == 4;
    std::free(reply);
    return set;
}

// Windows that stay over the ordinary ones: pop-ups (override-redirect) and windows that
// ask to stay on top.
bool staysOnTop(xcb_connection_t *connection, xcb_window_t window, bool *viewable)
{
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr);
    // A vanished window counts as neither on top nor viewable, so the stacking walk passes over
    // it.
    if (!attributes) {
        *viewable = false;
        return false;
    }
    *viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE
        && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
    const bool popup = attributes->override_redirect;
    std::free(attributes);
    // Pop-ups are settled first, which spares them the round trips for the atoms and the property.
    return popup || hasState(connection, window, internAtom(connection, "_NET_WM_STATE_ABOVE"));
}

// Without a window manager nobody keeps the windows that stay on top over the others: the
// raised window goes over the topmost ordinary window, under those that stay on top
// (the share's own overlay, bar and chat button among them).
Sibling placeAmongOrdinaryWindows(xcb_connection_t *connection, xcb_window_t root,
                                  xcb_window_t window)
{
    Sibling place;
    bool viewable = false;
    if (staysOnTop(connection, window, &viewable))
        return place; // itself one of those that stay on top: to the very top
    xcb_query_tree_reply_t *tree
        = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (!tree)
        return place;
    const xcb_window_t *children = xcb_query_tree_children(tree); // bottom to top
    const int count = xcb_query_tree_children_length(tree);
    xcb_window_t lowestOnTop = XCB_WINDOW_NONE;
    // Walks down from the top and stops at the first viewable ordinary window. With W, editor, bar
    // from bottom to top and the bar staying on top, raising W notes the bar, stops at the editor
    // and gives editor, W, bar. Hidden windows are no use as a mark and are skipped.
    for (int i = count - 1; i >= 0; --i) {
        if (children[i] == window)
            continue;
        if (staysOnTop(connection, children[i], &viewable)) {
            if (viewable)
                lowestOnTop = children[i];
        } else if (viewable) {
            place = { children[i], XCB_STACK_MODE_ABOVE };
            break;
        }
    }
    std::free(tree);
    // Only windows that stay on top are shown: going below the lowest of them keeps them all
    // above.
    if (place.window == XCB_WINDOW_NONE && lowestOnTop != XCB_WINDOW_NONE)
        place = { lowestOnTop, XCB_STACK_MODE_BELOW };
    return place;
}

} // namespace

namespace X11Windows {

bool available()
{
    // The platform is tested first, since under another Qt platform there is no X connection to
    // use.
    return QX11Info::isPlatformX11() && QX11Info::connection();
}

QRect windowRect(WId window)
{
    if (!available() || !window)
        return QRect();
    xcb_connection_t *connection = QX11Info::connection();
    const auto id = xcb_window_t(window);
    xcb_get_geometry_reply_t *geometry
        = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    if (!geometry)
        return QRect();
    const QSize size(geometry->width, geometry->height);
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    // The geometry's own position is relative to the parent, which may be a window manager's
    // frame, so the corner is translated to the root. The result is the area inside the border.
    xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, root, 0, 0), nullptr);
    if (!origin)
        return QRect();
    const QRect rect(QPoint(origin->dst_x, origin->dst_y), size);
    std::free(origin);
    return rect;
}

bool isShown(WId window)
{
    if (!available() || !window)
        return false;
    xcb_connection_t *connection = QX11Info::connection();
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, xcb_window_t(window)), nullptr);
    if (!attributes)
        return false;
    const bool viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    // A window manager marks minimized windows as hidden, so being mapped is not enough to count
    // as shown.
    return viewable
        && !hasState(connection, xcb_window_t(window),
                     internAtom(connection, "_NET_WM_STATE_HIDDEN"));
}

void raise(WId window)
{
    if (!available() || !window)
        return;
    xcb_connection_t *connection = QX11Info::connection();
    const auto root = xcb_window_t(QX11Info::appRootWindow());
    // A window manager is asked through the root window; without one the stacking order
    // is changed directly.
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window);
    message.type = internAtom(connection, "_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2; // from a pager: obey
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Window managers listen on the root window with these masks, so the message reaches them and
    // not the window itself.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    // Stacking works only among children of one parent, so the root child holding the window is
    // moved. If it cannot be found, the window itself is tried.
    const WId topLevel = topLevelOf(window);
    const auto raised = xcb_window_t(topLevel ? topLevel : window);
    if (windowManagerRuns(connection, root)) {
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(connection, raised, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    } else {
        const Sibling place = placeAmongOrdinaryWindows(connection, root, raised);
        if (place.window != XCB_WINDOW_NONE) {
            // The server reads the values in the order of the mask bits: sibling first, then stack
            // mode.
            const uint32_t values[] = { place.window, place.mode };
            xcb_configure_window(connection, raised,
                                 XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
        } else {
            const uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(connection, raised, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        }
    }
    // The last requests have no reply to wait for and would otherwise stay in the buffer.
    xcb_flush(connection);
}

// Climbs parent by parent until the next one is the root: for a client inside a frame, the second
// round returns the frame. The root itself has no parent and is returned as it is. A window that
// vanishes, or one nested 32 levels or deeper, gives 0, so callers must test the result.
WId topLevelOf(WId window)
{
    if (!available() || !window)
        return 0;
    xcb_connection_t *connection = QX11Info::connection();
    auto current = xcb_window_t(window);
    for (int depth = 0; depth < 32; ++depth) {
        xcb_query_tree_reply_t *tree
            = xcb_query_tree_reply(connection, xcb_query_tree(connection, current), nullptr);
        if (!tree)
            return 0;
        const xcb_window_t parent = tree->parent;
        const xcb_window_t root = tree->root;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            return WId(current);
        current = parent;
    }
    return 0;
}

} // namespace X11Windows
