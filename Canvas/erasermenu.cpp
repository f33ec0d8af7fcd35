/*
 * Builds a small pop-up of two stacked clickable entries and forwards a click on either as one of
 * the widget's own signals, leaving the action to whoever listens. The constructor does all the
 * work and keeps no pointers, since Qt's parent links own every widget made here.
 */
#include "Canvas/erasermenu.h"

#include "Canvas/menuframe.h"
#include "app/Controls/dpiutil.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

EraserMenu::EraserMenu(QWidget *parent)
    : TWidget(parent)
{
    setObjectName(QStringLiteral("EraserMenu"));
    auto *outer = new QHBoxLayout(this);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("erase_menu_frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    outer->addWidget(frame);
    auto *entries = new QVBoxLayout(frame);
    entries->setSpacing(0);
    // The label's name comes from its entry's, so erase_menu_erase holds erase_menu_erase_label
    // and both can be found or styled by name.
    const auto addEntry = [&](const QString &name, const QString &text) {
        auto *entry = new TWidget(frame);
        entry->setObjectName(name);
        auto *layout = new QHBoxLayout(entry);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel(text, entry);
        label->setObjectName(name + QStringLiteral("_label"));
        label->setMargin(10);
        layout->addWidget(label);
        entries->addWidget(entry);
        return entry;
    };
    TWidget *erase = addEntry(QStringLiteral("erase_menu_erase"), tr("橡皮擦"));
    TWidget *clear = addEntry(QStringLiteral("erase_menu_clear"), tr("清空"));
    connect(erase, &TWidget::clicked, this, &EraserMenu::eraseClicked);
    connect(clear, &TWidget::clicked, this, &EraserMenu::clearClicked);

    MenuFrame::apply(this, outer, frame, ":/qss/widget/EraseMenu");
    setScaledFixedSize(100, 88);
    const int v = int(10 * DpiUtil::factor());
    // Layout margins are plain pixels, hence the scaling by hand: factor 1.5 gives 15.
    entries->setContentsMargins(0, v, 0, v);
}
