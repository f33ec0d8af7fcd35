#include "Forms/Replay/replaywidget.h"

#include "roomcore/configmanager.h"

#include <QLabel>
#include <QVBoxLayout>

ReplayWidget::ReplayWidget(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ReplayWidget"));
    const auto room = ConfigManager::instance()->getRoomInfo();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Replay of class %1").arg(room ? room->liveId : 0), this));
    resize(960, 540);
}
