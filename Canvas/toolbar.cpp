#include "Canvas/toolbar.h"

#include "app/Controls/dpiutil.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

ToolBar::ToolBar(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "ToolBar{background:#272142;border-radius:8px;}"
        "QPushButton{color:#ffffff;background:transparent;border:none;padding:4px 10px;}"
        "QPushButton:checked{background:#EF9035;border-radius:6px;}"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    auto *tools = new QButtonGroup(this);
    QAbstractButton *pen = addButton(QStringLiteral("radio_pen"), tr("pen"), true);
    QAbstractButton *erase = addButton(QStringLiteral("radio_erase"), tr("eraser"), true);
    QAbstractButton *select = addButton(QStringLiteral("radio_select"), tr("select"), true);
    tools->addButton(pen);
    tools->addButton(erase);
    tools->addButton(select);
    connect(pen, &QAbstractButton::toggled, this, &ToolBar::sigPenRadioToggled);
    connect(erase, &QAbstractButton::toggled, this, &ToolBar::sigEraseRadioToggled);
    connect(select, &QAbstractButton::toggled, this, &ToolBar::sigSelectRadioToggled);
    connect(addButton(QStringLiteral("btn_undo"), tr("undo"), false), &QAbstractButton::clicked,
            this, &ToolBar::sigUndoClicked);
    connect(addButton(QStringLiteral("btn_clear"), tr("clear"), false), &QAbstractButton::clicked,
            this, &ToolBar::sigEraserMenuClicked);
    connect(addButton(QStringLiteral("btn_hide"), tr("hide"), false), &QAbstractButton::clicked,
            this, &ToolBar::sigHideToolbarClicked);
    pen->setChecked(true);
}

QAbstractButton *ToolBar::addButton(const QString &name, const QString &text, bool checkable)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setCheckable(checkable);
    button->setFocusPolicy(Qt::NoFocus);
    layout()->addWidget(button);
    return button;
}

void ToolBar::setupMenus(QWidget *menuParent, int mode)
{
    Q_UNUSED(menuParent)
    Q_UNUSED(mode)
}

void ToolBar::raiseMenus() { }

void ToolBar::checkTool(int type)
{
    const char *name = type == 2 ? "radio_pen" : type == 1 ? "radio_erase" : "radio_select";
    if (auto *button = findChild<QAbstractButton *>(QLatin1String(name)))
        button->setChecked(true);
}

QSize ToolBar::sizeHint() const
{
    const QSize content = layout()->sizeHint();
    return QSize(qMax(content.width(), int(360 * DpiUtil::factor())), content.height());
}
