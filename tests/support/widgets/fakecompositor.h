#pragma once

// Plays a compositing manager on the test's X server: while it lives, it owns the screen's
// "_NET_WM_CM_S<n>" selection, which is how a compositing manager tells the programs that
// it runs.  It composites nothing.  Needs a test on an X server (DISPLAY xvfb) linking xcb.

#include <QByteArray>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>

class FakeCompositor
{
public:
    FakeCompositor()
        : m_connection(QX11Info::connection())
    {
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(QX11Info::appScreen());
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, name.size(), name.constData()), nullptr);
        m_selection = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window,
                          xcb_window_t(QX11Info::appRootWindow()), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(m_connection, m_window, m_selection, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
    }

    ~FakeCompositor()
    {
        xcb_destroy_window(m_connection, m_window); // gives the selection up
        xcb_flush(m_connection);
    }

    FakeCompositor(const FakeCompositor &) = delete;
    FakeCompositor &operator=(const FakeCompositor &) = delete;

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_atom_t m_selection = XCB_NONE;
    xcb_window_t m_window = XCB_NONE;
};
