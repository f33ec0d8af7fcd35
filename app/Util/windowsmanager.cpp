#include "app/Util/windowsmanager.h"

#include "app/Global/windownames.h"
#include "app/Util/iscreenlayer.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <glog/logging.h>

#include <utility>

namespace {

void closeWidget(QLatin1String name)
{
    if (QWidget *widget = WindowsManager::findWidget(name)) {
        widget->close();
    }
}

} // namespace

WindowsManager *WindowsManager::instance()
{
    static WindowsManager manager;
    return &manager;
}

QWidget *WindowsManager::findWidget(const QString &name)
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (widget->objectName() == name) {
            return widget;
        }
    }
    return nullptr;
}

void WindowsManager::hideWidget(const QString &name)
{
    if (QWidget *widget = findWidget(name)) {
        widget->hide();
    }
}

void WindowsManager::setScreenLayerFactory(ScreenLayerFactory factory)
{
    m_screenLayerFactory = std::move(factory);
}

void WindowsManager::onShareScreen()
{
    if (!m_screenLayer && m_screenLayerFactory) {
        m_screenLayer = m_screenLayerFactory();
    }
    if (m_screenLayer) {
        QWidget *overlay = m_screenLayer->widget();
        overlay->activateWindow();
        overlay->show();
        m_screenLayer->showLayer();
    } else {
        LOG(WARNING) << "screen share without an overlay";
    }
    for (const QLatin1String name : { WindowName::ClassRoomWidget, WindowName::RosterDialog,
                                      WindowName::ChatDialog, WindowName::TeacherNotifyDialog }) {
        hideWidget(name);
    }
    // Nobody touches the mouse while the class watches: the display must not go dark.
    m_keepAwake.hold();
}

void WindowsManager::tearDownScreenLayer()
{
    if (m_screenLayer) {
        m_screenLayer->stopShare();
        m_screenLayer->widget()->hide();
        delete m_screenLayer;
        m_screenLayer = nullptr;
    }
}

void WindowsManager::deleteAllWindows()
{
    tearDownScreenLayer();
    m_keepAwake.release();
    // Windows without a parent only: a deleted window takes its dialogs with it, in its own
    // order.  One window may own another by a guarded pointer, hence the guards.
    const QWidgetList windows = QApplication::topLevelWidgets();
    QList<QPointer<QWidget>> remaining;
    for (QWidget *window : windows) {
        // A widget shown on a graphics scene (a practice page's mark button) has no parent
        // either, but its item owns it: it goes with the item's scene.
        if (!window->parentWidget() && !window->graphicsProxyWidget())
            remaining << window;
    }
    for (const QPointer<QWidget> &window : remaining)
        delete window.data();
}

void WindowsManager::onStopShareScreen()
{
    tearDownScreenLayer();
    if (QWidget *classRoom = findWidget(WindowName::ClassRoomWidget)) {
        classRoom->show();
    }
    closeWidget(WindowName::RosterDialog);
    closeWidget(WindowName::ChatDialog);
    m_keepAwake.release();
}

void WindowsManager::closeClassWindows()
{
    tearDownScreenLayer();
    closeWidget(WindowName::RosterDialog);
    closeWidget(WindowName::ChatDialog);
    if (QWidget *player = findWidget(WindowName::AudioPlayerDialog)) {
        player->close();
        delete player;
    }
    m_keepAwake.release();
}
