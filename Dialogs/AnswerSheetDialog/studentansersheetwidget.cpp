/*
 * Lets a student pick options and submit them once per sheet. Ten buttons are built up front and
 * each sheet shows only as many as it needs. A button's id is its letter's character code, so id
 * minus 'A' is the option index used in the right answers and in what is submitted. Clicks go
 * through buttonJudge, which keeps m_selected, the highlighting and the submit button in step;
 * submitting then passes the indices on, hides the panel and emits the result.
 */
#include "Dialogs/AnswerSheetDialog/studentansersheetwidget.h"

#include "Dialogs/AnswerSheetDialog/answersheetrules.h"
#include "roomcore/pushanswersheetmanager.h"
#include "roomcore/usermanager.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const char kUnselected[] = "\nbackground-color: transparent;\n";
const char kSelected[] = "\nbackground-color: rgba(239, 144, 53, 1);\n";
} // namespace

// buildForm must come before resetButtons, which finds the option buttons by the object names
// given there and uses the submit button.
StudentAnserSheetWidget::StudentAnserSheetWidget(QWidget *parent)
    : TWidget(parent)
{
    setObjectName(QStringLiteral("StudentAnserSheetWidget"));
    setAttribute(Qt::WA_TranslucentBackground);
    buildForm();
    setStyleSheet(scaleStyleSheetPx(
        readStyleSheetFile(QStringLiteral(":/qss/AnswerSheetShowDialog")), DpiUtil::factor()));
    setScaledFixedSize(192, 129);
    resetButtons();
}

void StudentAnserSheetWidget::buildForm()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("Frame"));
    frame->setAttribute(Qt::WA_StyledBackground);
    root->addWidget(frame);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, scaled(8), 0, scaled(8));
    layout->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(scaled(12), 0, scaled(12), 0);
    m_hintLabel = new QLabel(tr("多选题"), frame);
    m_hintLabel->setObjectName(QStringLiteral("hint_label"));
    m_pushButton = new QPushButton(tr("提交"), frame);
    m_pushButton->setObjectName(QStringLiteral("pushButton"));
    m_pushButton->setMinimumSize(scaled(56), scaled(24));
    top->addWidget(m_hintLabel);
    top->addStretch();
    top->addWidget(m_pushButton);
    layout->addLayout(top);

    auto *row1 = new QWidget(frame);
    row1->setObjectName(QStringLiteral("buttonGroup1"));
    optionRow(row1, 'A', 'E')->setContentsMargins(scaled(12), 0, scaled(12), scaled(5));
    auto *row2 = new QWidget(frame);
    row2->setObjectName(QStringLiteral("buttonGroup2"));
    optionRow(row2, 'F', 'J')->setContentsMargins(scaled(12), scaled(5), scaled(12), scaled(5));
    layout->addStretch();
    layout->addWidget(row1);
    layout->addWidget(row2);
    connect(m_pushButton, &QPushButton::clicked, this,
            &StudentAnserSheetWidget::on_pushButton_clicked);
}

// Makes one button per letter from first to last inclusive and returns the row's layout so that
// the caller can set its margins. The object names "option_A" and so on are what resetButtons
// looks up, so both places must change together.
QHBoxLayout *StudentAnserSheetWidget::optionRow(QWidget *row, char first, char last)
{
    auto *layout = new QHBoxLayout(row);
    layout->setAlignment(Qt::AlignLeft);
    layout->setSpacing(scaled(12));
    for (char letter = first; letter <= last; ++letter) {
        auto *button = new QPushButton(QString(QLatin1Char(letter)), row);
        button->setObjectName(QStringLiteral("option_%1").arg(QLatin1Char(letter)));
        button->setFixedSize(scaled(24), scaled(24));
        // Chosen by the pointer: a clicked circle keeps no keyboard focus, whose frame the
        // style would draw as a dotted square around it.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
    }
    return layout;
}

void StudentAnserSheetWidget::resetButtons()
{
    m_pushButton->setEnabled(false);
    // The group is created on the first call only; later sheets reuse it, which also keeps
    // idClicked connected just once, so a click toggles an option once.
    if (!m_buttonGroup) {
        m_buttonGroup = new QButtonGroup(this);
        // The group serves to map buttons to ids. Whether one or several options may be chosen
        // depends on the sheet, and buttonJudge enforces it.
        m_buttonGroup->setExclusive(false);
        for (int id = 'A'; id <= 'J'; ++id) {
            m_buttonGroup->addButton(
                findChild<QPushButton *>(QStringLiteral("option_%1").arg(QChar(id))), id);
        }
        connect(m_buttonGroup, &QButtonGroup::idClicked, this,
                &StudentAnserSheetWidget::buttonJudge);
    }
    for (QAbstractButton *button : m_buttonGroup->buttons()) {
        button->hide();
        button->setStyleSheet(QLatin1String(kUnselected));
    }
    m_buttonGroup->button('A')->show();
    m_buttonGroup->button('B')->show();
}

void StudentAnserSheetWidget::setAnswerSheet(const QVector<QString> &options,
                                             const QVector<qint64> &rightAnswers)
{
    resetButtons();
    m_options = options;
    m_rightAnswers = rightAnswers;
    m_rightLetters.clear();
    m_selected.clear();

    // The kind of question follows from the number of right answers: exactly one limits the
    // student to one choice, while none makes an open question where several may be chosen.
    m_single = rightAnswers.size() == 1;
    if (m_single)
        m_hintLabel->setText(tr("single choice"));
    else
        m_hintLabel->setText(rightAnswers.isEmpty() ? tr("open choice") : tr("multiple choice"));
    for (qint64 index : rightAnswers) {
        // An index outside the options has no letter to show, and at() must not be called with it.
        if (index >= 0 && index < options.size())
            m_rightLetters.append(options.at(static_cast<int>(index)));
    }
    // A sheet that came with too few or too many options still shows two to ten.
    const int shown = AnswerSheetRules::clampOptionCount(options.size());
    // A and B are already visible from resetButtons, so this starts at C. Four options add C and
    // D; a single option is clamped to two and adds nothing.
    for (int id = 'C'; id < 'A' + shown; ++id)
        m_buttonGroup->button(id)->show();
}

void StudentAnserSheetWidget::setSelected(int id, bool selected)
{
    if (selected)
        m_selected.insert(id);
    else
        m_selected.remove(id);
    m_buttonGroup->button(id)->setStyleSheet(QLatin1String(selected ? kSelected : kUnselected));
}

void StudentAnserSheetWidget::buttonJudge(int id)
{
    const bool wasSelected = m_selected.contains(id);
    // In a single choice, picking another option first clears the old one. Clicking the chosen
    // option again skips this and just deselects it, which leaves nothing selected and disables
    // submit.
    if (m_single && !wasSelected) {
        // Iterates over a copy because setSelected removes entries from m_selected during the
        // loop.
        const QSet<qint64> previous = m_selected;
        for (qint64 other : previous)
            setSelected(static_cast<int>(other), false);
    }
    setSelected(id, !wasSelected);
    m_pushButton->setEnabled(!m_selected.isEmpty());
}

void StudentAnserSheetWidget::on_pushButton_clicked()
{
    // Stays disabled until an option is clicked again, so one selection isn't submitted twice.
    m_pushButton->setEnabled(false);
    QVector<qint64> answers;
    // A QSet has no fixed order, so the indices may come out in any sequence; isRightAnswer
    // doesn't depend on it. A selected C, id 67, becomes index 2.
    for (qint64 id : qAsConst(m_selected))
        answers.append(id - 'A');
    UserManager *user = UserManager::instance();
    PushAnswerSheetManager::instance()->setStudentAnswer(user->userId(), user->nickName(), answers);
    // For an open question m_rightAnswers is empty while answers isn't, so result is false. The
    // empty letter list emitted with it is what tells this case from a wrong answer.
    const bool result = AnswerSheetRules::isRightAnswer(answers, m_rightAnswers);
    hide();
    emit onAnswerResults(result, m_rightLetters);
}
