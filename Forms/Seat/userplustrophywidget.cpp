#include "Forms/Seat/userplustrophywidget.h"

#include <QTimer>

UserPlusTrophyWidget::UserPlusTrophyWidget(QWidget *parent)
    : QLabel(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("color: #FFC700; font-size: 28px; font-weight: bold;"));
}

void UserPlusTrophyWidget::play()
{
    setText(QStringLiteral("+1"));
    QTimer::singleShot(800, this, [this] {
        clear();
        emit sigTrophyFinished();
    });
}
