// Renders a practice list of three canvases (dot paper, a student's answer drawn on each,
// an answer area with its mark) to PNG files named after the DPI factor of the run
// ("CanvasList_x1.5.png"), with the application style sheet installed as start-up does.
// Usage: canvaslist_screenshots <output folder>

#include "Canvas/canvasconfig.h"
#include "Canvas/canvaslist.h"
#include "Canvas/canvasview.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/datacenter.h"
#include "roomcore/usermanager.h"
#include "screenshots/screenshotcamera.h"
#include "screenshots/screenshotsetup.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Dot paper at the canvas's pixel size: a dot every 40 page units.
QPixmap dotPaper(const QSize &size)
{
    QPixmap paper(size);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(190, 190, 190));
    const double step = 40.0 * size.width() / CanvasList::PageWidth;
    for (double y = step; y < size.height(); y += step) {
        for (double x = step; x < size.width(); x += step)
            painter.drawEllipse(QPointF(x, y), 1.2, 1.2);
    }
    return paper;
}

// A received stroke replayed as the controllers do: the pen first, then point by point.
void replayWave(CanvasList *list, const QString &canvasId, int id, const QColor &color, double top,
                double amplitude)
{
    CanvasView *view = list->canvas(canvasId);
    view->setPenColor(color);
    view->setPenWidth(8);
    const int steps = 40;
    for (int i = 0; i <= steps; ++i) {
        const QPointF point(160 + i * 22.0, top + amplitude * std::sin(i / 4.0));
        if (i == 0)
            list->beginDrawPoint(canvasId, 0, 2, id, point, 8, false);
        else if (i == steps)
            list->endDrawPoint(canvasId, 0, 2, point, 8, false);
        else
            list->moveDrawPoint(canvasId, 0, point, 8, false);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DpiUtil::init();
    ScreenshotSetup::installApplicationStyle(app);
    const std::optional<QDir> folder = ScreenshotSetup::outputFolder(argc, argv);
    if (!folder)
        return 1;

    // The teacher's classroom, whose board canvas has fixed the base width already.
    UserManager::instance()->setRole(1);
    DataCenter::instance()->setClassroomModel(std::make_shared<ClassroomModel>());
    CanvasConfig::instance()->setLayoutReady(true);
    CanvasConfig::instance()->setBaseWidth(930);

    const double factor = DpiUtil::factor();
    QWidget page;
    page.setStyleSheet(QStringLiteral("background:#E9ECF0;"));
    auto *layout = new QHBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *list = new CanvasList(&page);
    layout->addWidget(list);
    page.resize(static_cast<int>(560 * factor), static_cast<int>(640 * factor));
    page.show();
    if (!QTest::qWaitForWindowExposed(&page)) {
        std::fprintf(stderr, "window never exposed\n");
        return 1;
    }
    const QStringList ids
        = { QStringLiteral("sheet-1"), QStringLiteral("sheet-2"), QStringLiteral("sheet-3") };
    for (int i = 0; i < ids.size(); ++i)
        list->addCanvas(ids.at(i), i);
    // Laid out, a canvas has the fixed height of a paper page.
    CanvasView *first = list->canvas(ids.first());
    if (!QTest::qWaitFor(
            [list, first] { return list->isAllReady() && first->minimumHeight() > 0; })) {
        std::fprintf(stderr, "canvases never laid out\n");
        return 1;
    }
    const QSize canvasSize(list->width(), first->minimumHeight());
    const QColor colors[] = { QColor::fromRgba(0xFFFD5722), QColor::fromRgba(0xFF00A2FF),
                              QColor::fromRgba(0xFF1EC864) };
    for (int i = 0; i < ids.size(); ++i) {
        list->setBackImage(ids.at(i), dotPaper(canvasSize));
        replayWave(list, ids.at(i), 100 + i, colors[i], 300, 60 + 30 * i);
        replayWave(list, ids.at(i), 200 + i, colors[(i + 1) % 3], 1500, 40);
        list->addAnswerArea(ids.at(i), 1, i, QRectF(120, 160, 1000, 320));
    }

    ScreenshotCamera camera(*folder);
    camera.shootShown(&page, QStringLiteral("CanvasList"));
    // Between the first and the second sheet: the gap and the foot and head of two pages.
    list->scrollTo(list->canvasOffset(ids.at(1), QPointF(0, 0)));
    camera.shootShown(&page, QStringLiteral("CanvasList_between_sheets"));
    list->scrollTo(list->verticalScrollBar()->maximum());
    camera.shootShown(&page, QStringLiteral("CanvasList_last_sheet"));
    return camera.ok() ? 0 : 1;
}
