#include "Forms/ScreenShare/screenlayer.h"

#include "Forms/ScreenShare/desktopcapturerqv.h"
#include "Forms/ScreenShare/desktopcapturerwin.h"
#include "Forms/ScreenShare/screensharelistener.h"
#include "Forms/ScreenShare/screenselectdialog.h"
#include "app/Controls/toastplacement.h"
#include "app/Util/windowsmanager.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginemanager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <glog/logging.h>

namespace {

// The client's windows that may stand over a running share, most important first.
const char *const kExcludedNames[] = {
    "ChatDialog", "RosterDialog", "PushWebDialog",      "ConfirmDialog", "TeacherNotifyDialog",
    "TToast",     "QToast",       "ScreenSelectDialog", "ChatTabWidget", "AudioPlayerDialog",
    "HandUpMenu",
};

} // namespace

ScreenLayer::ScreenLayer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("screenlayer"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    if (QScreen *primary = QGuiApplication::primaryScreen())
        setGeometry(primary->geometry());
}

ScreenLayer::~ScreenLayer()
{
    releaseCapturer();
}

void ScreenLayer::showLayer()
{
    QTimer::singleShot(1, this, &ScreenLayer::chooseSource);
}

void ScreenLayer::chooseSource()
{
    ScreenSelectDialog picker;
    picker.setCurrentWindow(m_lastIsScreen, m_lastWindow, m_lastScreen);
    m_screen = QGuiApplication::primaryScreen();
    connect(&picker, &ScreenSelectDialog::sigScreenSelect, this, &ScreenLayer::onSourceSelected);
    QTimer::singleShot(0, this, &ScreenLayer::updateExcludeWindows);
    if (picker.exec() == QDialog::Accepted) {
        startShare();
    } else if (!m_sharing) {
        WindowsManager::instance()->onStopShareScreen();
    }
}

void ScreenLayer::onSourceSelected(bool isScreen, WId window, QScreen *screen)
{
    m_isScreen = isScreen;
    m_window = window;
    m_screen = screen;
    LOG(INFO) << "ScreenSelectDialog select screen/window isScreen: " << isScreen
              << "hwnd: " << window << "currentScreen: " << screen;
}

void ScreenLayer::startShare()
{
    if (m_sharing && m_capturer)
        m_capturer->stop();
    if (!m_sharing)
        RoomStatusManager::instance()->setScreenShareMode();
    m_sharing = true;
    if (!m_capturer) {
        m_listener = new ScreenShareListener(this);
        connect(m_listener, &ScreenShareListener::sigTargetChanged, this,
                [this](const QRect &rect) { setGeometry(rect); });
        connect(m_listener, &ScreenShareListener::sigCapturerError, this,
                &ScreenLayer::onCapturerError);
        if (RtcEngineManager::instance()->engineType() == 1) {
            m_capturer = new DesktopCapturerQv;
            m_ownsCapturer = true;
        } else {
            m_capturer = DesktopCapturerWin::instance();
            m_ownsCapturer = false;
        }
        m_capturer->start(m_listener);
    }
    m_capturer->selectTarget(m_isScreen, m_window, m_screen);
    m_lastIsScreen = m_isScreen;
    m_lastWindow = m_window;
    m_lastScreen = m_screen;
    m_capturer->setExcludeWindows(excludedWindows());
}

void ScreenLayer::onCapturerError(int code)
{
    showToast(ScreenShareListener::errorText(code));
    // The share ends once the listener's handler has returned: the registry deletes this
    // layer and with it the listener.
    QTimer::singleShot(0, WindowsManager::instance(), &WindowsManager::onStopShareScreen);
}

std::vector<WId> ScreenLayer::excludedWindows() const
{
    std::vector<WId> windows;
    for (const char *name : kExcludedNames) {
        QWidget *widget = WindowsManager::instance()->findWidget(QString::fromLatin1(name));
        if (widget && widget->isWindow() && widget->internalWinId())
            windows.push_back(widget->internalWinId());
    }
    return windows;
}

void ScreenLayer::updateExcludeWindows()
{
    if (m_capturer)
        m_capturer->setExcludeWindows(excludedWindows());
}

DesktopFrame *ScreenLayer::captureFrame()
{
    return m_capturer ? m_capturer->capture() : nullptr;
}

void ScreenLayer::stopShare()
{
    RoomStatusManager::instance()->stopScreenShareMode();
    releaseCapturer();
    m_sharing = false;
}

void ScreenLayer::releaseCapturer()
{
    if (!m_capturer)
        return;
    m_capturer->stop();
    if (m_ownsCapturer)
        delete m_capturer;
    m_capturer = nullptr;
}
