/*
 * Shows one source as a tile of fixed size, scaled by the DPI factor, and keeps the WindowInfo it
 * was last given. setWindowInfo fills in the title, thumbnail and icon, while a left click or
 * setSelected changes m_selected, from which showSelected paints the background. A click can only
 * select: the highlight goes away through setSelected(false) from outside.
 */
#include "Dialogs/ScreenSelectDialog/screenselectitem.h"
#include "ui_screenselectitem.h"

#include "app/Controls/dpiutil.h"

#include <QMouseEvent>

ScreenSelectItem::ScreenSelectItem(QWidget *parent, int kind)
    : QWidget(parent)
    , m_ui(new Ui::ScreenSelectItem)
    , m_kind(kind == WindowItem ? WindowItem : ScreenItem)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ScreenSelectItem"));
    setAttribute(Qt::WA_StyledBackground);
    const double s = DpiUtil::factor();
    setFixedSize(int(156 * s), int(124 * s));
    m_ui->title->setMaximumHeight(int(30 * s));
    setStyleSheet(
        scaleStyleSheetPx(readStyleSheetFile(QStringLiteral(":/qss/ScreenSelectItem")), s));
    // A kind other than WindowItem was stored as ScreenItem, so m_icon stays null there and
    // setWindowInfo has to test it.
    if (m_kind == WindowItem) {
        m_icon = new QLabel(this);
        m_icon->setObjectName(QStringLiteral("lab_icon"));
        m_icon->setFixedSize(int(26 * s), int(26 * s));
        m_icon->move(0, 0);
        m_icon->raise();
    }
    showSelected();
}

ScreenSelectItem::~ScreenSelectItem()
{
    delete m_ui;
}

void ScreenSelectItem::setWindowInfo(const WindowInfo &info)
{
    m_info = info;
    m_ui->title->setText(info.title);
    const double s = DpiUtil::factor();
    const QPixmap &picture = info.thumbnail;
    if (!picture.isNull()) {
        // Compares aspect ratios without dividing. At factor 1, 1920 x 1080 gives 138240 > 133920
        // and is limited by width to about 124 x 70; 800 x 600 gives 57600 < 74400 and is limited
        // by height to 96 x 72.
        if (qint64(picture.width()) * 72 > qint64(picture.height()) * 124)
            m_ui->image->setPixmap(picture.scaledToWidth(int(124 * s), Qt::FastTransformation));
        else
            m_ui->image->setPixmap(picture.scaledToHeight(int(72 * s), Qt::FastTransformation));
    }
    if (m_icon && !info.icon.isNull()) {
        m_icon->setPixmap(
            info.icon.scaled(m_icon->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void ScreenSelectItem::setSelected(bool selected)
{
    m_selected = selected;
    showSelected();
    if (selected)
        emit sigSelected(true);
}

void ScreenSelectItem::showSelected()
{
    m_ui->item_bg->setStyleSheet(m_selected ? QStringLiteral("background: #EF9035;")
                                            : QStringLiteral("background: #272142;"));
}

void ScreenSelectItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !m_selected)
        setSelected(true);
    QWidget::mousePressEvent(event);
}
