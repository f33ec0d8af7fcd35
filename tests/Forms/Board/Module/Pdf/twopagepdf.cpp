/*
 * Draws the two-page document through a QPainter on a QPdfWriter, and gives the tests the band
 * colours and the tolerant comparison to check rendered pixels against.
 */
#include "twopagepdf.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdlib>

namespace TwoPagePdf {

bool write(const QString &path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dpi a unit is one point: A4 is about 595 by 842, so the band is 280 high.
    writer.setResolution(72);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int page = 0; page < 2; ++page) {
        if (page > 0)
            writer.newPage();
        const QRect area = painter.viewport();
        painter.fillRect(area, Qt::white);
        painter.fillRect(QRect(0, 0, area.width(), static_cast<int>(area.height() * kBandShare)),
                         band(page));
    }
    // end() completes the file, so its existence is checked afterwards.
    return painter.end() && QFile::exists(path);
}

QColor band(int page)
{
    return page == 0 ? kPageOneBand : kPageTwoBand;
}

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6
        && std::abs(a.blue() - b.blue()) <= 6;
}

} // namespace TwoPagePdf
