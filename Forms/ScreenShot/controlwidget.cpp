/*
 * Builds a small fixed-size bar with a cancel and a finish button around a thin divider, and turns
 * clicks into signals. The constructor creates the widgets, applies the scaled style sheet and
 * connects each button to its slot. A slot emits its signal first and hides the bar afterwards.
 * The slots are public, so ScreenWidget can run the finish one from the keyboard and take the same
 * path as a click.
 */
#include "Forms/ScreenShot/controlwidget.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/framedpanel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ControlWidget::ControlWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ControlWidget"));
    setWindowTitle(QStringLiteral("Form"));
    QFrame *frame = buildPanelFrame(this, "verticalLayout");
    auto *row = new QHBoxLayout(frame);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(3);
    row->setContentsMargins(0, 0, 0, 0);

    m_cancelBtn = new QPushButton(frame);
    m_cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    m_cancelBtn->setToolTip(tr("退出截图"));
    m_cancelBtn->setMaximumSize(20, 20);
    m_cancelBtn->setIconSize(QSize(20, 20));
    auto *line = new QFrame(frame);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setMaximumSize(1, 21);
    line->setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 255, 0.30);"));
    m_finishBtn = new QPushButton(frame);
    m_finishBtn->setObjectName(QStringLiteral("finishBtn"));
    m_finishBtn->setToolTip(tr("完成截图"));
    m_finishBtn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_finishBtn->setMaximumSize(20, 20);
    m_finishBtn->setIconSize(QSize(20, 20));
    row->addWidget(m_cancelBtn);
    row->addWidget(line);
    row->addWidget(m_finishBtn);

    // The cast drops the fraction: at a factor of 1.25 the bar is 93 x 40 (93.75 cut to 93).
    setFixedSize(static_cast<int>(75 * DpiUtil::factor()),
                 static_cast<int>(32 * DpiUtil::factor()));
    setStyleSheet(scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/ScreenShotControl"))));
    connect(m_cancelBtn, &QPushButton::clicked, this, &ControlWidget::cancelBtn_slot);
    connect(m_finishBtn, &QPushButton::clicked, this, &ControlWidget::finishBtn_slot);
}

void ControlWidget::cancelBtn_slot()
{
    // The receiver closes the screenshot window, which owns this bar. Delete-on-close defers the
    // deletion to the event loop, so hide() still runs on a live object.
    emit sigCancel();
    hide();
}

void ControlWidget::finishBtn_slot()
{
    emit sigFinish();
    hide();
}
