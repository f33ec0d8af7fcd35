#pragma once

#include "app/Util/screenkeepawake.h"

#include <QGuiApplication>
#include <QObject>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <functional>

class IScreenLayer;

// Windows find each other by Qt object name among the top-level widgets. The registry also
// switches the window set between class mode and the teacher's screen sharing.
class WindowsManager : public QObject
{
    Q_OBJECT

public:
    using ScreenLayerFactory = std::function<IScreenLayer *()>;

    static WindowsManager *instance();

    // First top-level widget with exactly this object name, or null.
    static QWidget *findWidget(const QString &name);
    static void hideWidget(const QString &name);

    // The window of that name toggled (activated and shown when hidden, hidden when
    // visible), or a new T(parent), centred on the primary screen when asked, and shown.
    // Null when a window of that name exists but is no T.
    template<typename T>
    static T *showWindow(const QString &name, QWidget *parent, bool centre)
    {
        if (QWidget *existing = findWidget(name)) {
            if (existing->isHidden()) {
                existing->activateWindow();
                existing->show();
            } else {
                existing->hide();
            }
            return qobject_cast<T *>(existing);
        }
        auto *widget = new T(parent);
        if (centre) {
            if (const QScreen *screen = QGuiApplication::primaryScreen()) {
                const QRect area = screen->geometry();
                widget->move(area.left() + (area.width() - widget->width()) / 2,
                             area.top() + (area.height() - widget->height()) / 2);
            }
        }
        widget->show();
        return widget;
    }

    // Makes the screen-share overlay when a share starts (the screen share installs it at
    // start-up); the registry owns what it returns.  Without one a share has no overlay.
    void setScreenLayerFactory(ScreenLayerFactory factory);

    // The screen-share overlay while a screen is shared, else null.
    IScreenLayer *screenLayer() const { return m_screenLayer; }

    // Leaving the class: ends a share and closes the class's side windows.
    void closeClassWindows();

    // The end of the run: ends a share and deletes every window still standing, so that
    // their web pages are gone before the application releases the web engine's profile.
    void deleteAllWindows();

public slots:
    void onShareScreen();
    void onStopShareScreen();

private:
    WindowsManager() = default;
    void tearDownScreenLayer();

    ScreenLayerFactory m_screenLayerFactory;
    IScreenLayer *m_screenLayer = nullptr;
    ScreenKeepAwake m_keepAwake;
};
