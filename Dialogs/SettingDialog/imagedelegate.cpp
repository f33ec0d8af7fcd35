/*
 * Draws one selectable picture tile with a name strip at its foot and reports when a left press
 * selects it. The type, name and image path are stored for the owner to read back when sigSelected
 * arrives. Selection by code and by mouse share setSelected, but only the mouse path emits the
 * signal.
 */
#include "Dialogs/SettingDialog/imagedelegate.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/formhelpers.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 118;
constexpr int kHeight = 67;
constexpr int kNameHeight = 20;

// A style sheet rule that depends on a property is not evaluated again when the property changes;
// unpolishing and polishing makes the style do so.
void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace

ImageDelegate::ImageDelegate(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MattingItemDelegate"));
    // Before the children, which take it over the style sheet of the window it opens on.
    setStyleSheet(scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/MattingItemDelegate"))));
    setFixedSize(px(kWidth), px(kHeight));
    setCursor(Qt::PointingHandCursor);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = named(new QFrame(this), "item_bg");
    outer->addWidget(m_frame);
    auto *frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    m_image = named(new QWidget(m_frame), "item_image");
    m_image->setAttribute(Qt::WA_StyledBackground);
    frameLayout->addWidget(m_image);
    auto *imageLayout = new QVBoxLayout(m_image);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch above the label pushes the name to the bottom edge of the picture.
    imageLayout->addStretch();
    m_name = named(new QLabel(tr("无主题"), m_image), "lab_name");
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setFixedHeight(px(kNameHeight));
    imageLayout->addWidget(m_name);
}

void ImageDelegate::setMattingName(const QString &name)
{
    m_mattingName = name;
    m_name->setText(name);
}

void ImageDelegate::setImage(const QString &path)
{
    // Stored before the early return, so mattingImage() gives back an empty path as well.
    m_mattingImage = path;
    if (path.isEmpty())
        return;
    m_image->setStyleSheet(QStringLiteral("border-image:url(%1)").arg(path));
    // The sheet set on m_image has no selector and so reaches its children too; without this reset
    // the name label would draw the picture again.
    m_name->setStyleSheet(QStringLiteral("border-image:none"));
}

void ImageDelegate::setSelected(bool selected)
{
    m_selected = selected;
    m_frame->setProperty("style", selected ? QStringLiteral("checked") : QString());
    repolish(m_frame);
}

void ImageDelegate::mousePressEvent(QMouseEvent *event)
{
    // A press on the selected tile emits nothing. Otherwise the tile is marked before the signal,
    // so receivers already find isSelected() true.
    if (event->button() == Qt::LeftButton && !m_selected) {
        setSelected(true);
        emit sigSelected(true);
    }
    QWidget::mousePressEvent(event);
}
