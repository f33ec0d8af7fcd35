/*
 * Builds a strip of square buttons on a dimmed ground and turns each click into one call for the
 * whole class. The constructor makes and wires the buttons; the microphone and award slots report
 * the click through EventTracting before they call their manager, while the go-out slot calls
 * GoOnManager without a report. No room state is kept here: the one thing a click changes in the
 * widget itself is the award button's pause.
 */
#include "Forms/Seat/teachercontrolwidget.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/formhelpers.h"
#include "roomcore/awardmanager.h"
#include "roomcore/eventtracting.h"
#include "roomcore/goonmanager.h"
#include "roomcore/membermanager.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {

// An award for everyone may be asked again only after this long.
constexpr int kAwardAllPauseMs = 3000;

// Reports differ only in the event name, so opening and closing all microphones are both sent as
// the same LiveOpAllAudio.
void sendClassEvent(const char *event)
{
    EventTracting::sendEvent(QLatin1String(event), 2, QString(), 2, 0, QString());
}

QPushButton *classButton(QWidget *parent, const char *name, const char *tooltip)
{
    auto *button = named(new QPushButton(parent), name);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setFixedSize(px(36), px(36));
    button->setToolTip(TeacherControlWidget::tr(tooltip));
    return button;
}

} // namespace

TeacherControlWidget::TeacherControlWidget(QWidget *parent)
    : TWidget(parent)
{
    setObjectName(QStringLiteral("TeacherControlWidget"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumSize(120, 90);
    setAutoFillBackground(false);
    auto *row = named(new QHBoxLayout(this), "horizontalLayout");
    row->setSpacing(10);
    auto *open = classButton(this, "all_mic_open_btn", "全体开麦");
    auto *close = classButton(this, "all_mic_close_btn", "全体禁麦");
    auto *goOut = classButton(this, "all_go_out_btn", "全体下台");
    // The layout gives a hidden widget no room, so the other three buttons close up around it.
    goOut->hide();
    auto *addCup = classButton(this, "all_add_cup_btn", "全体奖励");
    for (QPushButton *button : { open, close, goOut, addCup })
        row->addWidget(button);
    setStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/widget/TeacherControlWidget")));
    connect(open, &QPushButton::clicked, this, &TeacherControlWidget::on_all_mic_open_btn_clicked);
    connect(close, &QPushButton::clicked, this,
            &TeacherControlWidget::on_all_mic_close_btn_clicked);
    connect(goOut, &QPushButton::clicked, this, &TeacherControlWidget::on_all_go_out_btn_clicked);
    connect(addCup, &QPushButton::clicked, this, &TeacherControlWidget::on_all_add_cup_btn_clicked);
}

void TeacherControlWidget::on_all_mic_open_btn_clicked()
{
    sendClassEvent("LiveOpAllAudio");
    MemberManager::instance()->updateAllMicrophone(true);
}

void TeacherControlWidget::on_all_mic_close_btn_clicked()
{
    sendClassEvent("LiveOpAllAudio");
    MemberManager::instance()->updateAllMicrophone(false);
}

void TeacherControlWidget::on_all_go_out_btn_clicked()
{
    GoOnManager::instance()->setAllUserGoOut();
}

// One award for everyone at a time: the button rests while the awards are shown.
void TeacherControlWidget::on_all_add_cup_btn_clicked()
{
    sendClassEvent("LiveAllTrophy");
    AwardManager::instance()->addAllUserCup();
    // sender() is null when the slot is called directly instead of by a signal; the awards are
    // then given but no pause begins.
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    button->setEnabled(false);
    // With this as the context, the call is dropped if the widget goes within the 3000 ms, so the
    // captured child button is not used after its deletion.
    QTimer::singleShot(kAwardAllPauseMs, this, [button] { button->setEnabled(true); });
}

void TeacherControlWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // An alpha of 127 out of 255 lets about half of the picture below show through.
    painter.setBrush(QColor(0, 0, 0, 127));
    painter.drawRect(rect());
    // A widget takes one active painter at a time, so this one ends before the base class paints.
    painter.end();
    TWidget::paintEvent(event);
}
