// The board's stage tiles and drops, the preview countdown, the microphone tip and the
// teacher's tools.

#include "Forms/Board/board.h"

#include "Canvas/toolbar.h"
#include "Dialogs/AnswerSheetDialog/answersheetdialog.h"
#include "Dialogs/PushSurfDialog/pushsurfdialog.h"
#include "Dialogs/PushWebDialog/pushwebdialog.h"
#include "Dialogs/PushWebDialog/selectcoursewaredialog.h"
#include "Dialogs/TimerConfigDialog/timerconfigdialog.h"
#include "Forms/Board/CenterLayer/boardcenterlayer.h"
#include "Forms/Board/CenterLayer/boardtabwidget.h"
#include "Forms/Board/pagewidget.h"
#include "Dialogs/CloudDiskDialog/clouddiskdialog.h"
#include "Forms/Seat/userwidget.h"
#include "app/Controls/toastplacement.h"
#include "app/Global/windownames.h"
#include "app/Util/commonhelper.h"
#include "app/Util/windowsmanager.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/eventtracting.h"
#include "roomcore/roomconstants.h"
#include "roomcore/servertime.h"
#include "roomcore/stagemanager.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/usermanager.h"
#include "stavelog/stavelog.h"

#include <QDebug>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>

#include <limits>

namespace {

const char kSeatPayload[] = "text/drag_to_board";
const char kStagePayload[] = "text/drag_to_seat_or_board";
const qint64 kPreviewLeadMs = 30 * 60 * 1000;

} // namespace

void Board::attachUserWidget(UserWidget *tile)
{
    if (!tile)
        return;
    if (QWidget *strip = m_centerLayer->timeLeftNotify())
        tile->stackUnder(strip);
    connect(tile, &UserWidget::sigStartDrag, this, &Board::startStageDrag);
    connect(tile, &UserWidget::sigUserRemove, this, &Board::onStageUserRemoved);
}

void Board::startStageDrag(UserWidget *tile, const QPoint &pos)
{
    if (!UserManager::isTeacherRole() || !tile || !tile->isOnStage())
        return;
    const QPoint p = tile->mapTo(this, pos);
    const int x = p.x() - tile->pos().x();
    const int y = p.y() - tile->pos().y();
    const QJsonObject payload { { QStringLiteral("userId"), tile->userId() },
                                { QStringLiteral("x"), x },
                                { QStringLiteral("y"), y } };
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(kStagePayload),
                  QJsonDocument(payload).toJson(QJsonDocument::Compact));
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_drag = new QDrag(this);
    m_dragUserId = tile->userId();
    m_drag->setMimeData(mime);
    m_drag->setPixmap(QPixmap::fromImage(tile->grab(QRect(QPoint(0, 0), QSize(-1, -1))).toImage()));
    m_drag->setHotSpot(QPoint(x, y));
    m_drag->exec(Qt::MoveAction);
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_drag = nullptr;
    m_dragUserId.clear();
}

void Board::onStageUserRemoved(const QString &userId)
{
    if (m_drag && userId == m_dragUserId)
        m_drag->cancel();
}

void Board::onDragToBoard(bool draging)
{
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents, !draging);
}

void Board::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (mime->hasFormat(QLatin1String(kSeatPayload))
        || mime->hasFormat(QLatin1String(kStagePayload)))
        event->accept();
    else
        event->ignore();
}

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
        const QPoint offset(payload.value(QStringLiteral("x")).toInt(0),
                            payload.value(QStringLiteral("y")).toInt(0));
        logDrop(userId);
        event->accept();
        UserVideoManager::instance()->onMoveUser(userId, event->pos() - offset);
    } else {
        event->ignore();
    }
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void Board::initPreview()
{
    const auto model = DataCenter::instance()->getClassroomModel();
    const qint64 next = model ? model->nextLiveTime : 0;
    qInfo() << "initPreview nextLiveTime:" << next;
    if (next <= 0)
        return;
    qint64 left = next - ServerTime::instance()->getNowTime() - kPreviewLeadMs;
    if (left <= 0)
        left = 1;
    qInfo() << "initPreview leftTime:" << left;
    m_previewTimer.start(int(qMin<qint64>(left, std::numeric_limits<int>::max())));
}

void Board::onPreviewTimeout()
{
    m_countdownTimer.start();
    if (m_previewTip)
        m_previewTip->show();
    qInfo() << "initPreview show preview tip";
}

void Board::onPreviewTick()
{
    --m_previewCounter;
    showToast(m_endText.arg(m_previewCounter, 0, 10, QLatin1Char(' ')), this);
    if (m_previewCounter > 0)
        return;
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
    openCloudDisk();
}

void Board::onAddNewTab()
{
    qInfo() << "on add new tab";
    if (m_toolbar)
        m_toolbar->showTabMenu();
    Stavelog::instance()->report(
        QStringLiteral("click_button"),
        jsonToString({ { QStringLiteral("button_name"), QStringLiteral("新建课件按钮") },
                       { QStringLiteral("page_name"), QStringLiteral("主面板") } }));
}

void Board::createSelectCoursewareDialog(int type)
{
    if (WindowsManager::findWidget(WindowName::SelectCoursewareDialog))
        return;
    auto *dialog
        = new SelectCoursewareDialog(WindowsManager::findWidget(WindowName::ClassRoomWidget));
    const auto model = DataCenter::instance()->getClassroomModel();
    if (type == 1 && model)
        dialog->setUrlAndTitle(model->secondChessUrl, tr("chess title"));
    connect(dialog, &SelectCoursewareDialog::onOpenUrl, this, &Board::onOpenInnerLink);
    dialog->exec();
}

void Board::createSurfDialog()
{
    createTeacherPushWebDialog(PushWebProtocol::FullPanel, QString(), QString(), {}, 0, true);
}

void Board::createInteractive()
{
    // Least form: the interactive question dialog comes with the teacher's tools.
}

void Board::createIpadAirplay()
{
    // Least form: iPad mirroring comes with the teacher's tools.
}

void Board::onStartAirplay()
{
    m_airplayStarted = true; // Least form: the mirroring start comes with the teacher's tools.
}

void Board::onStopAirplay()
{
    m_airplayStarted = false; // Least form: the mirroring stop comes with the teacher's tools.
}

void Board::createSelectPdfDialog()
{
    // Least form: the PDF dialog comes with the teacher's tools.
}

void Board::createTeacherPushWebDialog(PushWebProtocol::Type type, const QString &url,
                                       const QString &title, const QJsonObject &data,
                                       qint64 startTime, bool isSurf)
{
    QWidget *classroom = WindowsManager::findWidget(WindowName::ClassRoomWidget);
    if (isSurf) {
        if (WindowsManager::findWidget(WindowName::PushWebDialog)) {
            showToast(tr("please close push web"), this);
            return;
        }
        auto *surf = qobject_cast<PushSurfDialog *>(
            WindowsManager::findWidget(WindowName::PushSurfDialog));
        if (!surf)
            surf = new PushSurfDialog(classroom);
        if (!url.isEmpty())
            surf->loadContest(url);
        surf->show();
        return;
    }
    if (WindowsManager::findWidget(WindowName::PushSurfDialog)) {
        showToast(tr("please close push surf"), this);
        return;
    }
    auto *web
        = qobject_cast<PushWebDialog *>(WindowsManager::findWidget(WindowName::PushWebDialog));
    if (!web) {
        web = new PushWebDialog(classroom, true);
        if (!url.isEmpty())
            web->restorePush(url, title, startTime);
        connect(web, &PushWebDialog::onPreviewWeb, this,
                [this](const QString &page, const QString &name, const QJsonObject &local) {
                    emit sigInitPushWebTab(PushWebProtocol::FullPanel, page, name, local);
                });
        connect(web, &PushWebDialog::onExit, this, &Board::sigClosePushWeb);
    }
    // The kind and the local copy belong to the pushed page itself, which the board shows.
    Q_UNUSED(type)
    Q_UNUSED(data)
    web->show();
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
    if (WindowsManager::findWidget(WindowName::AnswerSheetResultDialog)) {
        showToast(tr("please close AnswerSheetResultDialog"), this);
        return;
    }
    QTimer::singleShot(0, this, [this] {
        auto *dialog = qobject_cast<AnswerSheetDialog *>(
            WindowsManager::findWidget(WindowName::AnswerSheetDialog));
        if (!dialog) {
            dialog = new AnswerSheetDialog(WindowsManager::findWidget(WindowName::ClassRoomWidget));
        }
        connect(dialog, &AnswerSheetDialog::OnSetAnswerSheetFinish, m_centerLayer,
                &BoardCenterLayer::OnTeacherSetSheet, Qt::UniqueConnection);
        dialog->exec();
    });
}

void Board::createLocalVideo(const VideoInfo &info, bool triggerByUI)
{
    Q_UNUSED(info) // Least form: starting a local video comes with the teacher's tools.
    Q_UNUSED(triggerByUI)
}

void Board::startScreenShare()
{
    // The share hides the classroom window: what must stay in sight refuses it.
    if (StageManager::instance()->isUserStageUp(room::secondCameraUserId)) {
        showToast(tr("please close minor camera"), this);
        return;
    }
    if (WindowsManager::findWidget(WindowName::AnswerSheetResultDialog)) {
        showToast(tr("please close AnswerSheetResultDialog"), this);
        return;
    }
    if (WindowsManager::findWidget(WindowName::InteractiveResultDialog)) {
        showToast(tr("please close interact"), this);
        return;
    }
    const BoardTabWidget *tabs = m_pageWidget ? m_pageWidget->tabWidget() : nullptr;
    if (tabs && tabs->hasTab(PageWidget::kLocalVideo)) {
        showToast(tr("please close video"), this);
        return;
    }
    if (tabs && tabs->hasTab(PageWidget::kAirplay)) {
        showToast(tr("please close airplay"), this);
        return;
    }
    EventTracting::sendEvent(QStringLiteral("ScreenSharing"), EventTracting::DeviceNone, QString(),
                             EventTracting::StageNone, EventTracting::RosterNone, QString());
    WindowsManager::instance()->onShareScreen();
    TeacherBoardManager::instance()->clearPPTAuth();
}

void Board::createSelectStudentWidget()
{
    // Least form: the random picker comes with the teacher's tools.
}
