/*
 * Builds a form in code and keeps the state of an answer sheet until it is sent. The constructor
 * registers ten lettered circles in a button group under their character codes; from then on
 * m_lastOption says which are offered and m_rightMarks which are right. The plus and minus buttons
 * move m_lastOption between 'B' and 'J', and a click on a circle flips its mark. Sending turns
 * both into option letters and zero-based indexes for Roomcore and the signal.
 */
#include "Dialogs/AnswerSheetDialog/answersheetdialog.h"

#include "app/Controls/roundedpopup.h"
#include "app/Global/windownames.h"
#include "roomcore/actiontracting.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/pushanswersheetmanager.h"

#include <QButtonGroup>
#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The style sheet's corner radius and the colour of the body below the title bar.
constexpr int kCornerRadius = 12;
const QColor kFrameColour(0x1C, 0x17, 0x33);

const char kUnmarked[] = "background-color: #3B3366 ";
const char kMarked[] = "background-color: #EF9035 ";
// Action number of the usage report of a sent sheet.
constexpr int kActionSheetSent = 17;

} // namespace

AnswerSheetDialog::AnswerSheetDialog(QWidget *parent)
    : TDialog(parent, true)
{
    setObjectName(WindowName::AnswerSheetDialog);
    // Rounded at its four corners by the style sheet: without a compositing manager it is
    // opaque and cut to that outline, or its corners would show black.
    RoundedPopup::install(this, this, scaled(kCornerRadius), kFrameColour);
    buildForm();
    setScaledQss(QStringLiteral(":/qss/AnswerSheetDialog"));

    m_buttonGroup = new QButtonGroup(this);
    // Several options may be right, so the group must not enforce a single choice.
    m_buttonGroup->setExclusive(false);
    // buildForm must have run: the buttons are found by the object names optionRow gave them and
    // used without a null test. The group ids are the letters' codes, 'A' = 65 to 'J' = 74, so an
    // id, m_lastOption and a key of m_rightMarks compare directly.
    for (int id = 'A'; id <= 'J'; ++id) {
        QPushButton *button = findChild<QPushButton *>(QStringLiteral("option_%1").arg(QChar(id)));
        m_buttonGroup->addButton(button, id);
        button->setStyleSheet(QLatin1String(kUnmarked));
        // With m_lastOption at 'D', A to D show and E to J wait hidden.
        button->setVisible(id <= m_lastOption);
    }
    connect(m_buttonGroup, &QButtonGroup::idClicked, this, &AnswerSheetDialog::buttonJudge);
    setScaledFixedSize(340, 335);
    m_errorHint->hide();
}

void AnswerSheetDialog::buildForm()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *head = named(new QWidget(this), "Head");
    head->setFixedHeight(scaled(40));
    auto *headLayout = new QHBoxLayout(head);
    headLayout->setContentsMargins(scaled(16), 0, scaled(10), 0);
    auto *headLabel = new QLabel(tr("答题卡设置"), head);
    named(headLabel, "head_label");
    auto *close = new QPushButton(head);
    named(close, "rightTopClose");
    headLayout->addWidget(headLabel);
    headLayout->addStretch();
    headLayout->addWidget(close);
    root->addWidget(head);

    auto *frame = named(new QWidget(this), "Frame");
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(scaled(20), scaled(12), scaled(20), 0);
    frameLayout->setSpacing(scaled(8));
    auto *hint = named(new QWidget(frame), "hintWidget");
    auto *hintLayout = new QHBoxLayout(hint);
    hintLayout->setContentsMargins(0, 0, 0, 0);
    hintLayout->addWidget(named(new QLabel(tr("设置答案选项"), hint), "titile_hint"));
    frameLayout->addWidget(hint);

    auto *group = named(new QWidget(frame), "buttongroupWidget");
    group->setFixedHeight(scaled(120));
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(0);
    auto *row1 = named(new QWidget(group), "buttion_group2");
    optionRow(row1, 'A', 'E')->setContentsMargins(scaled(20), scaled(5), scaled(20), scaled(5));
    auto *row2 = named(new QWidget(group), "buttion_group1");
    optionRow(row2, 'F', 'J')->setContentsMargins(scaled(20), 0, scaled(20), scaled(5));
    groupLayout->addWidget(row1);
    groupLayout->addWidget(row2);
    frameLayout->addWidget(group);

    auto *steps = new QHBoxLayout;
    m_decrease = new QPushButton(QStringLiteral("-"), frame);
    named(m_decrease, "decrease");
    m_increase = new QPushButton(QStringLiteral("+"), frame);
    named(m_increase, "increase");
    steps->addStretch();
    steps->addWidget(m_decrease);
    steps->addWidget(m_increase);
    steps->addStretch();
    frameLayout->addLayout(steps);

    m_errorHint = named(new QWidget(frame), "error_hint");
    auto *errorLayout = new QHBoxLayout(m_errorHint);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    auto *warn = new QPushButton(m_errorHint);
    named(warn, "warn");
    warn->setEnabled(false);
    m_errorInfo = new QLabel(tr("你输入的有误"), m_errorHint);
    named(m_errorInfo, "errorinfo");
    errorLayout->addStretch();
    errorLayout->addWidget(warn);
    errorLayout->addWidget(m_errorInfo);
    errorLayout->addStretch();
    frameLayout->addWidget(m_errorHint);
    frameLayout->addStretch();
    root->addWidget(frame, 1);

    auto *footer = named(new QWidget(this), "Footer");
    footer->setFixedHeight(scaled(68));
    auto *footerLayout = new QHBoxLayout(footer);
    auto *cancel = new QPushButton(tr("取消"), footer);
    named(cancel, "cancel");
    auto *send = new QPushButton(tr("发送答题"), footer);
    named(send, "sendAnswer");
    send->setStyleSheet(QLatin1String(kMarked));
    footerLayout->addStretch();
    footerLayout->addWidget(cancel);
    footerLayout->addWidget(send);
    footerLayout->addStretch();
    root->addWidget(footer);

    // The slots are connected by hand although their names fit Qt's automatic scheme; calling
    // QMetaObject::connectSlotsByName on the finished form as well would run each of them twice
    // per click.
    connect(close, &QPushButton::clicked, this, &AnswerSheetDialog::on_rightTopClose_clicked);
    connect(cancel, &QPushButton::clicked, this, &AnswerSheetDialog::on_cancel_clicked);
    connect(send, &QPushButton::clicked, this, &AnswerSheetDialog::on_sendAnswer_clicked);
    connect(m_increase, &QPushButton::clicked, this, &AnswerSheetDialog::on_increase_clicked);
    connect(m_decrease, &QPushButton::clicked, this, &AnswerSheetDialog::on_decrease_clicked);
}

QHBoxLayout *AnswerSheetDialog::optionRow(QWidget *row, char first, char last)
{
    auto *layout = new QHBoxLayout(row);
    layout->setAlignment(Qt::AlignLeft);
    // Five circles of 36 and six gaps fill 300: (300 - 180) / 6 = 20. The 300 is the dialog's 340
    // less the frame's two margins of 20; four gaps lie between the circles, and the outer two are
    // the row margins set in buildForm.
    layout->setSpacing(scaled((300 - 36 * 5) / 6));
    for (char letter = first; letter <= last; ++letter) {
        auto *button = new QPushButton(QString(QLatin1Char(letter)), row);
        button->setObjectName(QStringLiteral("option_%1").arg(QLatin1Char(letter)));
        button->setFixedSize(scaled(36), scaled(36));
        // Chosen by the pointer: a clicked circle keeps no keyboard focus, whose frame the
        // style would draw as a dotted square around it.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
    }
    return layout;
}

// Null for an id outside the group, which buttonJudge checks; the plus and minus slots rely on
// m_lastOption staying within 'B' to 'J'.
QPushButton *AnswerSheetDialog::optionButton(int id) const
{
    return qobject_cast<QPushButton *>(m_buttonGroup->button(id));
}

void AnswerSheetDialog::showError(const QString &text)
{
    m_errorInfo->setText(text);
    m_errorHint->show();
}

void AnswerSheetDialog::buttonJudge(int id)
{
    QPushButton *button = optionButton(id);
    if (!button)
        return;
    // The presence of the key is the mark; the stored bool is not read. remove() tells whether
    // there was one, so a first click on B adds 66 and a second takes it out, the colour changing
    // with it.
    if (m_rightMarks.remove(id) > 0) {
        button->setStyleSheet(QLatin1String(kUnmarked));
    } else {
        m_rightMarks.insert(id, true);
        button->setStyleSheet(QLatin1String(kMarked));
    }
}

void AnswerSheetDialog::on_increase_clicked()
{
    // Reaching 'J' leaves the button enabled; the next press shows the hint and disables it until
    // on_decrease_clicked steps back to 'I'.
    if (m_lastOption == 'J') {
        m_increase->setEnabled(false);
        showError(tr("no more options are currently supported!"));
        return;
    }
    ++m_lastOption;
    optionButton(m_lastOption)->show();
    // Only the step up from 'B' lands on 'C', so this is where the lower limit's hint and disabled
    // button are undone.
    if (m_lastOption == 'C') {
        m_errorHint->hide();
        m_decrease->setEnabled(true);
    }
}

void AnswerSheetDialog::on_decrease_clicked()
{
    if (m_lastOption == 'B') {
        m_decrease->setEnabled(false);
        showError(tr("less options are not supported yet!"));
        return;
    }
    QPushButton *button = optionButton(m_lastOption);
    button->hide();
    // A hidden option must lose its mark, or the sheet would name a right answer beyond its
    // options; its colour is reset for when it is shown again. Both steps need the old
    // m_lastOption, so the decrement comes after.
    if (m_rightMarks.remove(m_lastOption) > 0)
        button->setStyleSheet(QLatin1String(kUnmarked));
    --m_lastOption;
    if (m_lastOption == 'I') {
        m_increase->setEnabled(true);
        m_errorHint->hide();
    }
}

void AnswerSheetDialog::on_sendAnswer_clicked()
{
    QVector<QString> options;
    QString letters;
    for (int code = 'A'; code <= m_lastOption; ++code) {
        options.append(QString(QChar(code)));
        letters += QChar(code);
    }
    QVector<qint64> rightAnswers;
    // QMap walks its keys in ascending order: marks on D and B give 'B' - 'A' = 1, then 3. No
    // marks give an empty list, the open question.
    for (auto it = m_rightMarks.cbegin(); it != m_rightMarks.cend(); ++it)
        rightAnswers.append(it.key() - 'A');
    const int number = MemberManagerBase::current()->getOnlineStudentCount();
    // Roomcore gets the sheet before the signal goes out, so a receiver can count on that call
    // having been made.
    PushAnswerSheetManager::instance()->setAnswerSheet(options, rightAnswers, number);
    emit OnSetAnswerSheetFinish(options, rightAnswers, number);
    ActionTracting::instance()->sendTeacherAction(kActionSheetSent, QString(), letters);
    close();
}

void AnswerSheetDialog::on_cancel_clicked()
{
    close();
}

void AnswerSheetDialog::on_rightTopClose_clicked()
{
    close();
}
