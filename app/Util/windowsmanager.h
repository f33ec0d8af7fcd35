#pragma once

#include <QObject>
#include <QString>

#include <functional>

class IScreenLayer;
class QWidget;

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

    // Makes the screen-share overlay when a share starts (the screen share installs it at
    // start-up); the registry owns what it returns.  Without one a share has no overlay.
    void setScreenLayerFactory(ScreenLayerFactory factory);

    // The screen-share overlay while a screen is shared, else null.
    IScreenLayer *screenLayer() const { return m_screenLayer; }

    // Leaving the class: ends a share and closes the class's side windows.
    void closeClassWindows();

public slots:
    void onShareScreen();
    void onStopShareScreen();

private:
    WindowsManager() = default;
    void tearDownScreenLayer();

    ScreenLayerFactory m_screenLayerFactory;
    IScreenLayer *m_screenLayer = nullptr;
};
