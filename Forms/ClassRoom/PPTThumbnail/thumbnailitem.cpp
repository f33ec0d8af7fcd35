/*
 * Shows one slide's number and picture in a row and marks it as selected through a "style"
 * property on its three parts. A left press goes through setSelected, which emits sigSelected;
 * clearing the previously selected item is left to the listener, as an item knows nothing of its
 * neighbours.
 */
#include "Forms/ClassRoom/PPTThumbnail/thumbnailitem.h"

#include "app/Controls/dpiutil.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QSpacerItem>
#include <QStyle>

namespace {

// A changed property alone does not make Qt apply the style sheet again; unpolish and polish do,
// and update() repaints the result.
void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace

ThumbnailItem::ThumbnailItem(int index, const QString &imageFile, QWidget *parent)
    : QWidget(parent)
    , m_index(index)
{
    const double f = DpiUtil::factor();
    setObjectName(QStringLiteral("ThumbnailItem"));
    setFixedSize(int(160 * f), int(80 * f));
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("hLayout"));
    outer->setContentsMargins(0, 0, 0, 0);

    m_background = new QWidget(this);
    m_background->setObjectName(QStringLiteral("item_bg"));
    m_background->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(m_background);
    auto *row = new QHBoxLayout(m_background);
    row->setObjectName(QStringLiteral("verticalLayout_2"));
    row->setSpacing(0);
    row->setContentsMargins(int(6 * f), 0, int(6 * f), 0);

    m_indexLabel = new QLabel(QString::number(index), m_background);
    m_indexLabel->setObjectName(QStringLiteral("index"));
    m_indexLabel->setFixedWidth(int(23 * f));
    m_indexLabel->setAlignment(Qt::AlignCenter);
    m_imageLabel = new QLabel(m_background);
    m_imageLabel->setObjectName(QStringLiteral("image"));
    m_imageLabel->setFixedSize(int(120 * f), int(68 * f));
    // The picture is stretched to the label's fixed size without keeping its proportions.
    m_imageLabel->setScaledContents(true);
    // A missing or unreadable file gives a null pixmap: the picture stays blank, but the fixed
    // label size keeps the row's shape.
    m_imageLabel->setPixmap(QPixmap(imageFile));
    row->addWidget(m_indexLabel);
    row->addWidget(m_imageLabel);
    row->addItem(new QSpacerItem(562, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    setStyleSheet(scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/widget/PPTThumbnail"))));
}

void ThumbnailItem::setSelected(bool selected, bool silent)
{
    // Worked out before m_selected is overwritten, so selecting an already selected item reports
    // nothing.
    const bool became = selected && !m_selected;
    m_selected = selected;
    const QString style = selected ? QStringLiteral("selected") : QString();
    for (QWidget *part : { m_background, static_cast<QWidget *>(m_indexLabel),
                           static_cast<QWidget *>(m_imageLabel) }) {
        part->setProperty("style", style);
        repolish(part);
    }
    if (became && !silent)
        emit sigSelected(true);
}

void ThumbnailItem::mousePressEvent(QMouseEvent *event)
{
    // Not silent, as this is the user's own choice; a press on the selected item changes nothing
    // and just goes on to QWidget.
    if (event->button() == Qt::LeftButton && !m_selected)
        setSelected(true, false);
    QWidget::mousePressEvent(event);
}
