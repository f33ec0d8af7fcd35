#pragma once

// A two-page A4 document written with QPdfWriter for the PDF page's tests: a band of one
// colour over the top third of each page (page 1 blue, page 2 green), the rest white.

#include <QColor>
#include <QString>

namespace TwoPagePdf {

const QColor kPageOneBand(30, 90, 200);
const QColor kPageTwoBand(40, 160, 60);
// The band's share of the page's height, from the top.
constexpr double kBandShare = 1.0 / 3.0;
// A4: height over width.
constexpr double kAspect = 297.0 / 210.0;

// Writes the document to path; false when it could not be written.
bool write(const QString &path);
// The band colour of a page (0 or 1).
QColor band(int page);
// Whether two colours are the same up to the renderer's rounding.
bool near(const QColor &a, const QColor &b);

} // namespace TwoPagePdf
