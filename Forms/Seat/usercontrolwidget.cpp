#include "Forms/Seat/usercontrolwidget.h"

#include <QPushButton>
#include <QVBoxLayout>

UserControlWidget::UserControlWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    m_stepDown = new QPushButton(tr("step down"), this);
    m_stepDown->setObjectName(QStringLiteral("kStepDownButton"));
    m_stepDown->hide();
    column->addWidget(m_stepDown, 0, Qt::AlignRight | Qt::AlignTop);
    column->addStretch();
    connect(m_stepDown, &QPushButton::clicked, this, [this] { emit sigDownStage(m_userId); });
}

void UserControlWidget::setStepDownVisible(bool visible)
{
    m_stepDown->setVisible(visible);
}
