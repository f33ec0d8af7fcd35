/*
 * Carries a screen share from the choice of a source to its end. showLayer() brings up the
 * floating controls and then chooseSource() runs the picker, whose signal stores the choice;
 * startShare() switches the room over and starts or retargets the capturer. The capturer's
 * listener moves this layer over the target and turns an error into a queued end of the share.
 * stopShare() puts the room back and releases the capturer. m_sharing tells a first start from a
 * change of source and decides what a cancelled picker means.
 */
#include "Forms/ScreenShare/screenlayer.h"

#include "Canvas/canvasview.h"
#include "Dialogs/ChatDialog/chatentry.h"
#include "Forms/ScreenShare/capturedimage.h"
#include "Forms/ScreenShare/desktopcapturerqv.h"
#include "Forms/ScreenShare/desktopcapturerwin.h"
#include "Forms/ScreenShare/overlaycutout.h"
#include "Forms/ScreenShare/screensharecanvascontroller.h"
#include "Forms/ScreenShare/screensharelistener.h"
#include "Dialogs/ScreenSelectDialog/screenselectdialog.h"
#include "Forms/ScreenShare/screentopbar.h"
#include "Forms/Seat/floatseatingwidget.h"
#include "Forms/Seat/topfloatseatingwidget.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/floatlayout.h"
#include "app/Controls/toastplacement.h"
#include "app/Global/windownames.h"
#include "app/Util/windowsmanager.h"
#include "managers/RecordManager/classrecording.h"
#include "managers/RecordManager/recordmanager.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "roomcore/actiontracting.h"
#include "roomcore/datacenter.h"
#include "roomcore/eventtracting.h"
#include "roomcore/roomconstants.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/stagemanager.h"

#include <QGraphicsScene>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <glog/logging.h>

namespace {

// The 5px border must match DesktopCapturerWin::frameMargin: the capture trims that many pixels on
// each side and OverlayCutout keeps as many. The placeholder takes the background's alpha.
const char *const kCanvasStyle = "background: rgba(0, 0, 0, %1);border: 5px solid #00aa00;";
// The canvas's green frame (kCanvasStyle) lies on the capture's margin.
constexpr int kFrameWidth = DesktopCapturerWin::frameMargin;

QSize primarySize()
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    // Without a screen this is QSize(), whose width and height are -1.
    return primary ? primary->size() : QSize();
}

bool seatsBesideBoard()
{
    const auto model = DataCenter::instance()->getClassroomModel();
    // As long as there is no classroom model the seats count as beside the board.
    return !model || model->seatsBesideBoard;
}

void sendShareEvent(const char *name)
{
    EventTracting::sendEvent(QString::fromLatin1(name), EventTracting::DeviceNone, QString(),
                             EventTracting::StageNone, EventTracting::RosterNone, QString());
}

} // namespace

int ScreenLayer::scaled(double value)
{
    // The fraction is cut off, not rounded: 23 at a factor of 1.25 is 28.75 and gives 28.
    return static_cast<int>(value * DpiUtil::factor());
}

ScreenLayer::ScreenLayer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(WindowName::screenlayer);
    const QSize screen = primarySize();
    resize(screen);
    move(0, 0);
    LOG(INFO) << "screen width: " << screen.width() << "screen height: " << screen.height()
              << "device pixel ratio: "
              << (QGuiApplication::primaryScreen()
                      ? QGuiApplication::primaryScreen()->devicePixelRatio()
                      : 1.0);

    auto *layout = new FloatLayout(this);
    layout->setFillCount(2);
    m_canvas = ScreenShareCanvasController::instance()->view();
    // The view comes from the controller but becomes a child of this layer, so it moves, shows and
    // hides with it.
    m_canvas->setParent(this);
    layout->addWidget(m_canvas);

    m_topBar = new ScreenTopBar(this);
    m_mask = new QWidget(this);
    m_mask->setObjectName(QStringLiteral("screenlayer_mask"));
    m_mask->setAttribute(Qt::WA_StyledBackground);
    m_mask->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 0.6);"));
    // Made without a parent, it is a window of its own; the destructor deletes it by hand.
    m_chatEntry = new ChatEntry(nullptr);
    m_chatEntry->show();

    const bool beside = seatsBesideBoard();
    buildSeats(beside);
    placeBarAtStart(beside);
    m_chatEntry->move(screen.width() - scaled(80), screen.height() - scaled(80));

    m_canvas->setStyleSheet(QString::fromLatin1(kCanvasStyle).arg(QStringLiteral("0")));
    connect(m_topBar, &ScreenTopBar::sigMouseMode, this, &ScreenLayer::setMouseMode);
    connect(m_topBar, &ScreenTopBar::sigMoved, this, &ScreenLayer::onBarOrSeatsMovedByUser);
    // An end asked for on the bar takes the same way as an end reported by the capturer. Before
    // the first share there is no listener and nothing happens.
    connect(m_topBar, &ScreenTopBar::sigShareEnded, this, [this] {
        if (m_listener)
            m_listener->onCapturerEnded();
    });
    layout->addWidget(m_mask);

    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // Null when translucency is available, so later uses test it. The lambda may hold this pointer
    // because the cutout is a child of this layer.
    m_cutout = OverlayCutout::install(this, m_canvas, kFrameWidth, [this] { return beneath(); });
    if (m_cutout && m_canvas->scene())
        connect(m_canvas->scene(), &QGraphicsScene::changed, m_cutout,
                &OverlayCutout::onCanvasChanged);
    // The bar starts on the mouse tool: clicks reach the shared programs until a drawing
    // tool is chosen.
    m_inputTransparent = true;
}

ScreenLayer::~ScreenLayer()
{
    // A picker still open ends its loop; chooseSource() then sees this layer gone.
    if (m_picker)
        m_picker->reject();
    // The listener was made with this layer as its parent, so the capturer is stopped while the
    // listener still exists.
    releaseCapturer();
    delete m_chatEntry;
    // Called while the canvas can still be there: Qt deletes child widgets only after this body
    // has run.
    ScreenShareCanvasController::instance()->clearView();
}

void ScreenLayer::buildSeats(bool besideBoard)
{
    const QSize screen = primarySize();
    if (besideBoard) {
        auto *seats = new FloatSeatingWidget(this);
        // At a factor of 1, seats 200 wide on a screen of 1920 start at 1920 - 200 - 23 = 1697.
        seats->move(screen.width() - scaled(seats->width()) - scaled(23), scaled(70));
        m_seats = seats;
    } else {
        auto *seats = new TopFloatSeatingWidget(this);
        seats->move(scaled(20), scaled(30));
        connect(seats, &TopFloatSeatingWidget::sigUpdateExpendState, this,
                &ScreenLayer::onSeatsExpanded);
        connect(seats, &TopFloatSeatingWidget::sigMoved, this,
                &ScreenLayer::onBarOrSeatsMovedByUser);
        m_seats = seats;
    }
}

void ScreenLayer::setClassRecording(ClassRecording *recording)
{
    // May be null, which startShare() takes as not recording. The seats exist since the
    // constructor, so they are told at once.
    m_classRecording = recording;
    if (m_seats)
        m_seats->setClassRecording(recording);
}

void ScreenLayer::placeBarAtStart(bool besideBoard)
{
    if (besideBoard) {
        const QSize screen = primarySize();
        // At a factor of 1, a bar 600 wide on a screen of 1920 starts at 660.
        m_topBar->move(static_cast<int>((screen.width() - scaled(m_topBar->width())) * 0.5),
                       scaled(16));
    } else {
        m_topBar->move(scaled(20), scaled(225));
    }
}

void ScreenLayer::onSeatsExpanded(bool shown)
{
    // Before scaling, open seats put the bar at 150 + 75 = 225, the height placeBarAtStart() uses,
    // and folded ones at 75.
    if (!m_barMovedByUser && m_topBar)
        m_topBar->move(scaled(20), (shown ? 1 : 0) * scaled(150) + scaled(75));
}

void ScreenLayer::onBarOrSeatsMovedByUser()
{
    // Set for a move of the bar or of the top seats and not reset in this class: folding the seats
    // then leaves the bar alone. showLayer() and startShare() still set its x, but keep its y.
    m_barMovedByUser = true;
}

void ScreenLayer::showLayer()
{
    // On the first showing nothing is shared yet, so the tool bar waits for startShare().
    m_topBar->setToolBarVisible(m_sharing);
    const QSize screen = primarySize();
    const int x = seatsBesideBoard() ? (screen.width() - m_topBar->width()) / 2 : scaled(20);
    m_topBar->move(x, m_topBar->y());
    m_topBar->show();
    if (m_seats)
        m_seats->show();
    // Shown before the layer: it would stay under it.
    if (m_chatEntry)
        m_chatEntry->raise();
    if (QWidget *notes = WindowsManager::findWidget(WindowName::PPTNoteDialog)) {
        if (notes->isVisible())
            notes->hide();
    }
    // Darkens the layer while the picker is open; startShare() or a cancelled change of source
    // hides it again.
    m_mask->show();
    if (m_canvas)
        m_canvas->show();
    // exec() blocks in a loop of its own, so it is started from a timer and showLayer() can return
    // to its caller first.
    QTimer::singleShot(1, this, &ScreenLayer::chooseSource);
}

void ScreenLayer::chooseSource()
{
    ScreenSelectDialog picker;
    picker.setCurrentWindow(m_lastIsScreen, m_lastWindow, m_lastScreen);
    // A default that stands until the picker's signal brings another screen.
    m_screen = QGuiApplication::primaryScreen();
    connect(&picker, &ScreenSelectDialog::sigScreenSelect, this, &ScreenLayer::onSourceSelected);
    // Fires inside the picker's loop, so windows opened by then are counted. On the first choice
    // there is no capturer yet and it does nothing.
    QTimer::singleShot(0, this, &ScreenLayer::updateExcludeWindows);
    // The picker's loop may end the share (a capturer error, the class closing) and delete
    // this layer before exec() returns.
    const QPointer<ScreenLayer> alive(this);
    m_picker = &picker;
    const int result = picker.exec();
    if (!alive)
        return;
    // A member, so it is touched only after the check above; the picker itself dies with this
    // function's stack.
    m_picker = nullptr;
    // A cancelled first choice ends the whole share mode, while a cancelled change of source
    // leaves the running share as it was.
    if (result == QDialog::Accepted) {
        startShare();
    } else if (!m_sharing) {
        WindowsManager::instance()->onStopShareScreen();
    } else {
        if (m_canvas)
            m_canvas->show();
        m_mask->hide();
    }
}

void ScreenLayer::onSourceSelected(bool isScreen, WId window, QScreen *screen)
{
    // Only stored here; startShare() follows once exec() has returned, outside the picker's loop.
    m_isScreen = isScreen;
    m_window = window;
    m_screen = screen;
    LOG(INFO) << "ScreenSelectDialog select screen/window isScreen: " << isScreen
              << "hwnd: " << window << "currentScreen: " << screen;
}

void ScreenLayer::startShare()
{
    // A change of source: the old capture stops, and the same capturer and listener take the new
    // target below.
    if (m_sharing && m_capturer)
        m_capturer->stop();
    // The stage is asked before allUserStageDown(), which would change the answers.
    StageManager *stage = StageManager::instance();
    if (stage->isUserStageUp(QString(room::secondCameraUserId)))
        showToast(tr("start screen share and close second camera"));
    if (stage->hasUserStageUp())
        showToast(tr("start screen share and all user stage down"));
    if (!m_classRecording || !m_classRecording->isStarted())
        showToast(tr("student will not show your screen befort recording"));
    stage->allUserStageDown();
    // The room is told once per share, not for a change of source. stopShare() holds the
    // counterparts, so a call added here usually needs one there.
    if (!m_sharing) {
        sendShareEvent("ScreenSharingOn");
        ActionTracting::instance()->sendTeacherAction(4, QString(), QString());
        RecordManager::instance()->setRecordSource(RecordManager::ScreenShare);
        RoomStatusManager::instance()->setScreenShareMode();
        UserVideoManager::instance()->showAuthStatus(false);
    }
    m_sharing = true;
    m_topBar->setToolBarVisible(true);
    const QSize screen = primarySize();
    const int x = seatsBesideBoard() ? (screen.width() - m_topBar->width()) / 2 : scaled(20);
    m_topBar->move(x, m_topBar->y());
    if (m_chatEntry)
        m_chatEntry->move(screen.width() - scaled(80), screen.height() - scaled(80));
    if (m_canvas)
        m_canvas->show();
    m_mask->hide();
    // Capturer and listener are made once and serve until releaseCapturer().
    if (!m_capturer) {
        m_listener = new ScreenShareListener(this);
        connect(m_listener, &ScreenShareListener::sigTargetChanged, this,
                &ScreenLayer::onTargetChanged);
        connect(m_listener, &ScreenShareListener::sigCapturerError, this,
                &ScreenLayer::onCapturerError);
        // With this engine the capturer is made for this share and deleted with it. The other one
        // is the single instance of the process and must not be deleted, which m_ownsCapturer
        // records.
        if (RtcEngineManager::instance()->engineType() == rtc::RtcTypeQv) {
            m_capturer = new DesktopCapturerQv;
            m_ownsCapturer = true;
        } else {
            m_capturer = DesktopCapturerWin::instance();
            m_ownsCapturer = false;
        }
        // Comes before selectTarget(), which reports the target's area from inside the call;
        // without a listener by then the layer would not be placed over the target.
        m_capturer->start(m_listener);
    }
    // The windows left out are named first: the engine's capture takes its first picture
    // as it starts, and the class would see the bar and the chat in it.
    m_capturer->setExcludeWindows(excludedWindows());
    m_capturer->selectTarget(m_isScreen, m_window, m_screen);
    // Remembered only after a start, so a cancelled picker does not change what the next one is
    // given.
    m_lastIsScreen = m_isScreen;
    m_lastWindow = m_window;
    m_lastScreen = m_screen;
}

void ScreenLayer::setMouseMode(bool on)
{
    if (!m_canvas)
        return;
    // The alpha of 0.01 lies far below the half opacity that OverlayCutout counts as drawn, so the
    // background does not become part of the mask.
    m_canvas->setStyleSheet(
        QString::fromLatin1(kCanvasStyle).arg(on ? QStringLiteral("0") : QStringLiteral("0.01")));
    // Mouse mode works on two levels: the canvas ignores the mouse within the layer, and the
    // window lets it through to other programs.
    m_canvas->setAttribute(Qt::WA_TransparentForMouseEvents, on);
    setInputTransparent(on);
    if (m_cutout)
        m_cutout->setDrawing(!on);
}

QImage ScreenLayer::beneath()
{
    // What the students see, inside the frame; else what the screen shows there.
    const QImage captured = capturedImage(captureFrame());
    if (!captured.isNull()) {
        QImage picture(size(), QImage::Format_RGB32);
        picture.fill(Qt::black);
        // The capture lacks the margin: on an 810 x 610 layer an 800 x 600 picture goes to (5, 5),
        // and the black rim lies under the frame. The temporary painter ends with this statement,
        // before the picture is returned.
        QPainter(&picture).drawImage(kFrameWidth, kFrameWidth, captured);
        return picture;
    }
    QScreen *screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QImage();
    // grabWindow() counts from the screen's corner: a layer at (2000, 100) on a screen starting at
    // (1920, 0) is grabbed at (80, 100).
    const QPoint at = geometry().topLeft() - screen->geometry().topLeft();
    return screen->grabWindow(0, at.x(), at.y(), width(), height()).toImage();
}

void ScreenLayer::setInputTransparent(bool on)
{
    // The window system hands clicks to the window under the pointer whatever its alpha,
    // so in mouse mode the overlay's window stops taking input at all.
    m_inputTransparent = on;
    // Before the first show there is no window handle; the wish stays in m_inputTransparent.
    if (QWindow *window = windowHandle())
        window->setFlag(Qt::WindowTransparentForInput, on);
}

void ScreenLayer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // By now the native window exists, so a mode set earlier, as in the constructor, takes effect
    // here.
    setInputTransparent(m_inputTransparent);
}

void ScreenLayer::onTargetChanged(const QRect &rect)
{
    // The layer is a window of its own, so global coordinates fit. The move or resize also reaches
    // OverlayCutout, which cuts again or takes a new still.
    setGeometry(rect);
}

void ScreenLayer::onCapturerError(int code)
{
    // The share ends first, once the listener's handler has returned (the registry deletes
    // this layer and with it the listener); the message then stands over the classroom
    // window that came back.
    const QString text = ScreenShareListener::errorText(code);
    // The context is the WindowsManager and the text is held by value, because this layer may be
    // gone when the timer fires and is deleted in between the two calls.
    QTimer::singleShot(0, WindowsManager::instance(), [text] {
        WindowsManager::instance()->onStopShareScreen();
        showToast(text);
    });
}

std::vector<WId> ScreenLayer::excludedWindows() const
{
    // The order matters: DesktopCapturerWin leaves out only the first 10 entries.
    std::vector<WId> windows;
    // The overlay's own floating windows first; the overlay itself is never left out, its
    // drawing is part of what is shared.
    for (QWidget *own :
         { static_cast<QWidget *>(m_seats.data()), static_cast<QWidget *>(m_topBar.data()),
           static_cast<QWidget *>(m_chatEntry.data()) }) {
        // A child widget has no window to leave out, and internalWinId() gives 0 rather than
        // creating one.
        if (own && own->isWindow() && own->internalWinId())
            windows.push_back(own->internalWinId());
    }
    for (const QLatin1String name : WindowName::captureExcluded) {
        QWidget *widget = WindowsManager::findWidget(name);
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
    // Null before the first share and after stopShare(); with a capturer the frame stays the
    // capturer's and is not to be deleted.
    return m_capturer ? m_capturer->capture() : nullptr;
}

void ScreenLayer::stopShare()
{
    // A share that never started (the first choice was cancelled) tells neither the room
    // nor the usage records that it stopped.
    const bool started = m_sharing;
    if (started) {
        ActionTracting::instance()->sendTeacherAction(5, QString(), QString());
        sendShareEvent("ScreenSharingOff");
        UserVideoManager::instance()->setFlexSeating(nullptr);
    }
    // The recording goes back to the board on every stop: a recording that began while the
    // source was still being chosen switched itself to this overlay's (empty) picture.
    RecordManager::instance()->setRecordSource(RecordManager::Board);
    if (started) {
        RoomStatusManager *status = RoomStatusManager::instance();
        // Left before the two modes below are read, so that they describe the room as it is after
        // the share.
        status->stopScreenShareMode();
        UserVideoManager::instance()->showAuthStatus(status->isWeiQiMode()
                                                     && !status->isChessMode());
    }
    if (m_topBar)
        m_topBar->hide();
    if (m_seats)
        m_seats->hide();
    // Only closed here; the destructor deletes it.
    if (m_chatEntry)
        m_chatEntry->closeChat();
    releaseCapturer();
    // Drops the pointer, not the widget: setMouseMode() then returns at once.
    m_canvas = nullptr;
    m_sharing = false;
}

void ScreenLayer::releaseCapturer()
{
    if (!m_capturer)
        return;
    m_capturer->stop();
    // The process-wide instance is only stopped and serves the next share. With the pointer null
    // afterwards, the destructor's call after stopShare() does nothing.
    if (m_ownsCapturer)
        delete m_capturer;
    m_capturer = nullptr;
}
