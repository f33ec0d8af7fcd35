/*
 * Hosts a board's web page and carries its state between the page and the room. setInfo() takes an
 * address and loadUrl() opens it; when the page reports ready, onWebInited() asks the room for the
 * state, which comes back through initWebData() to the bridge. Single changes run over direct
 * signal connections between bridge and room. These steps share m_pageReady: it keeps a ready page
 * from being loaded again and turns away the whole state until the page can take it.
 */
#include "Forms/Board/Module/WeiQi/chessboardmodule.h"

#include "BaseWidgets/dwebengineview.h"
#include "Canvas/canvasview.h"
#include "Forms/Board/Controller/canvascontroller.h"
#include "Forms/Board/Controller/canvascontrollerfactory.h"
#include "Forms/Board/Module/WeiQi/chessboardjsbridge.h"
#include "Forms/Board/Module/webloadreport.h"
#include "app/Controls/floatlayout.h"
#include "app/Controls/toastplacement.h"
#include "app/Global/globalconstants.h"
#include "app/Util/commonhelper.h"
#include "roomcore/actiontracting.h"
#include "roomcore/coursewaremanagerbase.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/usermanager.h"

#include <QUrl>

#include <glog/logging.h>

namespace {

// Teacher actions of the usage reports.
constexpr int kBoardShown = 8;
constexpr int kBoardHidden = 9;

// The folder of a page address: everything up to its path's last "/".
QString folderOf(const QString &address)
{
    const QUrl url(address);
    // An address with no path gives no folder, so a bare host never counts as one. Otherwise a
    // path such as /go/a.html?x=1#r is cut to /go/.
    if (!isWebAddress(address) || url.path().isEmpty())
        return QString();
    QUrl folder = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveFilename);
    return folder.toString();
}

} // namespace

ChessBoardModule::ChessBoardModule(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new FloatLayout(this);
    layout->setFillCount(2);
    m_webView = new DWebEngineView(isTeacher(), this);
    m_webView->setObjectName(QStringLiteral("chessBoardView"));
    layout->addWidget(m_webView, Qt::Alignment(), QMargins());
    m_bridge = new ChessBoardJsBridge(m_webView);
    m_webView->setJsBridge(m_bridge);
    m_report = new WebLoadReport(m_webView, this);

    if (CanvasController *controller
        = CanvasControllerFactory::instance()->coursewareController()) {
        layout->addWidget(controller->canvasView(this, QStringLiteral("weiqi")), Qt::Alignment(),
                          QMargins());
        controller->loadPage(0, -1);
    }

    connect(m_bridge, &ChessBoardJsBridge::onInited, this, &ChessBoardModule::onWebInited);
    connect(m_report, &WebLoadReport::timedOut, this, [this] { onLoadFinished(false); });
    connect(m_webView, &DWebEngineView::loadFinished, this, &ChessBoardModule::onLoadFinished);
    connectRoom();
}

ChessBoardModule::~ChessBoardModule()
{
    RoomStatusManager *status = RoomStatusManager::instance();
    // Only the teacher's page ends chess mode, and only when it is on; a student's page leaves the
    // room's mode alone.
    if (isTeacher() && status->isChessMode())
        status->setChessMode(false);
    if (CanvasController *controller
        = CanvasControllerFactory::instance()->coursewareController()) {
        controller->clearBoard();
        controller->release();
    }
}

void ChessBoardModule::connectRoom()
{
    CoursewareManagerBase *room = CoursewareManagerBase::current();
    connect(room, &CoursewareManagerBase::onInitData, this, &ChessBoardModule::initWebData);
    // Both ends have an onUpdateData: the bridge's takes the page's own change out to the room,
    // the room's brings a change in to the page.
    connect(m_bridge, &ChessBoardJsBridge::onUpdateData, room, &CoursewareManagerBase::updateData);
    connect(m_bridge, &ChessBoardJsBridge::onRemoveData, room, &CoursewareManagerBase::removeData);
    connect(room, &CoursewareManagerBase::onUpdateData, m_bridge,
            &ChessBoardJsBridge::onSyncChildUpdate);
    connect(room, &CoursewareManagerBase::onRemoveData, m_bridge,
            &ChessBoardJsBridge::onSyncChildRemove);
    if (isTeacher()) {
        connect(m_bridge, &ChessBoardJsBridge::sigOpenInnerLink, this,
                [this](const QString &url, const QString &title) {
                    if (!isWebAddress(url)) {
                        LOG(WARNING)
                            << "inner link refused, not a web address: " << url.toStdString();
                        return;
                    }
                    emit sigOpenInnerLink(url, title);
                });
        return;
    }
    connect(room, &CoursewareManagerBase::onChangeUserAuth, this,
            &ChessBoardModule::onUserAuthChanged);
    // The current right is applied once here; without this the page would take a student's clicks
    // until the first onChangeUserAuth.
    const QString self = UserManager::instance()->userId();
    onUserAuthChanged(self, room->isUserAuth(self));
}

bool ChessBoardModule::isTeacher() const
{
    return UserManager::isTeacherRole();
}

bool ChessBoardModule::isChessPage(const QString &url)
{
    // The closing slash ends the host name, so a longer host that merely begins with chessPageHost
    // does not match.
    if (url.startsWith(QStringLiteral("https://") + chessPageHost + QLatin1Char('/')))
        return true;
    const auto room = DataCenter::instance()->getClassroomModel();
    if (!room)
        return false;
    for (const QString &page : { room->chessUrl, room->secondChessUrl }) {
        const QString folder = folderOf(page);
        // The empty check matters: every string starts with an empty one, so a room without chess
        // pages would otherwise match any address.
        if (!folder.isEmpty() && url.startsWith(folder))
            return true;
    }
    return false;
}

QString ChessBoardModule::taggedUrl(const QString &url)
{
    // The tag joins the query, ahead of a fragment (a page's route).
    QString tagged = url.trimmed();
    // For an address ending in p?a=1#r, the fragment #r is cut off, & is chosen because a query
    // exists, and the end becomes p?a=1&keyfrom=...#r.
    const int hash = tagged.indexOf(QLatin1Char('#'));
    const QString fragment = hash < 0 ? QString() : tagged.mid(hash);
    tagged.chop(fragment.size());
    tagged += tagged.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    return tagged
        + QStringLiteral("keyfrom=%1")
              .arg(QStringLiteral("hobiClassTeacher.") + QLatin1String(kAppVersion))
        + fragment;
}

void ChessBoardModule::setInfo(const QString &url)
{
    // m_url holds the address after the check below, so a refused one is stored as empty, and is
    // checked and logged again if it comes again.
    if (url == m_url)
        return;
    QString address = url;
    if (!address.isEmpty() && !isWebAddress(address)) {
        LOG(WARNING) << "board page refused, not a web address: " << address.toStdString();
        address.clear();
    }
    if (isTeacher() && !address.isEmpty()) {
        RoomStatusManager *status = RoomStatusManager::instance();
        // A Go page after a chess page ends chess mode.
        const bool chess = isChessPage(address);
        if (chess != status->isChessMode())
            status->setChessMode(chess);
    }
    m_url = address;
    // Must be cleared before loadUrl(), which does nothing while the page counts as ready.
    m_pageReady = false;
    LOG(INFO) << "setInfo:" << address.toStdString();
    loadUrl();
}

QString ChessBoardModule::reportType() const
{
    // By the page itself: the room's chess mode follows it only once the teacher's word
    // has come back.
    return isChessPage(m_url) ? QStringLiteral("chess") : QStringLiteral("weiqi");
}

void ChessBoardModule::loadUrl()
{
    // showEvent() also comes here: a page shown again before it is ready is opened anew, while a
    // ready one is left as it is.
    if (m_pageReady || m_url.isEmpty())
        return;
    const QString address = isTeacher() ? taggedUrl(m_url) : m_url;
    const QString local = toLocalWebModuleUrl(address);
    LOG(INFO) << "get local path from remote url:" << local.toStdString();
    m_webView->open(QUrl(local));
    // The type goes first, as started() sends it at once. The report names the address without tag
    // or local mapping.
    m_report->setType(reportType());
    m_report->started(m_url);
}

void ChessBoardModule::onLoadFinished(bool ok)
{
    m_report->finished(ok);
}

void ChessBoardModule::onWebInited()
{
    LOG(INFO) << "onWebWeiqiInited";
    // Raised before the request, since initWebData() drops any state that comes while it is down.
    m_pageReady = true;
    CoursewareManagerBase::current()->syncData(true);
}

void ChessBoardModule::initWebData(const QString &data)
{
    // Nothing is queued here: onWebInited() asks for the state afresh once the page is ready.
    if (!m_pageReady)
        return;
    LOG(INFO) << "initWebData";
    m_bridge->syncInit(data);
}

void ChessBoardModule::onUserAuthChanged(const QString &userId, bool add)
{
    // The signal names a user, and only this user's own right changes the view.
    if (userId != UserManager::instance()->userId())
        return;
    m_webView->setAttribute(Qt::WA_TransparentForMouseEvents, !add);
    if (add)
        showToast(tr("You have been authorized"), this);
}

void ChessBoardModule::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadUrl();
    ActionTracting::instance()->sendTeacherAction(kBoardShown, QString(), QString());
}

void ChessBoardModule::hideEvent(QHideEvent *event)
{
    ActionTracting::instance()->sendTeacherAction(kBoardHidden, QString(), QString());
    QWidget::hideEvent(event);
}
