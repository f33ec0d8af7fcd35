#include "Forms/Seat/seatingwidget.h"

#include "roomcore/membermanagerbase.h"
#include "roomcore/user.h"

#include <QLabel>
#include <QVBoxLayout>

SeatingWidget::SeatingWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("users"));
}

void SeatingWidget::initUi()
{
    if (m_layout)
        return;
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(6, 6, 6, 6);
    m_layout->setSpacing(4);
    MemberManagerBase *members = MemberManagerBase::current();
    connect(members, &MemberManagerBase::memberAdd, this, &SeatingWidget::refresh);
    connect(members, &MemberManagerBase::memberRemove, this, &SeatingWidget::refresh);
    refresh();
}

QSize SeatingWidget::sizeHint() const
{
    return QSize(160, 300).expandedTo(minimumSize());
}

void SeatingWidget::refresh()
{
    if (!m_layout)
        return;
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const User &student : MemberManagerBase::current()->getSortedOnlineStudent()) {
        auto *name = new QLabel(student.nickname, this);
        name->setObjectName(QStringLiteral("seat_name"));
        m_layout->addWidget(name);
    }
    m_layout->addStretch();
}
