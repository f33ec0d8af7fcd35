// The board's stage tiles and drops, the preview countdown, the microphone tip and the
// teacher's tools.

#include "Forms/Board/board.h"

#include "Canvas/toolbar.h"
#include "Dialogs/AnswerSheetDialog/answersheetdialog.h"
#include "Dialogs/PushSurfDialog/pushsurfdialog.h"
#include "Dialogs/PushWebDialog/pushwebdialog.h"
#include "Dialogs/PushWebDialog/selectcoursewaredialog.h"
#include "Dialogs/RandomSelectDialog/randomselectwidget.h"
#include "Dialogs/TimerConfigDialog/timerconfigdialog.h"
#include "Forms/Board/CenterLayer/boardcenterlayer.h"
#include "Forms/Board/CenterLayer/boardtabwidget.h"
#include "Forms/Board/pagewidget.h"
#include "Forms/Board/studentpens.h"
#include "Dialogs/CloudDiskDialog/clouddiskdialog.h"
#include "Forms/Seat/userwidget.h"
#include "app/Controls/toastplacement.h"
#include "app/Global/windownames.h"
#include "app/Util/commonhelper.h"
#include "app/Util/windowsmanager.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/eventtracting.h"
#include "roomcore/membermanager.h"
#include "roomcore/pdfmanager.h"
#include "roomcore/roomconstants.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/servertime.h"
#include "roomcore/stagemanager.h"
#include "roomcore/teacherinteractivemanager.h"
#include "roomcore/teacherlocalvideomanager.h"
#include "roomcore/usermanager.h"
#include "stavelog/stavelog.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QJsonDocument>
#include <QMenu>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QTimer>

#include <limits>

namespace {

// The two drag formats the board takes. dropEvent reads a seat payload as a bare UTF-8 user id,
// while a stage payload is the JSON object built in startStageDrag, with the user id and the point
// where the tile was grabbed.
const char kSeatPayload[] = "text/drag_to_board";
const char kStagePayload[] = "text/drag_to_seat_or_board";
// 30 minutes in milliseconds, 30 * 60 * 1000 = 1,800,000; initPreview takes it off the time left
// until the next class.
const qint64 kPreviewLeadMs = 30 * 60 * 1000;

// The refusals that more than one tool shows, in the board's context.
const char *const kClosePushWeb = QT_TRANSLATE_NOOP("Board", "please close push web");
const char *const kClosePushSurf = QT_TRANSLATE_NOOP("Board", "please close push surf");
const char *const kCloseInteract = QT_TRANSLATE_NOOP("Board", "please close interact");
const char *const kCloseMinorCamera = QT_TRANSLATE_NOOP("Board", "please close minor camera");
const char *const kCloseAnswerSheetResults
    = QT_TRANSLATE_NOOP("Board", "please close AnswerSheetResultDialog");

// Returns a test rather than an answer, so refusedWhile looks the window up at the moment of the
// check. It asks whether the window exists, not whether it is visible. QLatin1String does not own
// its text, so the name has to outlive the returned function.
std::function<bool()> windowOpen(QLatin1String name)
{
    return [name] {
        return WindowsManager::findWidget(name) != nullptr;
    };
}

// The teacher's second camera stands on the stage as a member of its own.
bool secondCameraOnStage()
{
    return StageManager::instance()->isUserStageUp(room::secondCameraUserId);
}

void reportClick(const QString &button, const QString &page = QString())
{
    QJsonObject click { { QStringLiteral("button_name"), button } };
    // Without a page the field is left out of the report altogether instead of being sent empty.
    if (!page.isEmpty())
        click.insert(QStringLiteral("page_name"), page);
    Stavelog::instance()->report(QStringLiteral("click_button"), jsonToString(click));
}

} // namespace

// Call it once per tile: the connections are plain ones, so a second call for the same tile would
// make each drag start twice. A null tile is ignored.
void Board::attachUserWidget(UserWidget *tile)
{
    if (!tile)
        return;
    // The time-left strip has to stay readable above the tiles. stackUnder works between siblings
    // only, so the tile and the strip need the same parent widget.
    if (QWidget *strip = m_centerLayer->timeLeftNotify())
        tile->stackUnder(strip);
    connect(tile, &UserWidget::sigStartDrag, this, &Board::startStageDrag);
    connect(tile, &UserWidget::sigUserRemove, this, &Board::onStageUserRemoved);
}

// Runs a whole stage drag from press to drop. It packs the tile's user id and grab point into the
// payload, opens the overlay to the drag, blocks in exec, then puts the overlay and the drag state
// back. Only a teacher can drag, and only a tile that is on stage.
void Board::startStageDrag(UserWidget *tile, const QPoint &pos)
{
    if (!UserManager::isTeacherRole() || !tile || !tile->isOnStage())
        return;
    // The grab point goes to board coordinates and the tile's position is taken off again, leaving
    // the offset inside the tile. For a tile that is a direct child of the board at (200, 100),
    // grabbed at (30, 20), p is (230, 120) and the offset is (30, 20).
    const QPoint p = tile->mapTo(this, pos);
    const int x = p.x() - tile->pos().x();
    const int y = p.y() - tile->pos().y();
    const QJsonObject payload { { QStringLiteral("userId"), tile->userId() },
                                { QStringLiteral("x"), x },
                                { QStringLiteral("y"), y } };
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(kStagePayload),
                  QJsonDocument(payload).toJson(QJsonDocument::Compact));
    // The overlay normally lets the mouse through to the page below; it must stop doing so before
    // exec, or the page would be under the cursor instead of the overlay.
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_drag = new QDrag(this);
    // The id is copied because the tile may go away while the drag runs; onStageUserRemoved
    // compares against this copy.
    m_dragUserId = tile->userId();
    m_drag->setMimeData(mime);
    // A size of (-1, -1) makes grab take the tile from its top-left corner to its full extent. The
    // hot spot below uses the same offset as the payload, so the picture stays under the cursor
    // just where the tile was grabbed.
    m_drag->setPixmap(QPixmap::fromImage(tile->grab(QRect(QPoint(0, 0), QSize(-1, -1))).toImage()));
    m_drag->setHotSpot(QPoint(x, y));
    // exec runs its own event loop until the drag is dropped or cancelled, so dropEvent and
    // onStageUserRemoved can both run inside this call. Do not use the tile after it. Qt disposes
    // of the QDrag itself, hence the pointer is only cleared below, not deleted.
    m_drag->exec(Qt::MoveAction);
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_drag = nullptr;
    m_dragUserId.clear();
}

// Ends a running drag when the dragged member's tile is removed, so that it cannot be dropped
// afterwards. Cancelling makes exec in startStageDrag return, and the clean-up there follows.
// Another member's removal leaves the drag alone.
void Board::onStageUserRemoved(const QString &userId)
{
    if (m_drag && userId == m_dragUserId)
        m_drag->cancel();
}

void Board::onDragToBoard(bool draging)
{
    // The flag is the reverse of the argument: during a drag the overlay takes the mouse,
    // otherwise it lets it through.
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents, !draging);
}

// Looks at the formats only and leaves the data to dropEvent. A drag with neither format is
// ignored, so files or text from elsewhere cannot be dropped on the board.
void Board::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (mime->hasFormat(QLatin1String(kSeatPayload))
        || mime->hasFormat(QLatin1String(kStagePayload)))
        event->accept();
    else
        event->ignore();
}

// Turns a drop into a request to UserVideoManager: a seat tile asks to go on stage at the drop
// point, a stage tile asks to move there. The seat format is tested first and wins if both are
// present.
void Board::dropEvent(QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    const auto logDrop = [mime](const QString &userId) {
        qInfo().noquote() << "dropEvent userId:" << userId;
        qInfo().noquote() << "dropEvent formats:" << mime->formats().join(QLatin1Char(' '));
    };
    if (mime->hasFormat(QLatin1String(kSeatPayload))) {
        const QString userId = QString::fromUtf8(mime->data(QLatin1String(kSeatPayload)));
        logDrop(userId);
        event->accept();
        UserVideoManager::instance()->onStageUpNormalQuality(userId, event->pos());
    } else if (mime->hasFormat(QLatin1String(kStagePayload))) {
        const QJsonObject payload
            = QJsonDocument::fromJson(mime->data(QLatin1String(kStagePayload))).object();
        const QString userId = payload.value(QStringLiteral("userId")).toString();
        // A missing or non-numeric x or y counts as 0, which puts the tile's top-left corner at
        // the cursor.
        const QPoint offset(payload.value(QStringLiteral("x")).toInt(0),
                            payload.value(QStringLiteral("y")).toInt(0));
        logDrop(userId);
        event->accept();
        // Taking off the grab offset gives the tile's new top-left corner: grabbed at (30, 20) and
        // dropped at (500, 400), the tile is moved to (470, 380).
        UserVideoManager::instance()->onMoveUser(userId, event->pos() - offset);
    } else {
        event->ignore();
    }
    // Reached on all three branches, so the page gets the mouse back even after a drop that was
    // ignored.
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void Board::initPreview()
{
    const auto model = DataCenter::instance()->getClassroomModel();
    const qint64 next = model ? model->nextLiveTime : 0;
    qInfo() << "initPreview nextLiveTime:" << next;
    // Without a classroom model, or without a next class, no timer is started and the preview is
    // not limited here.
    if (next <= 0)
        return;
    // Both times are in milliseconds. With the next class 45 minutes away, 2,700,000 - 1,800,000
    // leaves 900,000, so the timer runs for 15 minutes.
    qint64 left = next - ServerTime::instance()->getNowTime() - kPreviewLeadMs;
    // Inside the last 30 minutes the difference is zero or negative; one millisecond makes the
    // timer fire almost at once.
    if (left <= 0)
        left = 1;
    qInfo() << "initPreview leftTime:" << left;
    // QTimer takes an int, so the 64-bit value is capped first; a bare cast could turn a far-off
    // class into a negative or meaningless interval.
    m_previewTimer.start(int(qMin<qint64>(left, std::numeric_limits<int>::max())));
}

void Board::onPreviewTimeout()
{
    // Started without an argument, the timer keeps the interval it was given before, so that has
    // to be set by then.
    m_countdownTimer.start();
    if (m_previewTip)
        m_previewTip->show();
    qInfo() << "initPreview show preview tip";
}

// Counts down before showing the number: starting from 10, the first tick shows 9 and the tenth
// shows 0, stops the timer and asks for the close.
void Board::onPreviewTick()
{
    --m_previewCounter;
    showToast(m_endText.arg(m_previewCounter, 0, 10, QLatin1Char(' ')), this);
    if (m_previewCounter > 0)
        return;
    // Stopped before the signal goes out, so no further tick can follow while the preview is being
    // closed.
    m_countdownTimer.stop();
    // The classroom closes the preview; it ends the run with or without a controlling
    // program.
    emit sigClosePreview();
}

void Board::onMicControl(bool enable)
{
    showToast(enable ? tr("mic enable") : tr("mic disable"), this);
}

void Board::openCloudDisk()
{
    QWidget *dialog = WindowsManager::findWidget(WindowName::CloudDiskDialog);
    if (!dialog)
        dialog = new CloudDiskDialog(WindowsManager::findWidget(WindowName::ClassRoomWidget));
    dialog->show();
}

void Board::createCloudDialog()
{
    // A zero timer puts the call off until the current handler has returned to the event loop, so
    // the dialog does not open inside the menu's click. With the board as context, the call is
    // dropped if the board is destroyed first. The other tools below use the same pattern.
    QTimer::singleShot(0, this, &Board::openCloudDisk);
}

void Board::onAddNewTab()
{
    qInfo() << "on add new tab";
    if (m_toolbar)
        m_toolbar->showTabMenu();
    reportClick(QStringLiteral("新建课件按钮"), QStringLiteral("主面板"));
}

// Tests the clashes in list order and stops at the first that holds, so the order decides which
// toast is shown when several hold. Each entry needs a callable test, as an empty std::function
// would throw.
bool Board::refusedWhile(std::initializer_list<ToolClash> clashes)
{
    for (const ToolClash &clash : clashes) {
        if (!clash.open())
            continue;
        // The toast is stored as source text and translated only here, so the "Board" context must
        // match the one in QT_TRANSLATE_NOOP.
        if (clash.toast)
            showToast(QCoreApplication::translate("Board", clash.toast), this);
        return true;
    }
    return false;
}

// The test is made when refusedWhile calls it, not when the list is built. Before there is a page
// widget no tab counts as open.
std::function<bool()> Board::tabOpen(int tabId) const
{
    return [this, tabId] {
        return m_pageWidget && m_pageWidget->tabWidget()->hasTab(tabId);
    };
}

void Board::createSelectCoursewareDialog(int type)
{
    if (refusedWhile({ { tabOpen(PageWidget::kWebCourseware),
                         QT_TRANSLATE_NOOP("Board", "please close weiqi") } }))
        return;
    QTimer::singleShot(0, this, [this, type] {
        // Looked up again inside the delayed call: with two quick clicks both calls are queued,
        // and the second, run from the first dialog's exec loop, must not open another.
        if (WindowsManager::findWidget(WindowName::SelectCoursewareDialog))
            return;
        auto *dialog
            = new SelectCoursewareDialog(WindowsManager::findWidget(WindowName::ClassRoomWidget));
        // Each board has its own page in the room: the Go board's is not the chess one.
        const auto model = DataCenter::instance()->getClassroomModel();
        // Type 1 takes the chess address, any other value, the default 0 included, the Go one.
        // Without a classroom model neither branch runs and the dialog gets no address.
        if (type == 1 && model)
            dialog->setUrlAndTitle(model->secondChessUrl, tr("chess title"));
        else if (model)
            dialog->setUrlAndTitle(model->weiqiUrl, tr("weiqi title"));
        connect(dialog, &SelectCoursewareDialog::onOpenUrl, this, &Board::onOpenInnerLink);
        dialog->exec();
    });
}

void Board::createSurfDialog()
{
    // Reported before the clash check, so a refused click is counted too.
    reportClick(QStringLiteral("vadi入口"), QStringLiteral("主面板"));
    if (refusedWhile({ { windowOpen(WindowName::PushWebDialog), kClosePushWeb },
                       { windowOpen(WindowName::InteractiveResultDialog), kCloseInteract } }))
        return;
    QTimer::singleShot(0, this, [] {
        if (WindowsManager::findWidget(WindowName::PushSurfDialog))
            return;
        (new PushSurfDialog(WindowsManager::findWidget(WindowName::ClassRoomWidget)))->show();
    });
}

void Board::createInteractive()
{
    if (refusedWhile({ { windowOpen(WindowName::PushSurfDialog), kClosePushSurf },
                       { windowOpen(WindowName::PushWebDialog), kClosePushWeb } }))
        return;
    TeacherInteractiveManager::instance()->setIndex(0);
    // The tab is set up before it is made current, and the tool bar is reset last, once the new
    // page is on show.
    onInitTeacherInteractiveTab(0);
    m_pageWidget->tabWidget()->setCurrentTab(PageWidget::kInteractive);
    emit m_pageWidget->onResetToolbar();
}

void Board::createIpadAirplay()
{
    reportClick(QStringLiteral("投屏分享按钮"), QStringLiteral("主面板"));
    // Refuses only when the airplay page is the one on show at the first index; with another page
    // in front the request goes on to openAirplayTab.
    const auto mirroringShown = [this] {
        return m_pageWidget->currentIndex() == 0
            && m_pageWidget->currentPageType() == PageWidget::kAirplayPage;
    };
    if (refusedWhile(
            { { mirroringShown, QT_TRANSLATE_NOOP("Board", "ipad share page has created") },
              { secondCameraOnStage, kCloseMinorCamera } }))
        return;
    m_pageWidget->openAirplayTab(true);
}

void Board::onStartAirplay()
{
    // Noted in any room mode, so the flag follows the airplay itself, while the mirror share is
    // entered only in airplay mode.
    m_airplayStarted = true;
    if (RoomStatusManager::instance()->isAirplayMode())
        enterMirrorShare();
}

void Board::onStopAirplay()
{
    m_airplayStarted = false;
    if (RoomStatusManager::instance()->isScreenShareMode())
        leaveMirrorShare();
}

void Board::createSelectPdfDialog()
{
    // The null toast makes this refusal silent: an open PDF tab simply means nothing happens.
    if (refusedWhile({ { tabOpen(PageWidget::kPdf), nullptr } }))
        return;
    EventTracting::sendEvent(QStringLiteral("LiveClickPdf"), EventTracting::DeviceNone, QString(),
                             EventTracting::StageNone, EventTracting::RosterNone, QString());
    const auto model = DataCenter::instance()->getClassroomModel();
    const QVector<ClassroomModel::DocumentItem> documents
        = model ? model->documents : QVector<ClassroomModel::DocumentItem>();
    // A missing model gives an empty list as well, so both cases end in the same toast.
    if (documents.isEmpty()) {
        showToast(tr("this class has no document"), this);
        return;
    }
    const auto open = [this](const ClassroomModel::DocumentItem &document) {
        // Checked again because the menu stays open for a while, and a PDF tab may have appeared
        // before the teacher picks.
        if (m_pageWidget->tabWidget()->hasTab(PageWidget::kPdf))
            return;
        // onInitPdfTab is handed no document, so the title and address go into PdfManager before
        // it is called.
        PdfManager::instance()->setInfo(document.title, document.url);
        onInitPdfTab();
        m_pageWidget->tabWidget()->setCurrentTab(PageWidget::kPdf);
        emit m_pageWidget->onResetToolbar();
    };
    if (documents.size() == 1) {
        open(documents.first());
        return;
    }
    // Several documents: the teacher picks one where the menu was.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pdf_document_menu"));
    // popup returns at once, so the menu cannot live on the stack; it deletes itself when closed.
    // Each action holds its own copy of its document and does not depend on the local list.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const ClassroomModel::DocumentItem &document : documents) {
        connect(menu->addAction(document.title), &QAction::triggered, this,
                [open, document] { open(document); });
    }
    menu->popup(QCursor::pos());
}

void Board::createTeacherPushWebDialog(PushWebProtocol::Type type, const QString &url,
                                       const QString &title, const QJsonObject &data,
                                       qint64 startTime, bool isSurf)
{
    // Only a page pushed whole is restored here; the local copy travels with the page the
    // board shows.
    Q_UNUSED(data)
    if (type != PushWebProtocol::FullPanel)
        return;
    if (refusedWhile({ { windowOpen(WindowName::InteractiveResultDialog), kCloseInteract } }))
        return;
    // The lambda copies the address and title, since the caller's references may be gone when it
    // runs. The surf and web dialogs exclude each other, and that is tested here because either
    // may have opened in the meantime. A dialog of the same kind already open ends the call
    // without a toast.
    QTimer::singleShot(0, this, [this, url, title, startTime, isSurf] {
        QWidget *classroom = WindowsManager::findWidget(WindowName::ClassRoomWidget);
        if (isSurf) {
            if (refusedWhile({ { windowOpen(WindowName::PushWebDialog), kClosePushWeb } })
                || WindowsManager::findWidget(WindowName::PushSurfDialog))
                return;
            auto *surf = new PushSurfDialog(classroom);
            if (!url.isEmpty())
                surf->loadContest(url);
            surf->show();
            return;
        }
        if (refusedWhile({ { windowOpen(WindowName::PushSurfDialog), kClosePushSurf } })
            || WindowsManager::findWidget(WindowName::PushWebDialog))
            return;
        auto *web = new PushWebDialog(classroom, true);
        // An empty address opens the dialog blank; otherwise the earlier push is restored with its
        // start time.
        if (!url.isEmpty())
            web->restorePush(url, title, startTime);
        connect(web, &PushWebDialog::onPreviewWeb, this,
                [this](const QString &page, const QString &name, const QJsonObject &local) {
                    emit sigInitPushWebTab(PushWebProtocol::FullPanel, page, name, local);
                });
        connect(web, &PushWebDialog::onExit, this, &Board::sigClosePushWeb);
        web->show();
    });
}

void Board::createTimerConfigDialog()
{
    // One timer at a time: the teacher ends the running one first.
    if (m_centerLayer->isTimerVisible()) {
        showToast(tr("please close timer"), this);
        return;
    }
    QTimer::singleShot(0, this, [this] {
        auto *dialog = qobject_cast<TimerConfigDialog *>(
            WindowsManager::findWidget(WindowName::TimerConfigDialog));
        if (!dialog)
            dialog = new TimerConfigDialog(WindowsManager::findWidget(WindowName::ClassRoomWidget));
        // Once, also for a dialog that was open already; the layer leaves the fourth
        // argument (voice, always true): the timer's sound is its own.
        connect(dialog, &TimerConfigDialog::showTimer, m_centerLayer, &BoardCenterLayer::showTimer,
                Qt::UniqueConnection);
        dialog->exec();
    });
}

void Board::createAnswerSheetDialog()
{
    // One sheet at a time: its results stay open until the teacher ends it.
    if (refusedWhile(
            { { windowOpen(WindowName::AnswerSheetResultDialog), kCloseAnswerSheetResults } }))
        return;
    QTimer::singleShot(0, this, [this] {
        auto *dialog = qobject_cast<AnswerSheetDialog *>(
            WindowsManager::findWidget(WindowName::AnswerSheetDialog));
        if (!dialog) {
            dialog = new AnswerSheetDialog(WindowsManager::findWidget(WindowName::ClassRoomWidget));
        }
        // Found again by a second click, the dialog keeps its one connection.
        connect(dialog, &AnswerSheetDialog::OnSetAnswerSheetFinish, m_centerLayer,
                &BoardCenterLayer::OnTeacherSetSheet, Qt::UniqueConnection);
        dialog->exec();
    });
}

void Board::createLocalVideo(const VideoInfo &info, bool triggerByUI)
{
    Q_UNUSED(triggerByUI)
    BoardTabWidget *tabs = m_pageWidget->tabWidget();
    const QString playing = TeacherLocalVideoManager::instance()->getVideoUrl();
    // The empty check matters: with no video playing, an entry without a remote address would
    // otherwise match and count as already open.
    if (!playing.isEmpty() && info.remoteUrl == playing) {
        if (UserManager::isTeacherRole())
            showToastOverWidget(tr("video has opened"), 50, this, 1);
        tabs->setCurrentTab(PageWidget::kLocalVideo);
        emit m_pageWidget->onResetToolbar();
        return;
    }
    // The video info is copied into the lambda, as the caller's reference may not last until it
    // runs.
    QTimer::singleShot(0, this, [this, info] {
        // A video chosen now starts at its beginning, not where the class left another.
        TeacherLocalVideoManager::instance()->deleteInitVideoParser();
        onInitLocalVideoTab(info);
        m_pageWidget->tabWidget()->setCurrentTab(PageWidget::kLocalVideo);
        emit m_pageWidget->onResetToolbar();
    });
}

void Board::startScreenShare()
{
    // The share hides the classroom window: what must stay in sight refuses it.
    if (refusedWhile(
            { { secondCameraOnStage, kCloseMinorCamera },
              { [this] { return m_centerLayer && m_centerLayer->isTimerVisible(); },
                QT_TRANSLATE_NOOP("Board", "please close timer") },
              { windowOpen(WindowName::AnswerSheetResultDialog), kCloseAnswerSheetResults },
              { windowOpen(WindowName::InteractiveResultDialog), kCloseInteract },
              { tabOpen(PageWidget::kLocalVideo),
                QT_TRANSLATE_NOOP("Board", "please close video") },
              { tabOpen(PageWidget::kAirplay),
                QT_TRANSLATE_NOOP("Board", "please close airplay") } }))
        return;
    // Sent after the clash check, so only shares that go ahead are counted.
    EventTracting::sendEvent(QStringLiteral("ScreenSharing"), EventTracting::DeviceNone, QString(),
                             EventTracting::StageNone, EventTracting::RosterNone, QString());
    WindowsManager::instance()->onShareScreen();
    StudentPens::takeBack(StudentPens::Why::ScreenShare);
}

void Board::createSelectStudentWidget()
{
    // The player window can exist while hidden, so windowOpen would refuse too much; only a
    // visible player blocks the picker.
    const auto musicShown = [] {
        const QWidget *player = WindowsManager::findWidget(WindowName::AudioPlayerDialog);
        return player && player->isVisible();
    };
    if (refusedWhile(
            { { musicShown, QT_TRANSLATE_NOOP("Board", "please close AudioPlayerDialog") } }))
        return;
    reportClick(QStringLiteral("随机选人工具入口"));
    QTimer::singleShot(0, this, [] {
        auto *picker = qobject_cast<RandomSelectWidget *>(
            WindowsManager::findWidget(WindowName::RandomSelectWidget));
        if (!picker) {
            picker
                = new RandomSelectWidget(WindowsManager::findWidget(WindowName::ClassRoomWidget));
            connect(MemberManager::instance(), &MemberManagerBase::memberRemove, picker,
                    &RandomSelectWidget::onUserRemove);
        }
        // Runs for a new picker and for one found open, so another click starts a new selection in
        // the same window. The member-removal connection is made only on creation and is therefore
        // not doubled.
        picker->startSelect();
    });
}
