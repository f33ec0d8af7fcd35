#include "Dialogs/SettingDialog/checkresultsuccess.h"

#include "app/Controls/dpiutil.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

int scaled(int value)
{
    return int(value * DpiUtil::factor());
}

} // namespace

CheckResultSuccess::CheckResultSuccess(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CheckResultSuccess"));
    setFixedSize(scaled(832), scaled(397));
    auto *root = new QVBoxLayout(this);
    root->setObjectName(QStringLiteral("verticalLayout_4"));
    root->setContentsMargins(0, 0, 0, 0);
    auto *bg = new QWidget(this);
    bg->setObjectName(QStringLiteral("bg"));
    root->addWidget(bg);
    auto *content = new QVBoxLayout(bg);
    content->setObjectName(QStringLiteral("verticalLayout_5"));
    content->setSpacing(scaled(63));
    auto *title = new QLabel(tr("课前小贴士"), bg);
    title->setObjectName(QStringLiteral("lab_tip"));
    title->setAlignment(Qt::AlignCenter);
    content->addWidget(title);

    auto *tips = new QWidget(bg);
    tips->setObjectName(QStringLiteral("widget"));
    auto *row = new QHBoxLayout(tips);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(scaled(154), scaled(30), scaled(154), scaled(30));
    const struct
    {
        const char *column;
        const char *icon;
        const char *label;
        const char *text;
    } columns[] = {
        { "widget_2", "ic_tip_power", "lab_tip_p", QT_TR_NOOP("保持电量充足") },
        { "widget_3", "ic_tip_net", "lab_tip_n", QT_TR_NOOP("保持网络良好") },
        { "widget_4", "ic_tip_voice", "lab_tip_v", QT_TR_NOOP("保持环境安静") },
    };
    for (const auto &entry : columns) {
        auto *column = new QWidget(tips);
        column->setObjectName(QString::fromLatin1(entry.column));
        auto *stack = new QVBoxLayout(column);
        stack->setSpacing(scaled(36));
        stack->setContentsMargins(0, 0, 0, 0);
        auto *icon = new QLabel(column);
        icon->setObjectName(QString::fromLatin1(entry.icon));
        icon->setFixedSize(scaled(112), scaled(112));
        stack->addWidget(icon, 0, Qt::AlignHCenter);
        auto *label = new QLabel(tr(entry.text), column);
        label->setObjectName(QString::fromLatin1(entry.label));
        label->setAlignment(Qt::AlignCenter);
        stack->addWidget(label);
        row->addWidget(column, 0, Qt::AlignCenter);
    }
    content->addWidget(tips);
    setStyleSheet(scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/CheckResultSuccess"))));
}
