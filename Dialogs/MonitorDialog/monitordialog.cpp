#include "Dialogs/MonitorDialog/monitordialog.h"

#include "app/Global/windownames.h"

#include "roomcore/membermanagerbase.h"
#include "roomcore/user.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MonitorDialog::MonitorDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(WindowName::MonitorDialog);
    setWindowTitle(tr("monitor"));
    auto *layout = new QVBoxLayout(this);
    m_students = new QLabel(this);
    m_students->setObjectName(QStringLiteral("students"));
    layout->addWidget(m_students);
    auto *close = new QPushButton(tr("close"), this);
    close->setObjectName(QStringLiteral("btn_close"));
    layout->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(480, 320);
}

void MonitorDialog::showMonitor()
{
    refresh();
    show();
    raise();
}

void MonitorDialog::hideMonitor()
{
    hide();
}

void MonitorDialog::closeEvent(QCloseEvent *event)
{
    // The window's own close: accepted, so its owner toggles the monitor off.
    event->ignore();
    accept();
}

void MonitorDialog::refresh()
{
    QStringList names;
    for (const User &student : MemberManagerBase::current()->getSortedOnlineStudent())
        names << student.nickname;
    m_students->setText(names.isEmpty() ? tr("no student online") : names.join(QLatin1Char('\n')));
}
