#include "Dialogs/ExitDialog/exitdialog.h"
#include "ui_exitdialog.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/roundedpopup.h"

#include "roomcore/datacenter.h"
#include "roomcore/eventtracting.h"
#include "roomcore/localsetting.h"
#include "roomcore/servertime.h"

#include "app/Controls/dropshadow.h"
#include "app/Controls/formhelpers.h"
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kCornerRadius = 12; // as ":/qss/ExitDialog" rounds the card

// Before the scheduled end a teacher may end the class only where the local setting
// offers it; after the end always.
bool mayEndClass()
{
    if (LocalSetting::instance()->isShowClassStopBtn()) {
        return true;
    }
    const auto room = DataCenter::instance()->getClassroomModel();
    const qint64 endTime = room ? room->endTime : 0;
    return ServerTime::instance()->getNowTime() >= endTime;
}

// The button's picture is only its icon: its caption is the button's (translated) text,
// drawn by a label along its foot (a label passes its clicks on to the button).
void addCaption(QPushButton *button)
{
    auto *caption = new QLabel(button->text(), button);
    caption->setObjectName(QStringLiteral("caption"));
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    auto *column = new QVBoxLayout(button);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch();
    column->addWidget(caption);
}

} // namespace

ExitDialog::ExitDialog(QWidget *parent, bool teacherMode)
    : TDialog(parent, false)
    , m_ui(new Ui::ExitDialog)
{
    setObjectName(QStringLiteral("ExitDialog"));
    m_ui->setupUi(this);
    setScaledFixedSize(324, 170);
    setAttribute(Qt::WA_TranslucentBackground);
    // Qt::Dialog keeps it a window of its own when a parent is given.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    setStyleSheet(scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/ExitDialog"))));
    m_ui->verticalLayout->setContentsMargins(0, px(16), 0, 0);
    m_ui->horizontalLayout_2->setContentsMargins(0, px(24), 0, 0);
    m_ui->horizontalLayout->setContentsMargins(px(8), px(6), px(8), px(10));

    addDropShadow(m_ui->frame, QPointF(0, 2), cardShadowColor(0.21), 8);
    // The white card's corners as its style sheet rounds them: translucent around the card
    // where a compositing manager blends the window, cut to the card on a plain X server,
    // where the clear margin would show black.
    RoundedPopup::install(this, m_ui->frame, px(kCornerRadius), Qt::white);

    for (TPushButton *button : { m_ui->btn_stop, m_ui->btn_leave, m_ui->btn_cancel }) {
        button->setScaledMinimumSize(QSize(64, 64));
        button->setScaledMaximumSize(QSize(64, 64));
        addCaption(button);
    }
    m_ui->btn_cancel->setProperty(
        "svgImage", QStringLiteral(":/common/res/default/common/exit_dialog_cancel.svg"));
    m_ui->btn_leave->setProperty(
        "svgImage", QStringLiteral(":/common/res/default/common/exit_dialog_leave.svg"));
    m_ui->btn_stop->setProperty(
        "svgImage", QStringLiteral(":/common/res/default/common/exit_dialog_stop_now.svg"));

    connect(m_ui->btn_leave, &QPushButton::clicked, this, &ExitDialog::onLeaveClass);
    connect(m_ui->btn_stop, &QPushButton::clicked, this, &ExitDialog::accept);
    connect(m_ui->btn_cancel, &QPushButton::clicked, this, &ExitDialog::reject);

    m_ui->btn_stop->setVisible(teacherMode && mayEndClass());
}

ExitDialog::~ExitDialog()
{
    delete m_ui;
}

void ExitDialog::onLeaveClass()
{
    EventTracting::sendEvent(QStringLiteral("LiveTeacherExit"), EventTracting::DeviceNone,
                             QString(), EventTracting::StageNone, EventTracting::RosterNone,
                             QString());
    done(Leave);
}
