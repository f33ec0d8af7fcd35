#pragma once

#include "roomcore/roomconstants.h"

#include <QPoint>
#include <QPointF>
#include <QRectF>

// How a board page's scene relates to the page the members exchange: a page is
// room::pageWidth units wide whatever the scene's width.  Scene to page multiplies by the factor,
// page to scene divides by it, for points, rectangles and lengths alike.
class PageScale
{
public:
    static constexpr double PageWidth = room::pageWidth;

    PageScale() = default;
    // The scale of a scene of that width (a width below 1 counts as 1).
    static PageScale forSceneWidth(int sceneWidth);

    double factor() const { return m_factor; }

    QPointF toPage(const QPointF &scenePoint) const { return scenePoint * m_factor; }
    QPointF toScene(const QPointF &pagePoint) const { return pagePoint / m_factor; }
    QRectF toPage(const QRectF &sceneRect) const;
    QRectF toScene(const QRectF &pageRect) const;
    double toPageLength(double sceneLength) const { return sceneLength * m_factor; }
    double toSceneLength(double pageLength) const { return pageLength / m_factor; }
    // A page point in the scene, each coordinate rounded as qRound does (halves toward
    // positive infinity).
    QPoint toSceneGrid(const QPointF &pagePoint) const;

    bool operator==(const PageScale &other) const { return m_factor == other.m_factor; }
    bool operator!=(const PageScale &other) const { return !(*this == other); }

private:
    explicit PageScale(double factor)
        : m_factor(factor)
    { }

    double m_factor = 1.0;
};
