/*
 * Installs itself as the dialog's layout and builds the title strip as its first row, so that
 * whatever the dialog adds later comes below it.
 */
#include "app/Controls/dialogframe.h"

#include "app/Controls/formhelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVariant>

namespace {

constexpr int kHeadHeight = 40;
constexpr int kHeadSideMargin = 20;

} // namespace

DialogFrame::DialogFrame(QWidget *dialog, const QString &title, TitlePlacement placement)
    : QVBoxLayout(dialog)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);

    m_head = named(new QWidget(dialog), "ui_head");
    m_head->setFixedHeight(px(kHeadHeight));
    auto *headLayout = new QHBoxLayout(m_head);
    headLayout->setContentsMargins(px(kHeadSideMargin), 0, px(kHeadSideMargin), 0);
    // With stretches on both sides the title is centred in the room left of the close button, not
    // in the whole strip.
    if (placement == TitlePlacement::Centred) {
        headLayout->addStretch();
    }
    m_title = named(new QLabel(title, m_head), "title");
    headLayout->addWidget(m_title);
    headLayout->addStretch();
    m_close = named(new QPushButton(m_head), "btn_close");
    // Set before the button is first shown, so that property selectors in the style sheet match
    // when it is polished.
    m_close->setProperty("style", QStringLiteral("close"));
    m_close->setFocusPolicy(Qt::NoFocus);
    headLayout->addWidget(m_close);
    addWidget(m_head);
}
