#include "Dialogs/RosterDialog/rosterdialog.h"

#include "app/Global/windownames.h"

#include "roomcore/datacenter.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

RosterDialog::RosterDialog(QWidget *parent)
    : TDialog(parent, false)
{
    setObjectName(WindowName::RosterDialog);
    setScaledFixedSize(360, 420);
    auto *column = new QVBoxLayout(this);
    auto *title = new QLabel(tr("roster"), this);
    title->setObjectName(QStringLiteral("title"));
    auto *close = new QPushButton(tr("close"), this);
    close->setObjectName(QStringLiteral("btn_close"));
    auto *members = new QListWidget(this);
    members->setObjectName(QStringLiteral("members"));
    column->addWidget(title);
    column->addWidget(members);
    column->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);

    if (const auto model = DataCenter::instance()->getClassroomModel()) {
        for (const User &user : model->roster) {
            const QString presence = user.state == 1 ? tr("in class") : tr("away");
            members->addItem(QStringLiteral("%1  %2").arg(user.nickname, presence));
        }
    }
}
