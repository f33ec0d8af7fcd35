/*
 * Fits the largest 16:9 box into the area, then derives a scale from its width and places the
 * overlays by their index in m_items. Overlays not yet added are skipped, so the layout also works
 * while the page is being filled.
 */
#include "Forms/Replay/videoarealayout.h"

#include <QWidget>

namespace {

QSize currentSize(QLayoutItem *item)
{
    QWidget *widget = item->widget();
    return widget ? widget->size() : item->geometry().size();
}

} // namespace

VideoAreaLayout::VideoAreaLayout(QWidget *parent)
    : BaseLayout(parent)
{ }

void VideoAreaLayout::setGeometry(const QRect &rect)
{
    if (m_items.isEmpty())
        return;
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());

    int boxWidth = 0;
    int boxHeight = 0;
    // Cross-multiplied to compare the ratios without division. An area of 1920 by 1000 is limited
    // by its height (17280 against 16000) and gives a box of 1777 by 1000; 1600 by 1000 is limited
    // by its width and gives 1600 by 900.
    if (qint64(area.width()) * 9 >= qint64(area.height()) * 16) {
        boxWidth = int(area.height() * 16.0 / 9.0);
        boxHeight = area.height();
    } else {
        boxWidth = area.width();
        boxHeight = int(area.width() * 9 * 0.0625);
    }
    const double scale = boxWidth / 1920.0;
    const int left = (area.width() - boxWidth) / 2;
    // At full scale three quarters is 1440, which leaves the preview, starting at 1480, uncovered.
    const int pageWidth = fullWidth ? boxWidth : boxWidth * 3 / 4;

    m_items.at(0)->setGeometry(QRect(left, area.top(), boxWidth, boxHeight));
    if (m_items.size() > 1)
        m_items.at(1)->setGeometry(QRect(left, area.top(), pageWidth, boxHeight));
    if (m_items.size() > 2)
        m_items.at(2)->setGeometry(
            QRect(int(1480 * scale + left), int(330 * scale), int(400 * scale), int(300 * scale)));
    const int buttonWidth = int(72 * scale);
    const int buttonHeight = int(64 * scale);
    if (m_items.size() > 4) {
        const int y = (boxHeight - currentSize(m_items.at(4)).height()) / 2 + area.top();
        m_items.at(4)->setGeometry(QRect(left, y, buttonWidth, buttonHeight));
        // Placed by the button's present width, not the scaled one, so its right edge meets the
        // page's even when its size is fixed.
        m_items.at(3)->setGeometry(QRect(left + pageWidth - currentSize(m_items.at(3)).width(), y,
                                         buttonWidth, buttonHeight));
    }
    if (m_items.size() > 5) {
        const QSize bar = currentSize(m_items.at(5));
        m_items.at(5)->setGeometry(QRect((boxWidth - bar.width()) / 2 + left,
                                         boxHeight - bar.height() - 10, bar.width(), bar.height()));
    }
}
