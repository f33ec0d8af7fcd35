#include "Forms/Seat/awardeffect.h"

#include "app/Controls/dpiutil.h"

AwardEffect::AwardEffect(QWidget *parent, bool cup, bool withSound)
    : QLabel(parent)
{
    Q_UNUSED(withSound)
    setObjectName(cup ? QStringLiteral("awardCup") : QStringLiteral("awardTreasure"));
    setAlignment(Qt::AlignCenter);
    setText(cup ? tr("cup +1") : tr("treasure"));
    setStyleSheet(QStringLiteral("QLabel{background:rgba(31,28,46,200);color:#FFD34D;"
                                 "font-size:%1px;border-radius:16px;}")
                      .arg(int(32 * DpiUtil::factor())));
    hide();
}

void AwardEffect::showEffect()
{
    const QSize size(int(240 * DpiUtil::factor()), int(160 * DpiUtil::factor()));
    if (QWidget *over = parentWidget())
        setGeometry(
            QRect(QPoint((over->width() - size.width()) / 2, (over->height() - size.height()) / 2),
                  size));
    show();
}
