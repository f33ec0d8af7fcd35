/*
 * Shows a teacher how a running interactive question is going and lets them award cups, look at
 * one student's answer or end the question. A poll timer, and later a refresh button, call
 * requestResult(); its reply is parsed into an InteractiveResult, and updateResult() rebuilds the
 * figures, the student table and the option bars from it. The table pass also stores the scores
 * that awardAll() uses, so awards follow the last result shown. The close button, the end button
 * and reject() meet in endInteract(), which tells the class server and closes the dialog.
 */
#include "Dialogs/InteractiveResultDialog/interactiveresultdialog.h"

#include "app/Controls/dialogframe.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/formhelpers.h"
#include "app/Global/windownames.h"
#include "app/Util/classserverreply.h"
#include "app/Util/classserverurl.h"
#include "Dialogs/AnswerSheetDialog/answersheetrules.h"
#include "Dialogs/InteractiveResultDialog/interactiveresult.h"
#include "roomcore/actiontracting.h"
#include "roomcore/awardmanager.h"
#include "roomcore/configmanager.h"
#include "roomcore/membermanager.h"
#include "roomcore/servertime.h"
#include "roomcore/teacherinteractivemanager.h"
#include "roomcore/zrnetworkmanager.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

constexpr int kActionAwardRight = 10;
constexpr int kAwardCooldownMs = 3000;
const char kResultPath[] = "/pc/teacher/getInteractInfo";
const char kEndPath[] = "/pc/teacher/endOfAnswer";
const char kRightLabelStyle[] = "color: rgb(71, 193, 112)";
const char kRightBarStyle[] = "QProgressBar { color: rgb(255, 255, 255); }"
                              "QProgressBar::chunk { background:rgb(71, 193, 112); }";

// Wraps optionLetter() to log values outside 0 to 3, which still show as "--" rather than stopping
// the table or the bars from being filled.
QString letterOf(int value)
{
    const QString letter = InteractiveResult::optionLetter(value);
    if (value < 0 || value > 3)
        qWarning().noquote() << "error choice value:" << value;
    return letter;
}

// The item has no owner until the caller gives it to the table with setItem().
QTableWidgetItem *centred(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

// buildForm() has to run first, since the connections, setupTable() and the first request all use
// the widgets it creates. The dialog deletes itself when closed, so replies still on their way
// must not count on it being there.
InteractiveResultDialog::InteractiveResultDialog(QWidget *parent)
    : TDialog(parent, true)
{
    setObjectName(WindowName::InteractiveResultDialog);
    setAttribute(Qt::WA_TranslucentBackground);
    buildForm();
    setScaledFixedSize(540, 480);
    // Stays hidden until updateResult() receives a choice question, the only kind with options to
    // compare.
    m_errorAnalysis->hide();

    connect(m_awardAll, &QPushButton::clicked, this, &InteractiveResultDialog::awardAll);
    connect(m_refresh, &QPushButton::clicked, this, &InteractiveResultDialog::requestResult);
    // awardAll() disables the button and starts this timer; its single timeout is what enables the
    // button again.
    m_awardCooldown.setSingleShot(true);
    connect(&m_awardCooldown, &QTimer::timeout, this, [this] { m_awardAll->setEnabled(true); });

    connect(&m_pollTimer, &QTimer::timeout, this, &InteractiveResultDialog::requestResult);
    m_pollLimit.setSingleShot(true);
    connect(&m_pollLimit, &QTimer::timeout, this, &InteractiveResultDialog::onPollLimit);
    // Not needed while the poll timer runs; onPollLimit() shows it when automatic requests stop.
    m_refresh->hide();
    connect(&m_clockTimer, &QTimer::timeout, this, &InteractiveResultDialog::updateClock);
    m_clockTimer.start(1000);
    setupTable();
    // The test settings "interactivePollMs" and "interactivePollLimitMs" shorten the two;
    // anything but a positive whole number keeps 10 s and 30 minutes.
    m_pollTimer.start(
        ConfigManager::getTestConfigMs(QStringLiteral("interactivePollMs"), kPollIntervalMs));
    m_pollLimit.start(
        ConfigManager::getTestConfigMs(QStringLiteral("interactivePollLimitMs"), kPollLimitMs));
    // The poll timer first fires after a whole interval, so without this call the dialog would
    // show zeros until then.
    requestResult();

    setScaledQss(QStringLiteral(":/qss/InteractiveResultDialog"));
    m_table->horizontalHeader()->setStyleSheet(
        scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/InteractiveResultDialog"))));
}

InteractiveResultDialog::~InteractiveResultDialog() = default;

// Closing the frame is wired to endInteract(), not to a plain close, so the title bar's button
// ends the question for the class just as the end button does.
void InteractiveResultDialog::buildForm()
{
    auto *root = new DialogFrame(this, tr("title"), DialogFrame::TitlePlacement::Centred);
    connect(root->closeButton(), &QPushButton::clicked, this,
            &InteractiveResultDialog::endInteract);
    root->addWidget(buildBody(), 1);

    auto *foot = named(new QWidget(this), "ui_foot");
    foot->setFixedHeight(px(60));
    auto *footLayout = new QHBoxLayout(foot);
    footLayout->setContentsMargins(px(20), 0, px(20), 0);
    footLayout->addStretch();
    auto *end = named(new QPushButton(tr("label_end"), foot), "btn_end");
    connect(end, &QPushButton::clicked, this, &InteractiveResultDialog::endInteract);
    footLayout->addWidget(end);
    root->addWidget(foot);
}

QWidget *InteractiveResultDialog::buildBody()
{
    auto *frame = named(new QWidget(this), "frame");
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(px(20), px(24), px(20), px(16));
    layout->setSpacing(0);

    auto *stats = new QHBoxLayout;
    stats->setSpacing(5);
    auto *finished = named(new QLabel(tr("label_finished"), frame), "label_2");
    finished->setTextFormat(Qt::PlainText);
    stats->addWidget(finished);
    m_finishNum = named(new QLabel(QStringLiteral("0"), frame), "label_finish_num");
    stats->addWidget(m_finishNum);
    m_studentCount = named(new QLabel(tr("/%1count").arg(0), frame), "label_student_count");
    stats->addWidget(m_studentCount);
    stats->addStretch();
    stats->addWidget(named(new QLabel(tr("label_accuracy"), frame), "label"));
    // The source text has to match the one in updateResult() exactly, as tr() looks translations
    // up by it. The same holds for the student count above.
    m_accuracy
        = named(new QLabel(tr("%1people/%2accuracy").arg(0).arg(0), frame), "label_accuracy");
    stats->addWidget(m_accuracy);
    stats->addStretch();
    m_timeTitle = named(new QLabel(tr("lable_time"), frame), "label_time");
    stats->addWidget(m_timeTitle);
    m_timeUsed = named(new QLabel(tr("00:00"), frame), "label_time_used");
    stats->addWidget(m_timeUsed);
    stats->addStretch();
    m_awardAll = named(new QPushButton(tr("label_award_all"), frame), "btn_award_all");
    stats->addWidget(m_awardAll);
    layout->addLayout(stats);

    layout->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *detail = new QHBoxLayout;
    detail->addWidget(named(new QLabel(tr("label_detail"), frame), "label_detail"));
    detail->addStretch();
    m_refresh = named(new QPushButton(tr("label_refresh"), frame), "btn_refresh");
    detail->addWidget(m_refresh);
    layout->addLayout(detail);

    // Starts with no rows. The four columns are index, nickname, score and detail, and appendRow()
    // fills them by these positions.
    m_table = named(new QTableWidget(0, 4, frame), "detail_list");
    layout->addWidget(m_table, 1);

    m_errorAnalysis = named(new QWidget(frame), "widget_error_analysis");
    m_analysisLayout = named(new QVBoxLayout(m_errorAnalysis), "vlayout");
    m_analysisLayout->setSpacing(0);
    m_analysisLayout->setContentsMargins(0, 0, 0, 0);
    m_analysisLayout->addWidget(
        named(new QLabel(tr("label_error_analysis"), m_errorAnalysis), "label_error_analysis"));
    m_analysisLayout->addSpacerItem(
        new QSpacerItem(20, 21, QSizePolicy::Minimum, QSizePolicy::Fixed));
    // An empty placeholder that the first choice result replaces: fillOptionRows() deletes it and
    // adds a new one at the end of the same layout.
    m_optionsContent = named(new QWidget(m_errorAnalysis), "options_content");
    auto *options = named(new QVBoxLayout(m_optionsContent), "layout");
    options->setSpacing(17);
    options->setContentsMargins(0, 0, 0, 0);
    m_analysisLayout->addWidget(m_optionsContent);
    layout->addWidget(m_errorAnalysis);
    return frame;
}

// Runs once, after buildForm(). Only the rows change with later results, so the column widths and
// header labels set here last as long as the dialog.
void InteractiveResultDialog::setupTable()
{
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->setCornerButtonEnabled(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(px(40));
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalHeaderLabels(
        { tr("header_index"), tr("header_nickname"), tr("header_score"), tr("header_detail") });
    // In 96-dpi pixels these add up to 80 + 166 + 80 + 152 = 478. The body's side margins take 40,
    // leaving at most 480 of the 520 that the dialog has for a choice question. The horizontal
    // scroll bar is off, so wider columns would be cut off out of reach.
    const int widths[] = { 80, 166, 80, 152 };
    for (int column = 0; column < 4; ++column)
        m_table->setColumnWidth(column, px(widths[column]));
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The header item exists only once the labels are set. Its own alignment overrides the centred
    // default, so the heading lines up with the nicknames, which appendRow() leaves uncentred.
    if (QTableWidgetItem *name = m_table->horizontalHeaderItem(1))
        name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->setStyleSheet(QStringLiteral("font-size: %1px;").arg(14 * DpiUtil::factor()));
}

// Builds the address for both the result request and the end request; only the path differs.
// Without room information the live and lesson ids are sent as 0. The online count is read at each
// call, so every poll reports the current one.
QUrl InteractiveResultDialog::resultUrl(const QString &path) const
{
    const auto room = ConfigManager::instance()->getRoomInfo();
    TeacherInteractiveManager *interactive = TeacherInteractiveManager::instance();
    return classServerUrl(
        path,
        { { QStringLiteral("liveId"), QString::number(room ? room->liveId : 0) },
          { QStringLiteral("interactId"), interactive->getInteractId() },
          { QStringLiteral("lessonId"), QString::number(room ? room->lessonId : 0) },
          { QStringLiteral("onlinePersonNum"), QString::number(interactive->onlineStudentNum) } });
}

void InteractiveResultDialog::requestResult()
{
    // The reply may arrive after the dialog is gone. The callback holds only a weak reference to
    // m_aliveToken, which dies with the dialog, and must test it before touching any member
    // through this.
    const std::weak_ptr<int> token = m_aliveToken;
    ZRNetworkManager::instance()->get(
        QNetworkRequest(resultUrl(QLatin1String(kResultPath))),
        [token, this](QNetworkReply *reply) {
            if (token.expired())
                return;
            const ClassServerReply answer = ClassServerReply::read(reply);
            qInfo().noquote() << "interact result: " + QString::fromUtf8(answer.body);
            // Network errors are logged with address and code, other refusals with their reason.
            // Either way the callback returns before updateResult(), so the last good figures stay
            // on screen and the next poll tries again.
            if (answer.status == ClassServerReply::Status::NetworkError) {
                qWarning().noquote() << "interact result failed,url:" + reply->url().toString()
                        + "," + QString::number(answer.networkError) + "," + answer.message;
                return;
            }
            if (!answer.ok()) {
                qWarning().noquote() << "interact result failed:" << answer.reason();
                return;
            }
            InteractiveResult result;
            QString error;
            if (!InteractiveResult::parse(answer.data, &result, &error)) {
                qWarning().noquote() << "interact result refused:" << error;
                return;
            }
            updateResult(result);
        });
}

// Expects a result that parse() accepted. An answer with no fields changes nothing, so figures
// already shown are not reset to zeros.
void InteractiveResultDialog::updateResult(const InteractiveResult &result)
{
    if (result.empty)
        return;
    m_finishNum->setText(QString::number(result.finishPersonNum));
    m_studentCount->setText(tr("/%1count").arg(result.onlinePersonTotal));
    m_accuracy->setText(
        tr("%1people/%2accuracy").arg(result.accuracyPersonNum).arg(result.accuracyPercent()));
    m_timeTitle->setText(tr("time used:"));
    fillStudentTable(result);
    // The option bars need more height, so the dialog changes from 540 by 480 to 520 by 660. Later
    // polls set the same size again, which has no visible effect.
    if (result.isChoice) {
        fillOptionRows(result);
        m_errorAnalysis->show();
        setScaledFixedSize(520, 660);
    }
}

// Rebuilds the table from nothing: first the students in the result, then those online who are not
// in it, marked as still answering. m_scores is emptied along with the rows, so awardAll() cannot
// reward a score from an earlier poll.
void InteractiveResultDialog::fillStudentTable(const InteractiveResult &result)
{
    m_scores.clear();
    m_table->clearContents();
    m_table->setRowCount(0);
    QSet<QString> answered;
    MemberManager *members = MemberManager::instance();
    for (const InteractiveResult::Detail &detail : result.details) {
        const QString name = members->getUser(detail.userId).nickname;
        // Should a user id occur twice, both rows appear but the later score replaces the earlier
        // one here.
        m_scores.insert(detail.userId, detail.score);
        answered.insert(detail.userId);
        // Serial numbers count from 0 and rows from 1, so serial 0 shows as 1. The sum is made in
        // 64 bits because parse() accepts serials up to the largest int, where adding 1 would
        // overflow.
        appendRow(QString::number(qint64(detail.serialNumber) + 1), name, detail.userId,
                  detail.score, detail.choice, result.isChoice, true);
    }
    for (const User &user : members->getSortedOnlineStudent()) {
        if (answered.contains(user.userId))
            continue;
        // Numbering goes on from the rows already present: after two finished students the next
        // row is 3. The two zeros are never shown, since appendRow() ignores score and choice for
        // an unfinished student.
        appendRow(QString::number(m_table->rowCount() + 1), user.nickname, user.userId, 0, 0,
                  result.isChoice, false);
    }
}

// Adds one row at the end. An unfinished student gets a dash and a text and the method returns
// early, so there is no check button for an answer that does not exist yet.
void InteractiveResultDialog::appendRow(const QString &index, const QString &name,
                                        const QString &userId, int score, int choice, bool isChoice,
                                        bool finished)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, 0, centred(index));
    m_table->setItem(row, 1, new QTableWidgetItem(name));
    if (!finished) {
        m_table->setItem(row, 2, centred(QStringLiteral("-")));
        m_table->setItem(row, 3, centred(tr("is doing")));
        return;
    }
    m_table->setItem(row, 2, centred(QString::number(score)));
    // A table item holds only text, so the letter and the button sit in a widget of their own.
    // setCellWidget() gives it to the table, which deletes it when the rows are cleared at the
    // next result.
    auto *cell = new QWidget(m_table);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    if (isChoice) {
        auto *chosen = new QLabel(letterOf(choice) + QStringLiteral(" /"), cell);
        chosen->setAlignment(Qt::AlignCenter);
        layout->addWidget(chosen);
    }
    auto *check = named(new QPushButton(tr("check"), cell), "btn_lookover");
    check->setCursor(Qt::PointingHandCursor);
    // All check buttons share one slot; these two properties are how onCheckClicked() learns which
    // student the pressed button stands for.
    check->setProperty("userId", userId);
    check->setProperty("nickName", name);
    connect(check, &QPushButton::clicked, this, &InteractiveResultDialog::onCheckClicked);
    layout->addWidget(check);
    layout->addStretch();
    m_table->setCellWidget(row, 3, cell);
}

void InteractiveResultDialog::fillOptionRows(const InteractiveResult &result)
{
    // Deleting the container takes the old rows with it and removes it from m_analysisLayout, so
    // repeated polls do not pile up bars. The new one must be stored in m_optionsContent for the
    // next call to delete.
    delete m_optionsContent;
    m_optionsContent = named(new QWidget(m_errorAnalysis), "options_content");
    m_optionsContent->setMinimumSize(0, 0);
    auto *layout = named(new QVBoxLayout(m_optionsContent), "layout");
    layout->setSpacing(17);
    layout->setContentsMargins(0, 0, 0, 0);
    m_analysisLayout->addWidget(m_optionsContent);
    for (const InteractiveResult::Option &option : result.options) {
        auto *row = named(new QHBoxLayout, "single_item");
        row->setSizeConstraint(QLayout::SetFixedSize);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *letter = named(new QLabel(letterOf(option.value), m_optionsContent), "selected_item");
        letter->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        letter->setMargin(0);
        row->addWidget(letter);
        row->addSpacerItem(new QSpacerItem(17, 20, QSizePolicy::Fixed, QSizePolicy::Fixed));
        auto *bar = named(new QProgressBar(m_optionsContent), "answer_item");
        bar->setMaximum(result.finishPersonNum);
        // QProgressBar ignores a value above its maximum, so 4 people on an option with 3 finished
        // would leave the bar unset; the limit makes it 3.
        bar->setValue(std::min(option.personNum, result.finishPersonNum));
        bar->setAlignment(Qt::AlignBottom | Qt::AlignJustify);
        // Qt puts in the value for %v and the percentage for %p: 2 of 3 finished students reads
        // 66%.
        bar->setFormat(QStringLiteral("%v人 / %p%"));
        bar->setFixedWidth(px(440));
        if (option.value == result.rightAnswer) {
            letter->setStyleSheet(QLatin1String(kRightLabelStyle));
            bar->setStyleSheet(QLatin1String(kRightBarStyle));
        }
        row->addWidget(bar);
        layout->addLayout(row);
    }
}

// Does not load the page itself: it builds the address of the student's answer and passes it on
// with the nickname through loopOverStudent. sender() is null when the slot is not run by a
// signal; the id is then empty and nothing is emitted.
void InteractiveResultDialog::onCheckClicked()
{
    const QObject *button = sender();
    const QString userId = button ? button->property("userId").toString() : QString();
    if (userId.isEmpty())
        return;
    const auto room = ConfigManager::instance()->getRoomInfo();
    TeacherInteractiveManager *interactive = TeacherInteractiveManager::instance();
    QUrl url(ConfigManager::instance()->getBaseInteractUrl() + QStringLiteral("/"));
    QUrlQuery query;
    // Values are percent-encoded first because QUrlQuery leaves a plus sign as it is, and servers
    // often read that as a space: "a+b" goes out as "a%2Bb". The encoded text is pure ASCII, so
    // fromLatin1() loses nothing.
    const auto add = [&query](const char *key, const QString &value) {
        query.addQueryItem(QLatin1String(key), QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add("userId", userId);
    add("showUserAns", QStringLiteral("true"));
    add("lessonId", QString::number(room ? room->lessonId : 0));
    add("questionId", interactive->getQuestionId());
    add("interactId", interactive->getInteractId());
    url.setQuery(query);
    emit loopOverStudent(url.toString(QUrl::FullyEncoded), button->property("nickName").toString());
}

// With no scores stored, because no result has come or nobody has finished, everyone gets a cup.
// Otherwise only a score of exactly 100 earns one, and the usage event is sent even if no student
// reached it.
void InteractiveResultDialog::awardAll()
{
    qInfo().noquote() << "award: all users count:" << m_scores.size();
    AwardManager *awards = AwardManager::instance();
    if (m_scores.isEmpty()) {
        awards->addAllUserCup();
    } else {
        for (auto it = m_scores.cbegin(); it != m_scores.cend(); ++it) {
            if (it.value() == 100)
                awards->addUserCup(it.key(), true);
        }
        ActionTracting::instance()->sendTeacherAction(kActionAwardRight, QString(),
                                                      QStringLiteral("correct"));
    }
    // Disabled at once, so a second click cannot hand out the same cups again until the cooldown
    // is over.
    m_awardAll->setEnabled(false);
    m_awardCooldown.start(kAwardCooldownMs);
}

// Measures from the question's start as kept by the manager, in server time, not from the opening
// of the dialog. The division drops part seconds: 65,900 ms counts as 65 s.
void InteractiveResultDialog::updateClock()
{
    const qint64 elapsedMs
        = ServerTime::instance()->getNowTime() - TeacherInteractiveManager::instance()->startTime;
    m_timeUsed->setText(AnswerSheetRules::formatElapsed(elapsedMs / 1000));
}

// Only the automatic requests end here. The clock runs on, and the button now shown calls the same
// requestResult().
void InteractiveResultDialog::onPollLimit()
{
    m_pollTimer.stop();
    m_refresh->show();
}

void InteractiveResultDialog::endInteract()
{
    // A second call, such as a close following the end button, must not send the end request
    // again.
    if (m_ending)
        return;
    m_ending = true;
    ZRNetworkManager::instance()->get(
        QNetworkRequest(resultUrl(QLatin1String(kEndPath))), [](QNetworkReply *reply) {
            const ClassServerReply answer = ClassServerReply::read(reply);
            if (answer.ok())
                qInfo() << "end interact succeed";
            else
                qWarning().noquote() << "end interact failed:" << answer.reason();
        });
    m_pollTimer.stop();
    m_clockTimer.stop();
    // Names the base class on purpose. The override below leads back to endInteract(), where
    // m_ending is already set, so the dialog would never close.
    TDialog::reject();
}

// Overridden so that closing by way of QDialog also ends the question on the server instead of
// just hiding the window.
void InteractiveResultDialog::reject()
{
    endInteract();
}

void InteractiveResultDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog answers Escape with reject(), which would end the question for the whole class on a
    // stray key press, so the key is swallowed here.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    TDialog::keyPressEvent(event);
}
