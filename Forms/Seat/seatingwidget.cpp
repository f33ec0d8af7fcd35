#include "Forms/Seat/seatingwidget.h"

#include "Forms/Seat/userwidget.h"
#include "app/Controls/dpiutil.h"
#include "roomcore/device.h"
#include "roomcore/membermanagerbase.h"

namespace {

double dpiFactor()
{
    const double factor = DpiUtil::factor();
    return factor > 0 ? factor : 1.0;
}

} // namespace

SeatingWidget::SeatingWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("users"));
}

void SeatingWidget::initUi()
{
    if (m_layout)
        return;
    m_layout = new QBoxLayout(m_direction, this);
    m_layout->setContentsMargins(6, 6, 6, 6);
    m_layout->setSpacing(4);
    m_layout->addStretch();
}

QSize SeatingWidget::sizeHint() const
{
    return QSize(int(172 * dpiFactor()), 300).expandedTo(minimumSize());
}

QSize SeatingWidget::tileSize() const
{
    return QSize(int(160 * dpiFactor()), int(120 * dpiFactor()));
}

void SeatingWidget::insertUser(UserWidget *tile)
{
    place(tile, 0);
}

void SeatingWidget::addUser(UserWidget *tile)
{
    place(tile, -1);
}

void SeatingWidget::place(UserWidget *tile, int index)
{
    if (!tile)
        return;
    initUi();
    m_tiles.removeAll(nullptr);
    if (index < 0 || index > m_tiles.size())
        index = m_tiles.size();
    tile->setParent(this);
    tile->setFixedSize(tileSize());
    m_tiles.insert(index, tile);
    m_layout->insertWidget(index, tile);
    tile->show();
    setRoundedMask(tile);
    connect(tile, &UserWidget::sigUserRemove, this, [this, tile] {
        m_layout->removeWidget(tile);
        m_tiles.removeAll(tile);
        tile->hide();
    });
}

QList<UserWidget *> SeatingWidget::tiles() const
{
    QList<UserWidget *> list;
    for (const QPointer<UserWidget> &tile : m_tiles) {
        if (tile)
            list << tile;
    }
    return list;
}

QString SeatingWidget::firstPollableUserId() const
{
    const QList<UserWidget *> list = tiles();
    for (int i = 1; i < list.size(); ++i) {
        UserWidget *tile = list.at(i);
        if (tile->seatKind() != 1 || tile->isOnStage())
            continue;
        if (MemberManagerBase::current()->getDevice(tile->userId()).microphone != 1)
            return tile->userId();
    }
    return QString();
}

void SeatingWidget::refreshPollingButton() { }
