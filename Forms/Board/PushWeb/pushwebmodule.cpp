#include "Forms/Board/PushWeb/pushwebmodule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PushWebModule::PushWebModule(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("PushWebModule{background:#f4f4f8;border:1px solid #3F396E;}"
                                 "#pushWebTitle{background:#3F396E;color:#ffffff;padding:6px;}"));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("pushWebTitle"));
    auto *hide = new QPushButton(tr("hide"), this);
    hide->setObjectName(QStringLiteral("btn_hide_web"));
    auto *close = new QPushButton(tr("close"), this);
    close->setObjectName(QStringLiteral("btn_close_web"));
    m_page = new QLabel(this);
    m_page->setObjectName(QStringLiteral("pushWebAddress"));
    m_page->setAlignment(Qt::AlignCenter);
    m_page->setWordWrap(true);

    auto *head = new QHBoxLayout;
    head->addWidget(m_title, 1);
    head->addWidget(hide);
    head->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(head);
    layout->addWidget(m_page, 1);

    connect(hide, &QPushButton::clicked, this, &PushWebModule::onHide);
    connect(close, &QPushButton::clicked, this, &PushWebModule::onClose);
}

void PushWebModule::showPushWeb(const QString &address, const QString &title)
{
    m_address = address;
    m_title->setText(title);
    m_page->setText(address);
    show();
}
