/*
 * Builds a frameless pop-up of clickable labels and turns each click into one signal whose two
 * flags say what to hide before the picture is taken. The menu takes no picture and hides no
 * window itself; that is left to whoever receives the signal. All three entries are created every
 * time, and the constructor's flag decides which one stays out of sight.
 */
#include "Dialogs/ChatDialog/screenshotmenu.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/roundedpopup.h"
#include "app/Controls/tlabel.h"

#include <QVBoxLayout>

ScreenShotMenu::ScreenShotMenu(QWidget *parent, bool floatingPanel)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Form"));
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(frame);
    auto *entries = new QVBoxLayout(frame);
    entries->setObjectName(QStringLiteral("verticalLayout_2"));

    auto *shot = new TLabel(tr("截图"), frame);
    shot->setObjectName(QStringLiteral("lab_shot"));
    auto *hideChat = new TLabel(tr("隐藏讨论区截图"), frame);
    hideChat->setObjectName(QStringLiteral("lab_shot_hide_chat"));
    auto *hideClass = new TLabel(tr("隐藏教室截图"), frame);
    hideClass->setObjectName(QStringLiteral("lab_shot_hide_class"));
    for (TLabel *entry : { shot, hideChat, hideClass })
        entries->addWidget(entry);
    // The first flag hides the classroom and the second the chat, so the plain entry passes false
    // for both.
    connect(shot, &TLabel::clicked, this, [this] { emit sigScreenshot(false, false); });
    connect(hideChat, &TLabel::clicked, this, [this] { emit sigScreenshot(false, true); });
    connect(hideClass, &TLabel::clicked, this, [this] { emit sigScreenshot(true, false); });

    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    RoundedPopup::install(this, frame, 8); // as the style sheet below draws the frame
    setObjectName(QStringLiteral("ScreenShotMenu"));
    setFixedSize(static_cast<int>(165 * DpiUtil::factor()),
                 static_cast<int>(60 * DpiUtil::factor()));
    setStyleSheet(QStringLiteral(
        "#frame {background: rgba(6, 0, 38, 0.6);border-radius: 8px;} QLabel{font-size: 16px;}"));
    // Two entries remain in either case: with floatingPanel set, the plain one and the one that
    // hides the chat; otherwise the plain one and the one that hides the classroom.
    if (floatingPanel)
        hideClass->hide();
    else
        hideChat->hide();
}
