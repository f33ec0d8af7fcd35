#include "Dialogs/ChatDialog/chattabwidget.h"

#include "app/Controls/dpiutil.h"

#include <QLabel>
#include <QVBoxLayout>

ChatTabWidget::ChatTabWidget(QWidget *parent, bool embedded)
    : QWidget(parent)
{
    Q_UNUSED(embedded)
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("ChatTabWidget{background:#272142;}QLabel{color:#ffffff;}"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(tr("chat"), this);
    title->setObjectName(QStringLiteral("chatTitle"));
    layout->addWidget(title);
    layout->addStretch();
}

QSize ChatTabWidget::sizeHint() const
{
    return QSize(int(300 * DpiUtil::factor()), int(400 * DpiUtil::factor()));
}
