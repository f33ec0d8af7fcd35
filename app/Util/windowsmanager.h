#pragma once

#include <QObject>
#include <QString>

class QWidget;
class ScreenLayer;

// Windows find each other by Qt object name among the top-level widgets. The registry also
// switches the window set between class mode and the teacher's screen sharing.
class WindowsManager : public QObject
{
    Q_OBJECT

public:
    static WindowsManager *instance();

    // First top-level widget with exactly this object name, or null.
    static QWidget *findWidget(const QString &name);
    static void hideWidget(const QString &name);

    // The screen-share overlay while a screen is shared, else null.
    ScreenLayer *screenLayer() const { return m_screenLayer; }

    // Leaving the class: ends a share and closes the class's side windows.
    void closeClassWindows();

public slots:
    void onShareScreen();
    void onStopShareScreen();

private:
    WindowsManager() = default;
    void tearDownScreenLayer();

    ScreenLayer *m_screenLayer = nullptr;
};
