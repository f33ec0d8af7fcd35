/*
 * Builds a fixed page with a centred title over three columns, each an icon above a short text.
 * All the work is done in the constructor: the page takes no verdicts, emits nothing and does not
 * change afterwards.
 */
#include "Dialogs/SettingDialog/checkresultsuccess.h"

#include "app/Controls/formhelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CheckResultSuccess::CheckResultSuccess(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CheckResultSuccess"));
    setFixedSize(px(832), px(397));
    auto *root = new QVBoxLayout(this);
    root->setObjectName(QStringLiteral("verticalLayout_4"));
    root->setContentsMargins(0, 0, 0, 0);
    auto *bg = new QWidget(this);
    bg->setObjectName(QStringLiteral("bg"));
    root->addWidget(bg);
    auto *content = new QVBoxLayout(bg);
    content->setObjectName(QStringLiteral("verticalLayout_5"));
    content->setSpacing(px(63));
    auto *title = new QLabel(tr("课前小贴士"), bg);
    title->setObjectName(QStringLiteral("lab_tip"));
    title->setAlignment(Qt::AlignCenter);
    content->addWidget(title);

    auto *tips = new QWidget(bg);
    tips->setObjectName(QStringLiteral("widget"));
    auto *row = new QHBoxLayout(tips);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    // The side margins leave 832 - 2 * 154 = 524 units for the three columns, whose icons take 3 *
    // 112 = 336 of them.
    row->setContentsMargins(px(154), px(30), px(154), px(30));
    // One entry per column, in display order from left to right. The first three fields are object
    // names, plain ASCII because they go through fromLatin1; the last is the visible text, only
    // marked for translation here and looked up by tr() in the loop.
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
    // The loop runs over whatever the table holds, so a further tip needs only a further entry, as
    // long as the row still has the width for it.
    for (const auto &entry : columns) {
        auto *column = new QWidget(tips);
        column->setObjectName(QString::fromLatin1(entry.column));
        auto *stack = new QVBoxLayout(column);
        stack->setSpacing(px(36));
        stack->setContentsMargins(0, 0, 0, 0);
        auto *icon = new QLabel(column);
        icon->setObjectName(QString::fromLatin1(entry.icon));
        icon->setFixedSize(px(112), px(112));
        stack->addWidget(icon, 0, Qt::AlignHCenter);
        auto *label = new QLabel(tr(entry.text), column);
        label->setObjectName(QString::fromLatin1(entry.label));
        label->setAlignment(Qt::AlignCenter);
        stack->addWidget(label);
        // The row's layout takes the column without a stretch factor and centres it in its cell,
        // so a column keeps its own size instead of filling the height.
        row->addWidget(column, 0, Qt::AlignCenter);
    }
    content->addWidget(tips);
    setStyleSheet(scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/CheckResultSuccess"))));
}
