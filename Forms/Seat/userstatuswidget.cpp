#include "Forms/Seat/userstatuswidget.h"

#include "Forms/Seat/usernamelabel.h"
#include "app/Controls/dpiutil.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

const char kStyle[] = ":/qss/widget/UserStatusWidget";
const char kAudioPrefix[] = ":/seat/res/default/seat/audio_";
constexpr int kLoudestImage = 8; // audio_0.png to audio_8.png

} // namespace

UserStatusWidget::UserStatusWidget(QWidget *parent)
    : TWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_statusBar = new QWidget(this);
    m_statusBar->setObjectName(QStringLiteral("status_bar"));
    m_statusBar->setAttribute(Qt::WA_StyledBackground);
    m_statusBar->setMaximumWidth(100);
    auto *status = new QHBoxLayout(m_statusBar);
    status->setContentsMargins(4, 0, 16, 0);
    m_micIcon = new QLabel(m_statusBar);
    m_micIcon->setFixedSize(14, 14);
    m_name = new UserNameLabel(m_statusBar);
    m_name->setObjectName(QStringLiteral("name"));
    status->addWidget(m_micIcon);
    status->addWidget(m_name);
    m_cupBar = new QWidget(this);
    m_cupBar->setObjectName(QStringLiteral("cup_bar"));
    m_cupBar->setAttribute(Qt::WA_StyledBackground);
    auto *cups = new QHBoxLayout(m_cupBar);
    cups->setContentsMargins(4, 0, 10, 0);
    m_trophyIcon = new QLabel(m_cupBar);
    m_trophyIcon->setObjectName(QStringLiteral("label_trophy"));
    m_trophyIcon->setFixedSize(14, 14);
    m_cups = new QLabel(QStringLiteral("x 0"), m_cupBar);
    m_cups->setObjectName(QStringLiteral("cups"));
    cups->addWidget(m_trophyIcon);
    cups->addWidget(m_cups);
    row->addWidget(m_statusBar);
    row->addWidget(m_cupBar);
    row->addStretch(1);
    setStyleSheet(scaleStyleSheet(readStyleSheetFile(QLatin1String(kStyle))));
}

void UserStatusWidget::setMicStatus(int status)
{
    m_micStatus = status;
    QString url;
    if (status == -1)
        url = QStringLiteral(":/seat/res/default/seat/audio_0.png");
    else if (status == 0)
        url = QStringLiteral(":/seat/res/default/seat/ic_voice_error.png");
    else if (status == 1)
        url = QLatin1String(kAudioPrefix) + QStringLiteral("0.png");
    m_micIcon->setStyleSheet(QStringLiteral("border-image:url(%1)").arg(url));
    m_micIcon->update();
}

void UserStatusWidget::setAudioLevel(int level)
{
    if (m_micStatus != 1)
        return;
    // Levels 0 to 9 have a picture each (3 and 4 share one); a louder level shows the
    // loudest picture, and no level the quietest.
    const int image = qBound(0, level > 3 ? level - 1 : level, kLoudestImage);
    m_micIcon->setStyleSheet(
        QStringLiteral("border-image:url(%1%2.png)").arg(QLatin1String(kAudioPrefix)).arg(image));
}

void UserStatusWidget::setForeground(bool foreground)
{
    m_statusBar->setStyleSheet(foreground
                                   ? QStringLiteral("#status_bar { border: 0px solid #ff9830 }")
                                   : QStringLiteral("#status_bar { border: 2px solid #ff9830 }"));
}

void UserStatusWidget::setCups(int cups)
{
    m_cups->setText(QStringLiteral("x %1").arg(cups));
}

void UserStatusWidget::setName(const QString &nickname)
{
    // The whole name: the label cuts it, with an ellipsis, only where it is wider than the
    // room the strip leaves it (a count of characters would cut a narrow name that fits).
    m_name->setText(nickname);
}

void UserStatusWidget::hideCupBar()
{
    m_cupBar->hide();
}

void UserStatusWidget::hideMicIcon()
{
    m_micIcon->hide();
}

void UserStatusWidget::resizeEvent(QResizeEvent *event)
{
    const double f = width() / 150.0;
    // Restyling lays the strip out again: only a new width scale restyles it.
    if (f == m_scale) {
        TWidget::resizeEvent(event);
        return;
    }
    m_scale = f;
    const int icon = int(f * 14);
    m_micIcon->setFixedSize(icon, icon);
    m_trophyIcon->setFixedSize(icon, icon);
    setStyleSheet(scaleStyleSheetPx(readStyleSheetFile(QLatin1String(kStyle)), f));
    TWidget::resizeEvent(event);
}
