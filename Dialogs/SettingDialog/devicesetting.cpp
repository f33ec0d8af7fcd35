#include "Dialogs/SettingDialog/devicesetting.h"

#include "Dialogs/SettingDialog/checkdevice.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DeviceSetting::DeviceSetting(QWidget *parent)
    : TDialog(parent, false)
{
    setObjectName(QStringLiteral("DeviceSetting"));
    setWindowTitle(tr("setting"));
    setStyleSheet(QStringLiteral("#DeviceSetting{background:#1E1A33;border:1px solid #4A4280;}"
                                 "#title{color:#FFFFFF;font-size:16px;}"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    auto *title = new QLabel(tr("setting"), this);
    title->setObjectName(QStringLiteral("title"));
    layout->addWidget(title);
    layout->addWidget(new CheckDevice(this));
    auto *close = new QPushButton(tr("close"), this);
    close->setObjectName(QStringLiteral("btn_close"));
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}
