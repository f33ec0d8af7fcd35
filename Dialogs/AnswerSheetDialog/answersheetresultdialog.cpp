/*
 * Shows the live results of a sent answer sheet and ends the sheet when it closes. The constructor
 * builds the widgets, then fills them with one bar per option and one table row per online
 * student. insertStudentAnswer takes in the answers: it counts each user once, updates totals,
 * bars and combinations, and marks the table row. Members who join or leave add or remove rows,
 * with m_answerStates telling who has answered. A one-second timer shows the time used, and
 * closeSheet and reject both pass through endSheet, which acts once.
 */
#include "Dialogs/AnswerSheetDialog/answersheetresultdialog.h"

#include "Dialogs/AnswerSheetDialog/answersheetrules.h"
#include "app/Controls/roundedpopup.h"
#include "app/Global/windownames.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "roomcore/actiontracting.h"
#include "roomcore/awardmanager.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/pushanswersheetmanager.h"
#include "roomcore/servertime.h"
#include "roomcore/stagemanager.h"
#include "roomcore/user.h"

#include <QColor>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The style sheet's corner radius and the colour of the body below the title bar.
constexpr int kCornerRadius = 12;
const QColor kFrameColour(0x1C, 0x17, 0x33);

const char kOnStage[] = "border-image:url(:/board/res/default/board/ic_stu_handup_hover.png);";
const char kOffStage[] = "border-image:url(:/board/res/default/board/ic_stu_handup.png);";
const char kStageProperty[] = "isUserStageUp";
const char kUserProperty[] = "usererId";
constexpr int kRowHeight = 25;
constexpr int kAwardPauseMs = 3000;
constexpr int kActionAwarded = 10;
constexpr int kActionSheetClosed = 18;

QString fontSize(double px)
{
    return QStringLiteral("font-size: %1px;").arg(QString::number(px));
}

// The bar composes its own text: %v is the value and %p the percentage, so 3 of a maximum of 12
// reads 3人 / 25%.
QProgressBar *statBar(QWidget *parent, int maximum)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("answer_item"));
    bar->setStyleSheet(QStringLiteral("background: #312A54;"));
    bar->setFormat(QStringLiteral("%v人 / %p%"));
    bar->setMaximum(maximum);
    bar->setValue(0);
    return bar;
}

} // namespace

// A count of 0 becomes 1, because m_studentNumber is the divisor in updateRatio and the maximum of
// the bars, and a QProgressBar with a range of 0 to 0 shows a busy indicator instead of a share.
// Members who join later do not change it.
AnswerSheetResultDialog::AnswerSheetResultDialog(const QVector<QString> &options,
                                                 const QVector<qint64> &rightAnswers, int number,
                                                 QWidget *parent)
    : TDialog(parent, true)
    , m_options(options)
    , m_rightAnswers(rightAnswers)
    , m_studentNumber(number == 0 ? 1 : number)
{
    setObjectName(WindowName::AnswerSheetResultDialog);
    // Rounded at its four corners by the style sheet: without a compositing manager it is
    // opaque and cut to that outline, or its corners would show black.
    RoundedPopup::install(this, this, scaled(kCornerRadius), kFrameColour);
    // Before the form: under the classroom window (which has a style sheet), parts
    // polished while the form is built would otherwise keep the look they had without it
    // (the option list's grey background).
    setScaledQss(QStringLiteral(":/qss/AnswerSheetResultDialog"));
    buildForm();
    setScaledFixedWidth(520);
    resize(width(), scaled(660));
    m_detailList->horizontalHeader()->setStyleSheet(
        scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/AnswerSheetResultDialog"))));
    m_detailList->horizontalHeader()->setStretchLastSection(true);
    setupView();

    // Connected once the table holds the students already online, so the two slots only follow
    // later changes.
    MemberManagerBase *members = MemberManagerBase::current();
    connect(members, &MemberManagerBase::memberAdd, this, &AnswerSheetResultDialog::onAddUser);
    connect(members, &MemberManagerBase::memberRemove, this,
            &AnswerSheetResultDialog::onRemoveUser);
}

void AnswerSheetResultDialog::buildForm()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *head = new QWidget(this);
    head->setObjectName(QStringLiteral("head"));
    head->setFixedHeight(scaled(40));
    auto *headLayout = new QHBoxLayout(head);
    headLayout->setContentsMargins(scaled(16), 0, scaled(10), 0);
    auto *headLabel = new QLabel(tr("answer detail"), head);
    headLabel->setObjectName(QStringLiteral("head_label"));
    auto *close = new QPushButton(head);
    close->setObjectName(QStringLiteral("right_top_close"));
    headLayout->addWidget(headLabel);
    headLayout->addStretch();
    headLayout->addWidget(close);
    root->addWidget(head);

    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("Frame"));
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(scaled(20), scaled(12), scaled(20), scaled(12));

    auto *summary = new QHBoxLayout;
    // Makes one column of the summary strip: the value above, and a caption below when a name is
    // given. setParent hands the value, created without a parent, to the column. Captions start
    // empty and are kept in m_captions under their object names, by which setupView finds them; a
    // kept column widget lets it hide value and caption together.
    auto column
        = [this, frame, summary](const char *name, QWidget *value, const char *captionName) {
              auto *widget = new QWidget(frame);
              widget->setObjectName(QLatin1String(name));
              auto *layout = new QVBoxLayout(widget);
              layout->setContentsMargins(0, 0, 0, 0);
              value->setParent(widget);
              layout->addWidget(value, 0, Qt::AlignHCenter);
              if (captionName) {
                  auto *caption = new QLabel(widget);
                  caption->setObjectName(QLatin1String(captionName));
                  layout->addWidget(caption, 0, Qt::AlignHCenter);
                  m_captions.insert(QLatin1String(captionName), caption);
              }
              summary->addWidget(widget);
              return widget;
          };
    m_answerLabel = new QLabel;
    m_answerLabel->setObjectName(QStringLiteral("answer_lable"));
    m_answerColumn = column("answer", m_answerLabel, "right_answer");

    auto *counts = new QWidget;
    auto *countsLayout = new QHBoxLayout(counts);
    countsLayout->setContentsMargins(0, 0, 0, 0);
    countsLayout->setSpacing(0);
    m_peopleNumber = new QLabel(counts);
    m_peopleNumber->setObjectName(QStringLiteral("people_number"));
    m_totalPeopleNumber = new QLabel(counts);
    m_totalPeopleNumber->setObjectName(QStringLiteral("total_people_number"));
    countsLayout->addWidget(m_peopleNumber);
    countsLayout->addWidget(m_totalPeopleNumber);
    column("widget", counts, "aleary_finish_numbser");

    m_ratioLabel = new QLabel;
    m_ratioLabel->setObjectName(QStringLiteral("ratio_lable"));
    m_rateColumn = column("right_rate", m_ratioLabel, "right_ratio");
    m_timeLabel = new QLabel(QStringLiteral("00:00"));
    m_timeLabel->setObjectName(QStringLiteral("time_lable"));
    column("time_used", m_timeLabel, "time_ratio");
    m_awardButton = new QPushButton;
    m_awardButton->setObjectName(QStringLiteral("award_button"));
    m_awardColumn = column("award", m_awardButton, nullptr);
    frameLayout->addLayout(summary);

    auto *scrollArea = new QScrollArea(frame);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scrollArea);
    body->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setSpacing(10);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_answerPeople = new QLabel(tr("answer number"), body);
    m_answerPeople->setObjectName(QStringLiteral("answer_people"));
    m_optionsContent = new QWidget(body);
    m_optionsContent->setObjectName(QStringLiteral("options_content"));
    new QVBoxLayout(m_optionsContent);
    m_multipleChoice = new QWidget(body);
    m_multipleChoice->setObjectName(QStringLiteral("multiple_choice"));
    auto *multipleLayout = new QVBoxLayout(m_multipleChoice);
    multipleLayout->setContentsMargins(0, 0, 0, 0);
    m_multipleChoiceLabel = new QLabel(m_multipleChoice);
    m_multipleChoiceLabel->setObjectName(QStringLiteral("multiple_choice_label"));
    multipleLayout->addWidget(m_multipleChoiceLabel);
    m_detailListLabel = new QLabel(tr("answer detail"), body);
    m_detailListLabel->setObjectName(QStringLiteral("detail_list_label"));
    m_detailList = new QTableWidget(0, 4, body);
    m_detailList->setObjectName(QStringLiteral("detail_list"));
    // A floor for the table while it has few rows; setStudentRow raises it from the sixth row on.
    m_detailList->setMinimumHeight(200);
    bodyLayout->addWidget(m_answerPeople);
    bodyLayout->addWidget(m_optionsContent);
    bodyLayout->addWidget(m_multipleChoice);
    bodyLayout->addWidget(m_detailListLabel);
    // The table takes the room left, so its rows are not cut off at large scale factors.
    bodyLayout->addWidget(m_detailList, 1);
    scrollArea->setWidget(body);
    frameLayout->addWidget(scrollArea, 1);

    auto *closeQuestion = new QPushButton(tr("close question"), frame);
    closeQuestion->setObjectName(QStringLiteral("close_question"));
    closeQuestion->setMaximumSize(scaled(92), scaled(36));
    closeQuestion->setMinimumSize(scaled(92), scaled(36));
    frameLayout->addWidget(closeQuestion, 0, Qt::AlignHCenter);
    root->addWidget(frame, 1);

    connect(close, &QPushButton::clicked, this,
            &AnswerSheetResultDialog::on_right_top_close_clicked);
    connect(closeQuestion, &QPushButton::clicked, this,
            &AnswerSheetResultDialog::on_close_question_clicked);
}

void AnswerSheetResultDialog::setupView()
{
    m_awardButton->setText(tr("reward students for correct answers"));
    connect(m_awardButton, &QPushButton::clicked, this, &AnswerSheetResultDialog::on_send_raward);

    m_detailList->verticalHeader()->hide();
    m_detailList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_detailList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_detailList->setStyleSheet(fontSize(14 * DpiUtil::factor()));

    m_multipleChoice->hide();
    QStringList rightLetters;
    // Right answers are indexes into m_options: with options A to D, 0 and 2 give AC. An index
    // outside the list is left out.
    for (qint64 index : qAsConst(m_rightAnswers)) {
        if (index >= 0 && index < m_options.size())
            rightLetters << m_options.at(static_cast<int>(index));
    }
    m_answerLabel->setText(rightLetters.join(QString()));
    for (const QString &option : qAsConst(m_options))
        addOptionRow(option);

    m_totalPeopleNumber->setText(QStringLiteral("/%1%2").arg(m_studentNumber).arg(tr("person")));
    updateRatio();
    m_peopleNumber->setText(QString::number(m_answeredCount));
    // value() would return a null pointer for an unknown key, so these strings must match the
    // caption names given in buildForm letter for letter, odd spelling included.
    m_captions.value(QStringLiteral("right_answer"))->setText(tr("right answer"));
    m_captions.value(QStringLiteral("aleary_finish_numbser"))->setText(tr("finish number"));
    m_captions.value(QStringLiteral("right_ratio"))->setText(tr("right ratio"));
    m_captions.value(QStringLiteral("time_ratio"))->setText(tr("time used"));
    setupStudentTable();

    m_answerPeople->setStyleSheet(fontSize(16 * DpiUtil::factor()));
    m_detailListLabel->setStyleSheet(fontSize(16 * DpiUtil::factor()));
    // Two or more right answers bring up the combination bars, and exactly one keeps them hidden.
    // None makes it an open question, where right answer, ratio and award have no meaning, so
    // their columns go.
    if (m_rightAnswers.size() >= 2) {
        m_multipleChoice->show();
        m_multipleChoiceLabel->setText(tr("multi choice"));
        m_multipleChoiceLabel->setStyleSheet(fontSize(12 * DpiUtil::factor()));
    } else if (m_rightAnswers.isEmpty()) {
        m_answerColumn->hide();
        m_rateColumn->hide();
        m_awardColumn->hide();
    }

    // The label keeps the 00:00 from buildForm until a tick finds a start time.
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &AnswerSheetResultDialog::onUpdateTime);
    m_clockTimer->start();
}

// Adds one line of letter and bar and registers the bar in m_optionStats with a count of 0.
// setupView does this for each option, so insertStudentAnswer finds a bar for every letter it
// takes from m_options.
void AnswerSheetResultDialog::addOptionRow(const QString &letter)
{
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("single_item"));
    row->setSizeConstraint(QLayout::SetFixedSize);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *label = new QLabel(letter, m_optionsContent);
    label->setObjectName(QStringLiteral("selected_item"));
    label->setFixedWidth(scaled(10));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QProgressBar *bar = statBar(m_optionsContent, m_studentNumber);
    bar->setFixedWidth(scaled(420));
    row->addWidget(label);
    row->addSpacerItem(new QSpacerItem(17, 20, QSizePolicy::Fixed, QSizePolicy::Fixed));
    row->addWidget(bar);
    // The cast holds because buildForm gave m_optionsContent a QVBoxLayout.
    static_cast<QVBoxLayout *>(m_optionsContent->layout())->addLayout(row);
    m_optionStats.insert(letter, { 0, bar });
}

void AnswerSheetResultDialog::setupStudentTable()
{
    m_detailList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_detailList->setHorizontalHeaderLabels(
        { tr("header_index"), tr("header_nickname"), tr("header_option"), tr("header_stage") });
    // The widths add up to 450, within the 480 that the frame's two margins of 20 leave of the 520
    // wide dialog; the last section stretches over the rest.
    const int widths[] = { 60, 160, 100, 130 };
    for (int column = 0; column < 4; ++column)
        m_detailList->setColumnWidth(column, scaled(widths[column]));
    m_detailList->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_detailList->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (const User &user : MemberManagerBase::current()->getSortedOnlineStudent())
        setStudentRow(user.userId, user.nickname, QString(), false);
}

// A student is recognised by the user id kept as a property on the widget in column 3. Rows move
// up when an earlier one is removed, so the row is searched afresh rather than stored; -1 means
// there is none.
int AnswerSheetResultDialog::findStudentRow(const QString &userId) const
{
    for (int row = 0; row < m_detailList->rowCount(); ++row) {
        const QWidget *cell = m_detailList->cellWidget(row, 3);
        if (cell && cell->property(kUserProperty).toString() == userId)
            return row;
    }
    return -1;
}

// Adds a student's row or turns a waiting row into an answered one. That step goes one way: a call
// for a row already answered, or one with answered false for a row already listed, changes
// nothing.
void AnswerSheetResultDialog::setStudentRow(const QString &userId, const QString &nickName,
                                            const QString &answerText, bool answered)
{
    const int existing = findStudentRow(userId);
    // Both tests are needed: onRemoveUser takes the row away but leaves the m_answerStates entry,
    // so a student who comes back has an entry without a row and must get a new row below.
    if (existing >= 0 && m_answerStates.contains(userId)) {
        if (answered && !m_answerStates.value(userId)) {
            m_detailList->item(existing, 2)->setText(answerText);
            auto *button = m_detailList->cellWidget(existing, 3)
                               ->findChild<QPushButton *>(QStringLiteral("hangup"));
            if (button && MemberManagerBase::current()->getMembers().contains(userId)) {
                button->setEnabled(true);
                button->setStyleSheet(QLatin1String(kOffStage));
            }
            // From here on onRemoveUser keeps the row, so the answer stays on view after the
            // student leaves.
            m_answerStates.insert(userId, true);
            m_detailList->viewport()->update();
        }
        return;
    }

    m_answerStates.insert(userId, answered);
    const int row = m_detailList->rowCount();
    m_detailList->insertRow(row);
    auto *index = new QTableWidgetItem(QString::number(row + 1));
    index->setTextAlignment(Qt::AlignCenter);
    m_detailList->setItem(row, 0, index);
    m_detailList->setRowHeight(row, kRowHeight);
    // Row 5, the sixth, is the first to reach 150 (25 * 5 + 25) and sets a minimum height of 25 *
    // 5 + 100 = 225; each further row adds 25. The table's own scroll bars are switched off, so it
    // grows inside the scroll area around it.
    if (kRowHeight * row + kRowHeight >= 150)
        m_detailList->setMinimumHeight(kRowHeight * row + 100);
    m_detailList->setItem(row, 1, new QTableWidgetItem(nickName));
    auto *answer = new QTableWidgetItem(answered ? answerText : tr("is doing"));
    answer->setTextAlignment(Qt::AlignCenter);
    m_detailList->setItem(row, 2, answer);
    // A cell widget fills its whole cell, so the fixed-size button sits centred in a wrapper,
    // which also carries the user id that findStudentRow reads.
    auto *cell = new QWidget;
    cell->setProperty(kUserProperty, userId);
    auto *cellLayout = new QHBoxLayout(cell);
    cellLayout->setContentsMargins(0, 0, 0, 0);
    cellLayout->addWidget(setupStageButton(userId, cell), 0, Qt::AlignCenter);
    m_detailList->setCellWidget(row, 3, cell);
}

// Makes the button that takes a student on or off the stage. It follows StageManager's signals as
// well as its own clicks, so a change made elsewhere shows here too.
QPushButton *AnswerSheetResultDialog::setupStageButton(const QString &userId, QWidget *cell)
{
    auto *button = new QPushButton(cell);
    button->setObjectName(QStringLiteral("hangup"));
    button->setFixedSize(24, 24);
    // Style and property change together, since the click handler reads the property to choose its
    // direction. The callbacks below hold copies of this lambda, which carries just the button
    // pointer.
    auto show = [button](bool onStage) {
        button->setStyleSheet(QLatin1String(onStage ? kOnStage : kOffStage));
        button->setProperty(kStageProperty, onStage);
    };
    show(StageManager::instance()->isUserStageUp(userId));
    connect(button, &QPushButton::clicked, button, [button, userId, show] {
        if (button->property(kStageProperty).toBool()) {
            StageManager::instance()->userStageDown(userId);
            show(false);
        } else {
            show(true);
            UserVideoManager::instance()->onForceUpStage(userId);
        }
    });
    // The button is the context object of these connections, so they end when it is destroyed and
    // no callback touches a dead button. The signal may concern another student, hence the id
    // test.
    connect(StageManager::instance(), &StageManager::stageUp, button,
            [userId, show](const QString &upId) {
                if (upId == userId)
                    show(true);
            });
    connect(StageManager::instance(), &StageManager::stageDown, button,
            [userId, show](const QStringList &downIds) {
                if (downIds.contains(userId))
                    show(false);
            });
    if (!MemberManagerBase::current()->getMembers().contains(userId)) {
        button->setEnabled(false);
        button->setStyleSheet(QLatin1String(kOnStage));
    }
    return button;
}

// Enters one student's answer into each part of the view. The nickname for the row comes from the
// member manager; the one passed in is only logged. The first answer counts: a later one from the
// same user is logged and dropped before it can reach a counter.
void AnswerSheetResultDialog::insertStudentAnswer(const QString &userId, const QString &nickName,
                                                  const QVector<qint64> &answers)
{
    m_hasAnswers = true;
    qInfo().noquote() << "insertStudentAnswer,userId:" << userId << ",nickName:" << nickName;
    const QString rowNick = MemberManagerBase::current()->getUser(userId).nickname;
    if (m_answeredUsers.contains(userId)) {
        qWarning().noquote() << "repeat userId:" << userId;
        return;
    }
    m_answeredUsers.insert(userId);
    ++m_answeredCount;
    m_peopleNumber->setText(QString::number(m_answeredCount));

    // A repeated index counts once, both for the judgement and for the bars.
    const QVector<qint64> chosen = AnswerSheetRules::normalized(answers);
    if (AnswerSheetRules::isRightAnswer(chosen, m_rightAnswers)) {
        m_rightUsers.insert(userId);
        ++m_rightCount;
        updateRatio();
    }

    QString choice;
    // Choosing 0 and 2 from options A to D builds the text AC and raises the counts of A and C by
    // one each. An index outside the options is logged and skipped, and the others still count.
    for (qint64 index : chosen) {
        if (index < 0 || index >= m_options.size()) {
            qCritical().noquote() << "answer index out of range:" << index;
            continue;
        }
        const QString &letter = m_options.at(static_cast<int>(index));
        choice += letter;
        auto &stat = m_optionStats[letter];
        ++stat.first;
        // Students who join after the sheet was sent can push a count above the maximum.
        // QProgressBar ignores such a value, so it is capped to keep the bar full.
        stat.second->setValue(std::min(stat.first, stat.second->maximum()));
        stat.second->update();
    }
    // Equal texts share a counter, and a new one starts at 0. Without a valid index the text is
    // empty and is counted under that key.
    m_choiceCounts[choice] += 1;
    rebuildCombinationView();
    // Marks the waiting row, or adds an answered one when the student has no row.
    setStudentRow(userId, rowNick, choice, true);
}

// The cast drops the fraction: 2 right of 3 is 66.67 and shows as 66. The divisor is never 0,
// thanks to the constructor.
void AnswerSheetResultDialog::updateRatio()
{
    const int rate = static_cast<int>(static_cast<float>(m_rightCount)
                                      / static_cast<float>(m_studentNumber) * 100.0f);
    m_ratioLabel->setText(QStringLiteral("%1%2/%3%").arg(m_rightCount).arg(tr("person")).arg(rate));
}

// Replaces the whole widget instead of updating bars, as each answer can bring a new combination.
// Deleting the old widget takes its rows with it and removes it from the layout of
// m_multipleChoice, so the new one does not pile up below it.
void AnswerSheetResultDialog::rebuildCombinationView()
{
    delete m_multipleChoiceWidget;
    m_multipleChoiceWidget = new QWidget(m_multipleChoice);
    m_multipleChoiceWidget->setObjectName(QStringLiteral("multiple_choice_widget"));
    m_multipleChoiceWidget->setMinimumSize(0, 0);
    auto *show = new QVBoxLayout(m_multipleChoiceWidget);
    show->setObjectName(QStringLiteral("multiple_choice_show"));
    show->setSpacing(4);
    show->setContentsMargins(0, 10, 0, 0);
    m_multipleChoice->layout()->addWidget(m_multipleChoiceWidget);
    fillChoiceCombinations();
}

// Expects a fresh m_multipleChoiceWidget with an empty QVBoxLayout, as rebuildCombinationView
// leaves it; a second call on the same widget would append the rows again.
void AnswerSheetResultDialog::fillChoiceCombinations()
{
    auto *layout = static_cast<QVBoxLayout *>(m_multipleChoiceWidget->layout());
    for (const auto &entry : AnswerSheetRules::keptCombinations(m_choiceCounts)) {
        auto *row = new QHBoxLayout;
        row->setObjectName(QStringLiteral("single_item"));
        row->setSizeConstraint(QLayout::SetFixedSize);
        row->setContentsMargins(0, 3, 0, 0);
        row->setSpacing(0);
        auto *label = new QLabel(entry.first, m_multipleChoiceWidget);
        label->setObjectName(QStringLiteral("selected_item"));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setFixedWidth(scaled(28));
        QProgressBar *bar = statBar(m_multipleChoiceWidget, m_studentNumber);
        bar->setContentsMargins(0, 2, 0, 0);
        bar->setFixedWidth(scaled(400));
        bar->setValue(std::min(m_studentNumber, entry.second));
        row->addWidget(label);
        row->addWidget(bar);
        layout->addLayout(row);
    }
}

void AnswerSheetResultDialog::onUpdateTime()
{
    const qint64 startMs = PushAnswerSheetManager::instance()->startTime();
    if (startMs <= 0)
        return; // the sheet has not come back from the room yet
    // The division turns milliseconds into whole seconds and drops the rest: 65,400 gives 65.
    const qint64 elapsed = (ServerTime::instance()->getNowTime() - startMs) / 1000;
    m_timeLabel->setText(AnswerSheetRules::formatElapsed(elapsed));
}

void AnswerSheetResultDialog::onAddUser(const User &user)
{
    // A student who answered and left still has a row and gets no second one on return; teachers
    // are not listed.
    if (user.isTeacher() || findStudentRow(user.userId) >= 0)
        return;
    setStudentRow(user.userId, user.nickname, QString(), false);
}

void AnswerSheetResultDialog::onRemoveUser(const QString &userId)
{
    const auto it = m_answerStates.constFind(userId);
    // A row goes only while its student has not answered. An unknown id ends here too, and the
    // iterator is compared with constEnd() before its value is read.
    if (it == m_answerStates.constEnd() || it.value())
        return;
    const int row = findStudentRow(userId);
    if (row >= 0)
        m_detailList->removeRow(row);
}

// With at least one answer received, cups go to the users judged right, possibly none; without
// any, addAllUserCup is called and no usage report is sent.
void AnswerSheetResultDialog::on_send_raward(bool checked)
{
    Q_UNUSED(checked)
    qInfo().noquote() << "award: all users count:" << m_rightUsers.size();
    if (m_hasAnswers) {
        for (const QString &userId : qAsConst(m_rightUsers))
            AwardManager::instance()->addUserCup(userId, true);
        ActionTracting::instance()->sendTeacherAction(kActionAwarded, QString(),
                                                      QStringLiteral("correct"));
    } else {
        AwardManager::instance()->addAllUserCup();
    }
    // The button rests for 3000 ms, so a double click awards once. The timer has the button as its
    // context, so nothing runs if the button is destroyed first.
    m_awardButton->setEnabled(false);
    QTimer::singleShot(kAwardPauseMs, m_awardButton,
                       [button = m_awardButton] { button->setEnabled(true); });
}

// Reports the closed sheet and clears it in Roomcore, once per dialog. closeSheet calls this and
// then close(), and QDialog's close event calls reject(), which calls it again; the flag, set
// before the other work, stops the second run.
void AnswerSheetResultDialog::endSheet()
{
    if (m_sheetEnded)
        return;
    m_sheetEnded = true;
    QString letters;
    for (const QString &option : qAsConst(m_options))
        letters += option;
    ActionTracting::instance()->sendTeacherAction(kActionSheetClosed, QString(), letters);
    PushAnswerSheetManager::instance()->clearInfo();
}

void AnswerSheetResultDialog::closeSheet()
{
    endSheet();
    close();
}

// Also reached by the Esc key, which QDialog turns into reject(), so the sheet ends even without a
// click on a close button.
void AnswerSheetResultDialog::reject()
{
    endSheet();
    TDialog::reject();
}

void AnswerSheetResultDialog::on_close_question_clicked()
{
    closeSheet();
}

void AnswerSheetResultDialog::on_right_top_close_clicked()
{
    closeSheet();
}
