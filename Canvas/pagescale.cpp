/*
 * Converts between scene and page coordinates with a single factor for both directions,
 * multiplying towards the page and dividing towards the scene.
 */
#include "Canvas/pagescale.h"

#include <QtGlobal>

PageScale PageScale::forSceneWidth(int sceneWidth)
{
    // A width of zero or less counts as 1, which keeps the divisor positive.
    return PageScale(PageWidth / qMax(1, sceneWidth));
}

QRectF PageScale::toPage(const QRectF &sceneRect) const
{
    return QRectF(sceneRect.x() * m_factor, sceneRect.y() * m_factor, sceneRect.width() * m_factor,
                  sceneRect.height() * m_factor);
}

QRectF PageScale::toScene(const QRectF &pageRect) const
{
    return QRectF(pageRect.x() / m_factor, pageRect.y() / m_factor, pageRect.width() / m_factor,
                  pageRect.height() / m_factor);
}

QPoint PageScale::toSceneGrid(const QPointF &pagePoint) const
{
    return QPoint(qRound(pagePoint.x() / m_factor), qRound(pagePoint.y() / m_factor));
}
