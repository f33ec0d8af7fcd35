/*
 * Lets the user choose a timer's kind and length and starts it. A change in either combo box runs
 * changedTime, which rebuilds m_duration and has updateButtons refresh the buttons that depend on
 * it. The kind has no field of its own: it lives in the "selected" property of the two kind
 * buttons, which choose keeps opposite. createTimer reads both, announces the timer through
 * showTimer, passes it to TimerManager and closes the dialog.
 */
#include "Dialogs/TimerConfigDialog/timerconfigdialog.h"

#include "app/Controls/dialogframe.h"
#include "app/Controls/formhelpers.h"
#include "app/Controls/roundedpopup.h"
#include "app/Controls/toastplacement.h"
#include "app/Global/windownames.h"
#include "roomcore/eventtracting.h"
#include "roomcore/servertime.h"
#include "roomcore/timermanager.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kChoices = 60; // "00" to "59"
constexpr int kVisibleChoices = 3;
// The dialog and its drop-down lists as the dialog's style sheet draws them.
constexpr int kDialogRadius = 10;
const QColor kDialogColour(0x27, 0x21, 0x42);
constexpr int kListRadius = 6;
const QColor kListColour(0x1C, 0x17, 0x33);
const char kSelected[] = "selected";
const char kDisabled[] = "disabled";

// Qt does not reapply a style sheet's property selectors when a dynamic property changes. Without
// this a button would keep its old look after setProperty.
void restyle(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// The column has no spacing of its own, so topMargin is the whole gap above the row.
QHBoxLayout *row(QVBoxLayout *column, int topMargin)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, topMargin, 0, 0);
    layout->setSpacing(0);
    column->addLayout(layout);
    return layout;
}

} // namespace

TimerConfigDialog::TimerConfigDialog(QWidget *parent)
    : TDialog(parent, true)
{
    setObjectName(WindowName::TimerConfigDialog);
    setAttribute(Qt::WA_TranslucentBackground);

    auto *root = new DialogFrame(this, tr("title"));
    connectClose(root->closeButton());

    auto *frame = named(new QWidget(this), "frame");
    auto *body = new QVBoxLayout(frame);
    body->setContentsMargins(20, 25, 20, 24);
    body->setSpacing(0);

    body->addWidget(named(new QLabel(tr("timerway"), frame), "labelType"));
    QHBoxLayout *kinds = row(body, 14);
    kinds->setSpacing(24);
    m_countDown = named(new QPushButton(tr("countdown"), frame), "btnCountDown");
    m_countUp = named(new QPushButton(tr("count"), frame), "btnCount");
    // The starting kind is a countdown. The style sheet is set further down, so these first values
    // need no restyle.
    m_countDown->setProperty(kSelected, true);
    m_countUp->setProperty(kSelected, false);
    kinds->addWidget(m_countDown);
    kinds->addWidget(m_countUp);
    kinds->addStretch();

    QHBoxLayout *durationHead = row(body, 30);
    durationHead->addWidget(named(new QLabel(tr("timeconfig"), frame), "label_2"));
    durationHead->addStretch();
    m_returnZero = named(new QPushButton(tr("returnzero"), frame), "btnReturnZero");
    m_returnZero->setFixedSize(px(50), px(26));
    durationHead->addWidget(m_returnZero);

    QHBoxLayout *duration = row(body, 11);
    m_minutes = makeCombo(frame, "comboBoxMin");
    duration->addWidget(m_minutes);
    duration->addWidget(named(new QLabel(tr("min"), frame), "labelMin"));
    m_seconds = makeCombo(frame, "comboBoxSec");
    duration->addWidget(m_seconds);
    duration->addWidget(named(new QLabel(tr("sec"), frame), "labelSec"));
    duration->addStretch();

    body->addStretch();
    QHBoxLayout *sendRow = row(body, 0);
    sendRow->addStretch();
    m_send = named(new QPushButton(tr("send"), frame), "btnSend");
    // Looks disabled until a duration is set, but still takes the click that says so.
    m_send->setProperty(kDisabled, true);
    sendRow->addWidget(m_send);
    sendRow->addStretch();
    root->addWidget(frame);

    connect(m_countDown, &QPushButton::clicked, this, &TimerConfigDialog::btnCountDownClicked);
    connect(m_countUp, &QPushButton::clicked, this, &TimerConfigDialog::btnCountClicked);
    connect(m_returnZero, &QPushButton::clicked, this, &TimerConfigDialog::returnZero);
    connect(m_send, &QPushButton::clicked, this, &TimerConfigDialog::createTimer);
    // Connected after both boxes are filled: adding the first item changes the current index, and
    // changedTime would then run while m_seconds is still null.
    for (QComboBox *combo : { m_minutes, m_seconds }) {
        connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this, combo] { changedTime(combo->currentText()); });
    }

    setScaledFixedSize(340, 362);
    setScaledQss(QStringLiteral(":/qss/TimerConfigDialog"));
    // The head and the body round the dialog's corners (10 px); on a plain X server the
    // window is cut to them, its clear corners would show black.
    RoundedPopup::install(this, this, px(kDialogRadius), kDialogColour);
    for (QPushButton *button : { m_countDown, m_countUp, m_returnZero, m_send })
        button->setFocusPolicy(Qt::NoFocus);
    // Brings the buttons in line with the zero duration the dialog opens with, which disables the
    // return-to-zero button.
    updateButtons();
}

QComboBox *TimerConfigDialog::makeCombo(QWidget *parent, const char *name)
{
    auto *combo = named(new QComboBox(parent), name);
    combo->setEditable(false);
    combo->setView(new QListView(combo));
    // Each item's index equals its number, 7 being "07", and changedTime takes the index as
    // minutes or seconds. Reordering the items or adding one in front would shift the durations.
    for (int i = 0; i < kChoices; ++i)
        combo->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    combo->setMaxVisibleItems(kVisibleChoices);
    // The list's window: no frame, no shadow, its rounded corners see through (on a plain
    // X server it is cut to the list's corners instead, which would show black).
    QWidget *popup = combo->view()->window();
    // setWindowFlags replaces the whole set, so Popup has to be named again or the list would lose
    // its popup behaviour, such as closing on a click outside.
    popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    popup->setAttribute(Qt::WA_TranslucentBackground);
    RoundedPopup::install(popup, combo->view(), px(kListRadius), kListColour);
    return combo;
}

// Reads both boxes whichever one changed, so the duration is complete each time: indexes 5 and 30
// give 0:05:30.
void TimerConfigDialog::changedTime(const QString &text)
{
    Q_UNUSED(text)
    m_duration = QTime(0, m_minutes->currentIndex(), m_seconds->currentIndex());
    updateButtons();
}

void TimerConfigDialog::btnCountClicked()
{
    choose(m_countUp, m_countDown);
}

void TimerConfigDialog::btnCountDownClicked()
{
    choose(m_countDown, m_countUp);
}

// Sets both buttons together so that exactly one stays selected; createTimer looks at the count-up
// button alone and takes a countdown otherwise.
void TimerConfigDialog::choose(QPushButton *chosen, QPushButton *other)
{
    chosen->setProperty(kSelected, true);
    other->setProperty(kSelected, false);
    restyle(chosen);
    restyle(other);
}

// The duration is cleared by way of the boxes' change signals: from 5:30 it goes to 0:30 and then
// to zero. A box already at 0 sends no signal.
void TimerConfigDialog::returnZero()
{
    m_minutes->setCurrentIndex(0);
    m_seconds->setCurrentIndex(0);
    updateButtons();
}

void TimerConfigDialog::updateButtons()
{
    // The boxes work in whole seconds, so less than one second means zero.
    const bool empty = m_duration < QTime(0, 0, 1);
    // This button is really disabled, whereas the send button only gets the property and so still
    // reaches createTimer.
    m_returnZero->setEnabled(!empty);
    m_send->setProperty(kDisabled, empty);
    restyle(m_send);
}

void TimerConfigDialog::createTimer()
{
    // A click on the disabled-looking send button ends here, with the dialog left open.
    if (m_duration == QTime(0, 0, 0, 0)) {
        showToast(tr("need time"), this);
        return;
    }
    // Read once, so that start and end lie exactly the chosen duration apart.
    const qint64 nowMs = ServerTime::instance()->getNowTime();
    // 5:30 gives 330 s, or 330000 ms; the longest choice, 59:59, gives 3599000 and fits an int.
    const int durationMs = (m_duration.minute() * 60 + m_duration.second()) * 1000;
    const auto type = m_countUp->property(kSelected).toBool() ? TimerProtocol::CountUp
                                                              : TimerProtocol::CountDown;
    // Directly connected receivers run before addTimer is called. They get start and end times,
    // while TimerManager gets the bare duration.
    emit showTimer(nowMs, nowMs + durationMs, type, true);
    TimerManager::instance()->addTimer(durationMs, type);
    EventTracting::sendClientcommonEvent(QStringLiteral("timing"), QString());
    close();
}
