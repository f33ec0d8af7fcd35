/*
 * Drives a web view through a list of question pages and manages a question sent to the class. A
 * step or a pick sets m_currentIndex, and onSwitchIndex() turns it into m_currentUrl and loads it.
 * Sending runs from onSend() through the server's reply to onCreateQuestionReply(), which passes
 * the composed address to the two managers and opens the result dialog; endQuestion() clears them
 * again. A student's answer page borrows m_currentUrl while m_currentIndex keeps the way back.
 * Apart from m_currentIndex, the button states rest on m_creating and the manager's isSend(),
 * which resetUI() reads afresh.
 */
#include "Forms/Board/Module/Interactive/interactivemodule.h"

#include "ui_litenavigator.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/floatlayout.h"
#include "app/Controls/formhelpers.h"
#include "app/Controls/toastplacement.h"
#include "app/Global/windownames.h"
#include "app/Util/classserverreply.h"
#include "app/Util/commonhelper.h"
#include "app/Util/windowsmanager.h"
#include "BaseWidgets/dwebengineview.h"
#include "Dialogs/InteractiveResultDialog/interactiveresultdialog.h"
#include "Forms/Board/Module/Interactive/interactjsbridge.h"
#include "Forms/Board/Module/Interactive/lookovertip.h"
#include "Forms/Board/Module/webloadreport.h"
#include "Forms/ClassRoom/interactiveplainwidget.h"
#include "roomcore/actiontracting.h"
#include "roomcore/configmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/jsonnumber.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/teachercoursewaremanager.h"
#include "roomcore/teacherinteractivemanager.h"
#include "roomcore/teacherpushwebmanager.h"
#include "roomcore/usermanager.h"
#include "roomcore/zrnetworkmanager.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>

#include <glog/logging.h>

#include <limits>

namespace {

constexpr int kActionQuestionSent = 13;
constexpr int kActionQuestionEnded = 14;
const char kCreateQuestionPath[] = "/pc/teacher/createExamQuestionId";

} // namespace

// The view, its bridge and the banner are made for both roles, the grid and the navigator for a
// teacher only. For a student m_plainWidget, m_navigator and m_navigatorUi therefore stay null,
// and shared methods such as exitLookOver() and resetUI() must test them before use.
InteractiveModule::InteractiveModule(QWidget *parent)
    : QWidget(parent)
{
    const bool teacher = isTeacher();
    auto *layout = new FloatLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_webView = new DWebEngineView(teacher, this);
    m_webView->setObjectName(QStringLiteral("interactiveWebView"));
    layout->addWidget(m_webView, Qt::AlignTop | Qt::AlignHCenter, QMargins());
    m_bridge = new InteractJsBridge(this);
    m_webView->setJsBridge(m_bridge);
    installWebChannelScript(m_webView); // pages reach the bridge without a script of their own
    m_report = new WebLoadReport(m_webView, this);
    m_report->setType(QStringLiteral("interactive"));

    if (teacher) {
        m_plainWidget = new InteractivePlainWidget(this);
        layout->addWidget(m_plainWidget, Qt::AlignTop | Qt::AlignHCenter, QMargins());
        layout->setFillCount(2);
        m_plainWidget->hide();
        connect(m_plainWidget, &InteractivePlainWidget::sigItemClick, this,
                &InteractiveModule::onPlainItemClick);
    }

    m_lookoverTip = new LookoverTip(this);
    layout->addWidget(m_lookoverTip, Qt::AlignLeft | Qt::AlignTop, QMargins(0, px(14), 0, 0));
    m_lookoverTip->hide();
    connect(m_lookoverTip, &LookoverTip::sigExit, this, &InteractiveModule::exitLookOver);

    if (teacher) {
        connect(m_bridge, &InteractJsBridge::onAnalyseQuiz, this,
                &InteractiveModule::onAnalyseQuiz);
        m_navigator = new QWidget;
        m_navigatorUi = new Ui::LiteNavigator;
        m_navigatorUi->setupUi(m_navigator);
        m_navigator->setAttribute(Qt::WA_StyledBackground);
        m_navigator->setFixedSize(px(180), px(34));
        // The edge is cut to whole pixels: a factor of 1.5 gives 1.
        const int edge = int(DpiUtil::factor());
        m_navigator->layout()->setContentsMargins(edge, edge, edge, edge);
        layout->addWidget(m_navigator, Qt::AlignLeft | Qt::AlignBottom,
                          QMargins(px(22), 0, 0, px(12)));
        m_navigator->setStyleSheet(
            scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/widget/LiteNavigator"))));
        connect(m_navigatorUi->previous, &QToolButton::clicked, this,
                &InteractiveModule::onPrevPage);
        connect(m_navigatorUi->next, &QToolButton::clicked, this, &InteractiveModule::onNextPage);
        connect(m_navigatorUi->plain, &QToolButton::clicked, this, &InteractiveModule::onPlain);
        connect(m_navigatorUi->send, &QToolButton::clicked, this, &InteractiveModule::onSend);
        // The buttons stay off until resetUI() runs, for example from restoreIndex(), which also
        // sets the question they act on.
        for (QToolButton *button : { m_navigatorUi->previous, m_navigatorUi->next,
                                     m_navigatorUi->plain, m_navigatorUi->send })
            button->setEnabled(false);
        m_navigatorUi->text_current->hide();
        m_navigatorUi->btn_note->hide();
        m_navigatorUi->nextAnimation->hide();
        m_navigatorUi->prevAnimation->hide();
        m_navigatorUi->previous->setStyleSheet(scaleStyleSheet(
            QStringLiteral("border-top-left-radius:8px;border-bottom-left-radius:8px;")));
    }

    // disableUI() starts this timer and its timeout calls resetUI(). Starting it again while it
    // runs begins the wait anew, so the lock counts from the latest action.
    m_uiTimer.setSingleShot(true);
    m_uiTimer.setInterval(kNavigatorLockMs);
    connect(&m_uiTimer, &QTimer::timeout, this, &InteractiveModule::resetUI);

    connect(m_webView, &DWebEngineView::loadFinished, this, &InteractiveModule::onWebInited);
    // A timeout goes to onLoadFinished() directly and not through onWebInited(), so m_pageLoaded
    // stays false and the next showEvent() tries the address again.
    connect(m_report, &WebLoadReport::timedOut, this, [this] { onLoadFinished(false); });
}

InteractiveModule::~InteractiveModule()
{
    // Only the teacher's own open question is withdrawn: a student's page going away, or
    // the teacher's without a question open, leaves whatever the class shows.
    if (isTeacher() && TeacherInteractiveManager::instance()->isSend()) {
        TeacherInteractiveManager::instance()->clearInfo();
        TeacherPushWebManager::instance()->clearInfo();
    }
    // The Ui struct is not a QObject and has no parent to free it.
    delete m_navigatorUi;
}

bool InteractiveModule::isTeacher() const
{
    return UserManager::isTeacherRole();
}

int InteractiveModule::questionCount() const
{
    return ConfigManager::instance()->getInteractivePages().size();
}

// An index outside the list gives an empty address, which loadURL() ignores.
QString InteractiveModule::questionPage(int index) const
{
    const auto pages = ConfigManager::instance()->getInteractivePages();
    return index >= 0 && index < pages.size() ? pages.at(index).pageUrl : QString();
}

// Unlike a step, this does not write the index back to the manager and does not lock the
// navigator: resetUI() sets the buttons for the restored index at once. showResultDialog() does
// nothing unless a question is open.
void InteractiveModule::restoreIndex(int index)
{
    if (!isTeacher())
        return;
    m_currentIndex = index;
    onSwitchIndex();
    resetUI();
    showResultDialog();
}

void InteractiveModule::onWebInited(bool ok)
{
    LOG(INFO) << "onWeb Inited";
    // A finished load counts as loaded even when it failed, so showing the widget again does not
    // repeat it. The flag is cleared when onSwitchIndex() or lookOverStudent() sets another
    // address.
    m_pageLoaded = true;
    onLoadFinished(ok);
}

// The slot is public, so it tests the button's state itself: a call that does not come from a
// click respects the lock too. After the step disableUI() holds the buttons for kNavigatorLockMs,
// and resetUI() then sets them for the new index.
void InteractiveModule::onPrevPage()
{
    if (!m_navigatorUi || !m_navigatorUi->previous->isEnabled() || !isTeacher())
        return;
    if (m_currentIndex <= 0)
        return;
    --m_currentIndex;
    TeacherInteractiveManager::instance()->setIndex(m_currentIndex);
    onSwitchIndex();
    disableUI();
}

void InteractiveModule::onNextPage()
{
    if (!m_navigatorUi || !m_navigatorUi->next->isEnabled() || !isTeacher())
        return;
    // With three questions the step stops at index 2. With none, 0 >= -1 holds, so the index does
    // not move.
    if (m_currentIndex >= questionCount() - 1)
        return;
    ++m_currentIndex;
    TeacherInteractiveManager::instance()->setIndex(m_currentIndex);
    onSwitchIndex();
    disableUI();
}

// The grid takes the navigator's place until onPlainItemClick() hides the one and shows the other.
void InteractiveModule::onPlain()
{
    if (!m_navigatorUi || !m_navigatorUi->plain->isEnabled() || !isTeacher() || !m_plainWidget)
        return;
    m_plainWidget->show();
    m_plainWidget->raise();
    m_navigator->hide();
}

void InteractiveModule::onPlainItemClick(int index)
{
    m_currentIndex = index;
    TeacherInteractiveManager::instance()->setIndex(index);
    onSwitchIndex();
    // The arrows follow the picked question (a pick of the last one leaves no "next").
    resetUI();
    if (m_plainWidget)
        m_plainWidget->hide();
    if (m_navigator)
        m_navigator->show();
}

// Shows the question at m_currentIndex, with the label counting from one: index 2 of five reads
// "3/5". The test against m_currentUrl leaves a page that is already current untouched. After a
// student's answer page the addresses differ, so the same call loads the question again;
// exitLookOver() and endQuestion() rely on this.
void InteractiveModule::onSwitchIndex()
{
    LOG(INFO) << "onSwitchIndex";
    const int count = questionCount();
    if (m_navigatorUi)
        m_navigatorUi->label->setText(QStringLiteral("%1/%2").arg(m_currentIndex + 1).arg(count));
    if (m_currentIndex < 0 || m_currentIndex >= count)
        return;
    const QString page = questionPage(m_currentIndex);
    if (page == m_currentUrl)
        return;
    m_currentUrl = page;
    // This must be cleared before loadURL(), which returns at once while the flag is set.
    m_pageLoaded = false;
    loadURL();
}

void InteractiveModule::disableUI()
{
    if (!m_navigatorUi)
        return;
    for (QToolButton *button : { m_navigatorUi->previous, m_navigatorUi->next, m_navigatorUi->plain,
                                 m_navigatorUi->send })
        button->setEnabled(false);
    m_uiTimer.start();
}

// The states are worked out from the current index and canSend(), not restored from before the
// lock. With three questions, index 0 leaves "previous" off and index 2 leaves "next" off; with no
// questions both are off.
void InteractiveModule::resetUI()
{
    if (!m_navigatorUi)
        return;
    m_navigatorUi->previous->setEnabled(m_currentIndex > 0);
    m_navigatorUi->next->setEnabled(m_currentIndex < questionCount() - 1);
    m_navigatorUi->plain->setEnabled(true);
    m_navigatorUi->send->setEnabled(canSend());
}

// Sending is barred while a request is under way, while a sent question is open and in a preview
// class. A missing classroom model does not count as a preview.
bool InteractiveModule::canSend() const
{
    const auto model = DataCenter::instance()->getClassroomModel();
    return !m_creating && !TeacherInteractiveManager::instance()->isSend()
        && !(model && model->preview);
}

void InteractiveModule::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A loaded page is left alone; an address that was refused or timed out gets another try.
    loadURL();
}

void InteractiveModule::loadURL()
{
    if (m_pageLoaded || !m_webView || m_currentUrl.isEmpty())
        return;
    LOG(INFO) << "loadURL " << m_currentUrl.toStdString();
    const QString local = toLocalWebModuleUrl(m_currentUrl);
    LOG(INFO) << "get local path from remote url:" << local.toStdString();
    // The view goes only to web pages and the class's local courseware: any other address
    // a room or a result names is refused (and logged) there.
    if (!m_webView->open(QUrl(local)))
        return;
    // Timing starts only after the view has accepted the address, so a refused one is not waited
    // for. The report gets the original address, not the local one that was opened.
    m_report->started(m_currentUrl);
}

void InteractiveModule::onLoadFinished(bool ok)
{
    m_report->finished(ok);
}

// Sending takes two stages: this method asks the class server for a question record, and
// onCreateQuestionReply() passes the question on once the record's ids are known.
void InteractiveModule::onSend()
{
    if (!m_navigatorUi || !m_navigatorUi->send->isEnabled() || !isTeacher() || !canSend())
        return;
    // This is tested before the lock, so a refused send leaves the navigator usable.
    if (WindowsManager::findWidget(WindowName::PushWebDialog)) {
        showToast(tr("please close push web"), this);
        return;
    }
    disableUI();
    QNetworkRequest request(
        QUrl(ConfigManager::instance()->getBaseServerUrl() + QLatin1String(kCreateQuestionPath)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // A request left without an answer ends with a network error after this long, which
    // frees "send" again.
    request.setTransferTimeout(ConfigManager::getTestConfigMs(
        QStringLiteral("createQuestionTimeoutMs"), kCreateQuestionTimeoutMs));
    const auto room = ConfigManager::instance()->getRoomInfo();
    // Without room information the id goes out as 0. A double holds whole numbers exactly up to
    // 2^53.
    const QJsonObject body { { QStringLiteral("liveId"), double(room ? room->liveId : 0) },
                             { QStringLiteral("questionUrl"), m_currentUrl } };
    LOG(INFO) << "begin create question: " << request.url().toString().toStdString();
    // The flag outlasts the navigator's lock. With the default times the lock ends after 1500 ms
    // while the answer may take 10000 ms; resetUI() then frees the other buttons, but canSend()
    // keeps "send" off.
    m_creating = true;
    // The pointer turns null when the page is destroyed, so a reply that comes later is dropped
    // and does not call into a deleted object.
    const QPointer<InteractiveModule> self(this);
    ZRNetworkManager::instance()->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact),
                                       [self](QNetworkReply *reply) {
                                           if (self)
                                               self->onCreateQuestionReply(reply);
                                       });
}

void InteractiveModule::onCreateQuestionReply(QNetworkReply *reply)
{
    // This is cleared before the first return, because the resetUI() below reads it through
    // canSend() on failures as well.
    m_creating = false;
    // A reply that came after the navigator's lock frees "send" again here.
    const auto unlock = qScopeGuard([this] {
        // While the timer runs, its own timeout does the reset. A failure after 300 ms thus leaves
        // the buttons locked until 1500 ms.
        if (!m_uiTimer.isActive())
            resetUI();
    });
    const ClassServerReply answer = ClassServerReply::read(reply);
    LOG(INFO) << "create question: " << answer.body.toStdString();
    if (answer.status == ClassServerReply::Status::NetworkError) {
        LOG(ERROR) << "create question failed,url:" << reply->url().toString().toStdString() << ","
                   << answer.networkError;
        showToast(tr("The question was not sent: the class server did not answer."), this);
        return;
    }
    if (answer.status == ClassServerReply::Status::Unreadable)
        return;
    if (!answer.ok()) {
        LOG(ERROR) << "create question failed";
        return;
    }
    // Both ids are needed for the address and the manager. With either one missing or unusable,
    // the method ends before anything is recorded or handed on.
    int questionId = 0;
    const QString interactId = answer.data.value(QStringLiteral("interactId")).toString();
    if (!JsonNumber::toInt(answer.data.value(QStringLiteral("questionId")), 1,
                           std::numeric_limits<int>::max(), &questionId)
        || interactId.isEmpty())
        return;
    const auto room = ConfigManager::instance()->getRoomInfo();
    const QString url = composeQuestionUrl(m_currentUrl, interactId, questionId,
                                           room ? room->courseId : 0, room ? room->lessonId : 0);
    LOG(INFO) << "send url:" << url.toStdString();
    // Kept for endQuestion(), which reports the same id when the question closes.
    m_questionId = questionId;
    ActionTracting::instance()->sendTeacherAction(kActionQuestionSent, QString(),
                                                  QString::number(questionId));
    // The manager has to be told first, since showResultDialog() and resetUI() below both ask it
    // whether a question is open.
    TeacherInteractiveManager::instance()->setUrl(
        url, MemberManagerBase::current()->getOnlineStudentCount(), interactId,
        QString::number(questionId));
    TeacherPushWebManager::instance()->setInteractInfo(url);
    showResultDialog();
    resetUI();
}

// For "q.html?level=2" with interaction "a1", question 7, course 3 and lesson 4 the result is
// "q.html?level=2&interactId=a1&questionId=7&courseId=3&lessonId=4&isLive=true". The page's own
// query items stay in front.
QString InteractiveModule::composeQuestionUrl(const QString &pageUrl, const QString &interactId,
                                              int questionId, int courseId, int lessonId)
{
    const QString page = pageUrl.trimmed();
    QUrl url(page);
    QUrlQuery query(url);
    const auto add = [&query](const char *key, const QString &value) {
        // QUrlQuery takes a value as already percent-encoded, so it is encoded first: "a&b" goes
        // in as "a%26b" and stays one value.
        query.addQueryItem(QLatin1String(key), QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add("interactId", interactId);
    // The search covers the whole address text, not just the query, and is case-sensitive.
    if (!page.contains(QLatin1String("questionId")))
        add("questionId", QString::number(questionId));
    add("courseId", QString::number(courseId));
    add("lessonId", QString::number(lessonId));
    add("isLive", QStringLiteral("true"));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

void InteractiveModule::showResultDialog()
{
    if (!isTeacher() || !TeacherInteractiveManager::instance()->isSend())
        return;
    auto *dialog = qobject_cast<InteractiveResultDialog *>(
        WindowsManager::findWidget(WindowName::InteractiveResultDialog));
    if (!dialog) {
        dialog
            = new InteractiveResultDialog(WindowsManager::findWidget(WindowName::ClassRoomWidget));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        dialog->move((screen.width() - dialog->width()) / 2,
                     (screen.height() - dialog->height()) / 2);
        dialog->show();
    } else {
        dialog->activateWindow();
        dialog->show();
    }
    // The dialog may be one that an earlier call has already connected. Unique connections keep a
    // close from running endQuestion() twice; Qt supports them for member functions but not for
    // lambdas.
    connect(dialog, &InteractiveResultDialog::sigClose, this, &InteractiveModule::endQuestion,
            Qt::UniqueConnection);
    connect(dialog, &InteractiveResultDialog::loopOverStudent, this,
            &InteractiveModule::lookOverStudent, Qt::UniqueConnection);
}

// The managers are cleared before resetUI(), because canSend() bars sending while a question is
// open. onSwitchIndex() brings the question page back if a student's answer page was on view.
void InteractiveModule::endQuestion()
{
    ActionTracting::instance()->sendTeacherAction(kActionQuestionEnded, QString(),
                                                  QString::number(m_questionId));
    TeacherInteractiveManager::instance()->clearInfo();
    TeacherPushWebManager::instance()->clearInfo();
    m_lookoverTip->hide();
    onSwitchIndex();
    resetUI();
    if (m_navigator)
        m_navigator->show();
}

// Puts the student's address into m_currentUrl but leaves m_currentIndex alone, so exitLookOver()
// can find the question again. Asking for the page already on view does not reload it. The
// navigator is hidden because its buttons act on the question, not on this page.
void InteractiveModule::lookOverStudent(const QString &url, const QString &nickName)
{
    if (m_lookoverTip->isVisible() && url == m_currentUrl)
        return;
    m_lookoverTip->show();
    m_lookoverTip->setNickName(nickName);
    m_currentUrl = url;
    m_pageLoaded = false;
    loadURL();
    if (m_navigator)
        m_navigator->hide();
}

void InteractiveModule::exitLookOver()
{
    m_lookoverTip->hide();
    onSwitchIndex();
    resetUI();
    if (m_navigator)
        m_navigator->show();
}

void InteractiveModule::onAnalyseQuiz(const QMap<QString, QString> &content)
{
    // An open result dialog is told to end the interaction before the quiz is handed on; without a
    // dialog the quiz is handed on just the same.
    if (auto *dialog = qobject_cast<InteractiveResultDialog *>(
            WindowsManager::findWidget(WindowName::InteractiveResultDialog)))
        dialog->endInteract();
    TeacherCoursewareManager::instance()->analyseWeiqiQuiz(content);
}
