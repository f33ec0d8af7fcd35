/*
 * Runs the quiz contest window: the setup page picks a quiz and a time, and the create request
 * carries both to the class server. The answer leads either to an error message or on to
 * publishing the address, loading the web page and polling the contest's state. Callbacks that
 * touch the dialog hold it through a QPointer and also test m_closed, since an answer may come
 * after closing. m_started, m_over and m_closing decide what closing does; m_started is set when
 * the create request leaves, not when it is answered.
 */
#include "Dialogs/PushSurfDialog/pushsurfdialog.h"

#include "app/Controls/dialogframe.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/formhelpers.h"
#include "app/Controls/qflowlayout.h"
#include "app/Controls/tlabel.h"
#include "app/Controls/toastplacement.h"
#include "app/Global/windownames.h"
#include "app/Util/classserverreply.h"
#include "app/Util/classserverurl.h"
#include "app/Util/commonhelper.h"
#include "BaseWidgets/dwebengineview.h"
#include "Dialogs/PushSurfDialog/contestreply.h"
#include "Dialogs/PushSurfDialog/conteststatus.h"
#include "Dialogs/ConfirmDialog/confirmdialog.h"
#include "roomcore/actiontracting.h"
#include "roomcore/configmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/servertime.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/teacherpushwebmanager.h"
#include "roomcore/usermanager.h"
#include "roomcore/zrnetworkmanager.h"
#include "stavelog/stavelog.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kActionContestStarted = 11;
constexpr int kActionContestClosed = 12;
// Both limits, 5 and 100, and the starting value 10 are multiples of this step, so stepping lands
// exactly on the limits. A step of 7 would pass the check at 94 and end at 101.
constexpr int kIntervalStep = 5;
// Tall enough for the rules, the quizzes and the stepper at every scale.
constexpr int kWidth = 400;
constexpr int kHeight = 440;
const char kCreatePath[] = "/pc/teacher/createContest";
const char kEndPath[] = "/pc/teacher/endContest";
const char kStatePath[] = "/h5/contest/state?contestId=";
// How long after a state answer the dialog asks again.
constexpr int kStatusPollMs = 2000;

qint64 liveId()
{
    const auto room = ConfigManager::instance()->getRoomInfo();
    return room ? room->liveId : 0;
}

QNetworkRequest jsonRequest(const QString &path)
{
    QNetworkRequest request(classServerUrl(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    return request;
}

void logFailure(const char *what, QNetworkReply *reply, const ClassServerReply &answer)
{
    if (answer.status == ClassServerReply::Status::NetworkError) {
        qWarning().noquote() << QString::fromLatin1(what) + " failed,url:" + reply->url().toString()
                + "," + QString::number(answer.networkError) + "," + answer.message;
    } else if (!answer.ok()) {
        qWarning().noquote() << QString::fromLatin1(what) + " failed:" << answer.reason();
    }
}

// Ends a contest on the class server; the answer is only logged.
void postEndContest(const QString &contestId)
{
    const QString body = jsonToStringExact(
        { { QStringLiteral("liveId"), liveId() }, { QStringLiteral("contestId"), contestId } });
    const QNetworkRequest request = jsonRequest(QLatin1String(kEndPath));
    qInfo().noquote() << "begin finish contest: " + request.url().toString();
    // The callback captures nothing, so it stays valid after the dialog is gone; closing sends
    // this request just before the dialog goes away.
    ZRNetworkManager::instance()->post(request, body.toUtf8(), [](QNetworkReply *reply) {
        const ClassServerReply answer = ClassServerReply::read(reply);
        qInfo().noquote() << "request finish contest: " + QString::fromUtf8(answer.body);
        logFailure("request finish contest", reply, answer);
    });
}

} // namespace

// The order matters: buildForm creates the pages that receive the style sheet and the widgets
// loadQuizzes fills, so both must follow it.
PushSurfDialog::PushSurfDialog(QWidget *parent)
    : TDialog(parent, true)
{
    setObjectName(WindowName::PushSurfDialog);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    buildForm();
    setScaledFixedSize(kWidth, kHeight);
    const QString style
        = scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/PushSurfDialog")));
    setStyleSheet(style);
    m_pages->widget(0)->setStyleSheet(style);
    m_contestPage->setStyleSheet(style);
    loadQuizzes();
    // Single shot, because onStatusReply starts it anew after each answer: the next question
    // leaves two seconds after the last answer, so a slow server does not pile up requests.
    m_statusTimer.setSingleShot(true);
    m_statusTimer.setInterval(kStatusPollMs);
    connect(&m_statusTimer, &QTimer::timeout, this, &PushSurfDialog::pollStatus);
}

PushSurfDialog::~PushSurfDialog() = default;

void PushSurfDialog::buildForm()
{
    auto *root = new DialogFrame(this, tr("答题竞赛"));
    m_title = root->title();
    connectClose(root->closeButton());

    m_pages = named(new QStackedWidget(this), "stackedWidget");
    // Page 0 is the setup, page 1 the contest; the constructor styles page 0 by its index, so the
    // order of the addWidget calls counts.
    m_pages->addWidget(buildSetupPage());
    m_contestPage = named(new QWidget(m_pages), "panel2");
    auto *contestLayout = new QVBoxLayout(m_contestPage);
    contestLayout->setSpacing(0);
    contestLayout->setContentsMargins(px(10), px(2), px(10), px(10));
    m_pages->addWidget(m_contestPage);
    root->addWidget(m_pages);
}

QWidget *PushSurfDialog::buildSetupPage()
{
    auto *page = named(new QWidget(m_pages), "widget");
    auto *outer = new QVBoxLayout(page);
    outer->setSpacing(px(20));
    outer->setContentsMargins(px(20), px(20), px(20), px(20));
    auto *panel = named(new QWidget(page), "panel1");
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(px(20));
    column->addWidget(named(new QLabel(tr("功能介绍说明"), panel), "label_rule"));
    auto *rules = named(
        new QLabel(
            tr("1.点击开始，在线用户将进入竞赛模式，单个题目需在倒计时内完成作答。\n\n"
               "2.倒计时结束公布题目答案，答对用户晋级答错淘汰，每人有1次花费星币复活的机会。\n\n"
               "3.最终答对全部题目的用户将平分星币奖励。"),
            panel),
        "label_2");
    rules->setWordWrap(true);
    column->addWidget(rules);
    column->addWidget(named(new QLabel(tr("选择题目"), panel), "label_choose"));
    auto *list = new QFlowLayout(-1, px(28), -1);
    list->setObjectName(QStringLiteral("list"));
    m_quizList = list;
    // Must be attached to the column before loadQuizzes runs, which takes the buttons' parent from
    // parentWidget() of this layout.
    column->addLayout(list);
    m_noQuiz = named(new QLabel(tr("this class has no quizzes"), panel), "label_no_quiz");
    m_noQuiz->hide();
    column->addWidget(m_noQuiz);
    column->addStretch();

    auto *row = new QHBoxLayout;
    row->addWidget(named(new QLabel(tr("单题限时"), panel), "label_6"));
    auto *stepper = named(new QWidget(panel), "widget_2");
    stepper->setFixedHeight(px(36));
    stepper->setMinimumWidth(px(50));
    auto *steps = new QHBoxLayout(stepper);
    steps->setContentsMargins(0, 0, 0, 0);
    steps->setSpacing(0);
    m_sub = named(new TLabel(tr("-5"), stepper), "label_sub");
    m_sub->setScaledFixedSize(36, 36);
    m_intervalLabel = named(new TLabel(tr("%1 second").arg(m_interval), stepper), "label_interval");
    static_cast<TLabel *>(m_intervalLabel)->setScaledFixedSize(60, 36);
    m_add = named(new TLabel(tr("+5"), stepper), "label_add");
    m_add->setScaledFixedSize(36, 36);
    for (QLabel *label :
         { static_cast<QLabel *>(m_sub), m_intervalLabel, static_cast<QLabel *>(m_add) }) {
        label->setAlignment(Qt::AlignCenter);
        steps->addWidget(label);
    }
    connect(m_sub, &TLabel::clicked, this, [this] { stepInterval(-kIntervalStep); });
    connect(m_add, &TLabel::clicked, this, [this] { stepInterval(kIntervalStep); });
    row->addWidget(stepper);
    row->addStretch();
    m_begin = named(new QPushButton(tr("开始"), panel), "btnBegin");
    connect(m_begin, &QPushButton::clicked, this, &PushSurfDialog::onBeginClicked);
    row->addWidget(m_begin);
    column->addLayout(row);
    outer->addWidget(panel);
    return page;
}

// Makes one radio button per quiz of the classroom model and selects the first, so a non-empty
// list starts with a choice. Without a model or with an empty list m_hasQuiz stays false, the hint
// shows and the start button is off.
void PushSurfDialog::loadQuizzes()
{
    const auto model = DataCenter::instance()->getClassroomModel();
    auto *group = new QButtonGroup(this);
    if (model) {
        for (const auto &quiz : model->quizList) {
            auto *button = new QRadioButton(quiz.title, m_quizList->parentWidget());
            button->setProperty("quizId", quiz.quizId);
            group->addButton(button);
            m_quizList->addWidget(button);
            connect(button, &QRadioButton::clicked, this,
                    [this, button] { m_quizId = button->property("quizId").toInt(); });
            if (!m_hasQuiz) {
                // setChecked does not emit clicked, so the handler above does not run and the id
                // has to be stored by hand.
                button->setChecked(true);
                m_quizId = quiz.quizId;
                m_hasQuiz = true;
            }
        }
    }
    // A contest needs a quiz: without one there is nothing to start.
    m_noQuiz->setVisible(!m_hasQuiz);
    m_begin->setEnabled(m_hasQuiz);
}

// Moves the time by one step and switches off the button that would leave the range. From 10, one
// press on minus gives 5: minus goes off, plus stays on; another minus step returns at the check
// without a change.
void PushSurfDialog::stepInterval(int step)
{
    if ((step > 0 && m_interval >= kMaxIntervalSec) || (step < 0 && m_interval <= kMinIntervalSec))
        return;
    m_interval += step;
    m_sub->setEnabled(m_interval > kMinIntervalSec);
    m_add->setEnabled(m_interval < kMaxIntervalSec);
    m_intervalLabel->setText(tr("%1 second").arg(m_interval));
}

void PushSurfDialog::onBeginClicked()
{
    if (m_started || m_creating || !m_hasQuiz)
        return;
    Stavelog::instance()->report(
        QStringLiteral("click_button"),
        jsonToString({ { QStringLiteral("button_name"), QStringLiteral("踏浪争先开始") },
                       { QStringLiteral("page_name"), QStringLiteral("踏浪争先弹窗") } }));
    createContest();
}

void PushSurfDialog::createContest()
{
    // The interval is kept in seconds and sent times 1000: the default 10 goes out as 10000.
    const QString body
        = jsonToStringExact({ { QStringLiteral("liveId"), liveId() },
                              { QStringLiteral("quizId"), m_quizId },
                              { QStringLiteral("interval"), m_interval * 1000 },
                              { QStringLiteral("onlineStudentNum"),
                                MemberManagerBase::current()->getOnlineStudentCount() } });
    const QNetworkRequest request = jsonRequest(QLatin1String(kCreatePath));
    qInfo().noquote() << "begin request contest id: " + request.url().toString()
            + " jsonData:" + body;
    // Set before the answer, so closing while the request is open takes the started path: it asks,
    // sends the end and withdraws the contest.
    m_started = true;
    m_creating = true;
    m_begin->setEnabled(false);
    // Becomes null when the dialog is deleted. That alone is not enough: a closed dialog may still
    // exist for a while, so m_closed is tested too.
    QPointer<PushSurfDialog> self(this);
    ZRNetworkManager::instance()->post(request, body.toUtf8(), [self](QNetworkReply *reply) {
        const ClassServerReply answer = ClassServerReply::read(reply);
        qInfo().noquote() << "request contest id: " + QString::fromUtf8(answer.body);
        logFailure("request contest id", reply, answer);
        if (self && !self->m_closed) {
            self->onCreateReply(answer);
            return;
        }
        // The dialog closed (or is closed and waits for its deletion) while the contest was
        // being made; its end went out without the id, so the contest the server made is
        // ended here.
        ContestReply contest;
        if (answer.ok() && ContestReply::parse(answer.data, &contest, nullptr)
            && !contest.contestId.isEmpty()) {
            qInfo().noquote() << "contest created after its dialog closed: " + contest.contestId;
            postEndContest(contest.contestId);
        }
    });
}

// Sorts the answer into three cases: a full contest is published, loaded and polled; a refusal
// without an id frees the start button; a refusal that still named an id leaves m_started set, so
// that closing ends that contest.
void PushSurfDialog::onCreateReply(const ClassServerReply &reply)
{
    m_creating = false;
    ContestReply contest;
    QString error = reply.ok() ? QString() : reply.reason();
    if (reply.ok() && !ContestReply::parse(reply.data, &contest, &error))
        qWarning().noquote() << "request contest id refused:" << error;
    if (error.isEmpty() && !contest.complete())
        error = QStringLiteral("the server named no contest");
    // Stored before the error check, because the cleanup on closing needs the id even of an
    // incomplete contest.
    if (!contest.contestId.isEmpty())
        m_contestId = contest.contestId;
    if (!error.isEmpty()) {
        if (m_contestId.isEmpty()) {
            // Nothing runs on the server: the teacher may try again.
            m_started = false;
            m_begin->setEnabled(true);
        }
        showToast(tr("the contest could not start: %1").arg(error), this);
        return;
    }
    const QString address = contest.contestAddress();
    publishContest(address);
    // The address is published without the role parameter; only the page opened in this dialog
    // gets it appended.
    loadPage(address + QStringLiteral("&role=1"));
    pollStatus();
}

void PushSurfDialog::pollStatus()
{
    // Checked when the timer fires as well: nothing is asked without an id, after the end or after
    // closing, and as no answer follows, the polling stops here.
    if (m_contestId.isEmpty() || m_over || m_closed)
        return;
    // Encoding the id keeps characters such as & or # from cutting the query short: a&b is sent as
    // a%26b.
    const QNetworkRequest request(classServerUrl(
        QLatin1String(kStatePath) + QString::fromLatin1(QUrl::toPercentEncoding(m_contestId))));
    QPointer<PushSurfDialog> self(this);
    ZRNetworkManager::instance()->get(request, [self](QNetworkReply *reply) {
        const ClassServerReply answer = ClassServerReply::read(reply);
        if (self && !self->m_closed)
            self->onStatusReply(answer);
    });
}

void PushSurfDialog::onStatusReply(const ClassServerReply &reply)
{
    // over starts as false and parse leaves it alone on failure, so a network error, a refusal and
    // a malformed answer all fall into the branch that asks again.
    ContestStatus status;
    QString error;
    if (reply.ok() && !ContestStatus::parse(reply.data, &status, &error))
        qWarning().noquote() << "contest state refused:" << error;
    if (!status.over) {
        // Not known to be over (also when the server could not say): asked again.
        m_statusTimer.start();
        return;
    }
    qInfo() << "contest over";
    // Ends the polling and lets reject skip its question. The end request itself still waits until
    // the dialog closes.
    m_over = true;
    m_title->setText(tr("答题竞赛") + QStringLiteral(" \u00b7 ") + tr("the contest is over"));
}

void PushSurfDialog::publishContest(const QString &url)
{
    TeacherBoardManager::instance()->clearPPTAuth();
    TeacherPushWebManager::instance()->setSurfInfo(url, tr("PushSurf"),
                                                   QDateTime::currentSecsSinceEpoch());
    ActionTracting::instance()->sendTeacherAction(kActionContestStarted, QString(),
                                                  QString::number(m_quizId));
}

void PushSurfDialog::loadContest(const QString &url)
{
    loadPage(url + QStringLiteral("&role=1"));
}

void PushSurfDialog::loadPage(const QString &url)
{
    m_pages->setCurrentWidget(m_contestPage);
    m_pageUrl = url;
    if (!m_webView) {
        // Created without a parent; adding it to the page's layout below hands ownership to
        // m_contestPage.
        m_webView = new DWebEngineView(UserManager::isTeacherRole());
        m_webView->setObjectName(QStringLiteral("contestView"));
        connect(m_webView, &DWebEngineView::loadFinished, this, &PushSurfDialog::onLoadFinished);
        connect(m_webView, &DWebEngineView::loadStarted, this, [this] { m_loading = true; });
        connect(m_webView, &DWebEngineView::sigTimerout, this, [this] {
            m_timedOut = true;
            onLoadFinished(false);
        });
        m_contestPage->layout()->addWidget(m_webView);
    }
    if (url.isEmpty())
        return;
    qInfo().noquote() << "loadURL" + url;
    // Only the view gets the local address; m_pageUrl keeps the one passed in, and both load
    // reports name that.
    const QString local = toLocalWebModuleUrl(url);
    qInfo().noquote() << "get local path from remote url:" + local;
    m_webView->open(QUrl(local));
    m_loadStartTime = ServerTime::instance()->getNowTime();
    m_timedOut = false;
    Stavelog::instance()->report(QStringLiteral("load_url_start"),
                                 jsonToString({ { QStringLiteral("type"), QStringLiteral("surf") },
                                                { QStringLiteral("url"), m_pageUrl } }));
}

void PushSurfDialog::onLoadFinished(bool success)
{
    qInfo() << "onLoadFinished";
    QVariantMap report { { QStringLiteral("type"), QStringLiteral("surf") },
                         { QStringLiteral("success"), success },
                         { QStringLiteral("url"), m_pageUrl },
                         { QStringLiteral("cost"),
                           ServerTime::instance()->getNowTime() - m_loadStartTime } };
    if (!success) {
        // Tells whether loading ever began; it has to be read before m_loading is cleared below.
        report.insert(QStringLiteral("started"), m_loading);
        report.insert(QStringLiteral("error_code"), -1);
        report.insert(QStringLiteral("error_msg"),
                      m_timedOut ? QStringLiteral("timeout") : QStringLiteral("unknown"));
    }
    Stavelog::instance()->report(QStringLiteral("load_url_finish"), jsonToStringExact(report));
    m_loading = false;
    setScaledFixedSize(kWidth, kHeight);
}

void PushSurfDialog::endContest()
{
    // While the create request is open the id is still empty; the callback in createContest then
    // ends the contest once its id is known.
    postEndContest(m_contestId);
}

// Takes one of three ways: not started closes at once, over ends the contest without a question,
// running asks first. m_closing blocks further calls until a refusal clears it.
void PushSurfDialog::reject()
{
    if (m_closing)
        return;
    if (!m_started) {
        m_closing = true;
        m_closed = true;
        // Calls the base, since a call to this override would return at the m_closing check.
        TDialog::reject();
        return;
    }
    if (m_over) {
        // Nobody is answering any more: the contest is ended and withdrawn without asking.
        qInfo() << "close surf: the contest is over";
        m_closing = true;
        closeStarted();
        return;
    }
    qInfo() << "close surf confirm";
    m_closing = true; // a second Escape while asking asks nothing more
    ConfirmDialog confirm(this,
                          tr("If students are answering the question, they will stop answering "
                             "and will not be able to get their points. Are you sure?"),
                          tr("yes"), tr("no"));
    // exec runs its own event loop, so server answers and the poll timer are still handled while
    // the question is open.
    const bool agreed = confirm.exec() == QDialog::Accepted;
    if (!agreed) {
        qInfo() << "close surf confirm: no";
        // Without this reset the dialog would ignore every later attempt to close.
        m_closing = false;
        return;
    }
    qInfo() << "close surf confirm: yes";
    closeStarted();
}

void PushSurfDialog::closeStarted()
{
    endContest();
    ActionTracting::instance()->sendTeacherAction(kActionContestClosed, QString(),
                                                  QString::number(m_quizId));
    TeacherPushWebManager::instance()->clearInfo();
    // Set before the base closes the dialog: a create answer arriving from now on ends its contest
    // itself instead of touching this dialog.
    m_closed = true;
    m_statusTimer.stop();
    TDialog::reject();
}
